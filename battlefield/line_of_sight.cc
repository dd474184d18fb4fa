#include "battlefield/line_of_sight.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "battlefield/hex_geometry.h"
#include "battlefield/landscape.h"
#include "battlefield/los_direction.h"
#include "battlefield/sight_tiles.h"
#include "lib/error_core.h"
#include "lib/log_line.h"

namespace {

thread_local std::vector<group_sight> kept_sights;
thread_local bool kept_sights_in_use = false;

}  // namespace

line_sights::line_sights(const hex_line& line) : line_(line), sights_(kept_sights) {
  if (kept_sights_in_use) panic(__FILE__, __LINE__);
  kept_sights_in_use = true;
  size_t count = static_cast<size_t>(line.groups.count);
  if (sights_.size() < count) sights_.resize(count);
  for (size_t i = 0; i < count; ++i) sights_[i].looked_up = false;
}

line_sights::~line_sights() { kept_sights_in_use = false; }

const group_sight& line_sights::at(int index) {
  group_sight& sight = sights_[static_cast<size_t>(index)];
  if (sight.looked_up) return sight;
  sight.looked_up = true;
  const group_hexes& hexes = line_.groups[index].hexes;
  // An empty group is a broken line, on which the walk panics.
  static const hex_sight nothing;
  sight.first_hex = hexes.count > 0 ? &line_.landscape->sight_at(hexes[0]) : &nothing;
  sight.last_hex = hexes.count > 1 ? &line_.landscape->sight_at(hexes[hexes.count - 1]) : sight.first_hex;
  return sight;
}

void los_result::reverse() {
  los_half first = halves[0];
  halves[0] = halves[1];
  halves[1] = first;
}

namespace {

// What the walk along the line has found so far in one direction.
struct sight_walk {
  int sum = 0;              // of the woods and smoke met
  bool open = true;         // the line of sight
  bool partial = false;     // partial cover still possible
  bool underwater = false;  // an underwater path still possible
  int water_level = 0;
  memarr<string2> lines;    // woods, smoke and the target hex
  string2 partial_text;
  string2 blocking_text;
  string2 underwater_text;
};

// Levels of water a unit is in: at most 2 (fully under water); a low unit in
// water of depth 1 lies under water.
int depth_of(const hex_sight& sight, bool low) {
  int depth = sight.top - sight.level;
  if (depth > 2) depth = 2;
  if (low && depth == 1) depth = 2;
  return depth;
}

int value_at(const hex_sight& sight, int level) {
  const sight_layer* layer = sight.layer_at(level);
  return layer != nullptr ? layer->value : 0;
}

bool closes_line(const hex_sight& sight, int level, int sum) {
  const sight_layer* layer = sight.layer_at(level);
  return layer != nullptr && sum + layer->value > 2;
}

const absolute_position& only_hex(const hex_group& group, int line) {
  if (group.hexes.count != 1) panic(__FILE__, line);
  return group.hexes[0];
}

// An intervening group of the walk (walked counts from the attacker's end),
// which holds one hex or two.
const hex_group& checked_group(const los_direction& view, int walked) {
  int index = view.line_index(walked);
  const hex_group& group = view.line.groups[index];
  if (group.hexes.count != 1 && group.hexes.count != 2) {
    log_failure_text(string2().form("%d/%d", index, view.group_count()));
    panic(__FILE__, __LINE__);
  }
  return group;
}

// One intervening group of the walk, with the sight of its first hex and of
// its last (the same for a group of one).
void walk_group(los_direction& view, sight_walk& walk, const hex_group& group, const hex_sight& r1,
                const hex_sight& r2, bool next_to_attacker, bool next_to_target, int base_level) {
  const landscape* land = view.line.landscape;
  int count = group.hexes.count;
  const absolute_position& first = group.hexes[0];
  const absolute_position& second = group.hexes[count - 1];
  // Named only when a line tells of them: most hexes of a line never are.
  auto first_text = [&] { return land->nearest_map_position(first).to_text(); };
  auto second_text = [&] { return land->nearest_map_position(second).to_text(); };
  int choice = count == 1 ? 1 : 3;

  // A single intervening group is next to both units: it takes the
  // attacker's level, but its partial cover is the target's.
  int line_level = base_level;
  const char* prefix = "";
  if (next_to_attacker) {
    line_level = view.attacker_level;
    if (view.attacker_level != base_level) prefix = "adjacent ";
  } else if (next_to_target) {
    line_level = view.target_level;
    if (view.target_level != base_level) prefix = "adjacent ";
  }
  int above = line_level + 1;

  if (next_to_target && walk.partial) {
    bool first_covers = r1.top == view.target_level, second_covers = r2.top == view.target_level;
    // Of two alternatives the one that gives cover is chosen, unless the
    // other one's woods or smoke would close the line.
    if (first_covers && !second_covers) {
      choice = closes_line(r2, above, walk.sum) ? 2 : 1;
    } else if (second_covers && !first_covers) {
      choice = closes_line(r1, above, walk.sum) ? 1 : 2;
    } else if (!first_covers) {
      walk.partial = false;
    }
    if (walk.partial) {
      walk.partial_text.form(" +3  partical cover by terrain level %d (", view.target_level);
      if (choice & 1) walk.partial_text += first_text();
      if (choice == 3) walk.partial_text += ") / (";
      if (choice & 2) walk.partial_text += second_text();
      walk.partial_text += ")";
    }
  }

  if (walk.open && (r1.top > line_level || r2.top > line_level)) {
    walk.open = false;
    bool equal = r1.top == r2.top;
    walk.blocking_text.form("blocked by %sterrain level %d (", prefix, r2.top > r1.top ? r2.top : r1.top);
    if (equal) {
      walk.blocking_text += first_text();
      if (choice == 3) walk.blocking_text += string2(" / ") + second_text();
    } else {
      walk.blocking_text += r1.top > r2.top ? first_text() : second_text();
    }
    walk.blocking_text += ")";
  }

  if (walk.underwater && (r1.level > walk.water_level || r2.level > walk.water_level)) {
    walk.underwater = false;
    if (r1.level == r2.level) {
      walk.underwater_text.form("blocked by terrain level %d ", r1.top);
      walk.underwater_text += first_text();
      if (choice == 3) walk.underwater_text += string2(" / ") + second_text();
    } else {
      bool first_higher = r1.level > r2.level;
      walk.underwater_text.form("blocked by terrain level %d ", first_higher ? r1.top : r2.top);
      walk.underwater_text += first_higher ? first_text() : second_text();
    }
  }

  if (choice == 3) {
    int a = value_at(r1, above), b = value_at(r2, above);
    if (a > b) choice = 1;
    if (b > a) choice = 2;
  }
  if (next_to_target) view.next_choice = choice;

  if (walk.open) {
    string2 line;
    if (choice != 3) {
      const sight_layer* layer = (choice == 1 ? r1 : r2).layer_at(above);
      if (layer != nullptr) {
        walk.sum += layer->value;
        line.form("%+3d  %s%s (", layer->value, prefix, layer->name);
        line += choice == 1 ? first_text() : second_text();
        line += ")";
        walk.lines.insert(-1) = line;
      }
    } else if (const sight_layer* layer = r1.layer_at(above)) {
      walk.sum += layer->value;
      line.form("%+3d  %s%s (", layer->value, prefix, layer->name);
      line += first_text();
      const sight_layer* other = r2.layer_at(above);
      const char* other_name = other != nullptr ? other->name : "";
      if (strcmp(other_name, layer->name) == 0) {
        line += " / (";
      } else {
        line.append_form(" / %s%s (", prefix, other_name);
      }
      line += second_text();
      line += ")";
      walk.lines.insert(-1) = line;
    }
    if (walk.sum > 2) {
      walk.blocking_text = "==> too much things block line of sight";
      walk.open = false;
    }
  }
}

// Sets one weapon group.
struct weapon_group {
  los_half& half;
  int k;

  void set(const memarr<string2>& lines, int modifier, int table) const {
    half.explanation[k] = lines;
    half.tohit_modifier[k] = modifier;
    half.hit_table[k] = table;
  }
  void no_sight(const char* why) const {
    half.explanation[k].clear();
    half.explanation[k].insert(-1) = why;
    half.traced_through[k] = traced_nowhere;
  }
  // Through air while the line of sight is open, else closed with the reason.
  void air_or_closed(const sight_walk& walk) const {
    half.traced_through[k] = walk.open ? traced_through_air : traced_nowhere;
    if (!walk.open) half.explanation[k].insert(-1) = walk.blocking_text;
  }
  void water_or_closed(const sight_walk& walk, bool replace) const {
    half.traced_through[k] = walk.underwater ? traced_through_water : traced_nowhere;
    if (walk.underwater) return;
    if (replace) half.explanation[k].clear();
    half.explanation[k].insert(-1) = walk.underwater_text;
  }
  void add(int modifier, const char* line) const {
    if (half.traced_through[k] == traced_nowhere) return;
    half.tohit_modifier[k] += modifier;
    half.explanation[k].insert(-1) = line;
  }
};

void copy_upper_to_lower(los_half& half) {
  half.explanation[1] = half.explanation[0];
  half.tohit_modifier[1] = half.tohit_modifier[0];
  half.traced_through[1] = half.traced_through[0];
  half.hit_table[1] = half.hit_table[0];
}

// The intervening groups of a traced line, from the attacker's side.
void walk_traced(los_direction& view, sight_walk& walk, int base) {
  int groups = view.group_count();
  for (int walked = 1; walked <= groups - 2; ++walked) {
    const hex_group& group = checked_group(view, walked);
    // Once the line of sight is closed and no way under water is left, a
    // group adds nothing until the one next to the target, whose partial
    // cover and choice of hexes still count.
    if (!walk.open && !walk.underwater && walked < groups - 2) continue;
    const group_sight& sight = view.sights->at(view.line_index(walked));
    walk_group(view, walk, group, sight.first(), sight.last(), walked == 1, walked == groups - 2, base);
  }
}

}  // namespace

// The groups between the two ends' neighbours that a walk from either end
// meets at the line level between the ends are the same, in the other
// order; of them only those that can close the line, end its way under
// water or add woods or smoke change the walk. The first direction of a
// line toward a unit keeps them with the two neighbours; the second walks
// these alone, from its end, when the first saw every group between the
// neighbours, or passed it where it knew it could change nothing of a walk
// that is open and keeps the way under water it began with. Both ends of
// such a line are units, so both directions walk at the same line level,
// water level and way under water.
struct walked_middle {
  struct kept_group {
    hex_group group;
    const hex_sight* first;
    const hex_sight* last;
  };
  bool walked = false;    // by the first direction
  bool complete = false;  // every group between the neighbours kept that matters
  int base = 0;
  bool underwater = false;
  int water_level = 0;
  kept_group next_to_first;  // next to the first direction's attacker
  kept_group next_to_second; // next to the second direction's attacker
  std::vector<kept_group>& between;

  walked_middle();
  walked_middle(const walked_middle&) = delete;
  walked_middle& operator=(const walked_middle&) = delete;
  ~walked_middle();
};

namespace {

thread_local std::vector<walked_middle::kept_group> kept_middle;
thread_local bool kept_middle_in_use = false;

// Whether the group changes nothing of a walk at the line level given,
// whatever the walk has found so far: nothing in it rises above the level
// or holds the level above it, and no floor ends the way under water.
bool changes_nothing(const hex_sight& r1, const hex_sight& r2, int line_level, bool underwater, int water_level) {
  int above = line_level + 1;
  for (const hex_sight* r : {&r1, &r2}) {
    if (r->top > line_level || r->layer_at(above) != nullptr) return false;
    if (underwater && r->level > water_level) return false;
  }
  return true;
}

}  // namespace

walked_middle::walked_middle() : between(kept_middle) {
  if (kept_middle_in_use) panic(__FILE__, __LINE__);
  kept_middle_in_use = true;
  between.clear();
}

walked_middle::~walked_middle() { kept_middle_in_use = false; }

namespace {

// The second direction, from what the first kept.
void walk_kept(los_direction& view, sight_walk& walk, int base) {
  const walked_middle& middle = *view.middle;
  const walked_middle::kept_group& own = middle.next_to_second;
  walk_group(view, walk, own.group, *own.first, *own.last, true, false, base);
  for (size_t i = middle.between.size(); i-- > 0;) {
    const walked_middle::kept_group& kept = middle.between[i];
    walk_group(view, walk, kept.group, *kept.first, *kept.last, false, false, base);
  }
  const walked_middle::kept_group& other = middle.next_to_first;
  walk_group(view, walk, other.group, *other.first, *other.last, false, true, base);
}

// A line given by its ends, walked from the attacker. Once the line of
// sight is closed and no way under water is left, no group before the
// target's neighbour can change the answer: they are passed at once,
// however long the line. The attacker's neighbour, the target's and the
// target's hex are always walked.
void walk_untraced(los_direction& view, sight_walk& walk, int base) {
  walked_middle* middle = view.middle;
  if (middle != nullptr && middle->walked) {
    if (middle->complete && middle->base == base && middle->underwater == walk.underwater &&
        middle->water_level == walk.water_level) {
      walk_kept(view, walk, base);
      return;
    }
    middle = nullptr;
  }
  if (middle != nullptr) {
    middle->walked = true;
    middle->complete = true;
    middle->base = base;
    middle->underwater = walk.underwater;
    middle->water_level = walk.water_level;
  }
  bool underwater_at_start = walk.underwater;
  const landscape* land = view.line.landscape;
  absolute_position from = view.attacker.position(), to = view.target.position();
  line_tracer tracer(from, to);
  const sight_tiles& tiles = land->sight_tile_bounds();
  // Three hex widths of the way: past them a place is in neither end's
  // neighbour.
  double hexes_3 =
      52.0 / std::hypot(15.0 * (to.x - from.x), 8.66025404 * (2.0 * (to.y - from.y) + (to.x & 1) - (from.x & 1)));
  hex_group group;
  tracer.next(group);  // the attacker's own hex
  bool first = true;
  double next_try = 0;  // the place of the next try to pass a stretch
  while (tracer.next(group)) {
    bool next_to_target = tracer.next_is_last();
    const hex_sight& r1 = land->sight_at(group.hexes[0]);
    const hex_sight& r2 = group.hexes.count > 1 ? land->sight_at(group.hexes[group.hexes.count - 1]) : r1;
    // A group between the neighbours that could change nothing of the walk
    // as it began changes nothing of it now.
    bool between = !first && !next_to_target;
    bool matters = !between || !changes_nothing(r1, r2, base, underwater_at_start, walk.water_level);
    if (matters) walk_group(view, walk, group, r1, r2, first, next_to_target, base);
    if (middle != nullptr) {
      if (first && next_to_target) {
        middle->complete = false;  // one group between the ends: nothing to keep
      } else if (first) {
        middle->next_to_first = {group, &r1, &r2};
      } else if (next_to_target) {
        middle->next_to_second = {group, &r1, &r2};
      } else if (matters) {
        middle->between.push_back({group, &r1, &r2});
      }
    }
    if (next_to_target) break;
    first = false;
    double skip = 1.0 - 2 * hexes_3;
    if (skip - tracer.place() < hexes_3) continue;
    if (walk.open || walk.underwater) {
      // The line passes at once up to the first hex ahead that could change
      // the walk, and walks from there until it is past that hex before it
      // looks ahead again.
      double start = tracer.place();
      if (start < next_try) continue;
      double stop = skip;
      sight_block block = tiles.first_block(from, to, start, stop, base, walk.open, walk.underwater, walk.water_level);
      next_try = block.begin < stop ? block.end : 0;
      if (block.begin > start) {
        // What the stretch holds is known to change nothing only for a
        // walk as open as it began.
        if (middle != nullptr && (!walk.open || walk.underwater != middle->underwater)) middle->complete = false;
        tracer.skip_to(block.begin);
      }
      continue;
    }
    if (middle != nullptr) middle->complete = false;
    tracer.skip_to(skip);
  }
}

}  // namespace

void analyse_sight(los_direction& view, los_half& half) {
  const landscape* land = view.line.landscape;
  int groups = view.group_count();
  sight_walk walk;
  walk.partial = groups > 2;
  int attacker_depth = 0, target_depth = 0;
  bool low = view.target_is_low();

  // Units in one hex stand on level 0, dry, with nothing between them.
  if (groups > 1) {
    absolute_position t = view.target.position();
    const hex_sight* ends[2];
    if (view.traced()) {
      only_hex(view.walked_group(0), __LINE__);
      t = only_hex(view.walked_group(groups - 1), __LINE__);
      ends[0] = &view.sights->at(view.line_index(0)).first();
      ends[1] = &view.sights->at(view.line_index(groups - 1)).first();
    } else {
      ends[0] = &land->sight_at(view.attacker.position());
      ends[1] = &land->sight_at(t);
    }
    const hex_sight& attacker_sight = *ends[0];
    const hex_sight& target_sight = *ends[1];
    view.attacker_level = attacker_sight.level + (view.attacker.prone ? 0 : 1);
    view.target_level = target_sight.level + (low ? 0 : 1);
    attacker_depth = depth_of(attacker_sight, view.attacker.prone);
    target_depth = depth_of(target_sight, low);

    if ((attacker_depth == 2 && target_depth == 0) || (attacker_depth == 0 && target_depth == 2)) {
      walk.open = false;
    } else {
      if (view.attacker_level > view.target_level || low) walk.partial = false;
      int base = view.attacker_level > view.target_level ? view.attacker_level : view.target_level;
      walk.underwater = (attacker_depth > 0 || target_depth > 0) && attacker_depth + target_depth > 1;
      if (attacker_depth == target_depth) {
        walk.water_level = attacker_sight.level > target_sight.level ? attacker_sight.level : target_sight.level;
      } else {
        walk.water_level = attacker_depth == 1 ? attacker_sight.level : target_sight.level;
      }
      if (view.traced()) {
        walk_traced(view, walk, base);
      } else {
        walk_untraced(view, walk, base);
      }

      if (view.target_kind == target_is_unit) {
        if (const sight_layer* layer = target_sight.layer_at(view.target_level)) {
          walk.sum += layer->value;
          string2 line;
          line.form("%+3d  target hex %s (", layer->value, layer->name);
          line += t.to_text(land);
          line += ")";
          walk.lines.insert(-1) = line;
        }
      }
    }
  }

  weapon_group upper{half, 0}, lower{half, 1};
  int partial_modifier = walk.partial ? 3 : 0;
  int partial_table = walk.partial ? punch_hit_table : normal_hit_table;
  memarr<string2> partial_lines;
  if (walk.partial) partial_lines.insert(-1) = walk.partial_text;
  memarr<string2> sight_lines = walk.lines;  // woods and target, then partial cover
  if (walk.partial) sight_lines.insert(-1) = walk.partial_text;
  memarr<string2> water_lines;
  if (attacker_depth > 0 || target_depth > 0) {
    string2 target_text = view.target.position().to_text(land);
    water_lines.insert(-1) = string2(" +3  partical cover by water, depth 1 ") + target_text;
    water_lines.insert(-1) = string2(" -1  by water, depth 1 ") + target_text;
  }
  memarr<string2> woods_and_water = walk.lines;
  woods_and_water.append_all(water_lines);

  switch (attacker_depth * 3 + target_depth) {
    case 0:  // both on dry ground
      upper.set(sight_lines, partial_modifier + walk.sum, partial_table);
      upper.air_or_closed(walk);
      copy_upper_to_lower(half);
      break;
    case 1:  // the target stands in water
      upper.set(woods_and_water, walk.sum + 2, punch_hit_table);
      upper.air_or_closed(walk);
      copy_upper_to_lower(half);
      break;
    case 2:
      upper.no_sight("no line of sight from ground to underwater");
      lower.no_sight("no line of sight from ground to underwater");
      break;
    case 3:  // the attacker's legs are under water
      upper.set(sight_lines, partial_modifier + walk.sum, partial_table);
      upper.air_or_closed(walk);
      lower.no_sight("no line of sight from underwater to ground");
      break;
    case 4:
      upper.set(woods_and_water, walk.sum + 2, punch_hit_table);
      upper.air_or_closed(walk);
      lower.set(water_lines, 2, kick_hit_table);
      lower.water_or_closed(walk, false);
      break;
    case 5:
      upper.no_sight("no line of sight from overwater to underwater");
      lower.set(partial_lines, partial_modifier, partial_table);
      lower.water_or_closed(walk, true);
      break;
    case 6:
      upper.no_sight("no line of sight from underwater to ground");
      lower.no_sight("no line of sight from underwater to ground");
      break;
    case 7:
      upper.set(woods_and_water, walk.sum + 2, kick_hit_table);
      upper.water_or_closed(walk, true);
      copy_upper_to_lower(half);
      break;
    case 8:  // both under water
      upper.set(partial_lines, partial_modifier, partial_table);
      upper.water_or_closed(walk, true);
      copy_upper_to_lower(half);
      break;
  }

  if (view.target_kind == target_is_unit && view.target.prone) {
    int modifier = groups == 2 ? -2 : +1;
    const char* line = groups == 2 ? " -2  target is prone, firing from adjacent hex" : " +1  target is prone";
    upper.add(modifier, line);
    lower.add(modifier, line);
  }
  if (view.attacker.prone) {
    upper.add(+2, " +2  attacker is prone");
    if (half.traced_through[1] != traced_nowhere) lower.no_sight("prone warstriders can't fire leg weapon");
  }
  if (attacker_depth > 0) {
    upper.add(+1, " +1  firing from water hex");
    lower.add(+1, " +1  firing from water hex");
  }
}

namespace {

los_result analyse(const hex_line& line, int target_kind) {
  los_result result;
  result.distance = hex_distance(line.from.position(), line.to.position());
  line_sights sights(line);
  std::optional<walked_middle> middle;
  if (line.groups.count == 0 && target_kind == target_is_unit) middle.emplace();
  for (int h = target_kind == target_is_unit ? 0 : 1; h < 2; ++h) {
    los_direction view(line, target_kind, h == 0);
    view.sights = &sights;
    if (middle) view.middle = &*middle;
    hex_group beside_target;
    if (view.traced()) {
      if (view.group_count() > 1) view.next_to_target = &view.walked_group(view.group_count() - 2);
    } else {
      // The second group from the target's end: the line is the same from
      // either end.
      line_tracer back(view.target.position(), view.attacker.position());
      back.next(beside_target);
      back.next(beside_target);
      view.next_to_target = &beside_target;
    }
    los_half& half = result.halves[h];
    analyse_sight(view, half);
    fill_firing_arcs(view, half);
    if (target_kind == target_is_unit) {
      fill_physical_attacks(view, half);
      fill_hit_column(view, half);
    }
    if (half.traced_through[0] != traced_nowhere || half.traced_through[1] != traced_nowhere) result.visible = 1;
    half.attacker = view.attacker;
    half.target = view.target;
    half.target_kind = target_kind;
    half.seen_so_far = result.visible;
  }
  return result;
}

}  // namespace

los_result analyse_line_of_sight(const hex_line& line, int target_kind) {
  // The game always analyses on its landscape; a line without one, or one
  // never traced, is a caller's error.
  if (line.landscape == nullptr || line.groups.count == 0) panic(__FILE__, __LINE__);
  return analyse(line, target_kind);
}

los_result sight_between(hex_line& line, const unit_placement& from, const unit_placement& to, int target_kind,
                         int traced_up_to) {
  if (line.landscape == nullptr) panic(__FILE__, __LINE__);
  line.set_ends(from, to);
  // Ends less than two steps apart have no hex between them: such a line
  // is always traced, as its count of groups tells what lies between.
  int distance = hex_distance(line.from.position(), line.to.position());
  if (distance < 2 || distance <= traced_up_to) line.trace(from, to);
  return analyse(line, target_kind);
}
