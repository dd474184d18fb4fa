#include "rules/forced_moves.h"

#include "battlefield/landscape.h"
#include "game/falling.h"
#include "game/game_records.h"
#include "game/mech_lookup.h"
#include "game/output.h"
#include "lib/dice.h"
#include "lib/error_core.h"
#include "rules/movement.h"
#include "unitrules/pilot.h"

namespace {

// A fall of this many levels or more lands on whatever stands below.
constexpr int falling_onto_height = 2;

hex_position& hex_of(int mech) { return game_mechs[mech].config.placement.position; }

string2 alias_of(int mech) { return teams[game_mechs[mech].owner].views[mech].alias; }

bool step_stays_on_landscape(hex_position from, int direction) { return from.step(direction, current_landscape); }

// The direction of a move that must leave the straight way: one side of it
// drawn at random, the other side when that one leaves the landscape, and
// no move at all when both do.
int side_direction(const hex_position& from, int direction) {
  int right = (direction + 1) % 6;
  int left = (direction + 5) % 6;
  bool right_first = random_below(2) == 0;
  int first = right_first ? right : left;
  int other = right_first ? left : right;
  if (step_stays_on_landscape(from, first)) return first;
  if (step_stays_on_landscape(from, other)) return other;
  return move_nowhere;
}

int level_of(const hex_position& hex, ground_row& ground) {
  int level = 0;
  current_landscape->hex_content(hex, ground, level);
  return level;
}

// A wreck (a fall earlier in the queue may have destroyed it) holds no
// hex: nothing meets it, lands on it or shoves it, and it moves no more.
bool stands_on(int mech, const hex_position& hex) {
  return !game_mechs[mech].out_of_game() && current_landscape->same_hex(hex_of(mech), hex);
}

bool on_same_hex(int a, int b) { return !game_mechs[a].out_of_game() && stands_on(b, hex_of(a)); }

// Every step the queue's work has made a mech take so far, in order, with
// the hex it left: a pusher's step into its target's hex and each forced
// move. Lives while the queue is worked.
struct step_taken {
  int mech = 0;
  hex_position from;
};
memarr<step_taken> steps_taken;

// The directions a mech shoved from the hex in the direction may take: the
// one ahead, else each side that stays on the landscape.
struct shove_ways {
  int count = 0;
  int directions[2] = {};
};

shove_ways ways_on(const hex_position& from, int direction) {
  shove_ways ways;
  if (step_stays_on_landscape(from, direction)) {
    ways.directions[ways.count++] = direction;
    return ways;
  }
  for (int side : {(direction + 1) % 6, (direction + 5) % 6})
    if (step_stays_on_landscape(from, side)) ways.directions[ways.count++] = side;
  return ways;
}

// room_to_shove_on for a mover standing on from; depth bounds a chain that
// comes round to hexes it passed.
bool room_beyond(int mover, const hex_position& from, int direction, int depth) {
  hex_position entered = from;
  // A mover whose step would leave the landscape stays: it meets nobody.
  // (Those it would meet are given their ways below before they are asked.)
  if (!entered.step(direction, current_landscape) || depth == 0) return true;
  ground_row ground;
  bool falls_onto = level_of(from, ground) - level_of(entered, ground) >= falling_onto_height;
  bool met = false;
  for (int u = 0; u < game_mechs.count; ++u) {
    if (u == mover || !stands_on(u, entered)) continue;
    met = true;
    if (falls_onto) break;
    shove_ways ways = ways_on(entered, direction);
    if (ways.count == 0) return false;
    for (int i = 0; i < ways.count; ++i)
      if (!room_beyond(u, entered, ways.directions[i], depth - 1)) return false;
  }
  if (!met || !falls_onto) return true;
  // The mover lands on a mech below and slides off to a side.
  bool slides = false;
  for (int side : {(direction + 1) % 6, (direction + 5) % 6}) {
    if (!step_stays_on_landscape(entered, side)) continue;
    slides = true;
    if (!room_beyond(mover, entered, side, depth - 1)) return false;
  }
  return slides;
}

// The mech a falling mech lands on: the first in list order on its new hex
// that is not still to be moved by the queue (entry 0 is the move itself).
int mech_below(int faller, const memarr<forced_move>& queue) {
  for (int k = 0; k < game_mechs.count; ++k) {
    if (k == faller || !on_same_hex(k, faller)) continue;
    bool queued = false;
    for (int i = 1; i < queue.count && !queued; ++i) queued = queue[i].mech == k;
    if (!queued) return k;
  }
  return -1;
}

// The roll of a mech falling onto another. Its result is told; it changes
// nothing further. The faller then slides off to one side.
void fall_onto_mech(int faller, const forced_move& move, const ground_row& ground, memarr<forced_move>& queue) {
  const game_mech& mech = game_mechs[faller];
  string2 text = string2("accidental fall from above:\n  7  base to-hit number\n") + mech.target_move_text + "\n";
  int tohit = 7 + mech.target_move_mod;
  int roll = roll_dice(2, 6);
  if (ground.sight_height != 0) {
    tohit += ground.sight_value;
    text.append_form("%+3d  %s\n", ground.sight_value, ground.name);
  }
  text.append_form("---\n%3d, roll is %d  -> ", tohit, roll);
  text += tohit <= roll ? "hit\n" : "missed\n";
  send_to_mech_owner(faller, text);
  int side = side_direction(hex_of(faller), move.direction);
  if (side != move_nowhere) queue.insert(-1) = forced_move{.mech = faller, .direction = side, .consequence = move_only};
}

// A pushed mech rolls to stay standing; a falling one does not. On the
// ground it takes the damage of the fall, and its pilot rolls against it.
void roll_against_falling(int mover, const forced_move& move, int levels) {
  game_mech& mech = game_mechs[mover];
  memarr<string2> reasons;
  int stood = 0;
  if (move.consequence == move_pushed) {
    reasons.insert(-1) = " +0  mech was moved";
    string2 report;
    stood = piloting_roll_with_modifiers(mech.config, report, 0, reasons, 0);
    send_to_mech_owner(mover, string2("making piloting skillroll for mech \"") + alias_of(mover) + "\":\n" + report);
  }
  if (stood) return;
  mech.config.placement.prone = 1;
  reasons.insert(-1) = string2().form("%+3d  fallen %d levels", levels, levels);
  string2 pilot_report;
  int pilot_spared = piloting_roll_with_modifiers(mech.config, pilot_report, 0, reasons, levels);
  string2 text;
  apply_falling_damage(text, mover, levels, !pilot_spared, pilot_report, -1);
  send_to_mech_owner(mover, text);
}

// Why the mech cannot try to step out of the way of a mech moving into its
// hex in the direction, or "" when it may try.
string2 cannot_dodge(int mech_index, int direction) {
  const game_mech& mech = game_mechs[mech_index];
  if (check_mech_usable(mech_index) == 0) return "it is immobile";
  if (mech.config.placement.prone != 0) return "it is prone";
  int facing = mech.config.placement.facing;
  if (facing == direction || facing == (direction + 3) % 6) return "its facing is wrong";
  return string2();
}

bool mech_beyond(const hex_position& from, int direction) {
  hex_position next = from;
  if (!next.step(direction, current_landscape)) return false;
  for (int u = 0; u < game_mechs.count; ++u)
    if (stands_on(u, next)) return true;
  return false;
}

// A mech that may try steps forward or backward out of the way, paying the
// step from its movement points, when it can take the step and passes a
// piloting roll. The direction it steps in, else move_nowhere.
int dodge(int mech_index) {
  game_mech& mech = game_mechs[mech_index];
  string2 report;
  int ahead = mech.config.placement.facing;
  int behind = (ahead + 3) % 6;
  // A step that would leave a mech it meets no hex to go to cannot be taken.
  bool forward =
      move_mech(mech_index, "f", report, move_check_only).at(0) == '\0' && room_to_shove_on(mech_index, ahead);
  bool backward =
      move_mech(mech_index, "b", report, move_check_only).at(0) == '\0' && room_to_shove_on(mech_index, behind);
  if (!forward && !backward) {
    send_to_mech_owner(mech_index, "your mech can't avoid the domino effect because can't move forward or backward.\n");
    return move_nowhere;
  }
  const hex_position& here = hex_of(mech_index);
  // With both open it steps forward, unless only the hex ahead is taken.
  if (forward && backward) forward = !(mech_beyond(here, ahead) && !mech_beyond(here, behind));
  send_to_mech_owner(mech_index, string2("mech \"") + alias_of(mech_index) +
                                     "\" tries avoid domino effect by moving move " +
                                     (forward ? "forward" : "backward") + " out of the way.\n");
  string2 roll_report;
  int stepped = piloting_roll_with_modifiers(mech.config, roll_report, 0, memarr<string2>(), 0);
  send_to_mech_owner(mech_index,
                     string2("making piloting skillroll for mech \"") + alias_of(mech_index) + "\":\n" + roll_report);
  if (!stepped) return move_nowhere;
  if (move_mech(mech_index, forward ? "f" : "b", report, move_charge_only).at(0) != '\0') panic(__FILE__, __LINE__);
  return forward ? ahead : behind;
}

// Every other mech on the hex the mover entered is shoved on in the same
// direction and falls, unless it steps out of the way.
void shove_on(int mover, int direction, memarr<forced_move>& queue) {
  for (int u = 0; u < game_mechs.count; ++u) {
    if (u == mover || !on_same_hex(u, mover)) continue;
    send_to_mech_owner(u, string2("another mech moves into the hex which mech \"") + alias_of(u) + "\" occupies.\n");
    string2 reason = cannot_dodge(u, direction);
    int dodged = move_nowhere;
    if (reason.at(0) != '\0') {
      send_to_mech_owner(u, string2("your mech can't avoid the domino effect because ") + reason + ".\n");
    } else {
      dodged = dodge(u);
    }
    if (dodged != move_nowhere) {
      // The movement rules let it take the step, so it stays on the landscape.
      if (!step_stays_on_landscape(hex_of(u), dodged)) panic(__FILE__, __LINE__);
      queue.insert(-1) = forced_move{.mech = u, .direction = dodged, .consequence = move_only};
      continue;
    }
    forced_move shoved{.mech = u, .direction = direction, .consequence = move_falls};
    if (!step_stays_on_landscape(hex_of(u), direction)) shoved.direction = side_direction(hex_of(u), direction);
    queue.insert(-1) = shoved;
  }
}

// A push whose target would leave a mech it meets no hex to go to is not
// successful: the target stays and its pusher steps back to where it stood.
// The pusher is told.
bool push_fails(const forced_move& move) {
  if (move.pusher == -1 || move.direction == move_nowhere || room_to_shove_on(move.mech, move.direction)) return false;
  hex_position& pusher_hex = hex_of(move.pusher);
  if (current_landscape->same_hex(pusher_hex, hex_of(move.mech))) pusher_hex = move.pusher_from;
  team& side = teams[game_mechs[move.pusher].owner];
  send_to_mech_owner(move.pusher, string2("your mech \"") + side.alias_of(move.pusher) + "\" could not push mech \"" +
                                      side.alias_of(move.mech) +
                                      "\": a mech in the way would be pushed out of map.\n");
  return true;
}

void work_move(memarr<forced_move>& queue) {
  forced_move move = queue[0];
  int x = move.mech;
  if (game_mechs[x].out_of_game() || push_fails(move)) return;
  ground_row ground;
  hex_position from = hex_of(x);
  int old_level = level_of(from, ground);
  // A move that would leave the landscape (the hex the mech was pushed
  // from may not be the one it stands on now) leaves it where it is; so
  // does one that would leave a mech it meets no hex to go to, which other
  // moves may have brought there since the move was queued.
  bool moved = move.direction != move_nowhere && room_to_shove_on(x, move.direction) &&
               hex_of(x).step(move.direction, current_landscape);
  int new_level = level_of(hex_of(x), ground);
  if (moved) steps_taken.insert(-1) = step_taken{.mech = x, .from = from};
  int levels = old_level > new_level ? old_level - new_level : 0;

  if (levels >= falling_onto_height) {
    if (mech_below(x, queue) != -1) fall_onto_mech(x, move, ground, queue);
    move.consequence = move_falls;
  }
  if (move.consequence != move_only && game_mechs[x].config.placement.prone == 0)
    roll_against_falling(x, move, levels);
  if (moved && levels < falling_onto_height) shove_on(x, move.direction, queue);
}

// Whether another mech stands on the mech's hex.
bool shares_a_hex(int mech) {
  for (int u = 0; u < game_mechs.count; ++u)
    if (u != mech && on_same_hex(u, mech)) return true;
  return false;
}

// Where the moves still leave two mechs on one hex (a mech queued to move
// on found no room by then, or stayed on the landscape's edge), the latest
// step that a mech on such a hex took is taken back, until every mech
// stands on a hex of its own: at worst every mech is back where it stood
// before the pushes. Each mech taken back is told.
void take_back_shared_hexes() {
  for (;;) {
    int latest = steps_taken.count - 1;
    while (latest >= 0 && !shares_a_hex(steps_taken[latest].mech)) --latest;
    if (latest < 0) return;
    int mech = steps_taken[latest].mech;
    hex_of(mech) = steps_taken[latest].from;
    steps_taken.remove(latest);
    send_to_mech_owner(mech, string2("your mech \"") + alias_of(mech) +
                                 "\" finds no room where it was moved to and goes back where it came from.\n");
  }
}

}  // namespace

bool room_to_shove_on(int mover, int direction) {
  return room_beyond(mover, hex_of(mover), direction, game_mechs.count);
}

void work_forced_moves(memarr<forced_move>& queue) {
  steps_taken.clear();
  // Each push's pusher has stepped into its target's hex.
  for (int i = 0; i < queue.count; ++i) {
    const forced_move& push = queue[i];
    if (push.pusher != -1) steps_taken.insert(-1) = step_taken{.mech = push.pusher, .from = push.pusher_from};
  }
  while (queue.count > 0) {
    work_move(queue);
    queue.remove(0);
  }
  take_back_shared_hexes();
  steps_taken.clear();
}
