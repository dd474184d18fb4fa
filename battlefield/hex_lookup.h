#pragma once
// What a landscape knows of each hex, kept in indexes so that a question
// about one hex costs the same on a landscape of one map as on one of a
// hundred, with or without fire and smoke on every hex: the placements that
// cover a position, the placement a position in the ring around the maps
// lies next to, and the changes at a position.

#include <unordered_map>
#include <vector>

#include "battlefield/hex_position.h"
#include "battlefield/placement_cover.h"
#include "memarr.h"

class landscape;
struct landscape_change;

// The placements by the positions they cover and lie next to. Built from
// the placements as they are; a landscape builds it anew when a map is added.
class placement_lookup {
 public:
  explicit placement_lookup(const landscape& land);

  const placement_cover& cover() const { return cover_; }
  // The index in placements of the placement with the highest number that
  // the position lies next to, when no placement covers it; -1 for a
  // covered position and for one neither on nor next to any map.
  int next_to(const absolute_position& position) const;

 private:
  placement_cover cover_;
  std::unordered_map<long long, int> next_to_;
};

// One change at a position, as the change list holds it.
struct position_change {
  int kind;
  int value;
};

// The changes of each position, in the order of the landscape's change
// list. The landscape's operations keep it in step with the list; a list
// whose length differs from the one indexed (a caller emptied or filled it
// itself) is indexed afresh on the next question.
class change_lookup {
 public:
  // The changes at the position, nullptr when it has none.
  const std::vector<position_change>* at(const absolute_position& position) const;
  // The value of the first change of the kind at the position, or nullptr.
  const int* first_value(const absolute_position& position, int kind) const;

  // Indexes the list anew when its length is not the one indexed.
  void follow(const memarr<landscape_change>& changes);
  // The list's operations, each done to the list as well.
  void appended(const landscape_change& change);
  void value_set(const absolute_position& position, int kind, int value);
  void first_removed(const absolute_position& position, int kind);

 private:
  std::unordered_map<long long, std::vector<position_change>> by_position_;
  int indexed_count_ = -1;
};
