// Every code the block design writer prints reads back as the same code:
// the scanner gives it the token of its table (the weapon and group tables
// in their contexts; for armour, muscles and cockpits, the internal
// structure that shares the code) and a row written the same way, and none
// of the design block keywords hides a code.

#include <gtest/gtest.h>

#include <strings.h>

#include <string>

#include "grammar.h"
#include "resource/word_lookup.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/direction_table.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/group_table.h"
#include "tables/location_table.h"
#include "tables/movement_table.h"
#include "tables/row_parts.h"
#include "tables/rule_table.h"
#include "tables/weapon_table.h"

namespace {

struct printed_table {
  const char* name;
  int token;
  int context;
  int count;
  const char* (*code)(int row);
  bool prefixed;  // printed through the code printers
  int first_printed;  // row 0 of a structural table is the default, never printed
  int shares_with = 0;  // the token of an earlier table that holds some of its codes
};

const printed_table printed_tables[] = {
  {.name = "armor",     .token = TAB_ARMOR,     .context = 0, .count = armor_count,
   .code = [](int r) { return armor_table[r].code; }, .prefixed = true, .first_printed = 1, .shares_with = TAB_ISTRUCT},
  {.name = "istruct",   .token = TAB_ISTRUCT,   .context = 0, .count = istruct_count,
   .code = [](int r) { return istruct_table[r].code; }, .prefixed = true, .first_printed = 1},
  {.name = "muscles",   .token = TAB_MUSCLES,   .context = 0, .count = muscles_count,
   .code = [](int r) { return muscles_table[r].code; }, .prefixed = true, .first_printed = 1, .shares_with = TAB_ISTRUCT},
  {.name = "heatsinks", .token = TAB_HEATSINK,  .context = 0, .count = heatsinks_count,
   .code = [](int r) { return heatsinks_table[r].code; }, .prefixed = true, .first_printed = 1},
  {.name = "cockpit",   .token = TAB_COCKPIT,   .context = 0, .count = cockpit_count,
   .code = [](int r) { return cockpit_table[r].code; }, .prefixed = true, .first_printed = 1, .shares_with = TAB_ISTRUCT},
  {.name = "engine",    .token = TAB_ENGINE,    .context = 0, .count = engine_count,
   .code = [](int r) { return engine_table[r].code; }, .prefixed = true, .first_printed = 1},
  {.name = "weapon",    .token = TAB_WEAPON,    .context = TAB_WEAPON, .count = weapon_count,
   .code = [](int r) { return weapon_table.key_of(r); }, .prefixed = true, .first_printed = 0},
  {.name = "ammo",      .token = TAB_AMMO,      .context = 0, .count = ammo_count,
   .code = [](int r) { return ammo_table.key_of(r); }, .prefixed = true, .first_printed = 0},
  {.name = "equipment", .token = TAB_EQUIPMENT, .context = 0, .count = equipment_count,
   .code = [](int r) { return equipment_table[r].code; }, .prefixed = true, .first_printed = 0},
  {.name = "direction", .token = TAB_DIR,       .context = 0, .count = direction_count,
   .code = [](int r) { return direction_table[r].code; }, .prefixed = false, .first_printed = 1},
  {.name = "location",  .token = TAB_LOC,       .context = 0, .count = location_count,
   .code = [](int r) { return location_table[r].code; }, .prefixed = false, .first_printed = 0},
  {.name = "group",     .token = TAB_GROUP,     .context = TAB_GROUP, .count = group_count,
   .code = [](int r) { return group_table[r].code; }, .prefixed = false, .first_printed = 0},
  {.name = "rule",      .token = TAB_RULE,      .context = 0, .count = rule_count,
   .code = [](int r) { return rule_table[r].key; }, .prefixed = false, .first_printed = 0},
  {.name = "design",    .token = TAB_DESIGN,    .context = 0, .count = design_count,
   .code = [](int r) { return design_table[r].name; }, .prefixed = false, .first_printed = 1},
};

TEST(design_words, every_printed_code_reads_back_as_the_same_code) {
  const code_printer printers[] = {keep_tech_prefix, strip_tech_prefix};
  for (const printed_table& table : printed_tables) {
    for (int row = table.first_printed; row < table.count; ++row) {
      for (code_printer printer : printers) {
        if (!table.prefixed && printer != keep_tech_prefix) continue;
        std::string printed = table.prefixed ? printer(table.code(row)) : table.code(row);
        int index = -1;
        int token = look_up_word(printed.c_str(), table.context, index);
        // The grammar takes a shared code as the row of its own table.
        if (token == table.shares_with && token != 0) {
          token = table.token;
          index = table_row(printed.c_str(), table.token);
          ASSERT_GE(index, 0) << table.name << " " << printed;
        }
        ASSERT_EQ(token, table.token) << table.name << " " << printed;
        std::string back = table.prefixed ? printer(table.code(index)) : table.code(index);
        EXPECT_EQ(strcasecmp(back.c_str(), printed.c_str()), 0) << table.name << " " << printed;
      }
    }
  }
}

// Movement names and the vertical start are read as plain words.
TEST(design_words, movement_names_and_vtol_are_plain_words) {
  for (int row = 0; row < movement_count; ++row) {
    int index = 0;
    EXPECT_EQ(look_up_word(movement_table[row].name, 0, index), STRING) << movement_table[row].name;
  }
  int index = 0;
  EXPECT_EQ(look_up_word("vtol", 0, index), STRING);
}

// The words the design blocks made keywords name no code the scanner
// looks up, so none of them is lost to its table.
TEST(design_words, block_keywords_hide_no_code) {
  for (const char* word : {"gyroscope", "turret", "leg", "movement", "start", "dynamic", "used"}) {
    for (int context : {0, int(TAB_WEAPON), int(TAB_GROUP)}) {
      int index = 0;
      EXPECT_EQ(look_up_word(word, context, index), STRING) << word;
    }
  }
}

}  // namespace

// A word's answer depends on the context it is asked in, whatever was
// asked before: each weapon and group code is looked up outside its context
// and then in it, and the other way round.
TEST(design_words, answers_follow_the_context_whatever_came_before) {
  struct contextual {
    const char* name;
    int context;
    int count;
    const char* (*code)(int row);
  };
  const contextual tables[] = {
    {.name = "weapon", .context = TAB_WEAPON, .count = weapon_count,
     .code = [](int r) { return weapon_table.key_of(r); }},
    {.name = "group", .context = TAB_GROUP, .count = group_count,
     .code = [](int r) { return group_table[r].code; }},
  };
  int changed = 0;
  for (const contextual& table : tables) {
    for (int row = 0; row < table.count; ++row) {
      const char* word = table.code(row);
      int inside = -1, outside = -1, again = -1;
      int token_outside = look_up_word(word, 0, outside);
      EXPECT_EQ(look_up_word(word, table.context, inside), table.context) << table.name << " " << word;
      EXPECT_EQ(inside, table_row(word, table.context)) << table.name << " " << word;
      EXPECT_EQ(look_up_word(word, 0, again), token_outside) << table.name << " " << word;
      EXPECT_EQ(again, outside) << table.name << " " << word;
      if (token_outside != table.context) ++changed;
    }
  }
  // Else the context would not matter for any code, and the test would show nothing.
  EXPECT_GT(changed, 0);
}
