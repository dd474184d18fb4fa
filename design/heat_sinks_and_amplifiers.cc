// Heat sinks (how many the engines hold, how many need slots, where they go),
// and the turret and power amplifier weights, each a tenth of what it serves.

#include <cstdio>

#include "design/completion_shared.h"
#include "design/mech_design.h"
#include "lib/error_core.h"
#include "lib/list_code.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/location_table.h"
#include "tables/rule_table.h"
#include "tables/weapon_rules.h"
#include "tables/weapon_table.h"
#include "texts/multi_language_text.h"

namespace {

// Bins given by a shot count (partial_ton 0) count by their share of a ton.
int ammo_turret_share(const ammo_item& bin) {
  if (bin.partial_ton != 0) return 100 / bin.partial_ton;
  // Rows without a shot count per ton add nothing, which also avoids a division by zero.
  int per_ton = ammo_rows()[bin.code].shots_per_ton;
  return per_ton > 0 ? 100 * bin.shots / per_ton : 0;
}

}  // namespace

// Checks the sink counts first, then works out how many sinks the engines hold, places those with
// given locations, queues the rest and finally adds the weight row. Sinks up to base_heat_sinks
// may sit in the engines; those above it are pod sinks and need slots. A nonzero result ends the
// work at once, and sinks placed before it stay placed.
int mech_design::place_heat_sinks(char* message, placement_queue* queue, int style, int print,
                                  int heat) {
  const heatsinks_row& sink = heatsinks_table[config.heat_sink_type];
  // The total dissipation must cover the heat: 10 sinks that dissipate 2 each are enough for a
  // heat of 20 but not for 21.
  if (style == style_vehicle && config.heat_sinks * sink.dissipation < heat &&
      !rule_overridden(rule_vehicle_heatsinks)) {
    report_rule(message, rule_vehicle_heatsinks, config.heat_sinks, heat);
    return 100;
  }
  // The sinks that come free with the engines add up to the least number the design must have.
  int minimum = 0;
  for (int e = 0; e < config.engines.count; ++e) {
    minimum += engine_table[config.engines[e].type].free_heatsinks;
  }
  if (config.heat_sinks < minimum && !rule_overridden(rule_heatsinks_engine_minimum)) {
    report_rule(message, rule_heatsinks_engine_minimum, minimum);
    return 100;
  }
  memarr<location_hit>& locations = config.heat_sink_locations;
  // Only walkers give sinks locations, so past this point the list is empty for other styles.
  if (style != style_walker && locations.count != 0) {
    write_design_message(message, "this design does not need heatsink locations");
    return 200;
  }

  int held = 0;
  for (int e = 0; e < config.engines.count; ++e) {
    // The buffer starts empty for each engine, so that only overrides this engine relied on are
    // recorded after the call.
    char used_rule[used_rule_size] = "";
    held += engine_code::internal_heatsinks(engine_table[config.engines[e].type],
                                            config.engines[e].value, sink.slots,
                                            list_code(config.effective_overrides), used_rule);
    record_used_overrides(list_code(used_rule));
  }
  // Engines hold base sinks only. With room for 12, 10 base sinks and 2 pod sinks, capacity is 10
  // and both pod sinks still need slots.
  int capacity = held < config.base_heat_sinks ? held : config.base_heat_sinks;

  int pod_sinks = config.heat_sinks - config.base_heat_sinks;
  int pod_locations = locations.count - config.base_heat_sink_locations;
  if (style == style_walker) {
    // Base sinks beyond the engines' capacity need slots: 14 base sinks with a capacity of 10
    // leave 4. Giving more than 4 base locations would take sinks out of the engine, which needs
    // an override.
    int needing_slots = config.base_heat_sinks - capacity;
    if (config.base_heat_sink_locations > needing_slots &&
        !rule_overridden(rule_heatsinks_engine_internal)) {
      report_rule(message, rule_heatsinks_engine_internal, needing_slots,
                  config.base_heat_sink_locations);
      return 100;
    }
    // Still needed when the rule above is overridden: even then a location cannot be given without
    // a sink to fill it.
    if (config.base_heat_sinks < config.base_heat_sink_locations) {
      write_design_message(message, "you specified %d locations for %d heatsinks.",
                           config.base_heat_sink_locations, config.base_heat_sinks);
      return 100;
    }
    if (pod_sinks < pod_locations) {
      write_design_message(message, "you specified %d locations for %d heatsinks.", pod_locations,
                           pod_sinks);
      return 100;
    }
  }
  // Pod sinks that have no location yet. This decides below how many of the queued sinks get an
  // entry in the location list.
  int free = pod_sinks - pod_locations;

  // Heat sinks that hold no more slots than their row has.
  int override_used = 0;
  for (int k = 0; k < locations.count; ++k) {
    location_list one;
    one.add(locations[k].location);
    // The mask is thrown away for a given location, as only the verdict matters; the mask for open
    // sinks is fetched after the loop.
    int mask = -1;
    int result = check_location_rule(mask, message, sink.code, sink.locations,
                                     rule_mech_doubleheatsink_location, one, override_used);
    if (result != 0) return result;
    if (style != style_walker) continue;
    // Bits from sink.slots upwards lie outside the sink: with 3 slots, 0b0111 passes and 0b1000 is
    // refused.
    if (static_cast<unsigned>(locations[k].hits) >> sink.slots != 0) {
      write_design_message(message, "heatsink \"%s\" has hit(s) out of its critical slots.",
                           message_item_name(text_of(sink.texts[1])).text);
      return 2;
    }
    place_item(config, locations[k].location, sink.texts, component_heat_sink, k, 0,
               locations[k].hits, sink.slots, 0, 1, sink.slots, take_all_slots);
  }
  // Asked with an empty list, the rule check now serves to fill the mask of permitted locations,
  // whose complement is excluded for queued sinks.
  int allowed = -1;
  int result = check_location_rule(allowed, message, sink.code, sink.locations,
                                   rule_mech_doubleheatsink_location, location_list(),
                                   override_used);
  if (result != 0) return result;

  int placed = locations.count;
  // All sinks outside the engines need slots, and those with a location are already done. With 14
  // sinks, a capacity of 10 and one location given, three are left to queue.
  int need = config.heat_sinks - capacity;
  // Under this override no further sinks are queued; only the given locations take slots.
  if (placed < need && rule_overridden(rule_heatsinks_engine_internal)) placed = need;
  while (placed < need) {
    int* location_out = nullptr;
    // Pod sinks come first and get a new entry in the list for their chosen location, at the same
    // index as placed. Base sinks after them are queued without a place to report to.
    if (free > 0) {
      --free;
      location_out = &locations.insert(-1).location;
    }
    if (style == style_walker) {
      // Only walkers queue sinks here, so callers with other styles may pass no queue.
      if (queue == nullptr) panic(__FILE_NAME__, __LINE__);
      queue_placement(*queue, sink.texts, component_heat_sink, placed, 0, 0, sink.slots, 0, 1,
                      sink.slots, location_out, ~allowed, take_all_slots);
    }
    ++placed;
  }

  // Sinks that come with the engines weigh nothing: with a minimum of 10 and 14 base sinks, 4 are
  // weighed. Taking the smaller number keeps the weight from going negative when the minimum is
  // overridden. Pod sinks are not part of this row.
  int counted = minimum < config.base_heat_sinks ? minimum : config.base_heat_sinks;
  char text[64] = "";
  // The count is written only into a printed row; the weight counts always.
  if (print != 0 && readout_on()) {
    int length = snprintf(text, sizeof text, "%d", config.base_heat_sinks);
    // The total dissipation follows in brackets only if it differs from the count: 14 sinks that
    // dissipate 2 each give "14 (28)".
    if (sink.dissipation != 1) {
      snprintf(text + length, sizeof text - length, " (%d)",
               config.base_heat_sinks * sink.dissipation);
    }
  }
  add_readout_row(print, "Heatsinks:", (config.base_heat_sinks - counted) * sink.weight, text, "",
                  "");
  return 0;
}

// Takes a tenth of one of two sums, index 1 for fixed items and 0 for pod items, and adds a
// readout row unless the result is zero. Because fixed is used as an index, callers turn their
// flag into exactly 0 or 1.
int mech_design::tenth_weight(const int sums[2], int print, int fixed, int step,
                              const char* const names[3]) {
  int weight = sums[fixed] / 10;
  // The amount passed is the gap to the next full step: 1200 with a step of 500 leaves a remainder
  // of 200 and a gap of 300. The round mode takes part in how it is applied.
  if (weight % step != 0) add_rounding(weight, step - weight % step, config.round_mode);
  if (weight != 0) {
    const char* name = names[2];
    // A pod design may have both a fixed and a pod share, so the rows need different names. A pod
    // share standing alone keeps the plain name.
    if (is_pod_design() && fixed == 1) {
      name = names[0];
    } else if (is_pod_design() && fixed == 0 && sums[1] != 0) {
      name = names[1];
    }
    add_readout_row(print, name, weight, "", "", "");
  }
  return weight;
}

// Sums what sits in the turret, split into fixed and pod items. Equipment weight depends on
// targeting_weight, which place_weapon adds up, so the weapons have to be placed before this is
// called.
int mech_design::turret_weight(int print, int fixed) {
  int sums[2] = {0, 0};
  for (int i = 0; i < config.weapons.count; ++i) {
    const weapon_item& weapon = config.weapons[i];
    // The first location decides for the whole item: a weapon split over locations counts in full
    // or not at all, and one without a location does not count.
    if (weapon.where.count() == 0 || weapon.where[0] != loc_t) continue;
    sums[weapon.fixed ? 1 : 0] += weapon_code::weight(&weapon_rows()[weapon.code], config.tonnage);
  }
  for (int i = 0; i < config.ammunition.count; ++i) {
    const ammo_item& bin = config.ammunition[i];
    if (bin.bin.location == loc_t) sums[bin.fixed ? 1 : 0] += ammo_turret_share(bin);
  }
  for (int i = 0; i < config.equipment.count; ++i) {
    const equipment_item& item = config.equipment[i];
    if (item.where.count() == 0 || item.where[0] != loc_t) continue;
    sums[item.fixed ? 1 : 0] +=
        equipment_code::weight(equipment_table[item.code], config.tonnage, targeting_weight);
  }
  static const char* const names[3] = {"Main Turret", "Additional Turret", "Turret"};
  return tenth_weight(sums, print, fixed ? 1 : 0, 500, names);
}

// Adds up energy weapons wherever they are mounted, unlike turret_weight, and rounds in steps of
// 100.
int mech_design::power_amplifier_weight(int print, int fixed) {
  int sums[2] = {0, 0};
  for (int i = 0; i < config.weapons.count; ++i) {
    const weapon_item& weapon = config.weapons[i];
    const weapon_row& row = weapon_rows()[weapon.code];
    if (row.weapon_class != weapon_class_energy) continue;
    sums[weapon.fixed ? 1 : 0] += weapon_code::weight(&row, config.tonnage);
  }
  static const char* const names[3] = {"Main Power Ampfiler", "Additional Power Ampfiler",
                                        "Power Ampfiler"};
  return tenth_weight(sums, print, fixed ? 1 : 0, 100, names);
}
