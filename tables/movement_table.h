#pragma once

#include "tables/code_table.h"
#include "tables/table_list.h"

// How a vehicle moves. Decides its tonnage limit, rotor, lift equipment,
// minimum engine weight and the suspension factor of its engine rating.
struct movement_row {
  const char* name;    // lookup key
  int text;            // display name
  int max_tonnage;     // tons
  int suspension;      // the factor itself when >= 0; -1, -2, -3 pick a tonnage table
  int rotor;           // 1 when it needs a rotor
  int lift_percent;    // lift equipment in percent of the tonnage, 0 none
  int motive_cost;     // cost factor of the cost readout, -1 none
  int cost_divisor;    // divisor of the tonnage in the vehicle cost multiplier
  int engine_minimum;  // minimum engine weight in percent of the tonnage, 0 none
  int cv_factor;       // factor of the combat value readout
  int letter;          // one-character code
};

extern const movement_row movement_table[movement_count];

namespace movement_code {
// Lookup by name ("movement"); an unknown name goes to the error hook.
int find(char** cursor, const char* separators);
// find without the report: "" and the row's index, or the message and -1.
string2 check(string2& result, int& index, char** cursor, const char* separators);

// The suspension factor of a vehicle of this movement and tonnage (tons).
// -1 when the tonnage lies outside the movement's table (below 1 ton or
// beyond its last band), so a bad tonnage never reads past the table.
int suspension_factor(const movement_row& row, int tons);
}  // namespace movement_code
