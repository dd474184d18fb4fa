#pragma once
// One direction of view of a line of sight, as the steps of its analysis
// share it: who attacks whom, the levels the sight analysis found and the
// hexes next to the target it chose.

#include <vector>

#include "battlefield/hex_line.h"
#include "battlefield/landscape.h"
#include "battlefield/line_of_sight.h"

// What the hexes of one group of a line put in the way of sight: its first
// hex and its last (the same hex for a group of one), as the landscape keeps
// them.
struct group_sight {
  const hex_sight* first_hex = nullptr;
  const hex_sight* last_hex = nullptr;
  bool looked_up = false;

  const hex_sight& first() const { return *first_hex; }
  const hex_sight& last() const { return *last_hex; }
};

// The sight of the groups of a line, looked up when one direction first asks
// for a group and kept for the other: a walk that ends where its answer can
// no longer change looks at no hex beyond. The records are the calling
// thread's, kept from one line to the next, so that a long line takes no
// fresh memory; one line's sights are in use at a time.
class line_sights {
 public:
  explicit line_sights(const hex_line& line);
  line_sights(const line_sights&) = delete;
  line_sights& operator=(const line_sights&) = delete;
  ~line_sights();

  // The sight of the group at the index of the line.
  const group_sight& at(int index);

 private:
  const hex_line& line_;
  std::vector<group_sight>& sights_;
};

// What the walk of the first direction of a long line found between the
// groups next to its two ends, for the second direction to walk those
// groups again in the other order without tracing the line (line_of_sight.cc).
struct walked_middle;

struct los_direction {
  const hex_line& line;
  int target_kind;
  bool attacker_is_to;  // the attacker stands at the line's to end
  const absolute_placement& attacker;
  const absolute_placement& target;

  // Found by the sight analysis.
  int attacker_level = 0;  // floor + 1 standing, the floor itself prone
  int target_level = 0;
  int next_choice = 1;     // the alternatives of the group next to the target: bit 1 first, bit 2 second
  // The sight of the groups of the line, shared by both directions.
  line_sights* sights = nullptr;
  // The group next to the target: on a traced line one of its groups.
  const hex_group* next_to_target = nullptr;
  // On a long line toward a unit, what the first direction walked, shared
  // by both directions.
  walked_middle* middle = nullptr;

  los_direction(const hex_line& line_, int target_kind_, bool attacker_is_to_)
      : line(line_),
        target_kind(target_kind_),
        attacker_is_to(attacker_is_to_),
        attacker(attacker_is_to_ ? line_.to : line_.from),
        target(attacker_is_to_ ? line_.from : line_.to) {}

  // A line given by its ends alone is long, and walked from the attacker as
  // far as its answer needs (line_tracer): its groups are not counted.
  bool traced() const { return line.groups.count > 0; }
  static constexpr int many_groups = 1 << 30;
  // Compared with one and two only, so a long line's count stands as many.
  int group_count() const { return traced() ? line.groups.count : many_groups; }
  // The groups walked from the attacker's end: 0 is the attacker's own.
  int line_index(int walked) const { return attacker_is_to ? group_count() - 1 - walked : walked; }
  const hex_group& walked_group(int walked) const { return line.groups[line_index(walked)]; }
  bool target_is_low() const { return target_kind == target_is_hex || target.prone; }
};

// The steps of one direction, in the order the analysis runs them.
void analyse_sight(los_direction& view, los_half& half);
void fill_firing_arcs(const los_direction& view, los_half& half);
void fill_physical_attacks(const los_direction& view, los_half& half);
void fill_hit_column(const los_direction& view, los_half& half);
