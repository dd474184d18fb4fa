/*
 * Makes a pilot's two kinds of 2D6 roll and applies damage to the pilot, writing the working into
 * the caller's report. Both piloting entry points end in make_piloting_roll, which first looks for
 * a condition that fails without dice, then collects reason lines and their values in two parallel
 * arrays and sums them on a base of 5. Damage passes through hurt_pilot, which hands a conscious
 * pilot on to consciousness_roll. These share pilot_state (1 conscious, 0 unconscious, -1 dead),
 * which must be set before the operational flag is recomputed from it.
 */
#include "unitrules/pilot.h"

#include "lib/dice.h"
#include "lib/error_core.h"
#include "lib/numbers.h"
#include "tables/actuator_tables.h"
#include "tables/location_table.h"
#include "unitrules/unit_condition.h"
#include "unitrules/unit_locations.h"

namespace {

// A pilot dies of damage passing this.
constexpr int pilot_damage_limit = 5;
// Points that kill at once.
constexpr int killing_points = 6;

void indent_to(string2& report, int blanks) { report += string2(blanks, ' '); }

// The reason of a piloting roll that fails without dice, or NULL.
const char* automatic_failure(const design_config& unit) {
  // Unconscious and dead pilots both fail here with the same text. Only the first condition that
  // holds is reported, so the order of the tests decides the wording.
  if (unit.pilot_state != 1) return "pilotrix is not conscious >= ";
  if (unit.shut_down != 0) return "reactor is shutdown >= ";
  // The unit's own word decides: a gyroscope destroyed this turn already counts.
  if (count_bits(unit.gyro_hits) >= 2) return "gyroscope destroyed >= ";
  return nullptr;
}

// Values and reasons must grow together, because make_piloting_roll pairs them by index. The given
// hit words replace only the actuator hits; whether a leg still stands is read from the unit.
void add_leg_reasons(const design_config& unit, const int* leg_hits, memarr<string2>& reasons,
                     memarr<int>& values) {
  int standing = 0;
  for (int location = 0; location < location_count; ++location) {
    // Capacity 0 marks a leg the unit does not have, which counts neither as standing nor as
    // destroyed.
    if (!location_has_flag(location, location_leg) || unit.slots[location].capacity == 0) continue;
    if (location_intact(unit, location)) {
      ++standing;
      int hits = leg_hits != nullptr ? leg_hits[location] : unit.leg_hits[location];
      leg_code::piloting_modifiers(leg_table[unit.leg_type[location]], hits, location, values, reasons);
    } else {
      values.insert(-1) = 5;
      reasons.insert(-1) = string2(" +5  destroyed ") + string2(location_name(location));
    }
  }
  // Counts standing legs, not designed ones: a quad that loses a leg gives up the -2 and takes +5,
  // so its target goes from 3 to 10.
  if (standing == 4) {
    values.insert(-1) = -2;
    reasons.insert(-1) = string2(" -2  bonus for quads with four legs");
  }
}

}  // namespace

int make_piloting_roll(const design_config& unit, string2& report, int indent, memarr<string2> reasons,
                       memarr<int> values, const int* leg_hits, const int* gyro_hits) {
  report += "piloting skill roll: ";
  int success = 0;
  if (const char* failure = automatic_failure(unit)) {
    // The text ends in ">= " because the shared tail below completes it with "failed"; success is
    // still 0 and no dice are drawn.
    report += failure;
  } else {
    int lines_indent = indent + piloting_label_width;
    int total = 5;
    report += "  5  base value\n";
    indent_to(report, lines_indent);
    add_leg_reasons(unit, leg_hits, reasons, values);
    int gyro = gyro_hits != nullptr ? *gyro_hits : unit.gyro_hits;
    if (count_bits(gyro) == 1) {
      values.insert(-1) = 3;
      reasons.insert(-1) = string2(" +3  gyro hit");
    }
    // Each pass indents the line after it, so the separator lands under the modifiers too.
    for (int i = 0; i < reasons.count; ++i) {
      report += reasons[i];
      report += "\n";
      indent_to(report, lines_indent);
      total += values[i];
    }
    int roll = roll_dice(2, 6);
    report += "---\n";
    indent_to(report, lines_indent);
    report.append_form("%3d  total, dice roll: %d ", total, roll);
    // Meeting the total is enough: a roll of 7 passes a total of 7.
    success = total <= roll;
  }
  report += success ? "success\n" : "failed\n";
  indent_to(report, indent);
  return success;
}

int piloting_roll(const design_config& unit, string2& report, int indent, const int* leg_hits,
                  const int* gyro_hits) {
  return make_piloting_roll(unit, report, indent, memarr<string2>(), memarr<int>(), leg_hits, gyro_hits);
}

int piloting_roll_with_modifiers(const design_config& unit, string2& report, int indent,
                                 const memarr<string2>& reasons, int value, const int* leg_hits,
                                 const int* gyro_hits) {
  // The loop below makes no entry for an empty list, so the value would vanish from the total
  // unnoticed.
  if (value != 0 && reasons.count == 0) panic(__FILE__, __LINE__);
  memarr<int> values;
  for (int i = 0; i < reasons.count; ++i) values.insert(-1) = i == 0 ? value : 0;
  return make_piloting_roll(unit, report, indent, reasons, values, leg_hits, gyro_hits);
}

// The earlier state is not read, so a good roll wakes an unconscious pilot. Damage 1 to 5 needs 3,
// 5, 7, 9 or 11.
int consciousness_roll(design_config& unit, string2& report) {
  int damage = unit.pilot_damage;
  if (damage == 0) {
    report += "pilotrix has taken no damage and is conscious.\n";
    unit.pilot_state = 1;
  } else if (damage > pilot_damage_limit) {
    report += "pilotrix has taken more than 5 points damage and died.\n";
    unit.pilot_state = -1;
  } else {
    int roll = roll_dice(2, 6);
    int needed = 2 * damage + 1;
    report.append_form(
        "pilotrix has taken %d points damage and needs a roll of %d to be conscious. roll (2D6) %d => ", damage,
        needed, roll);
    unit.pilot_state = roll >= needed ? 1 : 0;
    report += unit.pilot_state == 1 ? "pilotrix is conscious.\n" : "pilotrix is unconscious.\n";
  }
  update_operational_flag(unit);
  return unit.pilot_state == 1;
}

namespace {

int hurt_pilot(design_config& unit, string2& report, int points) {
  if (unit.pilot_state == -1) {
    report += "pilotrix is already dead.\n";
    return 0;
  }
  // Added before the tests, so that the consciousness roll already sees the new sum.
  unit.pilot_damage += points;
  if (points >= killing_points) {
    report += "pilotrix was killed.\n";
    unit.pilot_state = -1;
    return 0;
  }
  report.append_form("pilotrix takes %d points of damage. ", points);
  if (unit.pilot_state == 1) return consciousness_roll(unit, report);
  // Only the step across the limit kills here: 2 points plus 4 pass 5, while 7 plus 1 started
  // beyond it and change nothing but the count.
  int before = unit.pilot_damage - points;
  if (before <= pilot_damage_limit && pilot_damage_limit < unit.pilot_damage) {
    report += "pilotrix has taken more than 5 points of damage and died.\n";
    unit.pilot_state = -1;
  } else {
    report += "pilot was already unconscious.\n";
  }
  return 0;
}

}  // namespace

// Whoever hurts the pilot, a dead pilot takes the unit out of the game.
int damage_pilot(design_config& unit, string2& report, int points) {
  int result = hurt_pilot(unit, report, points);
  // Several paths through hurt_pilot set the state without touching the flag, so it is refreshed
  // here for all of them; after a consciousness roll this just repeats the same result.
  update_operational_flag(unit);
  return result;
}
