/*
 * Turns the configuration's component choices into table rows and hands them to the free
 * build_heat_scale, which fills the heat_scale member.
 */
#include "design/design_config.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/heat_scale_design.h"

void design_config::build_heat_scale() {
  valarr<int> ammunition_rows;
  ammunition_rows.reserve(ammunition.count);
  for (int i = 0; i < ammunition.count; ++i) ammunition_rows.insert(-1) = ammunition[i].code;
  // An empty location list stands for the standard place, so where[0] is read only when it exists.
  int cockpit_location = cockpit.where.count() > 0 ? cockpit.where[0] : cockpit_in_standard_place;
  ::build_heat_scale(heat_scale, design_table[design_type], muscles_table[muscles.type],
                     cockpit_table[cockpit.type], cockpit_location, ammunition_rows);
}
