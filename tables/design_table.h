#pragma once

#include "tables/code_table.h"
#include "tables/table_list.h"

// Design classes: the word used in the item tables' class lists.
struct design_class_row {
  const char* word;
  const char* short_word;
  const char* plural_title;
};

constexpr int design_class_walker = 0;
constexpr int design_class_vehicle = 1;
constexpr int design_class_aircraft = 2;
constexpr int design_class_count = 3;

extern const design_class_row design_classes[design_class_count];

// The facts of one location for one design type.
struct location_record {
  int slots;  // -1 no slot limit; 0 with no_armor = location absent
  int no_armor;
  const char* adjacent;   // adjacency holds when each of two lists names the other
  const char* dependent;  // locations lost together with this one
  int transfer;           // location receiving excess damage; 19 ("any") = none
  const char* tables[2];  // hit table and punch or kick table, NULL when none
  int table_count;
};

// One armour diagram block of the record sheet.
struct diagram_block {
  int kind;             // 0 front armour, 1 rear armour, 2 internal structure
  int side;             // 1 on the first block of walkers and the vehicle
  const char* rows[4];  // locations drawn side by side, "-" a gap
  int row_count;
};

struct critical_table_layout {
  int column_count;
  const char* columns[3];  // locations per column; "crit" and "hs" name extra boxes
  int given;
};

struct sheet_layout {
  diagram_block blocks[3];
  critical_table_layout critical_table;
};

struct location_pair {
  int from;  // the location whose tables are used
  int to;    // by this location
};

constexpr int design_location_count = 26;

struct design_row {
  int tech_flags;
  const char* name;  // lookup key
  int text;          // display name
  int design_class;
  location_record locations[design_location_count];
  int max_tonnage;
  int letter;
  const char* features;  // "conversion", "space" or ""
  location_pair table_alias;
  int table_alias_count;
  int spare[3];  // 1, 11, 1 on the centaur row, read by nothing
  const char* heat_scales;
  sheet_layout layout;
};

enum design_index {
  design_mech,
  design_quad,
  design_centaur,
  design_quad_tl,
  design_quad_tr,
  design_lam,
  design_vehicle,
  design_aerospace,
  design_aircraft,
};

extern const design_row design_table[design_count];

namespace design_code {
string2 check(string2& result, int& index, char** cursor, const char* separators);
// 1 when each of the two locations lists the other as adjacent.
int adjacent(const design_row& design, int a, int b);
}  // namespace design_code

// The class word of a design type ("mech", "vehicle", "aircraft").
const char* design_class_word(const design_row& design);
