// The engines of a configuration: ratings and movement points from the
// engine statements, checked against the engine rules.

#include <cstdio>
#include <cstring>

#include "design/completion_shared.h"
#include "design/mech_design.h"
#include "lib/error_core.h"
#include "lib/list_code.h"
#include "lib/numbers.h"
#include "tables/actuator_tables.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/engine_table.h"
#include "tables/movement_table.h"
#include "tables/rule_table.h"

namespace {

// Results of the engine checks.
constexpr int engines_fine = 0;
// A wasteful engine gets its own result, apart from broken rules and contradictions, so a caller
// can tell a design that merely carries too large an engine from one that cannot stand.
constexpr int engines_waste = 1;
constexpr int engines_bad_parts = 2;
constexpr int engines_rule_broken = 100;
constexpr int engines_contradict = 400;

// The rule index check_rating gives for a rating it accepts.
constexpr int rating_accepted = 13;

void write_only_one_speed(char* message) {
  write_design_message(message, "only one of engine, engine_run and engine_walk can be specified");
}

// The walking speed whose running speed (1.5 times, halves up) is `run`,
// or -1 when no walking speed runs at exactly that speed.
int walk_for_run(int run) {
  // Integer division makes the guess and the rounding formula proves it. Run 5 guesses 10 / 3 = 3,
  // and (45 + 5) / 10 = 5 confirms it. Run 7 guesses 4, which runs at 6, so the result is -1.
  int walk = run * 2 / 3;
  return (walk * 15 + 5) / 10 == run ? walk : -1;
}

}  // namespace

// Turns each engine's statement into a rating, derives the walking speed back from the ratings,
// then settles engine count, heat sinks, waste and rating rules in that order. The steps write
// into config as they go, so an early return leaves the later fields as they were. The failing
// branches write the message before they return.
int mech_design::check_engines(char* message) {
  const design_row& type = design_table[config.design_type];
  for (int i = 0; i < config.engines.count; ++i) {
    placed_component& engine = config.engines[i];
    const engine_row& row = engine_table[engine.type];
    if (engine.parts.count > row.part_count) {
      write_design_message(message,
                           "you specified locations for %d engine parts, but there are only %d engine parts.",
                           engine.parts.count, row.part_count);
      return engines_bad_parts;
    }
    // A nonzero value means the rating was stated directly; a speed beside it would be a second,
    // possibly different, source for the same number.
    if (engine.value != 0) {
      if (engine.run != 0 || engine.walk != 0) {
        write_only_one_speed(message);
        return engines_contradict;
      }
      continue;
    }
    if (engine.run == 0 && engine.walk == 0) {
      write_design_message(message, "one of engine, engine_run and engine_walk must be specified");
      return engines_contradict;
    }
    if (engine.run != 0) {
      if (engine.walk != 0) {
        write_only_one_speed(message);
        return engines_contradict;
      }
      // Running speeds one above a multiple of 3 lie between two walking
      // speeds; rather than pick one, the design is sent back.
      int walk = walk_for_run(engine.run);
      if (walk < 0) {
        write_design_message(message, "no walking speed gives a running speed of %d", engine.run);
        return engines_contradict;
      }
      // Stored so that a stated run and a stated walk reach the rating formula below through the
      // same field.
      engine.walk = walk;
    }
    engine.value = engine_code::rating_for_speed(row, engine.walk, config.tonnage, config.design_type,
                                                 config.movement_type);
  }

  for (int i = 0; i < config.engines.count; ++i) {
    const placed_component& engine = config.engines[i];
    // The speed is worked out from the rating even where the design stated a speed, so that all
    // engines are compared on the same footing. The first engine sets config.walk and the others
    // must match it.
    int walk = engine_code::speed_for_rating(engine_table[engine.type], engine.value, config.tonnage,
                                             config.design_type, config.movement_type);
    if (i == 0) {
      config.walk = walk;
    } else if (walk != config.walk) {
      fprintf(stderr, "out because speed: %d %d\n", config.walk, walk);
      write_design_message(message, "more than one engine is not allowed");
      return engines_rule_broken;
    }
  }
  // Compares each pair once, the later index first. Two engines of different types but equal speed
  // pass this loop and are left to the count check below.
  for (int i = 1; i < config.engines.count; ++i) {
    for (int j = 0; j < i; ++j) {
      if (config.engines[i].type != config.engines[j].type) continue;
      fprintf(stderr, "out because type %d %d\n", i, j);
      write_design_message(message, "more than one engine is not allowed");
      return engines_rule_broken;
    }
  }

  // Zero base sinks stands for a count not given, and the engines' own sinks are then added to
  // both base and total. This has to come before the waste check, which caps the internal sinks by
  // the base count.
  if (config.base_heat_sinks == 0) {
    for (int i = 0; i < config.engines.count; ++i) {
      int free_sinks = engine_table[config.engines[i].type].free_heatsinks;
      config.base_heat_sinks += free_sinks;
      config.heat_sinks += free_sinks;
    }
  }

  // Reached with no engine or with several of different types. A type with the "space" feature is
  // accepted here, before the running speed and the rating rules, because the code below reads
  // engine 0 alone.
  if (config.engines.count != 1) {
    if (word_in_list("space", type.features)) return engines_fine;
    write_design_message(message, "your design should have exactly one engine");
    return engines_rule_broken;
  }

  const placed_component& engine = config.engines[0];
  const engine_row& row = engine_table[engine.type];
  int slots_per_sink = heatsinks_table[config.heat_sink_type].slots;
  // An override of -1 means none is given. Only then is the rating measured against what the
  // design needs; an overridden walk no longer follows from the rating.
  if (config.override_walk == -1) {
    // The smallest rating for the speed reached, which can lie below the stated one: 210 at 50000
    // kg still walks 4, and 200 is enough for that.
    int for_speed = engine_code::rating_for_speed(row, config.walk, config.tonnage, config.design_type,
                                                  config.movement_type);
    char used_rule[used_rule_size] = "";
    int sinks = engine_code::internal_heatsinks(row, engine.value, slots_per_sink,
                                                list_code(config.effective_overrides), used_rule);
    // Room for more sinks than the design has must not justify a larger engine, so the count is
    // cut to the sinks present.
    if (sinks > config.base_heat_sinks) sinks = config.base_heat_sinks;
    record_used_overrides(list_code(used_rule));
    int for_sinks = engine_code::rating_for_heatsinks(row, sinks, slots_per_sink, config.tonnage,
                                                      list_code(config.effective_overrides));
    int for_weight = 0;
    const movement_row& movement = movement_table[config.movement_type];
    // Only vehicles whose movement type sets a minimum get a third demand on the rating, unless
    // the rule is overridden. A minimum of 20 at 50000 kg, for example, asks for 10000 kg of
    // engine.
    if (type.design_class == design_class_vehicle && movement.engine_minimum != 0 &&
        !word_in_list("vehicle_engine_minimum", config.effective_overrides)) {
      // The minimum is a percentage of the tonnage; both weights are in kg.
      for_weight = engine_code::rating_for_weight(row, movement.engine_minimum * config.tonnage / 100);
    }
    int needed = for_speed;
    if (for_sinks > needed) needed = for_sinks;
    if (for_weight > needed) needed = for_weight;
    // The override is asked about only when the engine really is larger than needed, so an
    // override that changes nothing is not recorded as used.
    if (engine.value > needed && !rule_overridden(rule_engine_waste)) {
      report_rule(message, rule_engine_waste, needed, engine.value);
      return engines_waste;
    }
  } else {
    config.walk = config.override_walk;
  }
  // Tenths keep the 1.5 factor in integers, and the added 5 rounds halves up: walk 7 gives 110 /
  // 10 = 11, walk 3 gives 50 / 10 = 5.
  config.run = (config.walk * 15 + 5) / 10;

  char used_rule[used_rule_size] = "";
  int rule = engine_code::check_rating(row, engine.value, config.tonnage,
                                       list_code(config.effective_overrides), used_rule);
  // Any other value is the index of the broken rule and goes straight to report_rule. Overrides
  // are recorded only when the rating is accepted.
  if (rule == rating_accepted) {
    record_used_overrides(list_code(used_rule));
    return engines_fine;
  }
  // The size rule is reported for a single engine, so the rating of a double or triple engine is
  // divided by its number of engines.
  if (rule == rule_engine_size) {
    report_rule(message, rule, engine.value / row.engines);
  } else {
    report_rule(message, rule, engine.value);
  }
  return engines_rule_broken;
}

namespace {

// 1 when the n slot locations (n > 0) are one location other than "any".
bool in_one_location(const int* locations, int n) {
  // With n = 1 the loop does not run and the one location decides alone.
  for (int s = 1; s < n; ++s) {
    if (locations[s] != locations[0]) return false;
  }
  return locations[0] != any_location;
}

// Sub-index of slot k of engine part q: the parts are numbered from 1 above
// the slots of the engine proper.
constexpr int engine_part_stride = 65536;

}  // namespace

// Places the slots of each engine and of its separate parts, or queues those without a location,
// and counts the hits per critical entry. It needs the final rating in engine.value, since the
// part sizes depend on it, so a design that states only a speed must go through check_engines
// first.
int mech_design::place_engines(char* message, placement_queue& queue) {
  for (int i = 0; i < config.engines.count; ++i) {
    placed_component& engine = config.engines[i];
    const engine_row& row = engine_table[engine.type];
    int hits = engine.where.hits;

    // Cleared first, so the counters start from zero and keep the same index as row.criticals,
    // which the part loop below relies on.
    engine.entry_hits.clear();
    for (int e = 0; e < row.critical_count; ++e) {
      int& counted = engine.entry_hits.insert(-1);
      counted = 0;
      const critical_hit_entry& entry = row.criticals[e];
      // An entry without engine slots keeps its counter at zero here; hits on engine parts can
      // still raise it further down.
      if (entry.first_slot <= 0) continue;
      // Slots count from 1 and mask bits from 0, hence s - 1. The limit of 32 keeps the shift
      // within the width of the mask. For slots 1 to 6 the mask 0b100001 counts 2.
      for (int s = entry.first_slot; s <= entry.last_slot && s <= 32; ++s) {
        if ((static_cast<unsigned>(hits) >> (s - 1)) & 1u) ++counted;
      }
    }

    // Each engine of a double or triple engine takes its share of the slot
    // pattern and is numbered in its labels.
    int slots = row.slots;
    int engines = row.engines;
    // Twelve slots and two engines give shares of 6, covering slots 0 to 5 and 6 to 11. The loop
    // is skipped when there are fewer slots than engines.
    int share = slots / engines;
    for (int p = 0; p < engines && share > 0; ++p) {
      int first = p * slots / engines;
      int end = (p + 1) * slots / engines;
      // Shifts the share's first slot down to bit 0 and cuts off the hits of the following shares.
      // With shares of 6, bit 6 of the whole mask becomes bit 0 for the second engine.
      int value = static_cast<int>((static_cast<unsigned>(hits) >> first) & ((1u << share) - 1));
      int number = engines == 1 ? 0 : p + 1;
      // A share that lies in one given location goes there whole, as the
      // slot assignment would place it; only a spread share needs its list.
      if (in_one_location(row.slot_locations + first, end - first)) {
        place_item(config, row.slot_locations[first], row.texts, component_engine, i, 0, value, end - first,
                   number, 1, end - first, take_all_slots);
        continue;
      }
      location_list where;
      for (int s = first; s < end; ++s) where.add(row.slot_locations[s]);
      component_ref ref(component_engine, i, 0, value);
      int split_override = 0;
      int result = assign_item_slots(queue, message, where, row.texts, row.texts[1], where.count(), number, 4, 0,
                                     ref, &split_override);
      if (result != 0) return result;
    }

    for (int c = 0; c < row.extra_system_count; ++c) {
      config.system_counts[row.extra_systems[c].system] += row.extra_systems[c].count;
    }

    // The part loop runs only to row.part_count, so surplus parts would otherwise be dropped
    // without a word.
    if (engine.parts.count > row.part_count) {
      write_design_message(message,
                           "you specified locations for %d engine parts, but there are only %d engine parts.",
                           engine.parts.count, row.part_count);
      return engines_bad_parts;
    }
    int total = 0;
    for (int q = 0; q < row.part_count; ++q) {
      const system_row& system = system_table[row.part_systems[q]];
      int n = engine_code::lf_slots(row, q, engine.value);
      total += n;
      int given = 0;
      int given_hits = 0;
      if (q < engine.parts.count) {
        const location_list& where = engine.parts[q];
        // Fewer locations than slots are allowed, and the remaining slots are queued; more have no
        // slot to go to.
        if (where.count() > n) {
          write_design_message(message,
                               "you specified too many (%d) locations for engine part \"%s\", which has %d locations.",
                               where.count(), system.code, n);
          return engines_bad_parts;
        }
        given = where.count();
        given_hits = where.hits;
      }
      // Each slot clears its bit as it is handled, so what is left after the loop is a hit on a
      // slot the part does not have.
      unsigned mask = static_cast<unsigned>(given_hits);
      for (int k = 0; k < n; ++k) {
        int hit = k < 32 ? static_cast<int>((mask >> k) & 1u) : 0;
        // Part 0 slot 3 becomes 65539 and part 1 slot 0 becomes 131072, while the engine proper
        // uses 0, so the owner of a slot can be told from the number.
        int sub_index = (q + 1) * engine_part_stride + k;
        int location = k < given ? engine.parts[q][k] : any_location;
        // A part slot left to "any" waits for the slot allocator like the
        // slots the design does not place.
        if (location != any_location) {
          place_item(config, location, system.texts, component_engine, i, sub_index, hit, 1, 0, 1, 1,
                     take_all_slots);
        } else {
          queue_placement(queue, system.texts, component_engine, i, sub_index, hit, 1, 0, 1, 1, nullptr, 0,
                          take_all_slots);
        }
        if (k < 32) mask &= ~(1u << k);
      }
      for (int e = 0; e < row.critical_count; ++e) {
        // Part hits are added on top of the engine slot hits counted earlier, for each entry that
        // lists this part's system.
        if (word_in_list(system.code, row.criticals[e].systems)) {
          engine.entry_hits[e] += count_bits(given_hits);
        }
      }
      if (mask != 0) {
        write_design_message(message, "engine part \"%s\" has illegal hits.", system.code);
        return engines_bad_parts;
      }
    }
    // The part sizes for this rating must add up to the slot total in the engine table; a
    // difference means that table and formula disagree, not that the design is wrong.
    if (total != row.part_slots) panic(__FILE_NAME__, __LINE__);
  }
  return engines_fine;
}
