#pragma once
// What one team knows of each in-game mech, one entry per mech of the game,
// same index.
//
// Most teams know nothing of most mechs: a player that never placed a mech
// spots none and is told of none, and at the connection limit such players
// are nearly all of them. A view holds a name, a placement, two weapon lists
// and a whole damage table (about 1.3 kB), so an entry holds a record only
// once the team has something to remember of its mech; until then it is an
// empty pointer and reads as a new view. Writers ask for the record with
// edit(), which makes it; readers never make one.

#include "battlefield/hex_position.h"
#include "lib/name_multiset.h"
#include "memarr.h"
#include "string2.h"
#include "tables/table_list.h"

// Damage table of a configuration: 26 locations of 10 values.
inline constexpr int damage_table_columns = 10;

// What one team knows of one in-game mech.
struct mech_view {
  string2 alias;  // empty until the team is told about the mech
  unit_placement placement;
  int turn_seen = 0;  // turns count from 1: 0 is no turn
  // 1 while the last the team was told of the mech is that it sees it: set
  // whenever it is shown the mech, cleared when it is told it lost sight or
  // a spotting leaves the mech out. Sight a team gains without being told
  // (a fall after weapon fire) does not set it.
  int in_sight = 0;
  name_multiset weapons_seen;
  name_multiset weapons_seen_phase;
  int damage_seen[location_count][damage_table_columns] = {};
};

class mech_views {
 public:
  mech_views() = default;
  // A copy holds records where other does, each a copy of other's.
  mech_views(const mech_views& other) { *this = other; }
  mech_views& operator=(const mech_views& other);
  ~mech_views() { clear(); }

  int count() const { return entries.count; }

  // The view of mech index: a new view (empty alias, turn 0, nothing seen)
  // while the team knows nothing of the mech. An index outside the list is
  // an internal error.
  const mech_view& operator[](int index) const;
  // The view of mech index to change; its record is made the first time.
  mech_view& edit(int index);
  // Whether the team holds a record of mech index.
  bool holds_record(int index) const { return entries[checked(index)] != nullptr; }
  // How many of the entries hold a record.
  int records_held() const;

  // An entry at the end for a new mech the team knows nothing of.
  void append_unknown();
  // Drops the entry of mech index; the later ones move down.
  void remove(int index);
  void clear();

 private:
  int checked(int index) const;
  static void release(mech_view* view);

  valarr<mech_view*> entries;  // nullptr: the team knows nothing of the mech
};
