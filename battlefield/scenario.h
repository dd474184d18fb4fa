#pragma once
// The sides of a game as a scenario file describes them: teams with a name
// and a condition on the forces each may field. The game server reads no
// scenario; these records and their text form are what the resource parser
// builds and writes back.

#include <cstdio>

#include "lib/resource.h"
#include "memarr.h"
#include "string2.h"

// Quantities a condition compares.
inline constexpr int quantity_mechs = 0;
inline constexpr int quantity_combat_value = 1;
inline constexpr int quantity_tonnage = 2;

// Operators of inner nodes.
inline constexpr int condition_and = 0;
inline constexpr int condition_not = 1;
inline constexpr int condition_or = 2;

// One node of a force-strength condition: a comparison of a quantity with a
// value, or an operator over its operands, which it owns.
struct force_condition {
  int is_leaf = 1;
  int comparison = 0;  // leaf: a comparison code ("<" to ">=")
  int op = condition_and;  // inner node
  int value = 0;       // leaf
  int quantity = quantity_mechs;  // leaf
  force_condition* right = nullptr;  // second operand, the only one of "!"
  force_condition* left = nullptr;   // first operand of "&&" and "||"

  force_condition() = default;
  force_condition(const force_condition& other);
  force_condition& operator=(const force_condition& other);
  ~force_condition();

  // Fully parenthesised and without blanks, so it reads back into the same tree.
  void write(FILE* file) const;
};

struct scenario_team {
  string2 name;  // empty when none was given
  force_condition* condition = nullptr;

  scenario_team() = default;
  scenario_team(const scenario_team& other);
  scenario_team& operator=(const scenario_team& other);
  ~scenario_team();

  void write(FILE* file) const;
};

class scenario : public resource {
 public:
  void write(FILE* file) override;

  memarr<scenario_team> teams;
};
