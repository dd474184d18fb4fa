/*
 * Checks the statement reader from typed text to stored fields, and the messages with which bad
 * statements end the program. expect_statement reads one text into a fresh statement and compares
 * date, owners, colours and planets. Codes and group colours come from the first two rows of
 * group_table instead of being written out here.
 */
#include "starmap/poster_statement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/exact_stderr.h"
#include "tables/group_table.h"

namespace {

// Two groups of the table stand in for whatever the table holds.
const std::string first_code = group_table[0].code;
const std::string second_code = group_table[1].code;

struct colour {
  double red, green, blue;
};

// colours needs an element for each of owners: the loop reads both with the same index, and the
// size of colours is not checked.
void expect_statement(const std::string& text, int year, int month, int day, const std::vector<int>& owners,
                      const std::vector<colour>& colours, const char* planets) {
  SCOPED_TRACE(text);
  poster_statement s;
  read_poster_statement(text.c_str(), s);
  EXPECT_EQ(s.year, year);
  EXPECT_EQ(s.month, month);
  EXPECT_EQ(s.day, day);
  // These are ASSERTs because the loop below indexes by the count: a mismatch has to leave the
  // function before an element is read past the end.
  ASSERT_EQ(s.owners.count, static_cast<int>(owners.size()));
  ASSERT_EQ(s.red.count, s.owners.count);
  ASSERT_EQ(s.green.count, s.owners.count);
  ASSERT_EQ(s.blue.count, s.owners.count);
  for (int k = 0; k < s.owners.count; ++k) {
    EXPECT_EQ(s.owners[k], owners[k]);
    EXPECT_DOUBLE_EQ(s.red[k], colours[k].red);
    EXPECT_DOUBLE_EQ(s.green[k], colours[k].green);
    EXPECT_DOUBLE_EQ(s.blue[k], colours[k].blue);
  }
  EXPECT_STREQ(s.planets.text, planets);
}

// What an owner typed without brackets should get: the colour of its group row.
const colour own_colour_0{group_table[0].red, group_table[0].green, group_table[0].blue};
const colour own_colour_1{group_table[1].red, group_table[1].green, group_table[1].blue};

// The step of 3000 ends at 99: "99" becomes 3099 while "100" stays 100. In "3030x:whatever"
// reading stops at the x, so the colon is not reached and no owner is looked up.
TEST(PosterStatement, ReadsDates) {
  expect_statement("3025", 3025, 0, 0, {}, {}, "");
  expect_statement("25", 3025, 0, 0, {}, {}, "");
  expect_statement("99", 3099, 0, 0, {}, {}, "");
  expect_statement("100", 100, 0, 0, {}, {}, "");
  expect_statement("3025,11", 3025, 11, 0, {}, {}, "");
  expect_statement("3030,5,17", 3030, 5, 17, {}, {}, "");
  expect_statement("3030x:whatever", 3030, 0, 0, {}, {}, "");  // the rest is ignored
}

TEST(PosterStatement, ReadsOwnersWithTheirColours) {
  expect_statement("3025:", 3025, 0, 0, {}, {}, "");
  expect_statement("3025:" + first_code, 3025, 0, 0, {0}, {own_colour_0}, "");
  // Codes are looked up without regard to case.
  std::string upper = second_code;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  expect_statement("3040,2:" + upper + "," + first_code, 3040, 2, 0, {1, 0}, {own_colour_1, own_colour_0}, "");
  // A single value is a gray: 50 percent goes to all three channels as 0.5.
  expect_statement("3025:" + first_code + "[50]", 3025, 0, 0, {0}, {{0.5, 0.5, 0.5}}, "");
  // Values above 100 are kept as they are.
  expect_statement("3025:" + first_code + "[200,0,10]", 3025, 0, 0, {0}, {{2.0, 0.0, 0.1}}, "");
  // The comma at the end asks for another owner but finds the text used up, which is accepted.
  expect_statement("3025:" + first_code + "[0,100,0]," + second_code + ",", 3025, 0, 0, {0, 1},
                   {{0, 1, 0}, own_colour_1}, "");
}

TEST(PosterStatement, ReadsPlanetsAfterAColourOrAnEmptyOwnerList) {
  // The second colon ends the still empty owner list, and what follows it is kept as the planet
  // text.
  expect_statement("3025::Auremont,quesse", 3025, 0, 0, {}, {}, "Auremont,quesse");
  expect_statement("3025:" + first_code + "[0,0,100]:Auremont", 3025, 0, 0, {0}, {{0, 0, 1}}, "Auremont");
  expect_statement("3025:" + first_code + "[10]," + second_code + "[20]:", 3025, 0, 0, {0, 1},
                   {{0.1, 0.1, 0.1}, {0.2, 0.2, 0.2}}, "");
}

TEST(PosterStatementDeathTest, BadStatementsEndTheProgram) {
  struct {
    std::string text, message;
  } cases[] = {
      {"x3025", "digit expected (x3025)\n"},
      {"--landscape", "digit expected (--landscape)\n"},
      {"3025,", "digit expected ()\n"},
      {"3025,5,x", "digit expected (x)\n"},
      {"3025:nosuchgroup", "Unknown group \"nosuchgroup\"\n"},
      // A code runs up to a comma or a bracket: a ':' does not end it.
      {"3025:" + first_code + ":Auremont", "Unknown group \"" + first_code + ":Auremont\"\n"},
      {"3025:" + first_code + "[x]", "digit expected (x])\n"},
      {"3025:" + first_code + "[10,20", "digit expected ()\n"},
      // A missing ']' is reported, never read over.
      {"3025:" + first_code + "[50", "']' expected (instead of )\n"},
      {"3025:" + first_code + "[50:Auremont", "']' expected (instead of Auremont)\n"},
      {"3025:" + first_code + "[1,2,3:Auremont", "']' expected (instead of Auremont)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // EXPECT_EXIT runs the reader in a child process, so its exit does not end the tests. The
    // messages about digits quote the text from where reading stopped: a colour typed as "[x]" is
    // reported with "x]".
    EXPECT_EXIT(
        {
          poster_statement s;
          read_poster_statement(c.text.c_str(), s);
        },
        testing::ExitedWithCode(1), exact_stderr(c.message));
  }
}

}  // namespace
