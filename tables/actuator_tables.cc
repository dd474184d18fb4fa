/*
 * Turns the hit actuators of an arm or leg into attack and piloting modifiers, each with a line
 * that explains it. A function walks the slots of the row, reads the effect of each system
 * concerned from system_table, and appends to the caller's two lists or replaces the lines with a
 * refusal. Punching and clubbing also count actuators the arm lacks, while firing, pushing,
 * piloting and kicking count hits only. Arm rows themselves are found by the number in their code.
 */
#include "tables/actuator_tables.h"

#include <array>

#include "tables/location_table.h"
#include "texts/multi_language_text.h"

// The sign and the padding to three columns come from %+3d, so 2 prints as " +2". The name is
// texts[1], since texts[0] is the index word and may begin with "#l".
string2 system_modifier_line(int value, const char* word, int system, int location) {
  string2 line;
  line.form("%+3d  %s %s (%s)", value, word, text_of(system_table[system].texts[1]),
            text_of(location_table[location].text));
  return line;
}

namespace {

bool is_hit(int hits, int slot) { return (hits >> slot) & 1; }

// Appends one value and one line together, so the two lists stay in step until a refusal clears
// the lines.
void add_modifier(memarr<int>& modifiers, memarr<string2>& lines, int value, const char* word, int system,
                  int location) {
  modifiers.insert(-1) = value;
  lines.insert(-1) = system_modifier_line(value, word, system, location);
}

// The single line that replaces every other when an attack is impossible.
void refuse(memarr<string2>& lines, const char* attack, const char* word, int system, int location) {
  // This also drops lines the caller had before the call. Values already in the modifiers list
  // stay there, so callers must go by the result 0 and not by an empty list.
  lines.clear();
  string2& line = lines.insert(-1);
  line.form("can't do %s: %s %s (%s)", attack, text_of(system_table[system].texts[1]), word,
            text_of(location_table[location].text));
}

// Stops at count, because the unused places hold 0 and would match system_cockpit.
bool arm_has(const arm_row& arm, int system) {
  for (int i = 0; i < arm.count; ++i)
    if (arm.systems[i] == system) return true;
  return false;
}

// Walks the hit actuators of an arm, then the actuators of a complete arm
// that this one lacks. `visit` returns false to stop the walk.
template <typename Visit>
bool walk_arm(const arm_row& arm, int hits, Visit visit) {
  // Bits at or above the arm's count are ignored. A false from visit ends the whole walk, so
  // nothing is reported after a refusal.
  for (int i = 0; i < arm.count; ++i)
    if (is_hit(hits, i) && !visit(arm.systems[i], "damaged")) return false;
  const arm_row& complete = arm_table[complete_arm];
  for (int i = 0; i < complete.count; ++i)
    if (!arm_has(arm, complete.systems[i]) && !visit(complete.systems[i], "missing")) return false;
  return true;
}

}  // namespace

void arm_code::fire_modifiers(const arm_row& arm, int hits, int location, memarr<int>& modifiers,
                              memarr<string2>& lines) {
  // A hit actuator that replaces the others (the shoulder) decides alone,
  // wherever it sits in the arm, even when it adds nothing.
  int chosen = -1;
  // First pass: a hit actuator with system_preferred_fire wins from any slot, before ordinary ones
  // are considered.
  for (int i = 0; i < arm.count && chosen < 0; ++i) {
    const system_row& system = system_table[arm.systems[i]];
    if (is_hit(hits, i) && system.effect_kind == effect_fire && (system.flags & system_preferred_fire)) chosen = i;
  }
  // Runs only if the first pass found nothing, and takes the first hit slot with a fire value.
  // Modifiers don't add up: upper and lower arm both hit give +1, not +2.
  for (int i = 0; i < arm.count && chosen < 0; ++i) {
    const system_row& system = system_table[arm.systems[i]];
    if (is_hit(hits, i) && system.effect_kind == effect_fire && system.effect_value != 0) chosen = i;
  }
  if (chosen < 0) return;
  const system_row& system = system_table[arm.systems[chosen]];
  // Only a choice of the first pass can have the value 0 here, as the second pass skips zeros.
  if (system.effect_value != 0)
    add_modifier(modifiers, lines, system.effect_value, "damaged", arm.systems[chosen], location);
}

// Returns 1 if the punch is possible and 0 if refused. Each halving doubles the divisor: "arm3"
// with its upper arm hit gets +2 and 2 for the damage, +2 and 4 for the missing lower arm, then +1
// for the missing hand.
int arm_code::punch_modifiers(const arm_row& arm, int hits, int location, memarr<int>& modifiers,
                              memarr<string2>& lines, int& divisor) {
  divisor = 1;
  return walk_arm(arm, hits, [&](int system, const char* word) {
    int flags = system_table[system].flags;
    if (flags & system_no_punch) {
      refuse(lines, "punching", word, system, location);
      return false;
    }
    if (flags & system_punch_plus_2) add_modifier(modifiers, lines, 2, word, system, location);
    if (flags & system_punch_plus_1) add_modifier(modifiers, lines, 1, word, system, location);
    if (flags & system_punch_halved) divisor *= 2;
    return true;
  });
}

int arm_code::club_modifiers(const arm_row& arm, int hits, int location, memarr<int>& modifiers,
                             memarr<string2>& lines) {
  // Damaged slots come in order, so a hit lower arm adds its +2 before a hit hand refuses the
  // attack.
  return walk_arm(arm, hits, [&](int system, const char* word) {
    int flags = system_table[system].flags;
    if (flags & system_no_club) {
      refuse(lines, "clubing", word, system, location);
      return false;
    }
    if (flags & system_club_plus_2) add_modifier(modifiers, lines, 2, word, system, location);
    return true;
  });
}

// Has no refusal, so the result is 1 even for an arm without actuators.
int arm_code::push_modifiers(const arm_row& arm, int hits, int location, memarr<int>& modifiers,
                             memarr<string2>& lines) {
  for (int i = 0; i < arm.count; ++i)
    if (is_hit(hits, i) && (system_table[arm.systems[i]].flags & system_push_plus_2))
      add_modifier(modifiers, lines, 2, "damaged", arm.systems[i], location);
  return 1;
}

void leg_code::piloting_modifiers(const leg_row& leg, int hits, int location, memarr<int>& modifiers,
                                  memarr<string2>& lines) {
  // Unlike fire modifiers these add up: hip and foot hit give +2 and +1.
  for (int i = 0; i < leg.count; ++i) {
    const system_row& system = system_table[leg.systems[i]];
    if (is_hit(hits, i) && system.effect_kind == effect_piloting && system.effect_value != 0)
      add_modifier(modifiers, lines, system.effect_value, "damaged", leg.systems[i], location);
  }
}

// Upper and lower leg hit (0x6) give a divisor of 4, the foot alone leaves it at 1, and a hit hip
// returns at once.
string2 leg_code::kick_check(const leg_row& leg, int hits, int location, int& divisor) {
  divisor = 1;
  for (int i = 0; i < leg.count; ++i) {
    if (!is_hit(hits, i)) continue;
    int flags = system_table[leg.systems[i]].flags;
    if (flags & system_no_kick) {
      string2 refusal;
      refusal.form("can't kick: %s damaged (%s)", text_of(system_table[leg.systems[i]].texts[1]),
                   text_of(location_table[location].text));
      return refusal;
    }
    if (flags & system_kick_halved) divisor *= 2;
  }
  return string2();
}

namespace {
constexpr code_table<arm_row> arm_lookup([]() -> const arm_row* { return arm_table; }, arm_count,
                                         &arm_row::code, arm_type_word);
}  // namespace

namespace {
string2 arm_code_of_count(int n) {
  string2 code;
  code.form("arm%d", n);
  return code;
}
}  // namespace

// Here n is the number in the code, not the number of actuators: 5 finds the complete arm of four.
int arm_code::find_count(int n) {
  // The row of each count up to the table's size, looked up once: completion
  // asks for arms on every pass.
  static const std::array<int, arm_count + 1> row_of_count = [] {
    // One entry more than there are rows, so that n itself is the index; entry 0 stands for
    // "arm0".
    std::array<int, arm_count + 1> rows{};
    for (int count = 0; count <= arm_count; ++count) rows[count] = arm_lookup.index_of_code(arm_code_of_count(count).text);
    return rows;
  }();
  // The range is tested before the array is read. Whatever fails here goes through the full lookup
  // below, which reports the unknown code.
  if (n >= 0 && n <= arm_count && row_of_count[n] >= 0) return row_of_count[n];
  string2 code = arm_code_of_count(n);
  char* cursor = code.text;
  return arm_lookup.find(&cursor, nullptr);
}
