// The texts of the component, mount, equipment, engine and system rows: every
// template expands for every count and place it can meet (a malformed one
// would end the program), and the expansions read as the readouts need them.

#include <cstring>

#include <gtest/gtest.h>

#include "tables/actuator_tables.h"
#include "tables/component_tables.h"
#include "tables/direction_table.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/location_table.h"
#include "tables/table_test_helpers.h"
#include "tables/text_templates.h"
#include "texts/multi_language_text.h"

namespace {

// Returns a copy of the expansion, so the result outlives the local buffer. A count of -1 asks for
// the label without a number, as in "Jump Jet" against "1 Jump Jet".
string2 plural(int text, int count) {
  char buffer[256];
  expand_plural(buffer, text_of(text), count);
  return string2(buffer);
}

// Gives the text that holds for one slot of one location, or an empty string where the template's
// condition is not met.
string2 in_slot(int text, int location, int slot) {
  char buffer[256];
  expand_conditions(buffer, text_of(text), location, slot);
  return string2(buffer);
}

// The count texts of every row expand for every count and print the count.
template <typename Row>
void expect_count_texts(const Row* rows, int count, int first_count_text) {
  for (int i = 0; i < count; ++i)
    for (int t = first_count_text; t < 7; ++t) {
      // For these counts only the expansion itself is tested and the result is dropped. The count
      // 3 below must also appear in front of the label.
      for (int n : {-1, 0, 1}) plural(rows[i].texts[t], n);
      EXPECT_EQ(strncmp(plural(rows[i].texts[t], 3).text, "3 ", 2), 0) << rows[i].code << " text " << t;
    }
}

TEST(ItemTexts, CountLabelsExpand) {
  expect_count_texts(armor_table.rows(), armor_count, 6);
  expect_count_texts(istruct_table.rows(), istruct_count, 6);
  expect_count_texts(muscles_table.rows(), muscles_count, 6);
  expect_count_texts(heatsinks_table.rows(), heatsinks_count, 6);
  expect_count_texts(equipment_table.rows(), equipment_count, 5);
  // A template without a plural form keeps its singular wording, while the jump jets and batteries
  // below change with the count.
  EXPECT_STREQ(plural(heatsinks_table[1].texts[6], 3).text, "3 Double Heat Sink");
  EXPECT_STREQ(plural(equipment_table[0].texts[5], 3).text, "3 Jump Jets");
  EXPECT_STREQ(plural(equipment_table[0].texts[5], 1).text, "1 Jump Jet");
  EXPECT_STREQ(plural(equipment_table[0].texts[5], -1).text, "Jump Jet");
  EXPECT_STREQ(plural(system_table[system_lfbattery].slot_label, 2).text, "2 LF Batteries");
  EXPECT_STREQ(plural(system_table[system_lfbattery].slot_label, 1).text, "1 LF Battery");
  // Slot labels need not print the count, but they must never expand to nothing.
  for (int s = 0; s < system_count; ++s)
    for (int n : {-1, 0, 1, 3}) EXPECT_STRNE(plural(system_table[s].slot_label, n).text, "") << system_table[s].code;
}

TEST(ItemTexts, SlotConditionsHoldWhereTheyShould) {
  // Tries every system and engine template in every location and in slots 1 to 12, including
  // places where the item would not be mounted, to show that each condition can be evaluated.
  for (int l = 0; l < location_count; ++l)
    for (int slot = 1; slot <= 12; ++slot) {
      for (int s = 0; s < system_count; ++s) in_slot(system_table[s].conditional_label, l, slot);
      for (int e = 0; e < engine_count; ++e) in_slot(engine_table[e].texts[6], l, slot);
    }
  // The following pairs take the same template to a place where it is silent and one where it
  // speaks: the hand label is empty in slot 4 of loc_la but shown in slot 4 of loc_lt.
  EXPECT_STREQ(in_slot(system_table[system_sensors].conditional_label, loc_h, 1).text, "");
  EXPECT_STREQ(in_slot(system_table[system_sensors].conditional_label, loc_ct, 1).text, "Sensor");
  EXPECT_STREQ(in_slot(system_table[system_hand].conditional_label, loc_la, 4).text, "");
  EXPECT_STREQ(in_slot(system_table[system_hand].conditional_label, loc_lt, 4).text, "Hand Actuator");
  const engine_row& xl = engine_table[index_of(engine_code::find, "xl")];
  EXPECT_STREQ(in_slot(xl.texts[6], loc_lt, 3).text, "XL Engine");
  // Here the slot decides within one location: in loc_lt slot 3 shows the engine and slot 2 does
  // not, and in loc_ct slot 5 does and slot 8 does not.
  EXPECT_STREQ(in_slot(xl.texts[6], loc_lt, 2).text, "");
  EXPECT_STREQ(in_slot(xl.texts[6], loc_ct, 5).text, "XL Engine");
  EXPECT_STREQ(in_slot(xl.texts[6], loc_ct, 8).text, "");
  EXPECT_STREQ(in_slot(xl.texts[6], loc_ra, 1).text, "XL Engine");
}

TEST(ItemTexts, NamedRowsHaveNames) {
  for (int i = 0; i < equipment_count; ++i) EXPECT_STRNE(text_of(equipment_table[i].texts[1]), "") << equipment_table[i].code;
  for (int i = 0; i < engine_count; ++i) {
    // All engines share this one template, so the name that tells them apart has to be in text 5.
    EXPECT_STREQ(text_of(engine_table[i].texts[0]), "#lEngine");
    EXPECT_STRNE(text_of(engine_table[i].texts[5]), "") << engine_table[i].code;
  }
  for (int i = 0; i < direction_count; ++i) {
    const direction_row& row = direction_table[i];
    // The comparison works both ways: a direction without arcs must have a name, and one with arcs
    // must not.
    EXPECT_EQ(text_of(row.texts[1])[0] != '\0', row.arc_count == 0) << row.code;  // only special mounts are named
  }
  for (int i = 0; i < system_count; ++i) EXPECT_STRNE(text_of(system_table[i].texts[1]), "") << system_table[i].code;
  EXPECT_STREQ(text_of(muscles_table[1].texts[5]), "startart");
}

}  // namespace
