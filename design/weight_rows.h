#pragma once
// The weight table's rows are members of mech_design; this is the column
// helper they share.

#include "design/location_list.h"
#include "string2.h"
#include "tables/table_list.h"

// Appends to `locations` the upper-case codes of the locations whose count
// is not 0, joined by '/', and to `criticals` their counts the same way; in
// the order of `order` (each location once), or of the table without one.
void location_columns_text(const int counts[location_count], string2& locations,
                           string2& criticals, const location_list* order);
// The same with the counts of the critical column apart: a location is
// listed when it has entries or slots, and its column shows its slots.
// Locations with slots that order lacks follow in table order.
void location_columns_text(const int entries[location_count], const int slots[location_count],
                           string2& locations, string2& criticals, const location_list* order);
