/*
 * Compares weapons for the record sheet through pointers, so that sorting moves no items.
 */
#include "design/design_items.h"

int compare_weapon_sheet_order(const void* first, const void* second) {
  // The array's elements are pointers, so each argument is a pointer to one.
  const weapon_item* a = *static_cast<weapon_item* const*>(first);
  const weapon_item* b = *static_cast<weapon_item* const*>(second);
  if (a->direction != b->direction) return a->direction - b->direction;
  return a->sheet_order - b->sheet_order;
}
