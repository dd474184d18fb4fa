/*
 * Holds the table that turns a fall's change of facing into its report wording and the side hit.
 */
#include "battlefield/facing_changes.h"

// Turning from facing 5 to 1 gives (1 - 5) mod 6 = 2, two hexsides right.
const facing_change_row facing_changes[facing_change_count] = {
  {.text = "same direction",     .side_hit = side_front},
  {.text = "1 hexside right",    .side_hit = side_right},
  {.text = "2 hexsides right",   .side_hit = side_right},
  {.text = "opposite direction", .side_hit = side_rear},
  {.text = "2 hexsides left",    .side_hit = side_left},
  {.text = "1 hexside left",     .side_hit = side_left},
};
