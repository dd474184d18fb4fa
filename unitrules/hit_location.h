#pragma once
// Where a hit lands: rolled on the hit texts of the unit's design type.
//
// A hit text is the table's name, ":" and three columns separated by "/"
// (attacks from the left; from the front and the rear; from the right). A
// column is a comma list of rolls ("7") or ranges ("1-3"); a trailing "c"
// makes the roll critical. "Hit:2c,7/8/9": the first location whose text
// matches the roll wins.

#include "design/design_config.h"
#include "tables/design_table.h"
#include "string2.h"

// Table codes: which table is rolled, with one die or two.
enum hit_table_code : int {
  punch_table = 0,  // one die
  hit_table = 1,    // two dice
  kick_table = 2,   // one die
};

// Direction codes: where the attack comes from.
enum attack_direction_code : int {
  attack_from_front = 1,
  attack_from_right = 2,
  attack_from_left = 4,
  attack_from_rear = 8,
};

struct hit_location {
  int location;  // 19 while nothing matched
  int rear;      // 1 for an attack from the rear
  int critical;  // 1 when the matching entry carries the critical mark
  string2 text;  // the location's name with " (rear)" and " (critical)"
};

// 1 when the text is one of the named table (case ignored) and the column
// holds an entry for the roll, with *critical set from its mark; else 0. A
// text without ":" is a broken contract.
int hit_text_matches(const char* text, const char* table_name, int column, int roll, int* critical);

// The first location of the design (0 to 25) whose texts, or without any
// those of the location it shares them with, match; 19 when none does.
int find_hit_location(const design_row& design, const char* table_name, int column, int roll, int* critical);

// 1 when some location of the design type has hit texts (its own or shared):
// a unit of a type without any is hit nowhere.
int has_hit_texts(const design_row& design);

// Rolls the table for an attack from the direction on the unit.
hit_location roll_hit_location(const design_config& unit, int table, int direction);
