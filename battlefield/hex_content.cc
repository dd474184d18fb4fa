/*
 * Answers what lies at a hex: ground, level, road bits, changes and the sight layers made from
 * them. Queries in map coordinates are turned into absolute positions, content_at merges the
 * placements covering a position with the changes there, and fill_sight stacks the result into
 * layers. Lookups, sight memo and sight tiles are built on first use inside const methods, and
 * those that depend on the changes are brought up to date before they are read.
 */
#include "battlefield/hex_geometry.h"
#include "battlefield/hex_lookup.h"
#include "battlefield/landscape.h"
#include "battlefield/map.h"
#include "battlefield/map_directions.h"
#include "battlefield/map_grid.h"
#include "battlefield/placement_cover.h"
#include "battlefield/sight_memo.h"
#include "battlefield/sight_tiles.h"
#include "lib/log_line.h"

namespace {

long long changes_looked_at = 0;
long long sight_asked = 0;

}  // namespace

// Adds two separate tallies: the visits reported through note_change_visits and those the change
// list counts itself.
long long change_visits() { return changes_looked_at + looked_at_list<landscape_change>::looks; }

void note_change_visits(long long count) { changes_looked_at += count; }

long long sight_questions() { return sight_asked; }

const placement_lookup& landscape::placement_index() const {
  if (!placement_index_.built) placement_index_.built = std::make_shared<placement_lookup>(*this);
  return *placement_index_.built;
}

// The pointer returned aims at the cover inside the lookup but shares ownership of the whole
// lookup, so the cover outlives the landscape's own pointer. The first call makes sure there is a
// lookup to point into.
std::shared_ptr<const placement_cover> landscape::shared_cover() const {
  placement_index();
  return std::shared_ptr<const placement_cover>(placement_index_.built, &placement_index_.built->cover());
}

// Follows the change list on every call, so changes added since the last query are indexed before
// the caller reads them.
change_lookup& landscape::change_index() const {
  if (!change_index_.built) change_index_.built = std::make_shared<change_lookup>();
  change_index_.built->follow(changes);
  return *change_index_.built;
}

position_changes landscape::content_at(const absolute_position& at, ground_row& ground_out, int& level_out,
                                        bool* on_or_next_to) const {
  const placement_lookup& index = placement_index();
  placement_cover::range on = index.covering(at);
  // Every map the hex lies on adds the roads on its own side of the border;
  // the last of them in placement order gives ground and level.
  int road_bits = 0;
  for (const int* i = on.first; i != on.last; ++i) placement_content(placements[*i], at, ground_out, level_out, road_bits);
  bool covered = on.first != on.last;
  // With no placement here the loop above set neither ground nor level. Ground changes still apply
  // on top of this default.
  if (!covered) {
    ground_out = ground_table[0];
    level_out = 0;
  }
  if (on_or_next_to != nullptr) *on_or_next_to = covered || index.next_to(at) != -1;
  // The first ground change replaces the ground.
  position_changes here = change_index().at(at);
  long long looked = 0;
  for (const position_change& change : here) {
    ++looked;
    if (change.kind != change_ground) continue;
    ground_out = ground_table[change.value];
    break;
  }
  note_change_visits(looked);
  // Has to come last: each assignment of a table row to ground_out also copies its spare of 0 and
  // would wipe the road bits.
  ground_out.spare = road_bits;
  return here;
}

// A hex off its own map but on or next to some map is answered without a log line. An unknown map
// number is logged and gives plain ground at level 0, so the outputs are set either way.
void landscape::hex_content(const hex_position& hex, ground_row& ground_out, int& level_out) const {
  const map_placement* own = placement_numbered(hex.map);
  bool known = false;
  if (own != nullptr) content_at(own->absolute_of(hex), ground_out, level_out, &known);
  if (!known) {
    log_text(string2().form("Illegal Landscape Content Request: %02d%02d,%d", hex.column, hex.row, hex.map));
  }
  if (own == nullptr) {
    ground_out = ground_table[0];
    ground_out.spare = 0;
    level_out = 0;
  }
}

void landscape::hex_content(const absolute_position& position, ground_row& ground_out, int& level_out) const {
  content_at(position, ground_out, level_out);
}

namespace {

// The sight layers of a hex of the ground and level given, with the changes
// at it (none: nullptr), into sight.
void fill_sight(hex_sight& sight, const ground_row& ground, int level, const position_changes& changes) {
  sight.layers.clear();
  sight.level = level;
  // Layers start at the water surface: level -1 with depth 1 gives top 0.
  sight.top = sight.level + ground.water_depth;
  if (ground.sight_value != 0) {
    sight.layers.insert(-1) = {sight.top, sight.top + ground.sight_height, ground.sight_value, ground.name};
  }
  long long looked = 0;
  for (const position_change& change : changes) {
    ++looked;
    if (change.kind == change_smoke) sight.layers.insert(-1) = {sight.top, sight.top + change.value, 2, "smoke"};
  }
  note_change_visits(looked);
  // Earlier layers win: a later one loses the levels an earlier one holds.
  valarr<sight_layer>& layers = sight.layers;
  for (int i = 0; i < layers.count; ++i) {
    for (int j = i + 1; j < layers.count;) {
      const sight_layer& first = layers[i];
      sight_layer& later = layers[j];
      // Light wood at top 0 holds 0 to 2, so smoke of value 5 is cut from 0 to 5 down to 3 to 5.
      // Smoke of value 2 gets low 3, then high -1, and is removed as empty.
      if (first.low <= later.low && later.low <= first.high) later.low = first.high + 1;
      if (first.low <= later.high && later.high <= first.high) later.high = first.low - 1;
      if (later.high < later.low) {
        // j stays put, as the next layer has moved into this slot.
        layers.remove(j);
      } else {
        ++j;
      }
    }
  }
}

hex_sight sight_of(const ground_row& ground, int level, const position_changes& changes) {
  hex_sight sight;
  fill_sight(sight, ground, level, changes);
  return sight;
}

}  // namespace

hex_sight landscape::sight_layers(const hex_position& hex) const {
  ground_row ground;
  int level;
  hex_content(hex, ground, level);
  return sight_of(ground, level, has_map(hex.map) ? change_index().at(absolute_of(hex)) : position_changes());
}

hex_sight landscape::sight_layers(const absolute_position& position) const {
  hex_sight sight;
  sight_layers(position, sight);
  return sight;
}

void landscape::sight_layers(const absolute_position& position, hex_sight& sight) const {
  ground_row ground;
  int level;
  position_changes here = content_at(position, ground, level);
  fill_sight(sight, ground, level, here);
}

const hex_sight& landscape::sight_at(const absolute_position& position) const {
  ++sight_asked;
  if (!sight_memo_.built) sight_memo_.built = std::make_shared<sight_memo>();
  sight_memo& memo = *sight_memo_.built;
  // Kept answers hold for one change state and count only; any difference empties the memo before
  // the lookup.
  if (!memo.holds(change_state_, changes.count)) memo.restart(change_state_, changes.count);
  if (const hex_sight* kept = memo.find(position)) return *kept;
  sight_layers(position, memo.scratch());
  return memo.keep(position, memo.scratch());
}

const sight_tiles& landscape::sight_tile_bounds() const {
  if (!sight_tiles_.built) sight_tiles_.built = std::make_shared<sight_tiles>(*this);
  sight_tiles& tiles = *sight_tiles_.built;
  if (!tiles.holds(change_state_, changes.count)) tiles.follow(*this);
  return tiles;
}

hex_sight ground_sight(const ground_row& ground, int level) { return sight_of(ground, level, position_changes()); }

bool landscape::same_hex(const hex_position& a, const hex_position& b) const {
  return absolute_of(a) == absolute_of(b);
}

int landscape::direction_between(const hex_position& from, const hex_position& to) const {
  // The leading :: is needed, since the bare name would find this member instead of the free
  // function.
  return ::direction_between(absolute_of(from), absolute_of(to));
}

int landscape::hex_distance(const hex_position& a, const hex_position& b) const {
  return ::hex_distance(absolute_of(a), absolute_of(b));
}
