/*
 * Checks the name search against the real planet table: the row it returns, where it leaves the
 * cursor, and what it reports on a miss. A recording hook lets the failing call return, while the
 * death test runs without one.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

#include "lib/exact_stderr.h"
#include "lib/recording_error_hook.h"
#include "starmap/planet_table.h"

namespace {

std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(FindPlanet, FindsTheFirstRowOfANameWithoutRegardToCase) {
  std::map<std::string, int> first_row;
  // emplace leaves an existing key alone, so a duplicated name keeps its lowest index.
  for (int i = 0; i < planet_count; ++i) first_row.emplace(lowered(planet_table[i].name), i);
  // Every name, in capitals, finds the first row that has it; for the
  // duplicated names that is not the row the name was taken from.
  for (int i = 0; i < planet_count; ++i) {
    std::string text = planet_table[i].name;
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    text += ":rest";
    char* cursor = text.data();
    ASSERT_EQ(find_planet(&cursor, ":"), first_row[lowered(planet_table[i].name)]) << planet_table[i].name;
    // The separator itself is consumed too.
    EXPECT_STREQ(cursor, "rest");
  }
}

TEST(FindPlanet, AnUnknownNameIsReportedAndTheCursorPutBack) {
  recording_error_hook hook;
  char text[] = "Nowhere At All,Auremont";
  char* cursor = text;
  EXPECT_EQ(find_planet(&cursor, ","), -1);
  EXPECT_EQ(cursor, text);
  EXPECT_EQ(hook.messages(), "Unknown planet \"Nowhere At All\"\n");
  ASSERT_EQ(hook.reports.size(), 1u);
  EXPECT_EQ(hook.reports[0].level, 1);
}

// EXPECT_EXIT runs the call in a child process, so the exit leaves the other tests running.
TEST(FindPlanetDeathTest, AnUnknownNameEndsTheProgram) {
  EXPECT_EXIT(
      {
        char text[] = "Nowhere";
        char* cursor = text;
        find_planet(&cursor, nullptr);
      },
      testing::ExitedWithCode(1), exact_stderr("Unknown planet \"Nowhere\"\n"));
}

}  // namespace
