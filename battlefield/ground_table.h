#pragma once

#include "tables/table_list.h"

// Terrain kinds of the battlefield. A map stores a row index.
struct ground_row {
  const char* code;   // lookup key of the resource files
  const char* name;   // display name
  int sight_height;   // levels the terrain rises above the hex for line of sight
  int sight_value;    // how much it blocks sight, 0 none
  int water_depth;    // levels of water, 0 none
  int move_cost;      // movement points to enter
  int flags;          // ground_no_running | ground_piloting_roll | ground_burns
  int enter_modifier; // modifier of the piloting roll on entering
  int converts_to;    // row it turns into when burnt or cleared, -1 none
  const char* colour;
  int spare;          // 0 here; a hex content query puts the road bits in it
};

constexpr int ground_no_running = 1;    // a unit in it cannot run
constexpr int ground_piloting_roll = 2; // entering needs a piloting roll
constexpr int ground_burns = 4;


extern const ground_row ground_table[ground_count];
