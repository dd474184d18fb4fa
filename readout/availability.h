#pragma once
// Availability timelines: lists of availability_entry in date order, each
// entry naming the groups that have an item from its date until the next
// entry's date. An empty list means no restriction at all; a list whose
// entries say "-" means the item is not available.
//
// Group texts are comma lists of group_table codes, "" for every group and
// "-" for none.

#include "lib/list_code.h"
#include "memarr.h"
#include "string2.h"
#include "tables/row_parts.h"

using availability_list = memarr<availability_entry>;

// Longest group text the arithmetic produces.
inline constexpr int group_text_limit = 255;

// Makes accumulated the timeline of what both lists allow. An empty other
// list changes nothing; an empty accumulated list becomes other, put into
// shape (sorted, founding dates and incarnations applied, tidied).
void intersect_availability(availability_list& accumulated, availability_list other);

// intersect_availability with a copy of count entries of a table row; a row
// without entries restricts nothing.
void intersect_with_entries(availability_list& accumulated, const availability_entry* entries, int count);

// Replaces groups (released with reallocate) by the groups both lists
// allow. A result longer than group_text_limit is cut after the last whole
// code that fits. Either list may be groups itself.
void intersect_group_lists(char*& groups, const char* first, const char* second);

// Removes from the comma list in groups, in place, every code that codes
// lists; the rest keep their order.
void remove_group_codes(char* groups, const char* codes);

// 1 for an entry that says "-": no group has the item.
bool names_no_group(const availability_entry& entry);

// Gives the entry a copy of groups, which may be the entry's own text.
void set_entry_groups(availability_entry& entry, const char* groups);

// The codes, at the date, of the groups whose parent is the group at index
// group, each once, in table order. Groups that did not exist yet at the
// date are left out.
list_code child_groups_at_date(int group, int year, int month, int day);

// "15. July 3052", "July 3052" or "3025". A date without a year, with a day
// but no month or with a month outside 1 to 12 is an internal error.
string2 format_availability_date(int year, int month, int day);

// One step earlier: a year without a month goes back a year, a month
// without a day a month, a full date a calendar day.
void day_before(int& year, int& month, int& day);
