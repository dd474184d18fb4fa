#pragma once
// The working state of one step of move_mech while it is checked, shared by
// the units that check the kinds of steps. A step works on a copy of the
// mech's placement and touches the mech only once it is accepted.

#include "battlefield/ground_table.h"
#include "battlefield/hex_position.h"
#include "memarr.h"
#include "game/game_records.h"
#include "string2.h"

struct movement_step {
  movement_step(int mech_index_, const char* word_);

  int mech_index;
  const char* word;      // the step word as typed
  unit_placement placement;  // where the step leaves the mech
  int cost = 0;
  int mode = 0;          // the movement modes the step leaves open
  int indent = 0;        // blanks under the label of the report
  int fall_depth = -1;   // levels the mech falls after the step; -1: it does not fall
  memarr<string2> roll_lines;  // piloting modifiers of the step, kept for the fall
  int roll_sum = 0;
  string2 report;
  // Why the mech can no longer run, named when walking points run out.
  string2 run_refusal;
  ground_row ground;     // of the hex the mech stands on
  int level = 0;

  // Kinds of steps that the end of the step treats apart.
  bool is_turn = false;
  bool is_straight = false;
  bool is_stand_up = false;
  bool is_jump = false;
  bool wants_skid_check = false;

  game_mech& mech() const { return game_mechs[mech_index]; }

  // Starts the report with the label; later lines stand under its end.
  void label(const char* text);
  // Appends text; every line feed in it is followed by the indent.
  void detail(const string2& text);
  // The refusal: the word, a caret under at (the word's first character
  // when null) and the message.
  string2 refuse(const string2& message, const char* at = nullptr) const;
};

// "s" unless the number is 1.
const char* plural(int number);

// A straight step: forward, back or one of the four sidesteps.
struct straight_kind {
  const char* word;
  int turn;           // added to the facing: the direction of the step
  const char* label;
  int extra_cost;     // points on top of the terrain's
  bool backward;
};

// The straight step of the word (case ignored), null when it names none.
const straight_kind* find_straight_kind(const char* word);

// The kinds of steps; each answers the refusal or the empty text.
string2 straight_step(movement_step& step, const straight_kind& kind);
string2 turn_step(movement_step& step, int turn, const char* label);
string2 torso_twist_step(movement_step& step, int twist);
string2 turret_step(movement_step& step);
string2 prone_step(movement_step& step);
string2 stand_up_step(movement_step& step);
string2 jump_step(movement_step& step);
