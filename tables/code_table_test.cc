#include "tables/code_table.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/recording_error_hook.h"

namespace {

// A mount-like table: bare and prefixed forms, mechlist codes that repeat or
// are empty, and a key held twice in different case so that table order
// decides.
struct mount_row {
  const char* code;
  const char* mechlist_code;
};

const mount_row mount_rows[] = {
    {.code = "front",   .mechlist_code = "-"},
    {.code = "rear",    .mechlist_code = "*"},
    {.code = "c-front", .mechlist_code = "-"},
    {.code = "c-rear",  .mechlist_code = "*"},
    {.code = "ofp",     .mechlist_code = ""},
    {.code = "c-turret", .mechlist_code = "t"},
    {.code = "x",       .mechlist_code = "x"},
    {.code = "Split",   .mechlist_code = ""},
    {.code = "split",   .mechlist_code = "s"},
    {.code = "i",       .mechlist_code = "ii"},
};
constexpr int mount_count = 10;
static_assert(sizeof(mount_rows) / sizeof(mount_rows[0]) == mount_count);

const mount_row* mount_table_rows() { return mount_rows; }

constexpr code_table mounts(mount_table_rows, mount_count, &mount_row::code, "direction",
                            &mount_row::mechlist_code);
constexpr code_table untyped(mount_table_rows, mount_count, &mount_row::code, "");

TEST(CodeTableTest, FindTakesFirstRowEqualWithoutCase) {
  struct lookup_case {
    const char* text;
    const char* separators;
    int index;
    const char* rest;
  } cases[] = {
      {"FRONT", nullptr, 0, ""},
      {"Front,rear", ",", 0, "rear"},  // one separator: consumed
      {"rear;x", ";,", 1, ";x"},       // several: left for the caller
      {"c-Front", nullptr, 2, ""},
      {"SPLIT", nullptr, 7, ""},  // "Split" comes before "split"
      {"I", nullptr, 9, ""},
      {"fr\\ont", nullptr, 0, ""},  // escaped letter is the letter
  };
  for (const lookup_case& c : cases) {
    char text[64];
    snprintf(text, sizeof text, "%s", c.text);
    char* cursor = text;
    EXPECT_EQ(mounts.find(&cursor, c.separators), c.index) << c.text;
    EXPECT_STREQ(cursor, c.rest) << c.text;
  }
}

TEST(CodeTableTest, CaseFoldingIsAsciiOnly) {
  EXPECT_TRUE(equal_ignoring_case("OFP", "ofp"));
  EXPECT_FALSE(equal_ignoring_case("\xc4", "\xe4"));  // Latin-1 A/a umlaut
  EXPECT_FALSE(equal_ignoring_case("ofp", "ofpx"));
  EXPECT_FALSE(equal_ignoring_case("@", "`"));  // differ by the case bit only
}

TEST(CodeTableTest, CheckLeavesCursorAndReturnsMessage) {
  char text[] = "sideways,front";
  char* cursor = text;
  string2 result("stale");
  int index = 7;
  string2 returned = mounts.check(result, index, &cursor, ",");
  EXPECT_EQ(index, -1);
  EXPECT_STREQ(result.text, "Unknown direction \"sideways\"\n");
  EXPECT_STREQ(returned.text, result.text);
  EXPECT_EQ(cursor, text);

  cursor = text + 9;
  mounts.check(result, index, &cursor, ",");
  EXPECT_EQ(index, 0);
  EXPECT_STREQ(result.text, "");
  EXPECT_EQ(cursor, text + 14);
}

TEST(CodeTableTest, MessagesNameTheTypeWordAndTheCodeLiterally) {
  struct message_case {
    const code_table<mount_row>* table;
    const char* code;
    const char* message;
  } cases[] = {
      {&mounts, "sideways", "Unknown direction \"sideways\"\n"},
      {&untyped, "sideways", "Unknown type \"sideways\"\n"},
      {&mounts, "%d%s%n", "Unknown direction \"%d%s%n\"\n"},
      {&mounts, "", "Unknown direction \"\"\n"},
  };
  for (const message_case& c : cases) {
    string2 result;
    int index;
    c.table->check_string(result, index, string2(c.code));
    EXPECT_EQ(index, -1);
    EXPECT_STREQ(result.text, c.message);
  }
}

TEST(CodeTableTest, OverlongCodeIsUnknownNotOverflow) {
  std::string code(5000, 'f');
  std::string text = code + ",rear";
  char* cursor = text.data();
  string2 result;
  int index;
  mounts.check(result, index, &cursor, ",");
  EXPECT_EQ(index, -1);
  EXPECT_EQ(std::string(result.text), "Unknown direction \"" + code + "\"\n");
  EXPECT_EQ(cursor, text.data());
}

// A code that ends in a lone backslash cannot be read: the lookup that
// answers with a message says so, and nothing goes to the error hook.
TEST(CodeTableTest, CheckRefusesACodeCutByALoneBackslashWithoutAReport) {
  recording_error_hook hook;
  char text[] = "rear\\";
  char* cursor = text;
  string2 result;
  int index = 0;
  mounts.check(result, index, &cursor, ":[");
  EXPECT_EQ(index, -1);
  EXPECT_STREQ(result.text, "any of :[ expected");
  EXPECT_EQ(cursor, text);
  EXPECT_EQ(hook.messages(), "");
}

TEST(CodeTableDeathTest, FindReportsUnknownCodeAndEnds) {
  char text[] = "sideways";
  char* cursor = text;
  EXPECT_EXIT(mounts.find(&cursor, nullptr), testing::ExitedWithCode(1),
              "^Unknown direction \"sideways\"\n$");
  EXPECT_EXIT(mounts.find_string(string2("%d")), testing::ExitedWithCode(1),
              "^Unknown direction \"%d\"\n$");
  EXPECT_EXIT(untyped.find_string(string2("q")), testing::ExitedWithCode(1), "^Unknown type \"q\"\n$");
}

TEST(CodeTableTest, FindStringTakesTheWholeTextWithoutEscapes) {
  EXPECT_EQ(mounts.find_string(string2("REAR")), 1);
  string2 result;
  int index;
  mounts.check_string(result, index, string2("front,"));
  EXPECT_EQ(index, -1);
  mounts.check_string(result, index, string2("fr\\ont"));
  EXPECT_EQ(index, -1);
}

TEST(CodeTableTest, ChangePrefixMovesBetweenTechForms) {
  struct prefix_case {
    const char* from;
    char letter;
    const char* to;
  } cases[] = {
      {"c-front", ' ', "front"},
      {"front", 'c', "c-front"},
      {"front", ' ', "front"},
      {"c-rear", 'c', "c-rear"},
      {"ofp", 'c', "ofp"},          // no counterpart: unchanged
      {"c-turret", ' ', "c-turret"},  // no bare form: unchanged
      {"x", 'c', "x"},              // one character: built from the whole key
      {"Split", 'c', "Split"},
  };
  for (const prefix_case& c : cases) {
    int index = mounts.find_string(string2(c.from));
    mounts.change_prefix(index, c.letter);
    EXPECT_STREQ(mounts.key_of(index), c.to) << c.from << " '" << c.letter << "'";
  }
  EXPECT_STREQ(strip_tech_prefix("c-erll"), "erll");
  EXPECT_STREQ(strip_tech_prefix("erll"), "erll");
  EXPECT_STREQ(strip_tech_prefix("c"), "c");
  EXPECT_STREQ(strip_tech_prefix(""), "");
}

TEST(CodeTableTest, FindBaseSearchesMechlistCodesAndPrefersBareRows) {
  struct base_case {
    const char* code;
    int index;
  } cases[] = {
      {"*", 1},         // rear, the first row with that mechlist code
      {"-", 0},
      {"t", 5},         // c-turret has no bare form and stays
      {"S", 7},         // "split", then the first row keyed so: "Split"
      {"", -1},         // rows with empty mechlist codes never match
      {"front", -1},    // keys are not mechlist codes
      {"i", -1},
  };
  for (const base_case& c : cases) {
    EXPECT_EQ(mounts.find_base_quiet(string2(c.code)), c.index) << '"' << c.code << '"';
  }
  EXPECT_EQ(mounts.find_base(string2("ii")), 9);
  EXPECT_EQ(untyped.find_base_quiet(string2("*")), -1);  // table without mechlist codes
}

TEST(CodeTableDeathTest, FindBaseReportsUnknownAndEmptyCodes) {
  EXPECT_EXIT(mounts.find_base(string2("sideways")), testing::ExitedWithCode(1),
              "^Unknown direction \"sideways\"\n$");
  EXPECT_EXIT(mounts.find_base(string2("")), testing::ExitedWithCode(1), "^Unknown direction \"\"\n$");
}

}  // namespace
