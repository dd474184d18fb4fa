/*
 * Answers questions about a mounting direction: which arcs a weapon covers from its locations,
 * whether those locations suit the direction, and which row a text code means. The first two work
 * on a row the caller already has, while the lookups go through one shared table object over
 * direction_rows.
 */
#include "tables/direction_table.h"

#include <cstdio>

#include "lib/error_core.h"
#include "tables/location_table.h"
#include "tables/prefix_forms.h"

namespace {

// These repeat index numbers of location_table and must change along with it.
constexpr int lt = 2, rt = 3, la = 4, ra = 5, turret = 16, any = 19;

bool has(const memarr<int>& locations, int location) {
  for (int i = 0; i < locations.count; ++i)
    if (locations[i] == location) return true;
  return false;
}

constexpr int bit(int location) { return 1 << location; }

}  // namespace

int direction_code::arc(const direction_row& row, int location) {
  // The turret is settled before the row is looked at, so it works even for rows that have no
  // arcs.
  if (location == turret) return arc_turret;
  for (int i = 0; i < row.arc_count; ++i) {
    const direction_arc& pair = row.arcs[i];
    if (pair.locations[0] == '\0' || word_in_list(location_table[location].code, pair.locations))
      return pair.bits;
  }
  panic(__FILE__, __LINE__);
}

int direction_code::arcs(const direction_row& row, const memarr<int>& locations) {
  if (locations.count == 0) panic(__FILE__, __LINE__);
  // All bits are set at the start, so the first location's arcs pass through unchanged and later
  // ones can only remove bits. On the front row, ra and la leave just front, as right and left
  // cancel out.
  int common = -1;
  for (int i = 0; i < locations.count; ++i) common &= arc(row, locations[i]);
  if (common == 0) panic(__FILE__, __LINE__);
  return common;
}

int direction_code::check_mount(const direction_row& row, char* buffer, int size,
                                const memarr<int>& locations, int& mask, int* mount_location) {
  // Cleared first, so a refused mount returns 1 with an empty mask.
  mask = 0;
  switch (row.mount_rule) {
    case mount_anywhere:
      mask = -1;
      return 0;
    case mount_side_torso:
      // The right side is tried first and wins if both torsos are listed. The mask then has bits 3
      // and 5, which is 40, and the mount location is the arm on the same side.
      if (has(locations, rt)) {
        if (mount_location) *mount_location = ra;
        mask = bit(rt) | bit(ra);
        return 0;
      }
      if (has(locations, lt)) {
        if (mount_location) *mount_location = la;
        mask = bit(lt) | bit(la);
        return 0;
      }
      snprintf(buffer, size, ";;m:weapons with direction \"%s\" must be rt/lt mounted", row.code);
      return 1;
    case mount_arm:
      if (has(locations, ra) || has(locations, la)) {
        mask = bit(la) | bit(ra);
        return 0;
      }
      // The "%s" is left for the caller, who fills in the weapon's code.
      snprintf(buffer, size, ";;m:weapons with direction \"%s\" must be ra/la mounted (%%s)", row.code);
      return 1;
    case mount_side_torso_unless_unplaced: {
      // An empty list also counts as unplaced, since the loop never finds a location other than
      // any. Such a weapon is accepted with the mask for both side torsos, 4 + 8 = 12.
      bool unplaced = true;
      for (int i = 0; i < locations.count; ++i)
        if (locations[i] != any) unplaced = false;
      if (has(locations, rt) || has(locations, lt) || unplaced) {
        mask = bit(lt) | bit(rt);
        return 0;
      }
      snprintf(buffer, size, ";;m:weapons with direction \"%s\" must be side torse mounted (%%s)", row.code);
      return 1;
    }
    default:
      panic(__FILE__, __LINE__);
  }
}

namespace {
constexpr code_table<direction_row> direction_lookup(direction_rows, direction_count, &direction_row::code,
                                                     direction_type_word, &direction_row::mechlist_code);
}  // namespace

int direction_code::find(char** cursor, const char* separators) {
  return direction_lookup.find(cursor, separators);
}
string2 direction_code::check(string2& result, int& index, char** cursor, const char* separators) {
  return direction_lookup.check(result, index, cursor, separators);
}
int direction_code::find_base(string2 code) { return direction_lookup.find_base(code); }
int direction_code::find_base_quiet(string2 code) { return direction_lookup.find_base_quiet(code); }
void direction_code::change_prefix(int& index, char letter) {
  // Built on the first call and kept for later ones.
  static const prefix_forms forms(direction_lookup);
  forms.change(index, letter);
}
