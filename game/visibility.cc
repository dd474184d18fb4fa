#include "game/visibility.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "battlefield/hex_line.h"
#include "battlefield/landscape.h"
#include "game/output.h"
#include "lib/error_core.h"

namespace {

int mech_count() { return game_mechs.count; }

const unit_placement& placement_of(int mech_index) { return game_mechs[mech_index].config.placement; }

// The sight from one mech to another on line (whose room is reused from
// one pair to the next): halves[0] is the second mech looking at the first.
los_result trace_between(hex_line& line, int from, int to) {
  return sight_between(line, placement_of(from), placement_of(to), target_is_unit);
}

// Line of sight is not enough: the target must lie in the viewer's forward arc.
int sees_through(const los_result& entry) { return entry.visible && entry.halves[0].in_forward_arc ? 1 : 0; }

// Stores the trace from a to b and its reverse. Readers of an entry take
// only its viewer's own view of the target (halves[0]); the other direction
// is the opposite entry's view. So each half of the trace is moved into the
// entry whose viewer it belongs to, nothing is copied, and halves[1] stays
// empty. Whether a viewer sees a target is decided apart from the trace:
// both entries keep their flag.
void store_pair(int a, int b, los_result traced) {
  int n = mech_count();
  los_result& forward = visibility_matrix[a * n + b];
  los_result& reversed = visibility_matrix[b * n + a];
  for (los_result* entry : {&forward, &reversed}) {
    entry->visible = traced.visible;
    entry->distance = traced.distance;
    entry->halves[1] = los_half();
  }
  forward.halves[0] = std::move(traced.halves[0]);
  reversed.halves[0] = std::move(traced.halves[1]);
}

// A mech out of the game stands on no hex: it shares none.
bool on_same_hex(int a, int b) {
  return !game_mechs[a].out_of_game() && !game_mechs[b].out_of_game() &&
         current_landscape->same_hex(placement_of(a).position, placement_of(b).position);
}

// Whether a mech placed so sees and is seen as it was placed before.
bool same_place(const unit_placement& was, const unit_placement& is) {
  return current_landscape->same_hex(was.position, is.position) && was.facing == is.facing &&
         was.torso_twist == is.torso_twist && was.turret_facing == is.turret_facing && was.prone == is.prone;
}

void add_once(memarr<int>& list, int value) {
  if (list.index_of(value) == -1) list.insert(-1) = value;
}

// The owners of the mechs that see the mech, and its own owner.
memarr<int> seers_of(int mech_index) {
  memarr<int> seers;
  add_once(seers, game_mechs[mech_index].owner);
  for (int k = 0; k < mech_count(); ++k) {
    if (k != mech_index && sight_entry(mech_index, k).seen) add_once(seers, game_mechs[k].owner);
  }
  return seers;
}

// "<alias> at <placement> (spotted by: <spotters>)\n"; names are inserted as
// they stand. The team is shown the mech first, which names it.
string2 spotting_line(int team_index, int mech_index, const string2& spotters) {
  return teams[team_index].alias_of(mech_index) + " at " + placement_of(mech_index).to_text(current_landscape) +
         " (spotted by: " + spotters + ")\n";
}

// The team was last told it sees the mech, or owns it: only then is a
// loss or a move news to it.
bool told_in_sight(int team_index, int mech_index) {
  return game_mechs[mech_index].owner == team_index || teams[team_index].views[mech_index].in_sight;
}

// The team is told, or a spotting shows, that it does not see the mech.
void out_of_sight(int team_index, int mech_index) {
  if (teams[team_index].views.holds_record(mech_index)) teams[team_index].views.edit(mech_index).in_sight = 0;
}

// Whether the viewer sees the target once the moves are settled: a mech
// out of the game sees nothing.
int settled_seen(int target, int viewer, bool shared) {
  if (game_mechs[viewer].out_of_game()) return 0;
  return shared ? 1 : sees_through(sight_entry(target, viewer));
}

// What the team hears of the mech: it was last told it sees the mech (was),
// sees it now (is), and the mech changed its place (moved) or not. A team
// hears news of a mech only while it was last told it sees it: to a team
// not told so, a sight it has is a gain and a sight it lacks no news.
void tell_sight_change(int t, int m, bool was, bool is, bool moved) {
  if (was && !is) {
    out_of_sight(t, m);
    send_to_team(t, string2("you loose line of sight to mech \"") + teams[t].alias_of(m) + "\".\n", command_channel);
  } else if (is && !was) {
    string2 spotters = spotters_of(t, m);
    if (spotters.at(0) == '\0') panic(__FILE__, __LINE__);
    update_mech_view(t, m);
    send_to_team(t, string2("you gain line of sight to the following mech:\n") + spotting_line(t, m, spotters),
                 command_channel);
  } else if (is && moved && game_mechs[m].owner == t) {
    send_to_team(t,
                 string2("your mech \"") + teams[t].alias_of(m) + "\" is now at " +
                     placement_of(m).to_text(current_landscape) + ".\n",
                 command_channel);
  } else if (is && moved) {
    update_mech_view(t, m);
    send_to_team(t, string2("the following mech moved:\n") + spotting_line(t, m, spotters_of(t, m)),
                 command_channel);
  }
}

}  // namespace

string2 spotters_of(int team_index, int mech_index) {
  string2 spotters;
  for (int k = 0; k < mech_count(); ++k) {
    if (k == mech_index || game_mechs[k].owner != team_index || !sight_entry(mech_index, k).seen) continue;
    if (spotters.at(0) != '\0') spotters += ", ";
    spotters += teams[team_index].views[k].alias;
  }
  return spotters;
}

los_result sight_to_hex(int mech_index, const hex_position& hex) {
  hex_line line(current_landscape);
  unit_placement target;
  target.position = hex;
  los_result sight = sight_between(line, placement_of(mech_index), target, target_is_hex);
  sight.reverse();
  return sight;
}

los_result& sight_entry(int target, int viewer) {
  if (target == viewer) panic(__FILE__, __LINE__);
  return visibility_matrix[target * mech_count() + viewer];
}

void add_visibility_for_new_mech() {
  int n = mech_count();
  if (visibility_matrix.count != (n - 1) * (n - 1)) panic(__FILE__, __LINE__);
  for (int target = 0; target < n - 1; ++target) visibility_matrix.insert(target * n + n - 1);
  for (int viewer = 0; viewer < n; ++viewer) visibility_matrix.insert(-1);
}

void rebuild_visibility() {
  int n = mech_count();
  visibility_matrix.clear();
  for (int i = 0; i < n * n; ++i) visibility_matrix.insert(-1);
  hex_line line(current_landscape);
  for (int a = 0; a < n; ++a) {
    for (int b = a + 1; b < n; ++b) store_pair(a, b, trace_between(line, a, b));
  }
  for (int target = 0; target < n; ++target) {
    for (int viewer = 0; viewer < n; ++viewer) {
      if (viewer == target) continue;
      los_result& entry = sight_entry(target, viewer);
      entry.seen = sees_through(entry);
    }
  }
}

void spot_mechs() {
  send_to_all("spotting mechs. this may take a while.\n", command_channel);
  rebuild_visibility();
  for (int t = 0; t < teams.count; ++t) {
    send_to_team(t, "you spot the following mechs:\n", command_channel);
    bool reported = false;
    for (int j = 0; j < mech_count(); ++j) {
      if (game_mechs[j].owner == t) {
        update_mech_view(t, j);
        continue;
      }
      string2 spotters = spotters_of(t, j);
      if (spotters.at(0) == '\0') {
        out_of_sight(t, j);
        continue;
      }
      update_mech_view(t, j);
      send_to_team(t, spotting_line(t, j, spotters), command_channel);
      reported = true;
    }
    if (!reported) send_to_team(t, "none\n", command_channel);
  }
}

void update_mech_view(int team_index, int mech_index) {
  teams[team_index].name_on_sight(mech_index);
  mech_view& view = teams[team_index].views.edit(mech_index);
  view.placement = placement_of(mech_index);
  view.turn_seen = game_turn;
  view.in_sight = 1;
  copy_mech_damage_view(team_index, mech_index);
}

void copy_mech_damage_view(int team_index, int mech_index) {
  mech_view& view = teams[team_index].views.edit(mech_index);
  static_assert(sizeof view.damage_seen == sizeof game_mechs[0].config.armor.table);
  memcpy(view.damage_seen, game_mechs[mech_index].config.armor.table, sizeof view.damage_seen);
}

void refresh_visibility() {
  for (int viewer = 0; viewer < mech_count(); ++viewer) {
    for (int target = 0; target < mech_count(); ++target) {
      if (target != viewer && sight_entry(target, viewer).seen) {
        copy_mech_damage_view(game_mechs[viewer].owner, target);
      }
    }
  }
}

void report_sight_changes(int mech_index) {
  int m = mech_index;
  memarr<int> before = seers_of(m);
  hex_line line(current_landscape);
  for (int k = 0; k < mech_count(); ++k) {
    // Pairs on one hex keep their entries.
    if (k != m && !on_same_hex(k, m)) store_pair(k, m, trace_between(line, k, m));
  }
  for (int k = 0; k < mech_count(); ++k) {
    if (k == m) continue;
    los_result& entry = sight_entry(m, k);
    entry.seen = on_same_hex(k, m) ? 1 : sees_through(entry);
  }
  memarr<int> after = seers_of(m);

  for (int t = 0; t < teams.count; ++t) {
    // A fall after weapon fire widens what the fallen mech sees without a
    // report, so its team may count among the seers of a mech it was not
    // shown (never, or not since this turn's spotting).
    bool was = before.index_of(t) != -1 && told_in_sight(t, m);
    tell_sight_change(t, m, was, after.index_of(t) != -1, true);
  }
}

sight_after_moves::sight_after_moves() {
  for (int m = 0; m < mech_count(); ++m) stood_.push_back(placement_of(m));
  saw_.assign(teams.count, std::vector<char>(mech_count(), 0));
  told_ = saw_;
  for (int m = 0; m < mech_count(); ++m) {
    memarr<int> seers = seers_of(m);
    for (int i = 0; i < seers.count; ++i) {
      saw_[seers[i]][m] = 1;
      told_[seers[i]][m] = told_in_sight(seers[i], m);
    }
  }
}

void sight_after_moves::settle() {
  int n = mech_count();
  if (static_cast<int>(stood_.size()) != n || static_cast<int>(told_.size()) != teams.count) panic(__FILE__, __LINE__);
  std::vector<char> moved(n);
  for (int m = 0; m < n; ++m) moved[m] = !same_place(stood_[m], placement_of(m));
  hex_line line(current_landscape);
  for (int a = 0; a < n; ++a) {
    for (int b = a + 1; b < n; ++b) {
      if (!moved[a] && !moved[b]) continue;
      // Two mechs standing on one hex keep their entries and see each other.
      bool shared = on_same_hex(a, b);
      if (!shared) store_pair(a, b, trace_between(line, a, b));
      sight_entry(a, b).seen = settled_seen(a, b, shared);
      sight_entry(b, a).seen = settled_seen(b, a, shared);
    }
  }
  for (int m = 0; m < n; ++m) {
    memarr<int> after = seers_of(m);
    for (int t = 0; t < teams.count; ++t) {
      bool is = after.index_of(t) != -1;
      // A mech that stayed where it was and is seen by the team as it was
      // before is no news.
      if (moved[m] || is != (saw_[t][m] != 0)) tell_sight_change(t, m, told_[t][m], is, moved[m]);
    }
  }
}

void widen_sight_after_falls(const memarr<int>& fell) {
  int n = mech_count();
  hex_line line(current_landscape);
  for (int a = 0; a < n; ++a) {
    for (int b = a + 1; b < n; ++b) {
      if (fell[a] || fell[b]) store_pair(a, b, trace_between(line, a, b));
    }
  }
  for (int target = 0; target < n; ++target) {
    for (int viewer = 0; viewer < n; ++viewer) {
      if (viewer == target || !(fell[target] || fell[viewer])) continue;
      los_result& entry = sight_entry(target, viewer);
      if (sees_through(entry)) entry.seen = 1;
    }
  }
}

memarr<int> mechs_visible_from(int column, int row, int map) {
  hex_position hex(column, row, map);
  memarr<int> watching;
  for (int k = 0; k < mech_count(); ++k) {
    int owner = game_mechs[k].owner;
    if (watching.index_of(owner) != -1) continue;
    if (current_landscape->same_hex(placement_of(k).position, hex)) {
      watching.insert(-1) = owner;
      continue;
    }
    if (sees_through(sight_to_hex(k, hex))) watching.insert(-1) = owner;
  }
  return watching;
}
