#include "tables/location_table.h"
#include "tables/sheet_lines.h"

// Four-legged walkers: the front legs stand where the arms do and the rear
// legs where the legs do. The centaur keeps its arms, so its four legs share
// the rolls of the two legs: the front legs take the kicks from the front
// and, from either side, the leg on the far side; the rear legs take the
// rest of the side rolls.
const sheet_line_row sheet_line_table[sheet_line_count] = {
  {.types = "quad,quad-tl,quad-tr", .location = loc_lfl, .stands_for = loc_la, .lines = {nullptr, nullptr}},
  {.types = "quad,quad-tl,quad-tr", .location = loc_rfl, .stands_for = loc_ra, .lines = {nullptr, nullptr}},
  {.types = "quad,quad-tl,quad-tr", .location = loc_lrl, .stands_for = loc_ll, .lines = {nullptr, nullptr}},
  {.types = "quad,quad-tl,quad-tr", .location = loc_rrl, .stands_for = loc_rl, .lines = {nullptr, nullptr}},
  {.types = "centaur", .location = loc_lfl, .stands_for = loc_any, .lines = {"Hit:6/9/11",  "Kick:1-3/4-6/"}},
  {.types = "centaur", .location = loc_lrl, .stands_for = loc_any, .lines = {"Hit:3//",     "Kick:4-6//"}},
  {.types = "centaur", .location = loc_rfl, .stands_for = loc_any, .lines = {"Hit:11/5/6",  "Kick:/1-3/1-3"}},
  {.types = "centaur", .location = loc_rrl, .stands_for = loc_any, .lines = {"Hit://3",     "Kick://4-6"}},
};
