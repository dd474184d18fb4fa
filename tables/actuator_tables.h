#pragma once

#include "memarr.h"
#include "string2.h"
#include "tables/table_list.h"

// The built-in systems of a walker's critical slots, used by index.
struct system_row {
  const char* code;
  int texts[3];           // index word (some begin with "#l"), name, name
  int spare[2];           // 0 in every row
  int slot_label;         // label with count options, "[d:%d ]Sensor[p:s]"
  int conditional_label;  // label with a location condition, "(!h:Sensor)"
  int link;               // -1 in every row
  int group;              // 0 cockpit, 1 sensors to foot, -1 the rest
  int cost_per_ton;       // per ton of unit weight; 0 or -1 = none
  int cost;               // fixed cost, -1 none
  int flags;              // system_* effect bits below
  int effect_kind;        // effect_none, effect_piloting, effect_fire, effect_cockpit
  int effect_value;
};

// Indexes of the system table.
enum system_index {
  system_cockpit,
  system_sensors,
  system_lifesupport,
  system_shoulder,
  system_upperarm,
  system_lowerarm,
  system_hand,
  system_hip,
  system_upperleg,
  system_lowerleg,
  system_foot,
  system_torsolinkage,
  system_gyroscope,
  system_turret,
  system_none,
  system_lfnetwork,
  system_lfbattery,
};

// Effect bits of a system.
constexpr int system_hip_mark = 0x00001;        // movement rules
constexpr int system_lower_leg_mark = 0x00002;  // below the hip, movement rules
constexpr int system_preferred_fire = 0x00004;  // replaces the other arm fire modifiers
constexpr int system_counts_once = 0x00008;
constexpr int system_needed_to_fire = 0x00010;  // no fire when all its slots are hit
constexpr int system_leg_rule_a = 0x00020;      // movement rules of the legs
constexpr int system_leg_rule_b = 0x00040;
constexpr int system_life_support = 0x00080;
constexpr int system_no_punch = 0x00100;
constexpr int system_punch_plus_2 = 0x00200;
constexpr int system_punch_plus_1 = 0x00400;
constexpr int system_punch_halved = 0x00800;
constexpr int system_no_kick = 0x01000;
constexpr int system_kick_halved = 0x02000;
constexpr int system_no_club = 0x04000;
constexpr int system_club_plus_2 = 0x08000;
constexpr int system_push_plus_2 = 0x10000;

constexpr int effect_none = 0;
constexpr int effect_piloting = 1;
constexpr int effect_fire = 2;
constexpr int effect_cockpit = 3;

extern const system_row system_table[system_count];

// The actuator sets of an arm and of a leg. Bit i of a hit word stands for
// slot i of the row's systems.
struct arm_row {
  const char* code;
  int systems[4];
  int count;
  int rule;   // rule table index broken by a design with this set; "none" when allowed
  int flags;  // arm_below_dynamic_minimum, arm_can_flip and completion marks
};

constexpr int arm_below_dynamic_minimum = 4;
constexpr int arm_can_flip = 8;

constexpr int complete_arm = 2;  // "arm5": shoulder, upper and lower arm, hand

extern const arm_row arm_table[arm_count];

struct leg_row {
  const char* code;
  int systems[4];
  int count;
};

extern const leg_row leg_table[leg_count];

// Modifiers go into `modifiers` and their explanation lines into `lines`,
// both appended to.
namespace arm_code {
// The row "arm<n>"; an unknown count goes to the error hook ("arm").
int find_count(int n);
void fire_modifiers(const arm_row& arm, int hits, int location, memarr<int>& modifiers,
                    memarr<string2>& lines);
int punch_modifiers(const arm_row& arm, int hits, int location, memarr<int>& modifiers,
                    memarr<string2>& lines, int& divisor);
int club_modifiers(const arm_row& arm, int hits, int location, memarr<int>& modifiers,
                   memarr<string2>& lines);
int push_modifiers(const arm_row& arm, int hits, int location, memarr<int>& modifiers,
                   memarr<string2>& lines);
}  // namespace arm_code

namespace leg_code {
void piloting_modifiers(const leg_row& leg, int hits, int location, memarr<int>& modifiers,
                        memarr<string2>& lines);
// "" when the leg can kick, else the refusal line.
string2 kick_check(const leg_row& leg, int hits, int location, int& divisor);
}  // namespace leg_code

// The explanation line of one modifier: "%+3d  damaged <system> (<location>)"
// with `word` "damaged" or "missing".
string2 system_modifier_line(int value, const char* word, int system, int location);
