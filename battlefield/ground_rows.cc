/*
 * Constant terrain rows, addressed by index rather than by code: a ground change in the landscape
 * holds a row index, and so does converts_to within the table itself.
 */
#include "battlefield/ground_table.h"

// Row order is part of the data. Moving or inserting a row shifts the targets of converts_to, and
// row 0 must stay plain ground because content_at uses it for hexes no map covers. Heavy wood (row
// 3) turns into row 2, light wood, which turns into row 6, rough, whose -1 ends the chain.
// ground_count has to grow with the list: a row left without an initialiser would have null
// strings and a move_cost of 0.
const ground_row ground_table[ground_count] = {
  {.code = "normal", .name = "normal",         .sight_height = 0, .sight_value = 0, .water_depth = 0, .move_cost = 1,
   .flags = 0,                                        .enter_modifier =  0, .converts_to = -1, .colour = "sandy brown", .spare = 0},
  {.code = "water1", .name = "water, depth 1", .sight_height = 0, .sight_value = 0, .water_depth = 1, .move_cost = 2,
   .flags = ground_no_running | ground_piloting_roll, .enter_modifier = -1, .converts_to = -1, .colour = "blue",        .spare = 0},
  {.code = "wood_l", .name = "light wood",     .sight_height = 2, .sight_value = 1, .water_depth = 0, .move_cost = 2,
   .flags = ground_burns,                             .enter_modifier =  0, .converts_to =  6, .colour = "ForestGreen", .spare = 0},
  {.code = "wood_h", .name = "heavy wood",     .sight_height = 2, .sight_value = 2, .water_depth = 0, .move_cost = 3,
   .flags = ground_burns,                             .enter_modifier =  0, .converts_to =  2, .colour = "darkgreen",   .spare = 0},
  {.code = "water2", .name = "water, depth 2", .sight_height = 0, .sight_value = 0, .water_depth = 2, .move_cost = 4,
   .flags = ground_no_running | ground_piloting_roll, .enter_modifier =  0, .converts_to = -1, .colour = "blue",        .spare = 0},
  {.code = "water3", .name = "water, depth 3", .sight_height = 0, .sight_value = 0, .water_depth = 3, .move_cost = 4,
   .flags = ground_no_running | ground_piloting_roll, .enter_modifier =  1, .converts_to = -1, .colour = "blue",        .spare = 0},
  {.code = "rough",  .name = "rough",          .sight_height = 0, .sight_value = 0, .water_depth = 0, .move_cost = 2,
   .flags = 0,                                        .enter_modifier =  0, .converts_to = -1, .colour = "sandy brown", .spare = 0},
  {.code = "rubble", .name = "rubble",         .sight_height = 0, .sight_value = 0, .water_depth = 0, .move_cost = 2,
   .flags = ground_piloting_roll,                     .enter_modifier =  0, .converts_to = -1, .colour = "sandy brown", .spare = 0},
};
