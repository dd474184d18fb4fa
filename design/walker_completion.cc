// Completion of one configuration of a walker: tonnage, arm actuators,
// engine, fixed slots, the weight table, armour, mounts, the placing of every
// other part and the slot allocator, then the readout sections, the weight
// match, the mechlist line and the record sheet. A pass that runs out of
// slots starts again with fewer arm actuators or another alternative
// placement.

#include "design/walker_completion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "design/completion_shared.h"
#include "design/like_items.h"
#include "design/mech_design.h"
#include "lib/error_core.h"
#include "lib/thousandths.h"
#include "tables/actuator_tables.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/location_table.h"
#include "tables/rule_table.h"
#include "tables/weapon_table.h"
#include "texts/multi_language_text.h"
#include "unitrules/critical_hits.h"

namespace {

// Completes one walker configuration by running a pass over it, and runs the pass again from a
// saved copy when it asks for that. complete_mech checks the tonnage, keeps the copy and loops;
// complete_mech_pass works step by step and returns at the first step that does not end in
// walker_fine. A restart travels in walker_pass_state::restart and not in the result, so a pass
// may return walker_fine without being finished. The state outlives the passes and holds the two
// counters that bound the retries, actuator_budget and alternative_counter.
constexpr int walker_fine = 0;
constexpr int walker_bad_tonnage = result_not_allowed;
constexpr int walker_rule_broken = result_rule_broken;
constexpr int walker_left_in_any = 500;

constexpr int tonnage_step = 5000;
constexpr int smallest_walker = 10;
// From 90 tons up a walker with four legs and arms may not jump.
constexpr int heaviest_jumping_centaur = 85;

constexpr int arm_bit_la = 1;
constexpr int arm_bit_ra = 2;


int arm_row_of(int count) { return arm_code::find_count(count); }

// The actuator counts a dynamic arm moves between: the highest count whose
// set still breaks a rule, and the lowest count it may get at all.
void dynamic_range(int& lowest, int& highest) {
  // Stops at 0 if no count breaks a rule. The count just above highest is the first that is
  // allowed, which is why choose_arm_actuators raises the arms while they are <= highest.
  highest = arm_count;
  while (highest > 0 && arm_table[arm_row_of(highest)].rule == rule_none) --highest;
  lowest = 1;
  while (lowest < arm_count && (arm_table[arm_row_of(lowest)].flags & arm_below_dynamic_minimum)) ++lowest;
}


// 1 when some equipment item may be placed on either side.
bool has_alternative_placement(const design_config& config) {
  for (int e = 0; e < config.equipment.count; ++e) {
    if (equipment_table[config.equipment[e].code].kind == kind_alternative) return true;
  }
  return false;
}

}  // namespace

// Takes one actuator from the shared budget and asks for a pass from the saved configuration. Once
// the budget falls below zero it turns to the alternative placements, whose restart fills the
// budget again. Without a dynamic arm the budget is not touched.
int walker_pass_state::retry_for_slots() {
  if (dynamic_mask != 0 && --actuator_budget >= 0) {
    restart = walker_restart_restore;
    return 1;
  }
  return retry_alternative();
}

// Counts down before testing: from 2 it grants a restart at 1 and at 0 and refuses at -1. The flag
// must have been set in the current pass, since each pass clears it.
int walker_pass_state::retry_alternative() {
  if (alternative_flag && --alternative_counter >= 0) {
    restart = walker_restart_arm_setup;
    return 1;
  }
  return 0;
}

int mech_design::complete_mech(char* message, int mode) {
  // Set by a pass that met an ammunition rest it could not split; from then on each call ends here
  // with the same message.
  if (completion_stopped) {
    write_design_message(message, "unknown ammo rest");
    return walker_rule_broken;
  }
  const design_row& type = design_table[config.design_type];
  int tons = config.tonnage / 1000;
  // The tonnage is in thousandths of a ton and must be a multiple of 5000. 22500 gives tons = 22,
  // which may lie within the limits, but leaves a rest of 2500 and is refused.
  if (tons < smallest_walker || tons > type.max_tonnage || config.tonnage % tonnage_step != 0) {
    write_design_message(message, "tonnage %s not allowed for mech design", format_thousandths(config.tonnage, 0).text);
    return walker_bad_tonnage;
  }
  // Every restart begins from the configuration as it came, and leaves only
  // its own record in the buffer. Only arms whose actuators the completion
  // chooses and equipment with alternative placements make a pass restart;
  // without them the configuration need not be kept.
  const int dynamic_arms = (config.arm_type[loc_la] == arm_dynamic ? arm_bit_la : 0) |
                           (config.arm_type[loc_ra] == arm_dynamic ? arm_bit_ra : 0);
  // By pointer: an empty std::optional of a record this large is zero-filled.
  std::unique_ptr<const design_config> saved;
  if (dynamic_arms != 0 || has_alternative_placement(config)) saved = std::make_unique<const design_config>(config);
  // The buffer must hold a terminated text on entry. What the caller already wrote there survives,
  // and each pass cuts the text back to this length.
  std::size_t kept = strlen(message);
  walker_pass_state state;
  dynamic_range(state.lowest_dynamic, state.highest_allowed);
  state.alternative_counter = 2;
  // The inner loop repeats with a smaller actuator budget (walker_restart_restore).
  // walker_restart_arm_setup leaves it, so that the next alternative placement starts with the
  // full budget.
  for (;;) {
    state.dynamic_mask = dynamic_arms;
    int arms = (state.dynamic_mask & arm_bit_la ? 1 : 0) + (state.dynamic_mask & arm_bit_ra ? 1 : 0);
    // The number of single steps from the full sets down to the lowest ones. If arm_count were 4
    // and the lowest count 1, two dynamic arms would get 6 and one arm 3; without dynamic arms it
    // is 0.
    state.actuator_budget = (arm_count - state.lowest_dynamic) * arms;
    do {
      // config is still the saved one before the first pass.
      if (state.restart != walker_no_restart) {
        // A restart needs either a dynamic arm or an alternative placement, and both cause a copy
        // to be kept. Should the two conditions ever drift apart, this stops before a null pointer
        // is read.
        if (!saved) panic(__FILE_NAME__, __LINE__);
        config = *saved;
      }
      message[kept] = '\0';
      // Cleared only after the test above has used the old value, and before the pass, so that
      // what is found afterwards is the pass's own request.
      state.restart = walker_no_restart;
      int result = complete_mech_pass(message, mode, state);
      if (state.restart == walker_no_restart) return result;
    } while (state.restart == walker_restart_restore);
  }
}

// Turns the remaining budget into actuator sets for the dynamic arms, then checks the rules of
// both arms, including those whose set was given. It must run before anything reads arm_type as a
// row of the arm table.
int mech_design::choose_arm_actuators(char* message, walker_pass_state& state) {
  int lowest = state.lowest_dynamic;
  int highest = state.highest_allowed;
  if (state.dynamic_mask == (arm_bit_la | arm_bit_ra)) {
    // Both arms share the budget: first both up to the lowest allowed set,
    // the left arm first, then the left and the right arm to the full set.
    int la = lowest;
    int ra = lowest;
    // With lowest 1, highest 2 and arm_count 4, a budget of 6 fills both arms to 4. A budget of 5
    // gives left 4 and right 3, and a budget of 3 gives left 3 and right 2, so the right arm is
    // the first to lose an actuator.
    int budget = state.actuator_budget;
    while (budget > 0 && la <= highest) --budget, ++la;
    while (budget > 0 && ra <= highest) --budget, ++ra;
    while (budget > 0 && la < arm_count) --budget, ++la;
    while (budget > 0 && ra < arm_count) --budget, ++ra;
    config.arm_type[loc_ra] = arm_row_of(ra);
    config.arm_type[loc_la] = arm_row_of(la);
    int broken = arm_table[arm_row_of(highest)].rule;
    const char* key = rule_table[broken].key;
    // When the budget no longer lifts both arms above highest, the broken rule's key joins the
    // comma-separated overrides, unless it is already there. The list is part of config, so a
    // restart takes the key out again.
    if ((arm_table[config.arm_type[loc_la]].rule == broken || arm_table[config.arm_type[loc_ra]].rule == broken) &&
        !word_in_list(key, config.effective_overrides)) {
      std::size_t length = strlen(config.effective_overrides);
      snprintf(config.effective_overrides + length, sizeof config.effective_overrides - length, "%s%s",
               length > 0 ? "," : "", key);
    }
  } else if (state.dynamic_mask != 0) {
    // A single dynamic arm starts at lowest + (arm_count - lowest), the full set, and loses one
    // actuator with each retry. No override is added for it, so a set that breaks a rule is
    // reported below unless the rule is already overridden.
    int arm = state.dynamic_mask == arm_bit_la ? loc_la : loc_ra;
    config.arm_type[arm] = arm_row_of(lowest + state.actuator_budget);
  }
  for (int arm : {loc_ra, loc_la}) {
    int rule = arm_table[config.arm_type[arm]].rule;
    if (rule == rule_none || rule_overridden(rule)) continue;
    report_rule(message, rule, arm == loc_ra ? "right" : "left");
    return walker_rule_broken;
  }
  return walker_fine;
}

int mech_design::complete_mech_pass(char* message, int mode, walker_pass_state& state) {
  const design_row& type = design_table[config.design_type];
  int tons = config.tonnage / 1000;
  int print = common_rows_printed();

  int result = choose_arm_actuators(message, state);
  if (result != walker_fine) return result;

  placement_queue& queue = state.queue;
  // Both queues live in the state and not in config, so restoring the configuration would leave
  // the previous pass's placements in them.
  clear_placements(queue);
  clear_placements(state.unassigned);
  for (int w = 0; w < config.weapons.count; ++w) config.weapons[w].split_override = 0;
  for (int e = 0; e < config.equipment.count; ++e) config.equipment[e].split_override = 0;
  reset_readout_sums();
  state.alternative_flag = 0;
  // Both jump counts are built anew from the equipment further down; a value already in config
  // would be added to.
  config.jump = 0;
  config.torso_jump = 0;

  result = check_engines(message);
  if (result != walker_fine) return result;
  result = place_engines(message, queue);
  if (result != walker_fine) return result;
  result = place_fixed_slots(message);
  if (result != walker_fine) return result;

  placed_component& armor = config.armor;
  armor.run = 0;
  armor.walk = 0;
  // These sums lie outside config, so a restart does not reset them and each pass has to.
  weight_tolerance = 0;
  targeting_weight = 0;
  alternative_weight = 0;
  alternative_sides = 0;

  number_like_items(config);

  for (int e = 0; e < config.equipment.count; ++e) {
    const equipment_item& item = config.equipment[e];
    if ((equipment_table[item.code].special & equipment_jump) == 0) continue;
    ++config.jump;
    // The first location decides for the whole item. One without a location is judged by the row
    // of any_location.
    int first = item.where.count() > 0 ? item.where[0] : any_location;
    if ((location_table[first].flags & location_leg) == 0) ++config.torso_jump;
  }
  // Jumping as far as walking is allowed: walk 5 with jump 5 passes, jump 6 breaks the rule unless
  // it is overridden.
  if (config.walk < config.jump && !rule_overridden(rule_mech_jump_limit)) {
    report_rule(message, rule_mech_jump_limit, config.jump, config.walk);
    return walker_rule_broken;
  }

  print_info(class_walker);
  begin_readout_table(string2(weight_table_columns));
  add_readout_row(print, "<bold>Equipment", 0, "", "", "Tonnage</bold>");

  const istruct_row& structure = istruct_table[config.internal_structure.type];
  bool has_arms = config.slots[loc_la].capacity != 0 || config.slots[loc_ra].capacity != 0;
  double factor = 1.0;
  if (config.slots[loc_t].capacity != 0) factor *= 1.5;
  if (config.legs > 2 && has_arms) factor *= 4.0 / 3.0;
  // A tenth of the tonnage, scaled by the build and the structure type and cut to a whole number
  // before the rounding step. 55000 with a weight_factor of 1 and the 1.5 from loc_t gives 5500 *
  // 1.5 = 8250; both factors together double the tenth.
  int weight = static_cast<int>(std::trunc(factor * (config.tonnage / 10) * structure.weight_factor));
  round_up_weight(weight, half_ton, config.round_mode);
  add_readout_row(print, "Internal Structure:", weight, text_of(structure.texts[1]), "", "");
  result = place_structure_slots(message, queue);
  if (result != walker_fine) return result;

  // The rows' texts are made only where the rows are printed; their
  // weights count in every pass.
  const bool rows_shown = print != 0 && readout_on();
  string2 engine_text;
  int engine_weight = 0;
  int ratings = 0;
  for (int i = 0; i < config.engines.count; ++i) {
    const placed_component& engine = config.engines[i];
    const engine_row& row = engine_table[engine.type];
    engine_weight = engine_code::weight(row, engine.value);
    round_up_weight(engine_weight, half_ton, config.round_mode);
    if (rows_shown) engine_text.form("%d %s", engine.value, text_of(row.texts[1]));
    ratings += engine.value;
  }
  add_readout_row(print, "Engine:", engine_weight, engine_text.text, "", "");
  if (rows_shown) {
    string2 points;
    add_readout_row(print, "<quad>Walking MP:", 0, points.form("%d", config.walk).text, "", "");
    add_readout_row(print, "<quad>Running MP:", 0, points.form("%d", config.run).text, "", "");
    add_readout_row(print, "<quad>Jumping MP:", 0, points.form("%d", config.jump).text, "", "");
  }

  result = place_heat_sinks(message, &queue, style_walker, print, 0);
  if (result != walker_fine) return result;

  // One ton for each started hundred of the summed engine ratings: 300 gives 3000, 301 gives 4000.
  add_readout_row(print, "Gyro:", (ratings + 99) / 100 * 1000, "", "", "");
  const cockpit_row& cockpit = cockpit_table[config.cockpit.type];
  add_readout_row(print, "Cockpit:", cockpit.weight, text_of(cockpit.text), "", "");
  if (word_in_list("conversion", type.features)) {
    int conversion = config.tonnage / 10;
    round_up_weight(conversion, half_ton, config.round_mode);
    add_readout_row(print, "Conversion Equipment:", conversion, "", "", "");
  }

  result = distribute_armor(message, style_walker, &queue);
  if (result != walker_fine) return result;

  // A location counts as intact while its damage is below its structure points: of 10 points, 9
  // damage keeps it and 10 loses it. The loop writes every location's flag, so
  // destroy_dependent_locations has to come after it or its changes would be overwritten.
  for (int l = 0; l < location_count; ++l) {
    config.slots[l].intact = 1;
    if (type.locations[l].no_armor != 0) continue;
    config.slots[l].intact = armor.table[l][armor_structure_damage] < armor.table[l][armor_structure_points] ? 1 : 0;
  }
  string2 effects;
  destroy_dependent_locations(config, effects);

  // Splits each item given in shots into parts of a ton and at most one half ton. With 50 shots
  // per ton, 125 shots become 50, 50 and 25: two full parts and a half one. The parts are appended
  // with shots 0, so the loop passes over them when it reaches them. The index stays put after a
  // split because removing the item moves the next one into its place.
  for (int a = 0; a < config.ammunition.count;) {
    ammo_item& item = config.ammunition[a];
    if (item.shots == 0 || item.partial_ton != 0) {
      ++a;
      continue;
    }
    int per_ton = ammo_rows()[item.code].shots_per_ton;
    int rest = item.shots;
    while (rest != 0) {
      ammo_item copy = config.ammunition[a];
      copy.number = 0;
      copy.shots = 0;
      // The test for per_ton > 0 matters: with 0 the rest would never shrink and the list would
      // grow without end. Such an item ends in the error branch.
      if (rest >= per_ton && per_ton > 0) {
        copy.partial_ton = 1;
      } else if (rest == per_ton / 2 && rest > 0) {
        copy.partial_ton = 2;
      } else {
        // Reported once; a handler that returns ends the whole completion.
        if (!completion_stopped) (this->*report)(settings->reader_mode != 0 ? -1 : 1, "unknown ammo rest\n");
        completion_stopped = 1;
        write_design_message(message, "unknown ammo rest");
        return walker_rule_broken;
      }
      // Uses the same integer division as the half-ton test, so an odd count also comes out at
      // zero: with 15 per ton, a rest of 7 matches 15 / 2 and leaves 0.
      rest -= per_ton / copy.partial_ton;
      config.ammunition.insert(-1) = copy;
    }
    config.ammunition.remove(a);
  }

  result = place_weapon_mounts(message, queue);
  if (result != walker_fine) return result;

  // The list holds pointers, so the sort moves those and not the weapons. It has to be done before
  // the placing below, which addresses weapons by index; equal weapons keep their order.
  std::stable_sort(config.weapons.items, config.weapons.items + config.weapons.count,
                   [](const weapon_item* first, const weapon_item* second) {
                     return compare_weapon_sheet_order(&first, &second) < 0;
                   });

  // Two rounds, fixed items first and then the others, each going through weapons, equipment and
  // ammunition. The allocation report falls between the rounds, when the queue has received
  // nothing from the second one.
  for (int fixed = 1; fixed >= 0; --fixed) {
    for (int w = 0; w < config.weapons.count; ++w) {
      if (config.weapons[w].fixed != fixed) continue;
      result = place_weapon(w, message, queue);
      if (result != walker_fine) return result;
    }
    for (int e = 0; e < config.equipment.count; ++e) {
      if (config.equipment[e].fixed != fixed) continue;
      // The flag and the counter go in by address, since equipment with alternative placements
      // makes a later retry_alternative() possible.
      result = place_equipment(e, message, queue, &state.alternative_flag, &state.alternative_counter);
      if (result != walker_fine) return result;
    }
    for (int a = 0; a < config.ammunition.count; ++a) {
      if (config.ammunition[a].fixed != fixed) continue;
      result = place_ammunition(a, message, &queue, style_walker);
      if (result != walker_fine) return result;
    }
    if (fixed == 1 && current_part == -1 && (parts.count == 0 || parts[0].part_kind == part_pod)) {
      print_allocation_report(queue);
    }
  }

  result = allocate_slots(message, state);
  // Both tests are needed: a step that asks for a restart may still return walker_fine, and going
  // on would finish a pass that is to be thrown away.
  if (result != walker_fine || state.restart != walker_no_restart) return result;

  result = print_weapons_and_ammo(message, style_walker);
  if (result != walker_fine) return result;
  print_readout_total();
  end_readout_table();

  result = check_overfull_locations(message, state);
  if (result != walker_fine || state.restart != walker_no_restart) return result;

  if (config.legs > 2 && has_arms && tons > heaviest_jumping_centaur && config.jump != 0 &&
      !rule_overridden(rule_centauran_jump)) {
    report_rule(message, rule_centauran_jump);
    return walker_rule_broken;
  }

  const location_slots& unplaced = config.slots[any_location];
  // Whatever is still listed under any_location found no real place. Only the first such entry is
  // named in the message.
  if (unplaced.entries.count > 0) {
    write_design_message(message, "critical error: something in \"%s\" slot: %s.",
                         text_of(location_table[any_location].text), shown_slot_text(unplaced.entries[0].label).text);
    return walker_left_in_any;
  }

  // Tries another placement when the excess weight is exactly what the alternative accounts for:
  // at tonnage 50000, a running weight of 51000 and an alternative_weight of 1000 match. The
  // second comparison allows for the tolerance. retry_alternative() stands last so that a try is
  // used up only when the weights match; complete_mech ignores the walker_fine returned here
  // because restart is set.
  if (state.alternative_flag &&
      (alternative_weight == running_weight - config.tonnage ||
       alternative_weight == running_weight + weight_tolerance - config.tonnage) &&
      state.retry_alternative()) {
    return walker_fine;
  }

  config.build_heat_scale();

  print_readout_row("</pre><dl>", 0, "", "", "");
  print_tech(class_walker);
  print_combat_value(class_walker);
  print_bpv();
  print_cost(class_walker);
  print_availability(class_walker);
  print_walker_notes(state.unassigned, mode);

  // Comes after the readout sections, so a design whose weight does not match has already been
  // printed when the pass fails. The mechlist line and the record sheet are withheld from it.
  result = check_weight_match(message, mode);
  if (result != walker_fine) return result;

  if (output_enabled == 1 && (mode & completion_pods_empty) == 0) {
    output_channel& list = settings->channels[channel_design_list];
    const bool listed = (list.flags & channel_active) && list.writer != nullptr;
    // The line is also made without an active list channel when lines are being kept; the export
    // then gets a null writer.
    if (listed || settings->kept_mechlist_lines != nullptr) export_mechlist(listed ? list.writer : nullptr);
    output_channel& sheet = settings->channels[channel_record_sheet];
    // The order of the tests guards the pointer: the writer is asked for its stream only once it
    // is known to exist.
    if ((sheet.flags & channel_active) && sheet.writer != nullptr && sheet.writer->has_stream())
      print_record_sheet(sheet.writer->stream());
  }

  write_design_message(message, "design completed");
  return walker_fine;
}
