#include "lib/name_multiset.h"

#include <cstdio>
#include <cstring>

#include "lib/cursor.h"
#include "lib/error_core.h"
#include "lib/list_code.h"

namespace {

// Longest item of a name list, and its buffer.
constexpr int item_limit = 255;

}  // namespace

name_count* name_multiset::find(const char* name) const {
  for (int i = 0; i < entries.count; ++i) {
    if (strcmp(entries[i].name.text, name) == 0) return entries.items[i];
  }
  return nullptr;
}

// Counts that would pass name_count_limit are reported and leave the set as it
// was (should the hook return).
void name_multiset::add_count(const char* name, int count) {
  name_count* entry = find(name);
  int total = entry != nullptr ? entry->count : 0;
  if (count > name_count_limit - total) {
    error_hook(1, "count out of range (%s)\n", name);
    return;
  }
  if (entry != nullptr) {
    entry->count = total + count;
    return;
  }
  name_count& added = entries.insert(-1);
  added.name = name;
  added.count = count;
  used = entries.count;
}

// Empties the set and counts the items of list: with counted, each item is a
// decimal count directly followed by the name, otherwise the name alone.
void name_multiset::set_from_list(const string2& list, bool counted) {
  entries.clear();
  used = 0;
  list_code items(list);
  char item[item_limit + 1];
  int status;
  while ((status = items.next(item)) != 0) {
    if (status == item_too_long) panic(__FILE_NAME__, __LINE__);
    char* name = item;
    int count = 1;
    if (counted) {
      // More digits than name_count_limit has are reported, never cut to INT_MAX.
      if (strspn(name, "0123456789") > 5) {
        error_hook(1, "count out of range (%s)\n", item);
        continue;
      }
      read_number(&name, &count);
    }
    add_count(name, count);
  }
}

void name_multiset::set_from_counted_names(string2 list) { set_from_list(list, true); }

void name_multiset::set_from_names(string2 list) { set_from_list(list, false); }

void name_multiset::add(string2 name) { add_count(name.text, 1); }

template <class Combine>
void name_multiset::merge(const name_multiset& other, Combine combine) {
  for (int i = 0; i < other.entries.count; ++i) {
    const name_count& theirs = other.entries[i];
    name_count* ours = find(theirs.name.text);
    if (ours != nullptr) {
      long combined = combine(static_cast<long>(ours->count), static_cast<long>(theirs.count));
      if (combined > name_count_limit)
        error_hook(1, "count out of range (%s)\n", theirs.name.text);
      else
        ours->count = static_cast<int>(combined);
    } else {
      add_count(theirs.name.text, theirs.count);
    }
  }
}

void name_multiset::merge_max(const name_multiset& other) {
  merge(other, [](long a, long b) { return a > b ? a : b; });
}

void name_multiset::merge_sum(const name_multiset& other) {
  merge(other, [](long a, long b) { return a + b; });
}

int name_multiset::is_subset_of(const name_multiset& other) const {
  for (int i = 0; i < entries.count; ++i) {
    const name_count* theirs = other.find(entries[i].name.text);
    if (theirs == nullptr || theirs->count < entries[i].count) return 0;
  }
  return 1;
}

int name_multiset::matches_counts_in(const name_multiset& other) const {
  for (int i = 0; i < entries.count; ++i) {
    const name_count* theirs = other.find(entries[i].name.text);
    if (theirs == nullptr || theirs->count != entries[i].count) return 0;
  }
  return 1;
}

void name_multiset::dump() const {
  for (int i = 0; i < entries.count; ++i) fprintf(stderr, "%d %s\n", entries[i].count, entries[i].name.text);
}
