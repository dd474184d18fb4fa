#pragma once
// The items of a design part: equipment, weapons and ammunition bins.

#include "design/location_list.h"

struct equipment_item {
  int code = -1;  // equipment table row (weapon table row in a weapon_item)
  int number = 0;
  int fixed = 0;  // 1 in the common part of a pod design, 0 in a pod configuration
  int tons = 0;   // variable weight, thousandths of a ton
  int split_override = 0;
  location_list where;
  char model[256] = "";
};

struct weapon_item : equipment_item {
  int same_place_number = 0;
  int sheet_order = 0;
  int ammo = -1;  // ammunition table row; -1 = not given
  int direction = 0;
  int direction_hits = 0;
  int code_number = 0;
};

struct ammo_item {
  int code = -1;
  int number = 0;
  int partial_ton = 1;  // 1 a whole ton; n a 1/n ton bin
  int printed = 0;
  int fixed = 0;
  int shots = 0;       // 0 = what the (partial) ton holds
  int shots_used = 0;
  location_hit bin;
};

// Items are assigned member by member, their location lists included.
template <>
inline constexpr bool memarr_assigns_in_place<equipment_item> = true;
template <>
inline constexpr bool memarr_assigns_in_place<weapon_item> = true;

// Record-sheet order over an array of weapon_item pointers (memarr::sort):
// by mount direction, then by sheet_order.
int compare_weapon_sheet_order(const void* first, const void* second);
