#include <cstddef>
#include <initializer_list>
#include <vector>

#include "battlefield/hex_lookup.h"
#include "battlefield/landscape.h"
#include "lib/dice.h"
#include "lib/error_core.h"
#include "lib/looked_at_list.h"

namespace {

// The index in the list of the first change of the kind at the position:
// the walk a change that is already there costs to replace or remove.
int list_index_of(const memarr<landscape_change>& changes, int kind, const absolute_position& position) {
  for (int i = 0; i < changes.count; ++i) {
    if (changes[i].kind == kind && changes[i].position() == position) {
      note_change_visits(i + 1);
      return i;
    }
  }
  note_change_visits(changes.count);
  return -1;
}

}  // namespace

long long landscape::new_change_state() {
  static long long last = 0;
  return ++last;
}

void landscape::set_change(int kind, int value, const absolute_position& position) {
  change_lookup& index = change_index();
  // A new change, the usual case, is appended without a walk.
  if (index.first_value(position, kind) == nullptr) {
    changes.insert(-1) = {kind, value, position.x, position.y};
    index.appended(changes.last());
    change_state_ = new_change_state();
    return;
  }
  if (*index.first_value(position, kind) == value) return;
  change_state_ = new_change_state();
  memarr<landscape_change>& list = changes;
  list[list_index_of(changes, kind, position)].value = value;
  index.value_set(position, kind, value);
}

change_lines landscape::record_change(const absolute_position& position, int kind, bool on, int value) {
  if (kind != change_ground && kind != change_fire && kind != change_smoke) panic(__FILE__, __LINE__);
  change_lines lines;
  if (on) {
    set_change(kind, value, position);
    if (kind == change_smoke) lines.feed.form("smoke %d,%d %d\n", position.x, position.y, value);
    if (kind == change_fire) lines.feed.form("fire %d,%d 1\n", position.x, position.y);
    if (kind == change_ground) lines.feed.form("ground %d,%d %s\n", position.x, position.y, ground_table[value].code);
    return lines;
  }
  change_lookup& index = change_index();
  while (index.first_value(position, kind) != nullptr) {
    changes.remove(list_index_of(changes, kind, position));
    index.first_removed(position, kind);
    change_state_ = new_change_state();
    if (kind == change_smoke) lines.feed.append_form("smoke %d,%d 0\n", position.x, position.y);
    if (kind == change_fire) lines.feed.append_form("fire %d,%d 0\n", position.x, position.y);
    if (kind == change_ground) {
      ground_row ground;
      int level;
      hex_content(position, ground, level);
      lines.feed.append_form("ground %d,%d %s\n", position.x, position.y, ground.code);
    }
  }
  return lines;
}

change_lines landscape::record_change(const hex_position& hex, int kind, bool on, int value) {
  return record_change(absolute_of(hex), kind, on, value);
}

bool landscape::has_change(const absolute_position& position, int kind) const {
  return change_index().first_value(position, kind) != nullptr;
}

bool landscape::has_change(const hex_position& hex, int kind) const { return has_change(absolute_of(hex), kind); }

memarr<absolute_position> landscape::absolute_positions_with_change(int kind) const {
  memarr<absolute_position> positions;
  for (int i = 0; i < changes.count; ++i) {
    if (changes[i].kind == kind) positions.insert(-1) = changes[i].position();
  }
  return positions;
}

memarr<hex_position> landscape::positions_with_change(int kind) const {
  memarr<hex_position> positions;
  for (int i = 0; i < changes.count; ++i) {
    if (changes[i].kind == kind) positions.insert(-1) = map_position_of(changes[i].position());
  }
  return positions;
}

bool landscape::fire_and_smoke_at_bound() const {
  return change_index().fire_and_smoke() >= most_fire_and_smoke_hexes;
}

bool landscape::try_ignite(const absolute_position& position, int threshold) {
  ground_row ground;
  int level;
  hex_content(position, ground, level);
  // Only what can burn is rolled for.
  if (!(ground.flags & ground_burns)) return false;
  int roll = random_below(6) + random_below(6) + 2;
  if (threshold > roll) return false;
  // Its display line is made by whoever reports the fire.
  set_change(change_fire, 0, position);
  return true;
}

change_lines landscape::convert_terrain(const hex_position& hex) {
  change_lines lines;
  absolute_position at = absolute_of(hex);
  ground_row ground;
  int level;
  hex_content(at, ground, level);
  if (ground.converts_to == -1) return lines;
  const ground_row& converted = ground_table[ground.converts_to];
  set_change(change_ground, ground.converts_to, at);
  if (!(converted.flags & ground_burns)) record_change(at, change_fire, false, 0);
  lines.message = string2("hex \"") + hex.to_text() + "\" has been converted to \"" + converted.code + "\".\n";
  lines.feed.form("ground %d,%d %s\n", at.x, at.y, converted.code);
  return lines;
}

namespace {

// The neighbour in a direction, when it lies on the landscape.
bool neighbour_on(const landscape& land, absolute_position from, int direction, absolute_position& neighbour) {
  neighbour = from;
  return neighbour.step(direction, &land);
}

}  // namespace

// Whether a position burns or holds smoke is asked of the change index,
// which every new fire and smoke enters as it is set: no set of its own,
// and nothing allocated for a hex but its entry in the index and its place
// in the report.
fire_spread landscape::spread_fire(int wind) {
  const change_lookup& index = change_index();
  // The fires in the order of the change list, then those this turn sets.
  std::vector<absolute_position> burning;
  // The hexes with fire or smoke: nothing is set once they are at the bound.
  long long held = index.fire_and_smoke();
  for (int i = 0; i < changes.count; ++i) {
    if (changes[i].kind == change_fire) burning.push_back(changes[i].position());
  }
  fire_spread spread;
  auto room = [&]() {
    if (held < most_fire_and_smoke_hexes) return true;
    spread.held_at_bound = true;
    return false;
  };
  const size_t fires = burning.size();
  auto burns = [&](const absolute_position& at) { return index.first_value(at, change_fire) != nullptr; };
  // The wind is named for where it comes from; fire and smoke go the other way.
  const int downwind = (wind + 3) % 6;
  const int left = (downwind + 5) % 6, right = (downwind + 1) % 6;
  absolute_position next;

  auto try_spreading = [&](const absolute_position& to, int threshold) {
    if (burns(to) || !room()) return;
    if (!try_ignite(to, threshold)) return;
    burning.push_back(to);
    ++held;
  };
  // The downwind, left and right neighbours of each fire the turn began
  // with, as the fire's spreading found them: its smoke goes to the same
  // three, and they are not looked for again.
  struct neighbour {
    absolute_position at;
    bool on = false;
  };
  const int smoke_directions[] = {downwind, left, right};
  std::vector<neighbour> around(3 * fires);
  for (size_t i = 0; i < fires; ++i) {
    // At the bound nothing more is set: the rest is not looked at.
    if (!room()) break;
    absolute_position from = burning[i];
    neighbour* found = &around[3 * i];
    for (int d = 0; d < 3; ++d) found[d].on = neighbour_on(*this, from, smoke_directions[d], found[d].at);
    if (found[0].on && !burns(found[0].at)) {
      absolute_position first = found[0].at;
      try_spreading(first, 9);
      if (neighbour_on(*this, first, downwind, next)) try_spreading(next, 12);
    }
    if (found[1].on) try_spreading(found[1].at, 11);
    if (found[2].on) try_spreading(found[2].at, 11);
  }

  spread.fires.assign(burning.begin() + static_cast<std::ptrdiff_t>(fires), burning.end());
  spread.fires_stayed = !burning.empty() && burning.size() == fires;

  for (size_t i = 0; i < burning.size() && room(); ++i) {
    for (int d = 0; d < 3; ++d) {
      bool on = i < fires ? around[3 * i + d].on : neighbour_on(*this, burning[i], smoke_directions[d], next);
      if (i < fires) next = around[3 * i + d].at;
      if (!on || index.first_value(next, change_smoke) != nullptr || !room()) continue;
      set_change(change_smoke, 1, next);
      ++held;
      spread.smoke.push_back(next);
    }
  }
  return spread;
}
