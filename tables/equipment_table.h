#pragma once

#include "string2.h"
#include "tables/built_table.h"
#include "tables/code_table.h"
#include "tables/row_parts.h"
#include "tables/table_list.h"

// Marks of an equipment row's `special` word.
constexpr int equipment_jump = 0x01;  // jump equipment
constexpr int equipment_masc_mark = 0x02;
constexpr int equipment_case_mark = 0x04;
constexpr int equipment_case = 0x08;  // CASE protection
constexpr int equipment_jump_jet_mark = 0x10;
constexpr int equipment_structure_priced = 0x20;  // priced with the structure (jump jets)
constexpr int equipment_masc = 0x40;

// Point values that are not values but tell the point value readout
// something about the design.
constexpr int bpv_unknown = -1;
constexpr int bpv_targeting_computer = -2;
constexpr int bpv_walk_bonus = -3;  // adds half the walking points to the movement term

// Formula codes of the weight and slot fields.
constexpr int weight_per_20_tons = -1;
constexpr int weight_per_25_tons = -2;
constexpr int weight_by_tonnage_class = -3;
constexpr int weight_by_served_weapons = -4;
constexpr int weight_fifth_of_unit = -5;
constexpr int weight_30_percent_of_unit = -6;
constexpr int weight_2_per_15_tons = -7;
constexpr int slots_per_20_tons = -1;
constexpr int slots_per_25_tons = -2;
constexpr int slots_by_served_weapons = -3;
constexpr int slots_per_15_tons = -4;
constexpr int slots_by_caller = -5;

// Placement kinds of an equipment row (its `kind`): slots as the item
// lists them; at most one per design; the alternative placement of the
// walker's side torsos; one slot per listed location; no slots.
constexpr int kind_normal = 0;
constexpr int kind_once = 1;
constexpr int kind_alternative = 2;
constexpr int kind_per_entry = 3;
constexpr int kind_no_slots = 4;

// Cost kinds.
constexpr int cost_per_item = 0;
constexpr int cost_per_tonnage_and_squared_count = 1;
constexpr int cost_per_weight_and_factor = 2;
constexpr int cost_per_weight = 3;

struct equipment_row {
  const char* locations;  // the locations it is limited to, "" any
  int location_rule;      // rule reported when mounted elsewhere
  int texts[7];           // slot label, name, name, 0, 0, name with count and plural, name with count
  int weight;             // kg, or a weight formula code
  int slots;              // or a slot formula code
  int kind;               // 0 to 4; kind 4 gets no slots
  int tech;
  availability_entry availability[6];
  int availability_count;
  ::unit_types unit_types;
  const char* code;
  int mark;     // 4 on a few rows, read elsewhere
  int special;  // equipment_* marks above
  const char* mechlist_code;
  source_ref sources[1];
  int source_count;
  const char* maker;
  int conflict_rule;
  const char* conflicts;
  int cost;  // C-Bills factor, -1 unknown
  int cost_kind;
  const char* required_locations;  // one entry per slot group
  int cv_term;
  int cv_term_count;
  int cv_per_ton;   // per ton of unit tonnage when there is no term, -1 unknown
  int bpv;          // per item; negative codes above
  int bpv_per_ton;  // per ton of item weight when bpv is negative; -10 none
};

const equipment_row* equipment_rows();
inline constexpr built_table<equipment_row, equipment_rows> equipment_table{};

namespace equipment_code {
int find(char** cursor, const char* separators);
string2 check(string2& result, int& index, char** cursor, const char* separators);
int find_base_quiet(string2 code);
void change_prefix(int& index, char letter);
// Weight of one item in kg for a unit of `tonnage` kg; `served` is the
// weight in kg of the weapons the item serves.
int weight(const equipment_row& row, int tonnage, int served);
// Slots of one item; slots_by_caller comes back unchanged.
int slots(const equipment_row& row, int tonnage, int served);
// Cost of `count` items, or -1 unknown; `text` receives the formula.
int cost_formula(const equipment_row& row, int count, int tonnage, int served, int factor, string2& text);
// Combat value of `count` items (0 = no count), or -1 unknown; `text`
// receives the formula.
int cv_formula(const equipment_row& row, int count, int tonnage, string2& text);
// Point value of `count` items (0 = no count); negative codes pass through.
int bpv(const equipment_row& row, int count, int tonnage);
}  // namespace equipment_code
