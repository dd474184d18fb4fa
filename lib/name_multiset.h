#pragma once
// A bag of names with counts: the weapons seen of an enemy unit, or a known
// design's weapon list ("2lrm, 1ac"). Names compare exactly.

#include "memarr.h"
#include "string2.h"

// More of one weapon than any unit carries, and the digits it takes: a count
// beyond it comes from a damaged list, and would overflow once added up.
inline constexpr int name_count_limit = 99999;
inline constexpr int name_count_digits = 5;

struct name_count {
  string2 name;
  int count = 0;
};

class name_multiset {
 public:
  memarr<name_count> entries;  // in order of first appearance
  int used = 0;                // always entries.count

  // Empties the set, then reads a code list of items that are a decimal count
  // directly followed by a name ("2lrm, 1ac, 1lrm": lrm 3, ac 1). An item
  // without a leading digit is reported as "digit expected (%s)\n".
  void set_from_counted_names(string2 list);
  // The same with plain names, each counting 1.
  void set_from_names(string2 list);

  // One more occurrence of name.
  void add(string2 name);
  // Every name of other: a present one takes the larger count, an absent one
  // is appended with other's count.
  void merge_max(const name_multiset& other);
  // The same, adding the counts.
  void merge_sum(const name_multiset& other);

  // 1 when every entry occurs in other with at least its count.
  int is_subset_of(const name_multiset& other) const;
  // 1 when every entry occurs in other with exactly its count.
  int matches_counts_in(const name_multiset& other) const;

  // "%d %s\n" (count, name) per entry on standard error.
  void dump() const;

 private:
  void set_from_list(const string2& list, bool counted);
  name_count* find(const char* name) const;
  void add_count(const char* name, int count);
  template <class Combine>
  void merge(const name_multiset& other, Combine combine);
};
