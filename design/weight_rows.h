#pragma once
// The weight table's rows are members of mech_design; this is the column
// helper they share.

#include <map>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "design/location_list.h"
#include "string2.h"
#include "tables/table_list.h"

struct design_config;

// What the weapons, ammunition and equipment rows have printed so far, kept
// by key, so that a row finds its number and the bins it is followed by
// without going through every other item of the configuration.
struct printed_items {
  // Made when nothing of the configuration is printed yet.
  explicit printed_items(const design_config& config);

  std::map<int, int> weapons_numbered;    // per weapon row: weapons numbered so far
  std::map<int, int> equipment_numbered;  // per equipment row: items numbered so far
  // The bins of one ammunition row, location and part, in list order: they
  // make one row.
  std::map<std::tuple<int, int, int>, std::vector<int>> equal_bins;
  // The bins that a weapon of the code takes, in list order: a bin follows
  // a weapon it feeds that shares its location; one that shares no fed
  // weapon's location follows any weapon it feeds. A weapon's row prints
  // them all, so that the lists are handed out once.
  std::map<std::string_view, std::vector<int>> bins_apart;
  std::map<std::pair<std::string_view, int>, std::vector<int>> bins_beside;  // by fed code and location
};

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
