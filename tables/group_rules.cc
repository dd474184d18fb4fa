// Lookups of the group table and the rules that pick a group for a date.

#include <cstdio>

#include "lib/error_core.h"
#include "memarr.h"
#include "tables/group_table.h"

namespace {

const group_row* group_rows() { return group_table; }

// The table is handed over through group_rows rather than as an array; the lookups in this file go
// through this one object, so they agree on how a code is matched.
constexpr code_table groups(group_rows, group_count, &group_row::code, group_type_word);

// 64 bits: the dates asked about may come from design files.
long long date_key(int year, int month, int day) {
  // The LL factors widen the sum before an int could overflow: year 2147483647, month 12, day 31
  // gives 21474836471231. Keys order like dates while month and day stay within 0 to 99; day 0
  // sorts ahead of day 1, so 3034-06-00 (30340600) still comes after 3034-05-31 (30340531).
  return year * 10000LL + month * 100LL + day;
}

long long founded_key(const group_row& row) {
  return date_key(row.founded_year, row.founded_month, row.founded_day);
}

struct member_entry {
  int index;
  int year, month, day;
  long long key() const { return date_key(year, month, day); }
};

// The row's members in member order, each with its founding date.
valarr<member_entry> member_entries(const group_row& row) {
  valarr<member_entry> entries;
  string2 code;
  // The loop has no end condition because the terminator must be handled like a comma first: in
  // "sol,smu" the second code is looked up at the '\0', and only then does the function return.
  for (const char* c = row.members;; ++c) {
    if (*c != ',' && *c != '\0') {
      code += *c;
      continue;
    }
    int index = groups.find_string(code);
    // A code without a row adds no entry, so there can be fewer entries than listed codes.
    if (index >= 0) {
      const group_row& member = group_table[index];
      entries.insert(-1) = {index, member.founded_year, member.founded_month, member.founded_day};
    }
    code = string2();
    if (*c == '\0') return entries;
  }
}

// The member whose founding key is best by better (the first in member order
// among equals), considering only members that qualifies accepts; -1 if none.
template <typename Qualifies, typename Better>
int pick_member(const valarr<member_entry>& entries, Qualifies qualifies, Better better) {
  // This is a position in entries, not a row of group_table; callers translate it through the
  // entry's index.
  int chosen = -1;
  for (int i = 0; i < entries.count; ++i) {
    long long key = entries.items[i].key();
    if (!qualifies(key)) continue;
    // The callers pass strict comparisons, so an equal key never replaces the choice: for keys 5,
    // 7, 7 and a search for the latest, position 1 stays chosen.
    if (chosen < 0 || better(key, entries.items[chosen].key())) chosen = i;
  }
  return chosen;
}

int latest_on_or_before(const valarr<member_entry>& entries, long long key) {
  return pick_member(entries, [key](long long k) { return k <= key; },
                     [](long long k, long long best) { return k > best; });
}

}  // namespace

namespace groups_code {

int find(char** cursor, const char* separators) {
  return groups.find(cursor, separators);
}

int find_string(string2 code) {
  return groups.find_escaped_string(code);
}

string2 check(string2& result, int& index, char** cursor, const char* separators) {
  return groups.check(result, index, cursor, separators);
}

int index_of(const group_row& row) {
  // The search goes by code and not by address, so a copy of a row yields the index of the table's
  // row.
  return groups.find_string(string2(row.code));
}

int has_group_at_date(const group_row& row, int year, int month, int day) {
  return latest_on_or_before(member_entries(row), date_key(year, month, day)) >= 0;
}

int group_at_date(const group_row& row, int year, int month, int day) {
  valarr<member_entry> entries = member_entries(row);
  int own = index_of(row);
  bool own_listed = false;
  for (int i = 0; i < entries.count; ++i) own_listed = own_listed || entries.items[i].index == own;
  // A row missing from its own member list would be answered with the dates of other groups, so
  // this stops before the search.
  if (!own_listed) panic(__FILE_NAME__, __LINE__);

  long long key = date_key(year, month, day);
  int chosen = latest_on_or_before(entries, key);
  // The dates that were searched go to stderr before the panic, since the panic itself is only
  // given the file and line.
  if (chosen < 0) {
    fprintf(stderr, "array:\n");
    for (int i = 0; i < entries.count; ++i) {
      const member_entry& e = entries.items[i];
      fprintf(stderr, "%4d %2d %2d %s\n", e.year, e.month, e.day, group_table[e.index].code);
    }
    fprintf(stderr, "searched %4d %2d %2d\n", year, month, day);
    panic(__FILE_NAME__, __LINE__);
  }
  const group_row& member = group_table[entries.items[chosen].index];
  // The end date itself already belongs to the successor. The year test must come first: an end
  // date of 0-0-0 has key 0, which would make a group that still exists look ended.
  if (member.ended_year != 0 && key >= date_key(member.ended_year, member.ended_month, member.ended_day)) {
    // The successor is taken as it stands; its own founding and end dates are not compared with
    // the date.
    return find_string(string2(member.successor));
  }
  return entries.items[chosen].index;
}

int next_group(const group_row& row) {
  valarr<member_entry> entries = member_entries(row);
  long long own = founded_key(row);
  // Strictly later, so the row itself and members founded on the same day are passed over; among
  // the rest the smallest key wins.
  int chosen = pick_member(entries, [own](long long k) { return k > own; },
                           [](long long k, long long best) { return k < best; });
  return chosen < 0 ? -1 : entries.items[chosen].index;
}

int previous_group(const group_row& row) {
  valarr<member_entry> entries = member_entries(row);
  long long own = founded_key(row);
  // The mirror image of next_group: of the strictly earlier foundings, the greatest key wins.
  int chosen = pick_member(entries, [own](long long k) { return k < own; },
                           [](long long k, long long best) { return k > best; });
  return chosen < 0 ? -1 : entries.items[chosen].index;
}

int first_group(const group_row& row) {
  // Each step goes to a strictly earlier founding, so the walk ends.
  int current = index_of(row);
  // Each step reads the member list of the row just reached, not the list of the row the walk
  // began with.
  for (int previous = previous_group(row); previous >= 0; previous = previous_group(group_table[previous])) {
    current = previous;
  }
  return current;
}

int ancestor_at_level(const group_row& row, int level) {
  if (row.level < level) {
    fprintf(stderr, "group %s (has level %d) was to be set to level %d\n", row.code, row.level, level);
    panic(__FILE_NAME__, __LINE__);
  }
  if (row.level == level) return index_of(row);
  if (row.parent[0] == '\0') return -1;
  const group_row& parent = group_table[find_string(string2(row.parent))];
  // A parent may lie more than one level up. Returning here keeps the recursion from treating a
  // skipped level as the internal error above: a level 2 row directly below a root, asked for
  // level 1, gives -1.
  if (parent.level < level) return -1;
  return ancestor_at_level(parent, level);
}

}  // namespace groups_code
