// Merging a part (the common part, then one pod configuration) into a
// configuration.

#include <cstdlib>

#include "design/design_config.h"
#include "design/fixed_text.h"
#include "readout/availability.h"
#include "tables/actuator_tables.h"
#include "tables/location_table.h"
#include "texts/multi_language_text.h"

namespace {

// Joins two comma lists of rule keys into the first, cut at its field.
template <std::size_t N>
void join_rule_lists(char (&into)[N], const char* added) {
  // A part without rules must not leave a trailing comma, and an empty target takes the list
  // without a leading one: "armor" and "slots" give "armor,slots".
  if (added[0] == '\0') return;
  if (into[0] != '\0') append_fixed_text(into, ",");
  append_fixed_text(into, added);
}

// The lists must be two different objects: appending to the list being walked would raise
// from.count at every step and the loop would not end.
template <typename T>
void append_copies(memarr<T>& to, const memarr<T>& from) {
  for (int i = 0; i < from.count; ++i) to.insert(-1) = from[i];
}

// Arm rows are coded arm1 to arm5: the actuator count follows the first
// three characters.
int arm_row_count(int row) { return atoi(arm_table[row].code + 3); }

}  // namespace

// The marker is tested first because it is not an amount to add. A change of 0 keeps a dynamic arm
// dynamic; otherwise the change is added, so 5 with -2 gives 3. The result is not checked against
// the table here.
arm_state arm_after_change(arm_state before, int change) {
  if (change == arm_dynamic) return {true, 0};
  if (change == 0) return before;
  // A change after a dynamic arm starts from the complete arm.
  return {false, before.dynamic ? arm_count : before.count + change};
}

// Replays the changes from a complete arm without touching a configuration, and reports the first
// location whose final count has no row. Changes of -3 and then -2 lead from 5 over 2 to 0,
// reported as arm0.
string2 arm_changes_fault(const design_part& common, const design_part* pod) {
  for (int l = 0; l < location_count; ++l) {
    arm_state arm = arm_after_change({false, arm_count}, common.arm_change[l]);
    if (pod != nullptr) arm = arm_after_change(arm, pod->arm_change[l]);
    // A dynamic arm carries the count 0, which would fail the range test, so it is accepted first.
    if (arm.dynamic || (arm.count >= 1 && arm.count <= arm_count)) continue;
    string2 fault;
    fault.form("arm changes lead to \"arm%d\" for %s, outside arm1 to arm%d", arm.count, text_of(location_table[l].text),
               arm_count);
    return fault;
  }
  return string2();
}

// Merge the common part first, then the pod: lists that are appended keep that order, and where a
// later value replaces an earlier one the pod has the last word. Each field has its own rule, to
// append, add, join, replace or replace only when the part gives a value, so a new field needs a
// line here.
void design_config::merge_part(const design_part& part) {
  append_copies(weapons, part.weapons);
  append_copies(ammunition, part.ammunition);
  append_copies(equipment, part.equipment);
  append_copies(heat_sink_locations, part.heat_sink_locations);

  for (int l = 0; l < location_count; ++l) {
    // -1 is an arm not yet set. It gets its row before the test for no change below, so that a
    // part without arm changes still leaves every arm set.
    if (arm_type[l] == -1) arm_type[l] = arm_code::find_count(arm_change[l] != 0 ? arm_change[l] : arm_count);
    if (part.arm_change[l] == 0) continue;
    // arm_dynamic is not a row of the arm table, so no count is read for it. Other arms go from
    // row to count, are changed, and are looked up again.
    arm_state before{arm_type[l] == arm_dynamic, arm_type[l] == arm_dynamic ? 0 : arm_row_count(arm_type[l])};
    arm_state after = arm_after_change(before, part.arm_change[l]);
    arm_type[l] = after.dynamic ? arm_dynamic : arm_code::find_count(after.count);
  }

  // A pod's heat sinks raise only the total: 10 in the common part and 2 in the pod leave a base
  // of 10 and a total of 12.
  if (part.part_kind == part_common) {
    base_heat_sinks = part.heat_sinks;
    base_heat_sink_locations = part.heat_sink_locations.count;
  }
  if (part.heat_sink_model.text[0] != '\0') heat_sink_model = part.heat_sink_model;
  heat_sinks += part.heat_sinks;
  if (part.configuration_name[0] != '\0') set_fixed_text(names.configuration, part.configuration_name);
  // -1 means no override and does not erase an earlier one: 50000 followed by -1 stays 50000,
  // followed by 40000 it becomes 40000.
  if (!(part.override_weight == -1 && override_weight != -1)) override_weight = part.override_weight;
  join_rule_lists(effective_overrides, part.effective_overrides);
  join_rule_lists(override_rules, part.override_rules);
  join_rule_lists(used_overrides, part.used_overrides);
  if (part.sources.count > 0) sources = part.sources;
  // Copied without a test, so an empty value in the pod clears the one from the common part.
  source_ref = part.source_ref;
  source_author = part.source_author;
  source_time = part.source_time;
  append_copies(picture_urls, part.picture_urls);
  if (part.producers.count > 0) producers = part.producers;
  // An empty list states nothing about availability, so it leaves the result as it is.
  if (part.availability.count > 0) intersect_availability(availability, part.availability);
  if (part.com_system.text[0] != '\0') com_system = part.com_system;
  if (part.tt_system.text[0] != '\0') tt_system = part.tt_system;
  if (part.battle_computer.text[0] != '\0') battle_computer = part.battle_computer;
  source_line = part.source_line;
  cost = part.cost;
  combat_value = part.combat_value;
  for (int l = 0; l < location_count; ++l) {
    // Hits are bit masks: 1 and 4 unite to 5, and a bit set in both parts counts once.
    arm_hits[l] |= part.arm_hits[l];
    leg_hits[l] |= part.leg_hits[l];
  }
}
