// The design registers of the book table and their series labels.

#include "tables/sheet_series_table.h"

const sheet_series_row sheet_series_table[sheet_series_count] = {
    {.books = "1603",      .label = "3025"},
    {.books = "1604",      .label = "3050"},
    {.books = "2001",      .label = "WLK1"},
    {.books = "2011",      .label = "WLK2"},
    {.books = "2021",      .label = "WLK3"},
    {.books = "2005",      .label = "FRN1"},
    {.books = "2015",      .label = "FRN2"},
    {.books = "2025",      .label = "FRN3"},
    {.books = "2006",      .label = "KIN1"},
    {.books = "2016",      .label = "KIN2"},
    {.books = "1604,2006", .label = "KN50"},  // kindred designs reprinted with the 3050 register
};
