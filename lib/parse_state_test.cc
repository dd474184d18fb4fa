/*
 * Checks how reports on resource files are worded and where they go: errors gather in
 * parse_error_text and flag the parse, warnings reach standard error at once. That state is
 * global, so the report tests run in a fixture that clears it around each of them. Comparing
 * positions touches none of it and needs no fixture.
 */
#include "lib/parse_state.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The end of the stretch stays 0: reports read only its start and the file name.
parse_position at(const char* file, int line, int column) {
  parse_position where;
  where.first_line = line;
  where.first_column = column;
  where.file_name = file;
  return where;
}

// Clearing the flag also restarts the error count, as count_parse_error sets that to 0 on the
// first error it meets with the flag down.
class ParseMessages : public testing::Test {
 protected:
  void SetUp() override {
    parse_error_flag = 0;
    parse_error_text = "";
  }
  void TearDown() override { SetUp(); }
};

TEST_F(ParseMessages, ErrorsAreCollectedInOrderAndFlagTheParse) {
  testing::internal::CaptureStderr();
  report_parse_message(at("field.land", 12, 5), "reference to undefined map #3", true);
  // Column 0 stands for no column, so the position reads "field.land:14" without the dot.
  report_parse_message(at("field.land", 14, 0), "relative position to other map needed.", true);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(parse_error_flag, 1);
  EXPECT_STREQ(parse_error_text.text,
               "field.land:12.5 reference to undefined map #3\n"
               "field.land:14 relative position to other map needed.\n");
}

TEST_F(ParseMessages, WarningsGoToStandardErrorAndLeaveTheParseAlone) {
  struct {
    parse_position where;
    const char* expected;
  } cases[] = {
      {at("field.map", 3, 1), "field.map:3.1 warning: second field content\n"},
      {at("field.map", 7, 0), "field.map:7 warning: second field content\n"},
      // standard input has no file name
      {at("", 2, 4), ":2.4 warning: second field content\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    report_parse_message(c.where, "second field content", false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
  }
  EXPECT_EQ(parse_error_flag, 0);
  EXPECT_STREQ(parse_error_text.text, "");
}

// A report is as long as its parts: nothing is cut off or refused.
TEST_F(ParseMessages, LongFileNamesAndMessagesAreReportedWhole) {
  // Together 5500 characters, well past the size of a usual fixed line buffer.
  std::string file(3000, 'f');
  std::string message(2500, 'm');
  report_parse_message(at(file.c_str(), 1, 2), message.c_str(), true);
  EXPECT_EQ(std::string(parse_error_text.text), file + ":1.2 " + message + "\n");
}

TEST(ParsePosition, SameWhenEveryFieldAndTheFileAgree) {
  parse_position a = at("a.map", 3, 4);
  // Gives the end of the stretch values of its own, so that each copy below differs from a in
  // exactly one field.
  a.last_line = 3;
  a.last_column = 9;
  parse_position b = a;
  EXPECT_TRUE(a == b);
  parse_position other_file = a;
  other_file.file_name = "b.map";
  parse_position other_end = a;
  other_end.last_column = 8;
  parse_position other_start = a;
  other_start.first_column = 5;
  EXPECT_FALSE(a == other_file);
  EXPECT_FALSE(a == other_end);
  EXPECT_FALSE(a == other_start);
}

}  // namespace
