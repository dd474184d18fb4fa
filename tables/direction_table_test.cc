/*
 * Tests the direction lookups, arcs and mount checks against the real table rows. Codes become
 * rows through a find call and brace lists become location lists, so a case reads as a code, its
 * locations and the expected numbers. The death tests tell two kinds of failure apart by exit
 * status: 255 for an internal error, 1 for an unknown direction code.
 */
#include "tables/direction_table.h"

#include <gtest/gtest.h>

#include "tables/location_table.h"
#include "tables/table_test_helpers.h"

namespace {

// Goes through direction_code::find, which ends the process on an unknown code, so a misspelt code
// here stops the whole run instead of failing one test.
const direction_row& mount(const char* code) { return direction_table[index_of(direction_code::find, code)]; }

memarr<int> locations(std::initializer_list<int> list) {
  memarr<int> result;
  for (int location : list) result.insert(-1) = location;
  return result;
}

TEST(DirectionArcs, ByLocation) {
  // The right arm adds the right arc to the front one, 1 + 2 = 3; the left arm gives 1 + 4 = 5.
  EXPECT_EQ(direction_code::arc(mount("front"), loc_ra), 3);
  EXPECT_EQ(direction_code::arc(mount("front"), loc_la), 5);
  EXPECT_EQ(direction_code::arc(mount("front"), loc_ct), 1);
  EXPECT_EQ(direction_code::arc(mount("front"), loc_t), 16);
  EXPECT_EQ(direction_code::arc(mount("c-front"), loc_ra), 3);
  for (int location = 0; location < location_count; ++location)
    EXPECT_EQ(direction_code::arc(mount("rear"), location), location == loc_t ? 16 : 8) << location;
  // Arcs are intersected: the arm's 3 and the torso's arcs share only bit 1. Naming one location
  // twice changes nothing.
  EXPECT_EQ(direction_code::arcs(mount("front"), locations({loc_ra, loc_rt})), 1);
  EXPECT_EQ(direction_code::arcs(mount("front"), locations({loc_ra, loc_ra})), 3);
}

TEST(DirectionArcsDeathTest, SpecialMountsAndEmptyListsAreInternalErrors) {
  EXPECT_EXIT(direction_code::arc(mount("ofp"), loc_rt), testing::ExitedWithCode(255), "^panic in .* in line [0-9]+\n$");
  EXPECT_EXIT(direction_code::arcs(mount("front"), locations({})), testing::ExitedWithCode(255),
              "^panic in .* in line [0-9]+\n$");
  // A rear mount in the turret and in the centre torso shares no arc.
  EXPECT_EXIT(direction_code::arcs(mount("rear"), locations({loc_t, loc_ct})), testing::ExitedWithCode(255),
              "^panic in .* in line [0-9]+\n$");
}

// Bit n of the mask is location n: ofp in the left torso gives 20 = 4 + 16, the left torso and the
// left arm. The %s in two messages is expected in the buffer unexpanded.
TEST(DirectionMount, RulesMasksAndMessages) {
  struct {
    const char* code;
    std::initializer_list<int> where;
    int result;
    int mask;
    int mount_location;
    const char* message;
  } cases[] = {
      {"front", {loc_la}, 0, -1, loc_any, ""},
      {"ofp", {loc_lt}, 0, 20, loc_la, ""},
      {"ofp", {loc_rt, loc_lt}, 0, 40, loc_ra, ""},
      {"ofp", {loc_ra}, 1, 0, loc_any, ";;m:weapons with direction \"ofp\" must be rt/lt mounted"},
      {"flip", {loc_ra}, 0, 48, loc_any, ""},
      {"flip", {loc_ct}, 1, 0, loc_any, ";;m:weapons with direction \"flip\" must be ra/la mounted (%s)"},
      {"torsoflip", {loc_any}, 0, 12, loc_any, ""},
      {"torsoflip", {}, 0, 12, loc_any, ""},
      {"torsoflip", {loc_lt}, 0, 12, loc_any, ""},
      {"torsoflip", {loc_any, loc_ct}, 1, 0, loc_any,
       ";;m:weapons with direction \"torsoflip\" must be side torse mounted (%s)"},
  };
  for (auto& c : cases) {
    char buffer[256] = "";
    // A value no case expects, so a check that leaves the mask unwritten fails, also where a
    // broken rule must set it to 0.
    int mask = 99;
    int mount_location = loc_any;
    EXPECT_EQ(direction_code::check_mount(mount(c.code), buffer, sizeof buffer, locations(c.where), mask,
                                          &mount_location),
              c.result)
        << c.code;
    EXPECT_EQ(mask, c.mask) << c.code;
    EXPECT_EQ(mount_location, c.mount_location) << c.code;
    EXPECT_STREQ(buffer, c.message) << c.code;
  }
}

TEST(DirectionMount, MessageStaysWithinTheBuffer) {
  // Room for 11 characters and the terminating zero, so the message has to be cut there. The call
  // also leaves mount_location at its null default.
  char buffer[12];
  int mask = 0;
  EXPECT_EQ(direction_code::check_mount(mount("ofp"), buffer, sizeof buffer, locations({loc_h}), mask), 1);
  EXPECT_STREQ(buffer, ";;m:weapons");
}

TEST(DirectionTable, Lookups) {
  string2 text("Front,rear");
  char* cursor = text.text;
  EXPECT_STREQ(direction_table[direction_code::find(&cursor, ",")].code, "front");
  EXPECT_STREQ(cursor, "rear");
  EXPECT_STREQ(direction_table[direction_code::find_base_quiet("*")].code, "rear");
  EXPECT_STREQ(direction_table[direction_code::find_base_quiet("ofp")].code, "torsoflip");
  EXPECT_STREQ(direction_table[direction_code::find_base("-")].code, "front");
  EXPECT_EQ(direction_code::find_base_quiet("sideways"), -1);
  string2 message;
  // Preset to something other than -1 to prove that check writes it.
  int index = 7;
  text = "sideways";
  cursor = text.text;
  direction_code::check(message, index, &cursor, nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_STREQ(message.text, "Unknown direction \"sideways\"\n");
  EXPECT_EQ(cursor, text.text);
}

TEST(DirectionTableDeathTest, UnknownCodes) {
  string2 text("sideways");
  char* cursor = text.text;
  EXPECT_EXIT(direction_code::find(&cursor, nullptr), testing::ExitedWithCode(1), "^Unknown direction \"sideways\"\n$");
  // A code that looks like a format must be printed unchanged.
  EXPECT_EXIT(direction_code::find_base("%d"), testing::ExitedWithCode(1), "^Unknown direction \"%d\"\n$");
}

// Every plain mount has an arc for every location; every special mount has
// a rule that names where it goes.
TEST(DirectionTable, PlainMountsFireFromEverywhere) {
  for (int i = 0; i < direction_count; ++i) {
    const direction_row& row = direction_table[i];
    SCOPED_TRACE(row.code);
    if (row.arc_count == 0) {
      EXPECT_NE(row.mount_rule, mount_anywhere);
      continue;
    }
    EXPECT_EQ(row.mount_rule, mount_anywhere);
    // Rows without arcs were skipped above, because arc panics when no arc applies.
    for (int location = 0; location < location_count; ++location) EXPECT_NE(direction_code::arc(row, location), 0);
  }
}

}  // namespace
