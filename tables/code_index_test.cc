#include "tables/code_index.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "tables/ammo_table.h"
#include "tables/weapon_table.h"

namespace {

// Keys held twice in different case, keys that are prefixes of others, an
// empty key and characters beyond ASCII, so that the order and the first
// of equal keys matter.
struct key_row {
  const char* code;
};

const key_row key_rows[] = {
    {"srm"}, {"SRM"}, {"srm6"}, {"c-srm"}, {"c-SRM"}, {""}, {"\xe4ger"}, {"ac"}, {"Ac"}, {"a"}, {"z"}, {"srm"},
};
constexpr int key_count = sizeof key_rows / sizeof key_rows[0];
const key_row* key_table_rows() { return key_rows; }
constexpr code_table keys(key_table_rows, key_count, &key_row::code, "key");

TEST(CodeIndexTest, AnswersAsTheScanOfTheTable) {
  const code_index index(keys);
  const char* codes[] = {"srm", "SRM", "Srm6", "c-srm", "C-Srm", "", "\xe4ger", "\xc4ger", "AC", "a", "Z",
                         "sr", "srm66", "b", "c-", "zz", "\xff"};
  for (const char* code : codes) EXPECT_EQ(index.index_of_code(code), keys.index_of_code(code)) << code;
  EXPECT_EQ(index.index_of_code("SRM"), 0);  // the first of the three equal keys
  EXPECT_EQ(index.index_of_code("ac"), 7);
  EXPECT_EQ(index.index_of_code("sr"), -1);
  EXPECT_EQ(index("c-srm"), 3);
}

// Every key of the large tables, in its own case, upper case and with one
// character more or less, finds the row the scan finds.
template <typename Row>
void expect_index_matches_scan(const code_table<Row>& table) {
  const code_index index(table);
  for (int i = 0; i < table.count(); ++i) {
    std::string key = table.key_of(i);
    std::string upper = key;
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    for (const std::string& code : {key, upper, key + "x", key.substr(0, key.empty() ? 0 : key.size() - 1)}) {
      EXPECT_EQ(index.index_of_code(code.c_str()), table.index_of_code(code.c_str())) << code;
    }
  }
}

TEST(CodeIndexTest, LargeTablesAnswerAsTheirScans) {
  expect_index_matches_scan(weapon_table);
  expect_index_matches_scan(ammo_table);
}

TEST(CodeIndexTest, CheckWithTheIndexReadsAndReportsAsWithout) {
  const code_index index(keys);
  const char* texts[] = {"c-SRM:2", "s\\rm6;x", "nope:1", "srm66", ""};
  for (const char* original : texts) {
    std::string with = original;
    std::string without = original;
    char* cursor_with = with.data();
    char* cursor_without = without.data();
    string2 result_with("stale");
    string2 result_without("stale");
    int index_with = -2;
    int index_without = -2;
    keys.check(result_with, index_with, &cursor_with, ":;", index);
    keys.check(result_without, index_without, &cursor_without, ":;");
    EXPECT_EQ(index_with, index_without) << original;
    EXPECT_STREQ(result_with.text, result_without.text) << original;
    EXPECT_EQ(cursor_with - with.data(), cursor_without - without.data()) << original;
  }
}

}  // namespace
