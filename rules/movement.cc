#include "rules/movement.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "battlefield/landscape.h"
#include "game/falling.h"
#include "lib/error_core.h"
#include "lib/log_line.h"
#include "rules/movement_step.h"
#include "rules/skidding.h"
#include "unitrules/pilot.h"

namespace {

bool word_is(const char* word, const char* name) { return strcasecmp(word, name) == 0; }
bool word_starts(const char* word, const char* prefix) { return strncasecmp(word, prefix, strlen(prefix)) == 0; }

// Reads the step word and checks the step of its kind.
string2 check_step_kind(movement_step& step) {
  const char* word = step.word;
  if (word_is(word, "r")) return turn_step(step, 1, "turn right: ");
  if (word_is(word, "l")) return turn_step(step, 5, "turn left: ");
  if (const straight_kind* kind = find_straight_kind(word)) return straight_step(step, *kind);
  if (word_is(word, "tr")) return torso_twist_step(step, 1);
  if (word_is(word, "tl")) return torso_twist_step(step, -1);
  if (word_is(word, "tf")) return torso_twist_step(step, 0);
  if (word_starts(word, "t")) return turret_step(step);
  if (word_is(word, "p")) return prone_step(step);
  if (word_starts(word, "su")) return stand_up_step(step);
  if (word_starts(word, "j")) return jump_step(step);
  return step.refuse("unknown movement command");
}

// Whether the mech has the points for the step in its movement mode; the
// refusal when not. A mech that runs out of walking points while nothing
// restricts it starts running.
string2 check_points(movement_step& step) {
  const game_mech& mech = step.mech();
  switch (step.mode) {
    case all_modes:
      if (mech.walk_left >= step.cost) return string2();
      step.mode = mode_run;
      step.detail("(movement type set to \"run\" due to need of movement points)\n");
      [[fallthrough]];
    case mode_run: {
      int missing = step.cost - mech.run_left;
      if (missing <= 0) return string2();
      return step.refuse(string2().form("movement points exceeded (%d point%s more needed)", missing, plural(missing)));
    }
    case mode_walk: {
      int missing = step.cost - mech.walk_left;
      if (missing <= 0) return string2();
      string2 message;
      if ((mech.movement_modes & mode_run) != 0) {
        message = string2("movement points exceeded ") + step.run_refusal;
        message.append_form(" (%d point%s more needed)", missing, plural(missing));
      } else {
        message.form("movement points exceeded (%d point%s more needed)", missing, plural(missing));
      }
      return step.refuse(message);
    }
    case mode_jump:
      // The jump pays with all its points at once. After it, steps that
      // cost points would drive the pools below zero without limit.
      if (step.is_jump || step.cost == 0) return string2();
      return step.refuse("can't combine this with previous movement");
    default:
      // No mode left open (the movement phase has not set the mech up).
      return step.refuse("can't combine this with previous movement");
  }
}

// The points, the movement mode and the counters of an accepted step.
void charge(const movement_step& step) {
  game_mech& mech = step.mech();
  mech.walk_left -= step.cost;
  mech.run_left -= step.cost;
  mech.jump_left[0] -= step.cost;
  mech.movement_modes = step.mode;
  if (step.is_straight) ++mech.move_counter;
  if (step.is_stand_up) {
    mech.config.movement_roll_modifier += 1;
    mech.config.movement_roll_reasons.insert(-1) = " +1  trying to stand";
  }
}

// The mech leaves its hex: it remembers where it stood, and a burning hex
// heats it.
void leave_hex(game_mech& mech) {
  mech.path.insert(-1) = mech.config.placement;
  const hex_position& left = mech.config.placement.position;
  if (current_landscape->has_change(left, change_fire)) {
    mech.config.movement_roll_modifier += 2;
    mech.config.movement_roll_reasons.insert(-1) =
        string2(" +2  moved out of burning hex \"") + left.to_text() + "\"";
  }
}

// The fall that ends the step: a piloting roll with the step's modifiers
// decides whether the pilot is hurt.
void fall(movement_step& step) {
  int depth = step.fall_depth;
  step.roll_lines.insert(-1).form("%+3d  fallen %d levels", depth, depth);
  step.roll_sum += depth;
  string2 roll_text;
  int escaped = piloting_roll_with_modifiers(step.mech().config, roll_text, 0, step.roll_lines, step.roll_sum);
  apply_falling_damage(step.report, step.mech_index, depth, !escaped, roll_text, -1);
}

// The end of every step that passed its own checks.
string2 finish_step(movement_step& step, int apply_mode) {
  string2 refusal = check_points(step);
  if (refusal.at(0) != '\0' || apply_mode == move_check_only) return refusal;
  charge(step);
  if (apply_mode == move_charge_only) return string2();

  game_mech& mech = step.mech();
  if (!current_landscape->same_hex(step.placement.position, mech.config.placement.position)) {
    leave_hex(mech);
  }
  mech.config.placement = step.placement;
  if (step.fall_depth >= 0) fall(step);
  if (step.wants_skid_check) capture_snapshot(mech.saved_states.insert(-1), step.mech_index);
  roll_skid_checks(step.report, step.mech_index, step.indent, step.wants_skid_check);
  step.report += string2("new position: ") + mech.config.placement.to_text(current_landscape) + "\n";
  if (!step.is_turn) mech.config.placement.start_facing = mech.config.placement.facing;
  return string2();
}

}  // namespace

const char* plural(int number) { return number == 1 ? "" : "s"; }

movement_step::movement_step(int mech_index_, const char* word_) : mech_index(mech_index_), word(word_) {
  const game_mech& moving = mech();
  placement = moving.config.placement;
  mode = moving.movement_modes;
  current_landscape->hex_content(placement.position, ground, level);
}

void movement_step::label(const char* text) {
  report = text;
  indent = static_cast<int>(strlen(text));
}

void movement_step::detail(const string2& text) {
  for (const char* c = text.text; *c != '\0'; ++c) {
    report += *c;
    if (*c == '\n') report += string2(indent, ' ');
  }
}

string2 movement_step::refuse(const string2& message, const char* at) const {
  return mark_input_error(at != nullptr ? at : word, word, message);
}

string2 move_mech(int mech_index, const char* step_word, string2& report, int apply_mode) {
  if (current_landscape == nullptr) panic(__FILE__, __LINE__);
  log_text(string2("moving from ") + game_mechs[mech_index].config.placement.position.to_text());
  movement_step step(mech_index, step_word);
  string2 refusal = check_step_kind(step);
  if (refusal.at(0) == '\0') refusal = finish_step(step, apply_mode);
  report = refusal.at(0) == '\0' ? step.report : string2();
  return refusal;
}

bool mech_at_position(int column, int row, int map) {
  hex_position hex(column, row, map);
  for (int i = 0; i < game_mechs.count; ++i) {
    if (game_mechs[i].config.placement.position == hex) return true;
  }
  return false;
}
