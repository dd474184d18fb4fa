#pragma once

#include "string2.h"

// The most pages a poster may have across, and down.
constexpr int most_poster_pages = 10;

// How many pages the poster has across and down.
struct page_grid {
  int across = 1;
  int down = 1;
};

struct poster_options {
  page_grid poster_pages;
  int landscape = 0;
  int show_other = 0;  // draw every placed planet, coloured or not
  int circles = 1;     // range circles around the map centre
  string2 owner_filter;  // the text of "--owner="; remembered, nothing more
};

// Reads the options at the front of the arguments and removes them; the
// arguments left behind the program name are the statements. "--help" prints
// the help text and ends the program with status 1; a bad poster size ends it
// through the error hook.
void read_poster_options(int& argc, char** argv, poster_options& options);

// The help text, on standard output.
void print_poster_help(const char* program);
