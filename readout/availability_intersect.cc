// Intersecting two availability timelines. The other list is first put into
// shape: sorted, closed before its first date, its points in time given an
// end, its dates moved to when its groups were founded and split where a
// group passes into its next incarnation. Its breakpoints are then made
// breakpoints of the accumulated list, every period of the accumulated list
// keeps only the groups the other list allows in it, and the result is
// tidied.

#include <climits>
#include <cstring>
#include <unordered_map>

#include "lib/error_core.h"
#include "readout/availability.h"
#include "readout/incarnations.h"
#include "tables/group_table.h"

namespace {

long long founded_key(const group_row& row) {
  return row.founded_year * 10000LL + row.founded_month * 100LL + row.founded_day;
}

void set_date(availability_entry& entry, int year, int month, int day) {
  entry.year = year;
  entry.month = month;
  entry.day = day;
}

void insert_no_group(availability_list& list, int index, const availability_entry& date) {
  availability_entry& added = list.insert(index);
  set_entry_groups(added, "-");
  added.copy_date(date);
}

// A copy of from at index, with the date and flag of date.
void insert_copy(availability_list& list, int index, const availability_entry& from,
                 const availability_entry& date) {
  availability_entry copy(from);  // from may move while the list grows
  copy.copy_date(date);
  list.insert(index) = copy;
}

// The table indexes of the codes in groups, in order. An unknown code ends
// the program through the code tables' report.
valarr<int> group_indexes(const char* groups) {
  valarr<int> indexes;
  list_code codes(groups);
  char code[group_text_limit + 1];
  for (int got; (got = codes.next(code)) != 0;) {
    // A code cut short by the buffer is no code of the table and is
    // reported as unknown like any other.
    int index = groups_code::find_string(string2(code));
    if (index >= 0) indexes.insert(-1) = index;
  }
  return indexes;
}

// The codes of every entry that names groups, in list order.
valarr<int> listed_groups(const availability_list& list) {
  valarr<int> all;
  for (int i = 0; i < list.count; ++i) {
    if (names_no_group(list[i])) continue;
    valarr<int> own = group_indexes(list[i].groups);
    for (int g = 0; g < own.count; ++g) all.insert(-1) = own[g];
  }
  return all;
}

// Before its first known date an item was not available.
void close_opening_gap(availability_list& list) {
  if (!names_no_group(list[0]) && list[0].date_key() != 0) insert_no_group(list, 0, availability_entry());
}

// A point in time is followed by a return to what held before it, one day
// later.
void end_points_in_time(availability_list& list) {
  for (int i = 0; i < list.count; ++i) {
    if (list[i].flag != 1) continue;
    availability_entry point(list[i]);
    list.insert(i) = point;
    availability_entry& after = list[i + 1];
    after.flag = 0;
    if (after.day < INT_MAX) ++after.day;
    set_entry_groups(after, i == 0 ? "-" : list[i - 1].groups);
  }
}

// A group cannot have had the item before it existed: the entry in force
// when a listed group's earliest incarnation was founded starts at that
// founding, and nothing before it holds.
void apply_founding_dates(availability_list& list) {
  valarr<int> groups = listed_groups(list);
  for (int g = 0; g < groups.count; ++g) {
    const group_row& first = group_table[groups_code::first_group(group_table[groups[g]])];
    long long founded = founded_key(first);
    if (founded == 0) continue;
    int after = 0;
    while (after < list.count && list[after].date_key() <= founded) ++after;
    // A list that starts later than the founding says nothing about it.
    if (after == 0) continue;
    int in_force = after - 1;
    if (names_no_group(list[in_force])) continue;
    set_date(list[in_force], first.founded_year, first.founded_month, first.founded_day);
    for (int i = 0; i < in_force; ++i) list.remove(0);
    insert_no_group(list, 0, availability_entry());
  }
}

struct founding {
  long long key;
  int group;
};

// The founding dates of every incarnation of the listed groups that are not
// yet dates of the list, earliest first, each once.
valarr<founding> incarnation_dates(const availability_list& list) {
  valarr<founding> dates;
  valarr<int> groups = listed_groups(list);
  for (int g = 0; g < groups.count; ++g) {
    valarr<int> members = group_indexes(group_table[groups[g]].members);
    for (int m = 0; m < members.count; ++m) {
      long long key = founded_key(group_table[members[m]]);
      bool known = false;
      for (int i = 0; i < list.count; ++i) known = known || list[i].date_key() == key;
      for (int i = 0; i < dates.count; ++i) known = known || dates[i].key == key;
      if (known) continue;
      int at = 0;
      while (at < dates.count && dates[at].key < key) ++at;
      dates.insert(at) = {key, members[m]};
    }
  }
  return dates;
}

void insert_founded(availability_list& list, int index, const char* groups, const group_row& member) {
  availability_entry& added = list.insert(index);
  set_entry_groups(added, groups);
  set_date(added, member.founded_year, member.founded_month, member.founded_day);
  added.flag = 0;
}

// Starts a new entry at every such founding date inside a period that names
// groups, so that each period can name the incarnation of its own date.
void split_at_incarnations(availability_list& list) {
  valarr<founding> dates = incarnation_dates(list);
  int next = 0;
  int i = 0;
  while (i < list.count - 1 && next < dates.count) {
    long long key = dates[next].key;
    if (list[i].date_key() < key && key < list[i + 1].date_key()) {
      if (!names_no_group(list[i])) insert_founded(list, i + 1, list[i].groups, group_table[dates[next].group]);
      ++next;
    } else if (key < list[i].date_key()) {
      ++next;  // before the list's first date: no period to split
    } else {
      ++i;
    }
  }
  for (; next < dates.count; ++next) insert_founded(list, -1, list.last().groups, group_table[dates[next].group]);
}

// Every group of an entry becomes its incarnation at the entry's date, each
// once. A group that did not exist yet at that date is dropped; an entry
// left with none has no group.
void name_incarnations(availability_list& list) {
  for (int i = 0; i < list.count; ++i) {
    availability_entry& entry = list[i];
    if (names_no_group(entry)) continue;
    valarr<int> groups = group_indexes(entry.groups);
    if (groups.count == 0) continue;
    incarnations_at_date codes(entry.year, entry.month, entry.day);
    for (int g = 0; g < groups.count; ++g) codes.add(group_table[groups[g]]);
    set_entry_groups(entry, codes.codes().text[0] != '\0' ? codes.codes().text : "-");
  }
}

// Every date of other becomes a date of list, holding what list held then.
void add_breakpoints(availability_list& list, const availability_list& other) {
  for (int b = 0; b < other.count; ++b) {
    const availability_entry& point = other[b];
    long long key = point.date_key();
    int k = 0;
    while (k < list.count && list[k].date_key() < key) ++k;
    if (k < list.count && list[k].date_key() == key) continue;
    if (k == 0) {
      insert_no_group(list, 0, point);
    } else {
      insert_copy(list, k, list[k - 1], point);
    }
  }
}

// Each period of list keeps the groups that other's period over it allows.
void intersect_periods(availability_list& list, const availability_list& other) {
  for (int b = 0; b < other.count; ++b) {
    long long key = other[b].date_key();
    bool last = b == other.count - 1;
    long long next_key = last ? 0 : other[b + 1].date_key();
    int k = 0;
    while (k < list.count && list[k].date_key() != key) ++k;
    if (k == list.count) panic(__FILE_NAME__, __LINE__);
    for (; k < list.count && (last || list[k].date_key() != next_key); ++k) {
      intersect_group_lists(list[k].groups, list[k].groups, other[b].groups);
    }
  }
}

void tidy(availability_list& list) {
  for (int i = 0; i + 1 < list.count;) {
    if (strcmp(list[i].groups, list[i + 1].groups) == 0) {
      list.remove(i + 1);
    } else {
      ++i;
    }
  }
  while (list.count > 1 && names_no_group(list[0])) list.remove(0);
  // The return after a point in time is implied by the point itself.
  for (int i = 0; i + 1 < list.count; ++i) {
    if (list[i].flag == 1 && list[i + 1].date_key() == list[i].date_key() + 1) list.remove(i + 1);
  }
}

// Puts a list that is not empty into shape; what comes out depends on the
// list alone.
void put_into_shape(availability_list& other) {
  other.sort(availability_entry::compare_dates);
  close_opening_gap(other);
  end_points_in_time(other);
  apply_founding_dates(other);
  split_at_incarnations(other);
  name_incarnations(other);
}

void intersect_with_shaped(availability_list& accumulated, const availability_list& other) {
  end_points_in_time(accumulated);
  if (accumulated.count == 0) {
    accumulated = other;
  } else {
    add_breakpoints(accumulated, other);
    intersect_periods(accumulated, other);
  }
  tidy(accumulated);
}

bool same_entries(const availability_list& list, const availability_entry* entries, int count) {
  if (list.count != count) return false;
  for (int i = 0; i < count; ++i) {
    const availability_entry& a = list[i];
    const availability_entry& b = entries[i];
    if (a.year != b.year || a.month != b.month || a.day != b.day || a.flag != b.flag) return false;
    if ((a.groups == nullptr) != (b.groups == nullptr)) return false;
    if (a.groups != nullptr && strcmp(a.groups, b.groups) != 0) return false;
  }
  return true;
}

// A table row's entries in shape. Every design restricts its timeline by
// the rows of its components, and the same rows come up design after
// design, so each is shaped once; a row whose entries have changed since
// is shaped anew.
struct shaped_row {
  availability_list entries;  // as the row held them
  availability_list shaped;
};

// The tables have a few hundred rows with entries; entries from anywhere
// else could make the kept rows grow without end, so past this many they
// are all dropped and kept anew.
constexpr std::size_t most_shaped_rows = 4096;

const availability_list& shaped_entries(const availability_entry* entries, int count) {
  static thread_local std::unordered_map<const availability_entry*, shaped_row> rows;
  if (rows.size() >= most_shaped_rows && rows.find(entries) == rows.end()) rows.clear();
  shaped_row& row = rows[entries];
  if (!same_entries(row.entries, entries, count)) {
    row.entries = availability_list();
    for (int i = 0; i < count; ++i) row.entries.insert(-1) = entries[i];
    row.shaped = row.entries;
    put_into_shape(row.shaped);
  }
  return row.shaped;
}

}  // namespace

void intersect_availability(availability_list& accumulated, availability_list other) {
  if (other.count == 0) return;
  put_into_shape(other);
  intersect_with_shaped(accumulated, other);
}

void intersect_with_entries(availability_list& accumulated, const availability_entry* entries, int count) {
  if (count == 0) return;
  intersect_with_shaped(accumulated, shaped_entries(entries, count));
}
