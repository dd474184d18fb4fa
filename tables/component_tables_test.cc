/*
 * Checks the cockpit hit rules against the real tables, first with chosen cases and then over
 * every row and hit value, and checks how codes, prefixes and unknown input resolve. Rows are
 * found by code, so the chosen cases do not depend on row order, but they do depend on the order
 * of pairs within a cockpit.
 */
#include "tables/component_tables.h"

#include <gtest/gtest.h>

#include "tables/actuator_tables.h"
#include "tables/location_table.h"

namespace {

// An unknown code leaves -1 in index, so a misspelt one is reported here by name.
int cockpit_index(const char* code) {
  string2 message;
  int index = -1;
  string2 text(code);
  char* cursor = text.text;
  cockpit_code::check(message, index, &cursor, nullptr);
  EXPECT_GE(index, 0) << code;
  return index;
}

// Hit bits of a cockpit by the indexes of its hit pairs.
int pairs(std::initializer_list<int> hit) {
  // For example, pairs({0, 1}) gives 3 and pairs({2, 3, 4}) gives 28.
  int bits = 0;
  for (int pair : hit) bits |= 1 << pair;
  return bits;
}

TEST(CockpitFire, HitsOnTheCockpitsSystems) {
  const cockpit_row& standard = cockpit_table[cockpit_index("standard")];
  struct {
    int hits;
    int result;
    std::initializer_list<int> modifiers;
    std::initializer_list<const char*> lines;
  } cases[] = {
      {0, 1, {}, {}},
      {pairs({0}), 1, {2}, {" +2  damaged Sensor (Head)"}},
      {pairs({1}), 1, {2}, {" +2  damaged Sensor (Head)"}},
      {pairs({0, 1}), 0, {2}, {" +2  damaged Sensor (Head)", "mech has no working \"Sensor\"."}},
      {pairs({2, 3, 4}), 1, {}, {}},  // life support and cockpit slots add nothing to fire
  };
  for (auto& c : cases) {
    memarr<int> modifiers;
    memarr<string2> lines;
    EXPECT_EQ(cockpit_code::fire_modifiers(standard, c.hits, modifiers, lines), c.result) << c.hits;
    // Asserted before the loop, which reads modifiers by position and would run past the end of a
    // shorter list.
    ASSERT_EQ(modifiers.count, static_cast<int>(c.modifiers.size())) << c.hits;
    int i = 0;
    for (int value : c.modifiers) EXPECT_EQ(modifiers[i++], value);
    ASSERT_EQ(lines.count, static_cast<int>(c.lines.size())) << c.hits;
    i = 0;
    for (const char* line : c.lines) EXPECT_STREQ(lines[i++].text, line);
  }
}

TEST(CockpitFire, LifeSupportMark) {
  const cockpit_row& standard = cockpit_table[cockpit_index("standard")];
  EXPECT_EQ(cockpit_code::marked_system_hit(standard, pairs({2})), 1);
  EXPECT_EQ(cockpit_code::marked_system_hit(standard, pairs({4})), 1);
  EXPECT_EQ(cockpit_code::marked_system_hit(standard, pairs({0, 1, 3})), 0);
  const cockpit_row& torso = cockpit_table[cockpit_index("torso")];
  EXPECT_EQ(cockpit_code::marked_system_hit(torso, pairs({3})), 1);
  const cockpit_row& bare = cockpit_table[cockpit_index("nolifesupport")];
  EXPECT_EQ(cockpit_code::marked_system_hit(bare, 0x7), 0);
}

// A cockpit lives through the hits on its sensors only while one sensor is
// left, for every cockpit and every combination of hits.
TEST(CockpitFire, EveryCockpitAndHitCombination) {
  for (int c = 0; c < cockpit_count; ++c) {
    const cockpit_row& row = cockpit_table[c];
    // Runs through each subset of the row's pairs: 8 values for three pairs, 32 for five and 64
    // for six.
    for (int hits = 0; hits < (1 << row.slot_system_count); ++hits) {
      memarr<int> modifiers;
      memarr<string2> lines;
      bool sensor_left = false, sensor_hit = false;
      for (int i = 0; i < row.slot_system_count; ++i)
        if (row.slot_systems[i].system == system_sensors) ((hits >> i) & 1 ? sensor_hit : sensor_left) = true;
      EXPECT_EQ(cockpit_code::fire_modifiers(row, hits, modifiers, lines), sensor_left || !sensor_hit ? 1 : 0)
          << row.code << " " << hits;
      // Two sensor hits still give one modifier, and no other system in these cockpits may add
      // one.
      EXPECT_EQ(modifiers.count, sensor_hit ? 1 : 0) << row.code << " " << hits;
    }
  }
}

TEST(ComponentTables, Lookups) {
  EXPECT_STREQ(muscles_table[muscles_code::find_base_quiet("tsm")].code, "tsm");
  // c-standard carries "-" as well, but the plain row has to win.
  EXPECT_STREQ(muscles_table[muscles_code::find_base_quiet("-")].code, "standard");
  EXPECT_EQ(muscles_code::find_base_quiet("xyz"), -1);
  EXPECT_STREQ(cockpit_table[cockpit_code::find_base_quiet("torpit")].code, "torso");

  string2 text("ferro-fibrous");
  char* cursor = text.text;
  int index = armor_code::find(&cursor, nullptr);
  armor_code::change_prefix(index, 'c');
  EXPECT_STREQ(armor_table[index].code, "c-ferro-fibrous");
  // A space asks for the form without a prefix and so undoes the change above.
  armor_code::change_prefix(index, ' ');
  EXPECT_STREQ(armor_table[index].code, "ferro-fibrous");

  string2 message;
  text = "Double";
  cursor = text.text;
  // index still holds the armour row from above, so the -1 expected next proves that a failed
  // check overwrites it.
  istruct_code::check(message, index, &cursor, nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_STREQ(message.text, "Unknown internal structure \"Double\"\n");
  // The capital must not matter, as the code in the table is x2.
  text = "X2";
  cursor = text.text;
  heatsinks_code::check(message, index, &cursor, nullptr);
  EXPECT_STREQ(heatsinks_table[index].code, "x2");
}

TEST(ComponentTablesDeathTest, UnknownArmour) {
  string2 text("ferro");
  char* cursor = text.text;
  // find ends the process with status 1 instead of returning, and it does not accept the beginning
  // of a longer code such as ferro-fibrous.
  EXPECT_EXIT(armor_code::find(&cursor, nullptr), testing::ExitedWithCode(1), "^Unknown armor \"ferro\"\n$");
}

// The heat scale a cockpit adds depends on where it sits; moving a cockpit
// that may move marks the design as not official.
TEST(ComponentTables, CockpitPlacesAndTheirHeatScales) {
  const cockpit_row& torso = cockpit_table[cockpit_index("torso")];
  EXPECT_STREQ(torso.heat_scales[1], "torsocockpit");
  const cockpit_row& standard = cockpit_table[cockpit_index("standard")];
  EXPECT_STREQ(standard.heat_scales[0], "torsocockpit");
  EXPECT_EQ(standard.relocated_tech, tech_not_official);
  for (int c = 0; c < cockpit_count; ++c) {
    const cockpit_row& row = cockpit_table[c];
    // Passes when both sides are true or both are false, so flags on a cockpit that cannot move
    // fail just like missing flags on one that can.
    EXPECT_EQ(row.relocations[0] != '\0', row.relocated_tech != 0) << row.code;
    EXPECT_EQ(row.relocations[0] != '\0', row.home == loc_h) << row.code;
  }
}

}  // namespace
