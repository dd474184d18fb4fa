/*
 * Finds a location's sheet lines by falling back from the design's own texts to wider sources,
 * returning a pointer into the tables rather than a copy.
 */
#include "tables/sheet_lines.h"

#include "lib/error_core.h"
#include "tables/location_table.h"

namespace {

sheet_lines own_lines(const location_record& record) { return {record.tables, record.table_count}; }

}  // namespace

sheet_lines sheet_lines_of(const design_row& type, int location) {
  sheet_lines own = own_lines(type.locations[location]);
  if (own.count > 0) return own;
  if (type.table_alias_count > 0 && type.table_alias.to == location) {
    // The lending location replaces the asked one for the later steps too: a turret borrowing from
    // a right torso without texts ends with the two-legged walker's right torso lines.
    location = type.table_alias.from;
    own = own_lines(type.locations[location]);
    if (own.count > 0) return own;
  }
  if (type.design_class != design_class_walker) return {};
  const design_row& walker = design_table[design_mech];
  for (const sheet_line_row& row : sheet_line_table) {
    if (row.location != location || !word_in_list(type.name, row.types)) continue;
    if (row.stands_for != loc_any) return own_lines(walker.locations[row.stands_for]);
    return {row.lines, 2};
  }
  return own_lines(walker.locations[location]);
}
