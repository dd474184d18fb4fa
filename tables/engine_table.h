#pragma once

#include "lib/list_code.h"
#include "tables/built_table.h"
#include "tables/code_table.h"
#include "tables/component_tables.h"
#include "tables/row_parts.h"
#include "tables/table_list.h"

// Engine kinds.
constexpr int engine_fusion_type = 0;
constexpr int engine_internal_combustion = 1;
constexpr int engine_turbine = 2;
constexpr int engine_lf = 3;

struct engine_system_count {
  int system;
  int count;
};

struct engine_row {
  int tech;
  availability_entry availability[5];
  int availability_count;
  ::unit_types unit_types;
  const char* code;
  int free_heatsinks;  // heat sinks that come with the engine
  int texts[7];        // slot label, name, name, kind word, 0, readout name, slot-condition label
  int engine_kind;
  int weight_divisor;  // divides the doubled table weight: 2 standard, 4 XL, 1 combustion
  int cv_factor;
  const char* shielded_classes;  // classes on which the engine needs shielding
  int slot_locations[24];        // location of each critical slot, in slot order
  int slots;
  int part_slots;       // lf: slots of its two parts together
  int part_systems[2];  // lf: system of each part
  int part_count;
  int vehicle_slots;
  int cost_factor;
  int cost_divisor;
  engine_system_count extra_systems[1];
  int extra_system_count;
  int engines;      // 1, 2 (double) or 3 (triple)
  int speed_bonus;  // walking points beyond rating / mass
  source_ref sources[1];
  int source_count;
  const char* developer;
  critical_hit_entry criticals[2];
  int critical_count;
};

const engine_row* engine_rows();
inline constexpr built_table<engine_row, engine_rows> engine_table{};

// Weight of a standard fusion engine by per-engine rating 10, 15, ..., 400.
struct engine_weight_entry {
  int tenths;         // tenths of a ton
  const char* maker;  // the in-game maker of a standard engine of that rating
};

constexpr int engine_weight_count = 79;
constexpr int engine_weight_min_rating = 10;
constexpr int engine_weight_max_rating = 400;

extern const engine_weight_entry engine_weight_table[engine_weight_count];

// Room that a buffer receiving a used rule's key needs.
constexpr int used_rule_size = 64;

namespace engine_code {
int find(char** cursor, const char* separators);
string2 check(string2& result, int& index, char** cursor, const char* separators);
void change_prefix(int& index, char letter);
// Weight in kg of an engine of rating r; -1 when the per-engine rating
// lies outside the weight table.
int weight(const engine_row& row, int rating);
// The maker of a standard engine of that rating, "" outside the table.
const char* maker(const engine_row& row, int rating);
// The smallest per-engine rating whose engine weighs at least `weight` kg, or -1.
int rating_for_weight(const engine_row& row, int weight);
// Heat sinks the engine holds without extra weight. When a rule of
// `rules` was needed for the result, its key goes to `used_rule` (at
// least used_rule_size bytes).
int internal_heatsinks(const engine_row& row, int rating, int slots_per_sink, list_code rules,
                       char* used_rule);
int rating_for_heatsinks(const engine_row& row, int heatsinks, int slots_per_sink, int mass, list_code rules);
// Rule table index broken by the rating, 13 ("none") when it is valid.
// A rule of `rules` that allowed it goes to `used_rule` when not NULL.
int check_rating(const engine_row& row, int rating, int mass, list_code rules, char* used_rule);
// Rating for a walking speed and back; -1 for a tonnage or movement that
// the tables do not cover.
int rating_for_speed(const engine_row& row, int speed, int mass, int design, int movement);
int speed_for_rating(const engine_row& row, int rating, int mass, int design, int movement);
// Slots of part 0 or 1 of an lf engine.
int lf_slots(const engine_row& row, int part, int rating);
// 1 while one of the engines has fewer than 3 of its slots hit.
int is_running(const engine_row& row, int hits);
int hit_heat(const engine_row& row, int hits);
}  // namespace engine_code
