#pragma once

#include "memarr.h"
#include "string2.h"
#include "tables/built_table.h"
#include "tables/code_table.h"
#include "tables/row_parts.h"
#include "tables/table_list.h"

// The five single components of a design: armour, internal structure,
// muscles, heat sinks and cockpit. Texts (seven per row): slot label (0 for
// kinds without slots of their own), name, name again, lowercase name, 0,
// readout name, readout name with count markup.

struct armor_row {
  int texts[7];
  double points_factor;            // armour points per ton relative to standard
  int slots;                       // critical slots on walkers
  int vehicle_slots;               // slots on vehicles and aircraft
  int aircraft_slot_locations[4];  // where those slots go on aircraft
  int aircraft_slot_location_count;
  int tech;
  availability_entry availability[5];
  int availability_count;
  ::unit_types unit_types;
  const char* code;
  int cv_class;  // read by the combat value readout
  int cv_value;
  int cost_per_ton;  // C-Bills per ton of armour, -1 unknown
};

struct istruct_row {
  int tech;
  availability_entry availability[4];
  int availability_count;
  ::unit_types unit_types;
  const char* code;
  int texts[7];
  source_ref sources[1];
  int source_count;
  double weight_factor;  // structure weight relative to standard
  int slots;             // walker slots
  int cv_value;          // read by the combat value readout
  int cost_per_ton;      // per ton of unit weight, -1 unknown
};

struct muscles_row {
  int tech;
  availability_entry availability[2];
  int availability_count;
  ::unit_types unit_types;
  const char* code;
  int texts[7];
  const char* mechlist_code;
  int cost_per_ton;
  int slots;
  int cv_value;             // read by the combat value readout
  const char* heat_scales;  // the partial heat scale the muscles add
  int bpv_bonus;            // the point value's movement bonus
};

struct heatsinks_row {
  int weight;  // kg per sink
  int tech;
  availability_entry availability[4];
  int availability_count;
  ::unit_types unit_types;
  const char* code;
  const char* locations;  // locations the kind is limited to, "" any
  int rating_mark;        // 13 or 25, read by nothing here
  int texts[7];
  int cost;               // C-Bills per sink
  int slots;              // per sink
  int dissipation;        // heat per sink as the combat value counts it
  int play_dissipation;   // heat per sink in play
  int engine_sinks_free;  // the engine's own sinks are not priced
};

// A named group of systems whose hits a record sheet counts in one box.
struct critical_hit_entry {
  const char* name;
  int hits_allowed;
  const char* systems;  // system codes
  int first_slot;
  int last_slot;
};

struct cockpit_slot {
  int location;
  int system;
};

struct cockpit_row {
  int tech;
  availability_entry availability[1];
  int availability_count;
  ::unit_types unit_types;
  const char* code;
  source_ref sources[1];
  int source_count;
  cockpit_slot slot_systems[6];  // the systems the cockpit places, one slot each
  int slot_system_count;
  int text;                    // display name, 0 none
  const char* relocations;     // where it may be moved, "" nowhere
  int home;                    // 0 the head; 19 the pairs give the places
  int relocated_tech;          // tech flags added when it is moved
  const char* heat_scales[2];  // moved, then in its home place
  int cost;
  int life_support_cost;
  int weight;  // kg
  critical_hit_entry criticals[2];
  int critical_count;
  const char* mechlist_code;
};

// The built tables: rows made on first use, read as armor_table[i].
const armor_row* armor_rows();
inline constexpr built_table<armor_row, armor_rows> armor_table{};
const istruct_row* istruct_rows();
inline constexpr built_table<istruct_row, istruct_rows> istruct_table{};
const muscles_row* muscles_rows();
inline constexpr built_table<muscles_row, muscles_rows> muscles_table{};
const heatsinks_row* heatsinks_rows();
inline constexpr built_table<heatsinks_row, heatsinks_rows> heatsinks_table{};
const cockpit_row* cockpit_rows();
inline constexpr built_table<cockpit_row, cockpit_rows> cockpit_table{};

namespace cockpit_code {
string2 check(string2& result, int& index, char** cursor, const char* separators);
int find_base_quiet(string2 code);
void change_prefix(int& index, char letter);
// Modifiers to weapon fire from hit cockpit slots (bit i: pair i hit);
// 1 when the unit can still fire.
int fire_modifiers(const cockpit_row& cockpit, int hits, memarr<int>& modifiers, memarr<string2>& lines);
// 1 when a hit pair holds the life support.
int marked_system_hit(const cockpit_row& cockpit, int hits);
}  // namespace cockpit_code

namespace armor_code {
int find(char** cursor, const char* separators);
string2 check(string2& result, int& index, char** cursor, const char* separators);
void change_prefix(int& index, char letter);
}  // namespace armor_code

namespace istruct_code {
int find(char** cursor, const char* separators);
string2 check(string2& result, int& index, char** cursor, const char* separators);
void change_prefix(int& index, char letter);
}  // namespace istruct_code

namespace muscles_code {
string2 check(string2& result, int& index, char** cursor, const char* separators);
int find_base_quiet(string2 code);
void change_prefix(int& index, char letter);
}  // namespace muscles_code

namespace heatsinks_code {
int find(char** cursor, const char* separators);
string2 check(string2& result, int& index, char** cursor, const char* separators);
void change_prefix(int& index, char letter);
}  // namespace heatsinks_code
