// The armour of a configuration: structure points, maxima, armour bought by
// tonnage or "full", the points the design leaves to spread, the armour's
// slots, its weight and the waste warning.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "design/armor_spread.h"
#include "design/completion_shared.h"
#include "design/mech_design.h"
#include "design/structure_points.h"
#include "lib/error_core.h"
#include "lib/thousandths.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/location_table.h"
#include "tables/movement_table.h"
#include "tables/rule_table.h"
#include "texts/multi_language_text.h"

namespace {

// Returned by distribute_armor. From armor_rule_broken upwards, and for armor_bad_slots, the run
// stops early; armor_wasted comes after the whole run, with the points spread and the weight
// stored.
constexpr int armor_fine = 0;
constexpr int armor_wasted = 1;
constexpr int armor_bad_slots = 2;
constexpr int armor_rule_broken = 100;
constexpr int armor_no_location = 200;
constexpr int armor_contradict = 400;

constexpr int mode_mask = 0x0f;
// Flag beside the kind in the low four bits, so 3 | 0x20 is kind 3 with the free cockpit points
// taken off.
constexpr int mode_cockpit_points = 0x20;
constexpr int cockpit_free_points = 10;

// Slots of half a ton and of a quarter ton, in sixteenths.
constexpr int half_ton_step = 8;
constexpr int quarter_ton_step = 4;

// Slot reference of an armour slot that no hit can reach.
constexpr int no_component = 0;

// Rotor armour is capped at this many points.
constexpr int rotor_maximum = 2;

// The head has 3 points whatever the tonnage, and the torsos, arms and legs come from the row. For
// a location it does not name, it hands back kept, so the value already in the table survives.
int walker_structure_points(const structure_points_row& row, int location, int kept) {
  switch (location) {
    case loc_h: return 3;
    case loc_ct: return row.centre_torso;
    case loc_lt: case loc_rt: case loc_t: return row.side_torso;
    case loc_la: case loc_ra: return row.arm;
    case loc_ll: case loc_rl: case loc_rfl: case loc_lfl: case loc_rrl: case loc_lrl: return row.leg;
    default: return kept;
  }
}

// Whole steps needed to cover value: ceil_div(169, 8) is 22, and zero or less needs none.
int ceil_div(int value, int step) { return value <= 0 ? 0 : (value + step - 1) / step; }

}  // namespace

// One pass over the locations checks the stated points and collects totals and free room; then the
// slots are placed, bought or full armour is turned into points to spread, waste is judged, and
// the points are spread. Queue may be null only if no walker slot is left open. A refusal returns
// at once and leaves what was already written or placed. Run it once per stated table: afterwards
// both "any" and the locations hold the spread points, so a second run would count them twice.
int mech_design::distribute_armor(char* message, int mode, placement_queue* queue) {
  int kind = mode & mode_mask;
  if (kind < 1 || kind > 4) panic(__FILE_NAME__, __LINE__);
  const design_row& type = design_table[config.design_type];
  placed_component& armor = config.armor;
  const armor_row& row = armor_table[armor.type];
  int tons = config.tonnage / 1000;
  auto& table = armor.table;

  const structure_points_row* structure = nullptr;
  if (kind == 1) {
    int offset = tons - structure_points_min_tons;
    if (config.tonnage % 1000 != 0 || offset < 0 || offset % structure_points_step != 0 ||
        tons > structure_points_max_tons) {
      // The tonnage check of the walker completion keeps such designs away;
      // without it the structure table would be read outside its rows.
      write_design_message(message, "no internal structure for a walker of %d kg", config.tonnage);
      return armor_rule_broken;
    }
    structure = &istruct_points_table[offset / structure_points_step];
  }

  // Points each location can still take: above zero is the room left, 0 means full or without
  // armour, and -1 means no limit.
  int free[location_count];
  int total_structure = 0;
  int total_armor = 0;
  // Limit for the whole design; it is set to -1 further down for kinds that have none, and the
  // full armour and waste checks test for that value.
  int sum_maxima = 0;
  int to_spread = 0;
  for (int l = 0; l < location_count; ++l) {
    int* entry = table[l];
    free[l] = 0;
    // The points as stated are kept apart, because the spread changes the front and rear fields
    // themselves.
    entry[armor_given_front] = entry[armor_front_points];
    entry[armor_given_rear] = entry[armor_rear_points];
    entry[armor_over_maximum] = 0;
    int& front = entry[armor_front_points];
    int& rear = entry[armor_rear_points];
    if (type.locations[l].no_armor == 1) {
      // Only "any" may hold points without being an armoured location, and only as a front value.
      // It counts towards the total here, so the later spread must not add it again.
      if (l == loc_any && rear == 0) {
        to_spread = front;
        total_armor += front;
      } else if (front != 0 || rear != 0) {
        write_design_message(message, "can't distribute armor to location \"%s\"", location_table[l].code);
        return armor_no_location;
      }
      continue;
    }
    if (kind == 1) {
      int points = walker_structure_points(*structure, l, entry[armor_structure_points]);
      entry[armor_structure_points] = points;
      int maximum = l == loc_h ? 9 : 2 * points;
      entry[armor_maximum] = maximum;
      if (front + rear > maximum) {
        if (rule_overridden(rule_mech_armor_maxima)) {
          entry[armor_over_maximum] = 1;
        } else {
          // Appended piece by piece: g++ 12 misreads a literal + to_string
          // as an overlapping copy (-Wrestrict) once inlined.
          std::string text = std::to_string(front);
          if (rear != 0) {
            text += '+';
            text += std::to_string(rear);
          }
          if (l == loc_h) {
            text += ">9";
          } else {
            text += ">2*";
            text += std::to_string(points);
          }
          report_rule(message, rule_mech_armor_maxima, location_table[l].code, text.c_str());
          return armor_rule_broken;
        }
      }
      total_structure += points;
      total_armor += front + rear;
      sum_maxima += maximum;
      // With the maxima rule overridden the difference can be negative; free then stays 0, since a
      // negative value would read as no limit.
      if (maximum - front - rear > 0) free[l] = maximum - front - rear;
    } else if (kind == 2) {
      const movement_row& movement = movement_table[config.movement_type];
      // A rotor counts only with a movement type that has one, and a turret only if the design
      // uses that location and its movement row does not have rotor 1.
      bool armoured = l == loc_f || l == loc_ls || l == loc_rs || l == loc_r ||
                      (l == loc_rot && movement.rotor != 0) ||
                      (l == loc_t && movement.rotor != 1 && (config.used_locations & (1 << loc_t)) != 0);
      if (!armoured) continue;
      // A tenth of the tonnage, rounded up: 50 tons give 5 points per armoured location, 51 give
      // 6.
      int points = (tons + 9) / 10;
      entry[armor_structure_points] = points;
      total_structure += points;
      // A front of -1 counts as no points; left alone it would lower the total by one.
      if (front == -1) front = 0;
      total_armor += front;
      if (l == loc_rot) {
        entry[armor_maximum] = rotor_maximum;
        if (front > rotor_maximum) {
          write_design_message(message, "location \"%s\" cannot have more than 2 armor points.",
                               text_of(location_table[loc_rot].text));
          return armor_rule_broken;
        }
        free[l] = rotor_maximum - front;
      } else {
        entry[armor_maximum] = -1;
        free[l] = -1;
      }
    } else {
      total_armor += front;
      entry[armor_maximum] = -1;
      free[l] = -1;
    }
  }

  if (kind == 1) {
    int given = armor.where.count();
    bool size_overridden = false;
    if (given > row.slots) {
      if (!rule_overridden(rule_armor_size)) {
        report_rule(message, rule_armor_size, row.slots, given);
        return armor_bad_slots;
      }
      size_overridden = true;
    }
    for (int k = 0; k < given; ++k) {
      place_item(config, armor.where[k], row.texts, component_armor, 0, k, (armor.where.hits >> k) & 1, 1, 0,
                 1, 1, take_all_slots);
    }
    // Naming fewer slots than the row asks for is accepted under the override, and then nothing is
    // queued. The rule is asked last, so only when slots are really open.
    if (given < row.slots && !size_overridden && rule_overridden(rule_armor_size)) size_overridden = true;
    if (!size_overridden) {
      // Slots without a stated location go to the queue, numbered on from the placed ones so that
      // each keeps its own bit in hits.
      for (int k = given; k < row.slots; ++k) {
        if (queue == nullptr) panic(__FILE_NAME__, __LINE__);
        queue_placement(*queue, row.texts, component_armor, 0, k, (armor.where.hits >> k) & 1, 1, 0, 1, 1,
                        nullptr, 0, take_all_slots);
      }
    }
  } else if (kind == 2) {
    if (row.vehicle_slots > 0) {
      place_item(config, loc_any, row.texts, no_component, -1, -1, 0, row.vehicle_slots, 0, 1,
                 row.vehicle_slots, take_all_slots);
    }
    sum_maxima = -1;
  } else {
    bool space = word_in_list("space", type.features);
    if (mode & mode_cockpit_points) {
      if (table[loc_c][armor_front_points] < cockpit_free_points) {
        write_design_message(message, "10 armorpoints on location \"%s\" are free.",
                             text_of(location_table[loc_c].text));
        return armor_rule_broken;
      }
      // The free points leave the total before the tonnage check and the weight: 58 points in the
      // cockpit location count as 48.
      total_armor -= cockpit_free_points;
    }
    if (!space && tons < total_armor && !rule_overridden(rule_aircraft_conventional_armor_maximum)) {
      report_rule(message, rule_aircraft_conventional_armor_maximum, total_armor, tons);
      return armor_rule_broken;
    }
    for (int k = 0; k < row.aircraft_slot_location_count; ++k) {
      place_item(config, row.aircraft_slot_locations[k], row.texts, no_component, -1, -1, 0, 1, 0, 1, 1,
                 take_all_slots);
    }
    // Full armour on a space design therefore means one point per ton; other aircraft have no sum
    // to fill up to.
    sum_maxima = space ? tons : -1;
  }

  bool quarter_tons = word_in_list(rule_table[rule_mech_armor_quatertons].key, config.effective_overrides);
  if (armor.value > 0) {
    if (to_spread != 0) {
      write_design_message(message, "armortons and armor_any specified at same time");
      return armor_contradict;
    }
    // The value is in thousandths of a ton: 9250 passes only with the quarter ton rule overridden.
    if (armor.value % (quarter_tons ? 250 : 500) != 0) {
      write_design_message(message, "armortons must be half or full tons");
      return armor_contradict;
    }
    // Four points per quarter ton, times the factor of the armour type, rounded to nearest: 9500
    // is 38 quarter tons, or 152 points at factor 1.
    int points = static_cast<int>(0.5 + row.points_factor * (armor.value / 250) * 4);
    // Negative when more points were stated than the tonnage buys; the spread then takes points
    // away. With 16 bought and 20 stated it is -4.
    to_spread = points - total_armor;
    table[loc_any][armor_front_points] = to_spread;
    total_armor = points;
  } else if (armor.value == full_armor) {
    // The total already includes the points of "any", so either kind of statement contradicts full
    // armour.
    if (total_armor != 0) {
      write_design_message(message, "full armor and armor values specified at same time");
      return armor_contradict;
    }
    if (sum_maxima == -1) {
      write_design_message(message, "full armor used on design without armor limitations");
      return armor_contradict;
    }
    total_armor = to_spread = table[loc_any][armor_front_points] = sum_maxima;
  }
  // Replaces the total for waste, weight and readout only; the points to spread are already fixed.
  if (config.override_armor_value != -1) total_armor = config.override_armor_value;

  int step = rule_overridden(rule_mech_armor_quatertons) ? quarter_ton_step : half_ton_step;
  // The points go back to sixteenths of a ton, are rounded up to whole steps and turned into
  // points again: 163 points at factor 1 need 21 half tons, which would carry 168.
  int units = static_cast<int>(total_armor / row.points_factor);
  int bought = static_cast<int>(0.5 + row.points_factor * ceil_div(units, step) * step);

  bool warn = false;
  int wasted = 0;
  std::string list;
  // A design at its maxima wastes nothing it could use: 169 of 169 points pay for 176 without a
  // warning.
  if (total_armor < bought && (total_armor < sum_maxima || sum_maxima == -1)) {
    bool unlimited = false;
    int room = 0;
    for (int l = 0; l < location_count; ++l) {
      if (free[l] < 0) unlimited = true;
      if (free[l] > 0) room += free[l];
    }
    wasted = bought - total_armor;
    // Only points that some location could still take count as wasted, unless one of them has no
    // limit.
    if (!unlimited && room < wasted) wasted = room;
    bool symmetric = true;
    // This loop must run before the spread, as it lists the room and compares the sides as they
    // were stated.
    for (int l = 0; l < location_count; ++l) {
      if (free[l] == 0) continue;
      if (!list.empty()) list += ",";
      list += location_table[l].code;
      if (free[l] > 0) {
        list += '(';
        list += std::to_string(free[l]);
        list += ')';
      }
      // A location on neither side could take a single point without making the sides differ, so
      // the exception for one point does not apply.
      if (location_code::side(location_table[l]) == 0) {
        symmetric = false;
        continue;
      }
      int other = location_code::mirror(location_table[l]);
      if (other < 0) {
        fprintf(stderr, "no oside for %s\n", location_table[l].code);
        panic(__FILE_NAME__, __LINE__);
      }
      if (table[other][armor_front_points] != table[l][armor_front_points] ||
          table[other][armor_rear_points] != table[l][armor_rear_points]) {
        symmetric = false;
      }
    }
    // One spare point that fits only on one of two equal sides is let pass, because using it would
    // make them unequal.
    warn = !list.empty() && !(wasted == 1 && symmetric);
  }

  // One point per location and visit, ct first, so that the points land
  // evenly; location "any" keeps its count of points to spread. Only the
  // locations that carry armour are visited: a visit to any other one
  // would change nothing.
  int armoured[location_count];
  int armoured_count = 0;
  for (int l = 0; l < location_count; ++l) {
    if (type.locations[l].no_armor != 1) armoured[armoured_count++] = l;
  }
  // The override is passed as a function, so the spread itself decides when to ask for it. Points
  // that find no room without it make the design fail.
  if (spread_armor_points(table, free, armoured, armoured_count, to_spread,
                          [this] { return rule_overridden(rule_mech_armor_maxima) != 0; }, message) != 0) {
    return armor_rule_broken;
  }

  // A quarter ton for every four sixteenths: 169 points at factor 1 take 22 steps of 8, which is
  // 11 tons, stored as 11000.
  int weight = to_thousandths(0.25 * (step / 4.0) *
                              ceil_div(static_cast<int>(total_armor / row.points_factor), step));
  readout_work[0] = weight;
  // For armour, run and walk hold the structure total and the armour total.
  armor.run = total_structure;
  armor.walk = total_armor;
  print_armor_table(common_rows_printed(), weight, total_armor, mode);

  // Comes last so that a design with wasted points is still complete; the override is asked only
  // when there is something to warn about.
  if (warn && !rule_overridden(rule_armor_waste)) {
    report_rule(message, rule_armor_waste, wasted, list.find(',') != std::string::npos ? "s" : "",
                list.c_str());
    return armor_wasted;
  }
  return armor_fine;
}
