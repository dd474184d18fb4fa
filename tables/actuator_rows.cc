/*
 * Holds the constant data behind the actuator rules: the built-in systems, the sets of arm
 * actuators and the one leg. Arm and leg rows name their actuators by system index, and the
 * functions of arm_code and leg_code follow those indexes into system_table for the effect bits,
 * the effect value and the printed name. Position is the only link, so the system rows must stand
 * in the order of the system_index enum. A row moved on its own would hand its effects and name to
 * another actuator.
 */
#include "tables/actuator_tables.h"

#include "texts/multi_language_text.h"

// Fills the text fields of a row by pasting the system's word into the text names:
// SYSTEM_TEXTS(hip) gives e_system_hip_index, e_system_hip_name twice, e_system_hip_label and
// e_system_hip_where. It must stand between .code and .link, because C++ wants designated
// initializers in the order the fields are declared. A new system needs its four texts before its
// row compiles.
#define SYSTEM_TEXTS(c) .texts = {e_system_##c##_index, e_system_##c##_name, e_system_##c##_name}, \
                        .spare = {0, 0}, .slot_label = e_system_##c##_label, .conditional_label = e_system_##c##_where

// The cockpit's own systems cost nothing per ton here: the cost readout
// prices them with the cockpit row (cockpit, life support, sensors).
const system_row system_table[system_count] = {
  {.code = "cockpit",      SYSTEM_TEXTS(cockpit),      .link = -1, .group =  0, .cost_per_ton =   0, .cost =     -1,
   .flags = 0,                                                                   .effect_kind = effect_cockpit,  .effect_value = 6},
  {.code = "sensors",      SYSTEM_TEXTS(sensors),      .link = -1, .group =  1, .cost_per_ton =   0, .cost =     -1,
   .flags = system_counts_once | system_needed_to_fire,                          .effect_kind = effect_fire,     .effect_value = 2},
  {.code = "lifesupport",  SYSTEM_TEXTS(lifesupport),  .link = -1, .group =  1, .cost_per_ton =   0, .cost =     -1,
   .flags = system_life_support,                                                 .effect_kind = effect_none,     .effect_value = 0},
  {.code = "shoulder",     SYSTEM_TEXTS(shoulder),     .link = -1, .group =  1, .cost_per_ton =   0, .cost =     -1,
   .flags = system_push_plus_2 | system_no_club | system_no_punch | system_preferred_fire,
                                                                                 .effect_kind = effect_fire,     .effect_value = 4},
  {.code = "upperarm",     SYSTEM_TEXTS(upperarm),     .link = -1, .group =  1, .cost_per_ton = 100, .cost =     -1,
   .flags = system_club_plus_2 | system_punch_halved | system_punch_plus_2,      .effect_kind = effect_fire,     .effect_value = 1},
  {.code = "lowerarm",     SYSTEM_TEXTS(lowerarm),     .link = -1, .group =  1, .cost_per_ton =  50, .cost =     -1,
   .flags = system_club_plus_2 | system_punch_halved | system_punch_plus_2,      .effect_kind = effect_fire,     .effect_value = 1},
  {.code = "hand",         SYSTEM_TEXTS(hand),         .link = -1, .group =  1, .cost_per_ton =  80, .cost =     -1,
   .flags = system_no_club | system_punch_plus_1,                                .effect_kind = effect_none,     .effect_value = 0},
  {.code = "hip",          SYSTEM_TEXTS(hip),          .link = -1, .group =  1, .cost_per_ton =   0, .cost =     -1,
   .flags = system_no_kick | system_leg_rule_a | system_hip_mark,                .effect_kind = effect_piloting, .effect_value = 2},
  {.code = "upperleg",     SYSTEM_TEXTS(upperleg),     .link = -1, .group =  1, .cost_per_ton = 150, .cost =     -1,
   .flags = system_kick_halved | system_leg_rule_b | system_lower_leg_mark,      .effect_kind = effect_piloting, .effect_value = 1},
  {.code = "lowerleg",     SYSTEM_TEXTS(lowerleg),     .link = -1, .group =  1, .cost_per_ton =  80, .cost =     -1,
   .flags = system_kick_halved | system_leg_rule_b | system_lower_leg_mark,      .effect_kind = effect_piloting, .effect_value = 1},
  {.code = "foot",         SYSTEM_TEXTS(foot),         .link = -1, .group =  1, .cost_per_ton = 120, .cost =     -1,
   .flags = system_leg_rule_b | system_lower_leg_mark,                           .effect_kind = effect_piloting, .effect_value = 1},
  {.code = "torsolinkage", SYSTEM_TEXTS(torsolinkage), .link = -1, .group = -1, .cost_per_ton =  -1, .cost =     -1,
   .flags = 0,                                                                   .effect_kind = effect_none,     .effect_value = 0},
  {.code = "gyroscope",    SYSTEM_TEXTS(gyroscope),    .link = -1, .group = -1, .cost_per_ton =  -1, .cost =     -1,
   .flags = 0,                                                                   .effect_kind = effect_none,     .effect_value = 0},
  {.code = "turret",       SYSTEM_TEXTS(turret),       .link = -1, .group = -1, .cost_per_ton =  -1, .cost =     -1,
   .flags = 0,                                                                   .effect_kind = effect_none,     .effect_value = 0},
  {.code = "none",         SYSTEM_TEXTS(none),         .link = -1, .group = -1, .cost_per_ton =  -1, .cost =     -1,
   .flags = 0,                                                                   .effect_kind = effect_none,     .effect_value = 0},
  {.code = "lfnetwork",    SYSTEM_TEXTS(lfnetwork),    .link = -1, .group = -1, .cost_per_ton =  -1, .cost =     -1,
   .flags = 0,                                                                   .effect_kind = effect_none,     .effect_value = 0},
  {.code = "lfbattery",    SYSTEM_TEXTS(lfbattery),    .link = -1, .group = -1, .cost_per_ton =  -1, .cost = 200000,
   .flags = 0,                                                                   .effect_kind = effect_none,     .effect_value = 0},
};

#undef SYSTEM_TEXTS

// Rule table rows named by the arm rows: "none" (the set is allowed) and
// "mech_armactuators" (more than the hand and lower arm removed).
namespace {
// A bare position in the rule table, so it has to change if the rows there move. The arm table
// test compares with the same 13.
constexpr int allowed = 13;
// Given to the arms with fewer than two actuators: the shoulder alone, and the arm with none at
// all.
constexpr int too_short = 16;
}  // namespace

// The number in a code is one more than the actuators in the set: "arm5" has four, "arm1" none.
// Rows are not in that order, and complete_arm is the position of "arm5", so moving that row means
// changing the constant. Each set is the start of the complete one, which keeps a given hit bit on
// the same actuator in every arm. Unused places hold 0, which is also the index of the cockpit, so
// a loop over systems must stop at count.
const arm_row arm_table[arm_count] = {
  {.code = "arm4", .systems = {system_shoulder, system_upperarm, system_lowerarm, 0},           .count = 3, .rule = allowed,   .flags = 0},
  {.code = "arm3", .systems = {system_shoulder, system_upperarm, 0, 0},                         .count = 2, .rule = allowed,   .flags = arm_can_flip | 1},
  {.code = "arm5", .systems = {system_shoulder, system_upperarm, system_lowerarm, system_hand}, .count = 4, .rule = allowed,   .flags = 2},
  {.code = "arm2", .systems = {system_shoulder, 0, 0, 0},                                       .count = 1, .rule = too_short, .flags = 1},
  {.code = "arm1", .systems = {0, 0, 0, 0},                                                     .count = 0, .rule = too_short, .flags = arm_below_dynamic_minimum | 1},
};

// The order fixes the hit bits: 0x1 is the hip, 0x2 the upper leg, 0x4 the lower leg and 0x8 the
// foot. The hip comes first, so a kick check meets its refusal before any halving. There is no
// shorter leg, which is why the leg functions look at hits alone.
const leg_row leg_table[leg_count] = {
  {.code = "leg", .systems = {system_hip, system_upperleg, system_lowerleg, system_foot}, .count = 4},
};
