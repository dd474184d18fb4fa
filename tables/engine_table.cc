/*
 * Turns engine rows and ratings into weights, heat sinks, speeds, slots and damage effects, and
 * back into ratings. Ratings passed in are those of the whole engine; table access divides them by
 * the row's engine count first. Results that the tables cannot supply come back as -1 or an empty
 * maker, while combinations the code does not expect panic. Masses are in kilograms and are cut to
 * whole tons before use.
 */
#include "tables/engine_table.h"

#include <cstdio>

#include "lib/error_core.h"
#include "tables/actuator_tables.h"
#include "tables/design_table.h"
#include "tables/movement_table.h"
#include "tables/prefix_forms.h"
#include "tables/rule_table.h"

namespace {

// Keys searched for in the caller's rule list and copied to used_rule, so they must fit in
// used_rule_size.
constexpr const char* double_engine_heatsinks = "mech_doubleengine_internalheatsinks";
constexpr const char* double_engine_requirements = "mech_doubleengine_requirements";

// The weight table entry of a per-engine rating, -1 outside the table.
int weight_entry(int per_engine) {
  if (per_engine < engine_weight_min_rating || per_engine > engine_weight_max_rating) return -1;
  // Truncates, so a rating between steps takes the lower entry: 12 gives entry 0, rating 10.
  return (per_engine - engine_weight_min_rating) / 5;
}

int count_bits(unsigned bits) {
  int n = 0;
  // Each pass clears the lowest set bit: 22, 20, 16, 0 counts 3.
  for (; bits; bits &= bits - 1) ++n;
  return n;
}

bool valid_step(int rating, int low, int high, int step) {
  return rating >= low && rating <= high && rating % step == 0;
}

void note_rule(char* used_rule, const char* key) {
  // Writes only when a rule mattered; otherwise the caller's buffer keeps its old content.
  if (used_rule) snprintf(used_rule, used_rule_size, "%s", key);
}

}  // namespace

int engine_code::weight(const engine_row& row, int rating) {
  // Tenths times 200 is twice the weight in kilograms, which a standard engine's divisor of 2
  // brings back.
  int entry = weight_entry(rating / row.engines);
  if (entry < 0) return -1;
  // The table weighs one engine of the per-engine rating; several engines
  // weigh that many of them, not one engine of the whole rating.
  return engine_weight_table[entry].tenths * 200 / row.weight_divisor * row.engines;
}

const char* engine_code::maker(const engine_row& row, int rating) {
  int entry = weight_entry(rating / row.engines);
  return entry < 0 ? "" : engine_weight_table[entry].maker;
}

int engine_code::rating_for_weight(const engine_row& row, int weight) {
  // Relies on table weights never falling as the rating rises. The result is per engine: 38000 kg
  // of a double engine gives 300, not 600. The parameter hides the function name, hence the
  // qualified call.
  for (int p = engine_weight_min_rating; p <= engine_weight_max_rating; p += 5)
    if (engine_code::weight(row, p * row.engines) >= weight) return p;
  return -1;
}

int engine_code::internal_heatsinks(const engine_row& row, int rating, int slots_per_sink, list_code rules,
                                    char* used_rule) {
  if (row.engine_kind == engine_internal_combustion || row.engine_kind == engine_turbine) return 0;
  if (row.engines == 1) return rating / 25;
  int per_engine = (rating / row.engines) / 25;
  // Rounds down per engine, since a sink cannot span two engines. Rating 500 with 3 slots per
  // sink: 10 / 3 = 3 each, 6 in all, against 20 under the rule. slots_per_sink must not be 0 here,
  // even with the rule.
  int by_slots = (per_engine / slots_per_sink) * row.engines;
  int all = per_engine * row.engines;
  if (rules.contains(double_engine_heatsinks)) {
    // Reported only if the rule raised the result.
    if (by_slots < all) note_rule(used_rule, double_engine_heatsinks);
    return all;
  }
  return by_slots;
}

int engine_code::rating_for_heatsinks(const engine_row& row, int heatsinks, int slots_per_sink, int mass,
                                      list_code rules) {
  if (row.engine_kind == engine_internal_combustion || row.engine_kind == engine_turbine) return -1;
  int rating;
  if (row.engines == 1) {
    rating = heatsinks * 25;
  } else {
    int n = row.engines;
    if (rules.contains(double_engine_heatsinks)) slots_per_sink = 1;
    // Rounds up so the engines together hold enough: 7 sinks in 2 engines need 4 each, which at 3
    // slots per sink means rating 3 * 4 * 2 * 25 = 600.
    int per_engine = (heatsinks + n - 1) / n;
    int needed = slots_per_sink * per_engine * n * 25;
    rating = (needed + 5 * n - 1) / (5 * n) * (5 * n);
  }
  return check_rating(row, rating, mass, rules, nullptr) == rule_none ? rating : -1;
}

int engine_code::check_rating(const engine_row& row, int rating, int mass, list_code rules, char* used_rule) {
  switch (row.engines) {
    case 1:
      if (!valid_step(rating, 5, 400, 5)) return rule_engine_size;
      break;
    case 2: {
      if (!valid_step(rating, 10, 800, 10)) return rule_engine_size;
      // Above 400 the weight requirement is not applied.
      if (rating > 400) break;
      // Double engines of 10 and 15 have no weight in the table; they are
      // refused as engine sizes rather than judged by a made-up weight.
      int w = weight(row, rating);
      if (w < 0) return rule_engine_size;
      // Requires 500 kg of engine per whole ton of mass. A standard double rated 400 weighs 17000
      // kg, enough for 34 tons but not 35.
      if (w < (mass / 1000) * 500) {
        if (!rules.contains(double_engine_requirements)) return rule_mech_doubleengine_requirements;
        note_rule(used_rule, double_engine_requirements);
      }
      break;
    }
    case 3:
      if (!valid_step(rating, 15, 1200, 15)) return rule_engine_size;
      break;
    default:
      panic(__FILE__, __LINE__);
  }
  return rule_none;
}

int engine_code::rating_for_speed(const engine_row& row, int speed, int mass, int design, int movement) {
  if (design < 0 || design >= design_count) return -1;
  int tons = mass / 1000;
  switch (design_table[design].design_class) {
    case design_class_walker:
      // Inverse of speed_for_rating: speed 5 at 50 tons needs 250, or 200 with a speed bonus of 1.
      // The result is not checked as a valid engine size.
      return (speed - row.speed_bonus) * tons;
    case design_class_vehicle: {
      if (movement < 0 || movement >= movement_count) return -1;
      int suspension = movement_code::suspension_factor(movement_table[movement], tons);
      if (suspension < 0) return -1;
      return speed * tons - suspension;
    }
    case design_class_aircraft:
      if (row.engine_kind == engine_fusion_type) return (speed - 2) * tons;
      if (row.engine_kind == engine_turbine) return speed * tons;
      panic(__FILE__, __LINE__);
  }
  panic(__FILE__, __LINE__);
}

int engine_code::speed_for_rating(const engine_row& row, int rating, int mass, int design, int movement) {
  if (design < 0 || design >= design_count) return -1;
  int tons = mass / 1000;
  // Masses below one ton would divide by zero further down.
  if (tons <= 0) return -1;
  switch (design_table[design].design_class) {
    case design_class_walker:
      // Rounds down, so rating 205 at 50 tons gives the same speed as 200.
      return rating / tons + row.speed_bonus;
    case design_class_vehicle: {
      if (movement < 0 || movement >= movement_count) return -1;
      int suspension = movement_code::suspension_factor(movement_table[movement], tons);
      if (suspension < 0) return -1;
      return (rating + suspension) / tons;
    }
    case design_class_aircraft:
      if (row.engine_kind == engine_fusion_type) return rating / tons + 2;
      if (row.engine_kind == engine_turbine) return rating / tons;
      panic(__FILE__, __LINE__);
  }
  panic(__FILE__, __LINE__);
}

int engine_code::lf_slots(const engine_row& row, int part, int rating) {
  if (row.engine_kind != engine_lf || part < 0 || part >= row.part_count) panic(__FILE__, __LINE__);
  // Capped at 9 from rating 225 on, which leaves the network 5 of 14 slots.
  int battery = rating / 25 < 9 ? rating / 25 : 9;
  switch (row.part_systems[part]) {
    case system_lfbattery:
      return battery;
    case system_lfnetwork:
      return row.part_slots - battery;
  }
  panic(__FILE__, __LINE__);
}

int engine_code::is_running(const engine_row& row, int hits) {
  int width = row.slots / row.engines;
  for (int i = 0; i < row.engines; ++i) {
    int first = i * row.slots / row.engines;
    // Shifting by 32 or more is undefined, hence the full mask. With 12 slots and 2 engines each
    // mask covers 6 bits, so hits 0x7 stop only the first engine and 0x1C7 stops both.
    unsigned mask = width >= 32 ? ~0u : (1u << width) - 1;
    if (count_bits((static_cast<unsigned>(hits) >> first) & mask) < 3) return 1;
  }
  return 0;
}

int engine_code::hit_heat(const engine_row&, int hits) { return 5 * count_bits(static_cast<unsigned>(hits)); }

namespace {
// Takes the function itself, not its result, because the rows are built at run time and this
// object is constexpr.
constexpr code_table<engine_row> engine_lookup(engine_rows, engine_count, &engine_row::code,
                                               engine_type_word);
}  // namespace

int engine_code::find(char** cursor, const char* separators) {
  return engine_lookup.find(cursor, separators);
}
string2 engine_code::check(string2& result, int& index, char** cursor, const char* separators) {
  return engine_lookup.check(result, index, cursor, separators);
}
void engine_code::change_prefix(int& index, char letter) {
  // Built once, on the first call.
  static const prefix_forms forms(engine_lookup);
  forms.change(index, letter);
}
