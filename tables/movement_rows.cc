/*
 * Defines the constant data for the ways a vehicle moves: limits, costs and factors, one row per
 * movement. The lookups find a row by its name, and suspension_factor interprets its suspension
 * value. That value is either the factor itself or a negative selector for a tonnage band table,
 * so these rows and those tables have to be changed together.
 */
#include "tables/movement_table.h"

#include "texts/multi_language_text.h"

// Where suspension is negative, max_tonnage must fit the selected bands of 10 tons: hover has 5
// bands for 50 tons, hydrofoil 10 for 100 and vtol 3 for 30. Raising such a limit without adding a
// band would give -1 for the added tonnages. Rows with lift_percent 0 carry motive_cost -1.
const movement_row movement_table[movement_count] = {
  {.name = "tracked",          .text = e_movement_tracked,          .max_tonnage = 100, .suspension =  0, .rotor = 0,
   .lift_percent =  0, .motive_cost =    -1, .cost_divisor = 100, .engine_minimum =  0, .cv_factor =  8, .letter = 't'},
  {.name = "wheeled",          .text = e_movement_wheeled,          .max_tonnage =  80, .suspension = 20, .rotor = 0,
   .lift_percent =  0, .motive_cost =    -1, .cost_divisor = 200, .engine_minimum =  0, .cv_factor = 10, .letter = 'w'},
  {.name = "hover",            .text = e_movement_hover,            .max_tonnage =  50, .suspension = -1, .rotor = 0,
   .lift_percent = 10, .motive_cost = 20000, .cost_divisor =  50, .engine_minimum = 20, .cv_factor = 12, .letter = 'h'},
  {.name = "hydrofoil",        .text = e_movement_hydrofoil,        .max_tonnage = 100, .suspension = -2, .rotor = 0,
   .lift_percent = 10, .motive_cost = 20000, .cost_divisor =  75, .engine_minimum =  0, .cv_factor =  8, .letter = 'f'},
  {.name = "displacementhull", .text = e_movement_displacementhull, .max_tonnage = 300, .suspension = 30, .rotor = 0,
   .lift_percent =  0, .motive_cost =    -1, .cost_divisor = 200, .engine_minimum =  0, .cv_factor =  6, .letter = 'n'},
  {.name = "submarine",        .text = e_movement_submarine,        .max_tonnage = 300, .suspension = 30, .rotor = 0,
   .lift_percent = 10, .motive_cost = 20000, .cost_divisor =  50, .engine_minimum =  0, .cv_factor =  8, .letter = 's'},
  {.name = "vtol",             .text = e_movement_vtol,             .max_tonnage =  30, .suspension = -3, .rotor = 1,
   .lift_percent = 10, .motive_cost = 40000, .cost_divisor =  30, .engine_minimum =  0, .cv_factor = 10, .letter = 'v'},
};
