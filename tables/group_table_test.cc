/*
 * Checks the group table row by row for the properties the date and ancestor rules rely on, then
 * the rules themselves with chosen dates, chains and levels. Small helpers turn codes into rows
 * and indexes back into codes, so expectations read as codes. Where the table has no row of the
 * wanted shape, a test changes the members or parent of a copy; the rules read those fields from
 * the copy but find the row's index by its code. Failures that end the process run as death tests,
 * with exit code 255 for a panic and 1 for an unknown code.
 */
#include "tables/group_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "lib/exact_stderr.h"

namespace {

// This is the lookup the rules use too, so a code in a test is matched just as they match it.
int index_of_code(const char* code) { return groups_code::find_string(string2(code)); }

const group_row& row_of(const char* code) { return group_table[index_of_code(code)]; }

// "-" stands for a negative index; it cannot be mistaken for a group, as codes consist of the
// letters a to z.
const char* code_at(int index) { return index < 0 ? "-" : group_table[index].code; }

// Splits the list without the code under test, so a mistake in the rules' own splitting cannot
// hide itself.
std::vector<std::string> members_of(const group_row& row) {
  std::vector<std::string> members;
  std::string text = row.members;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    // Without a further comma, comma is npos and the length runs past the end, which substr cuts
    // to the rest of the text: "sol,smu" gives "sol" from 0 and "smu" from 4.
    members.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return members;
    start = comma + 1;
  }
}

// The groups that own planets on the star map.
const char* const star_map_owners[] = {
    "sol", "mer", "smu", "tar", "hal", "ost", "com", "frr", "vsp", "vsr", "bel", "kal",
    "ard", "ind", "ter", "aur", "cal", "mrx", "obe", "tes", "ily", "gwh", "lan", "cor",
    "van", "sab", "nyx", "brw", "hol", "kes", "ash", "brm", "cin", "dun", "ebr",
};

// The rules index the table with what the lookups return and follow members, parents and
// successors without further checks, so a new row has to pass here before they can be relied on
// for it.
TEST(GroupTableTest, EveryRowHasTheShapeTheRulesNeed) {
  std::set<std::string> codes;
  int level_counts[3] = {0, 0, 0};
  int ended = 0;
  for (int i = 0; i < group_count; ++i) {
    const group_row& row = group_table[i];
    SCOPED_TRACE(row.code);
    std::string code = row.code;
    // insert reports false in second when an earlier row already has the code.
    EXPECT_TRUE(codes.insert(code).second);
    for (char c : code) EXPECT_TRUE(c >= 'a' && c <= 'z');
    // The code must lead back to this very row, since index_of identifies rows that way.
    EXPECT_EQ(index_of_code(row.code), i);
    EXPECT_STRNE(row.name, "");
    EXPECT_GE(row.category, 0);
    EXPECT_LE(row.category, 10);
    // These two end the test at once on failure, because the level is the subscript into
    // level_counts just below.
    ASSERT_GE(row.level, 0);
    ASSERT_LE(row.level, 2);
    ++level_counts[row.level];

    // Members: the row itself among at most three resolvable codes, each of
    // which lists the row back (one chain of incarnations).
    std::vector<std::string> members = members_of(row);
    EXPECT_LE(members.size(), 3u);
    EXPECT_NE(std::find(members.begin(), members.end(), code), members.end());
    for (const std::string& member : members) {
      string2 message;
      int index;
      char text[16];
      // The lookup moves a cursor through writable text, so the code is copied into a buffer
      // first.
      snprintf(text, sizeof text, "%s", member.c_str());
      char* cursor = text;
      groups_code::check(message, index, &cursor, nullptr);
      // The index subscripts the table next, so a failure must not go on.
      ASSERT_GE(index, 0) << member;
      std::vector<std::string> back = members_of(group_table[index]);
      // Membership has to be mutual: if "sol" lists "smu", then "smu" must list "sol". Otherwise
      // the walk back in first_group would depend on the row it started from.
      EXPECT_NE(std::find(back.begin(), back.end(), code), back.end()) << member;
    }

    // Parents one level up; the roots have none.
    if (row.level == 0) {
      EXPECT_STREQ(row.parent, "");
    } else {
      EXPECT_EQ(row_of(row.parent).level, row.level - 1);
    }

    if (row.ended_year != 0) {
      ++ended;
      // Strictly later, so that there is at least one date on which the group itself answers
      // before its successor takes over.
      EXPECT_GT(row.ended_year * 10000 + row.ended_month * 100 + row.ended_day,
                row.founded_year * 10000 + row.founded_month * 100 + row.founded_day);
      EXPECT_GE(index_of_code(row.successor), 0);
    } else {
      EXPECT_STREQ(row.successor, "");
    }

    // The rules answer for every row from its founding on.
    EXPECT_TRUE(groups_code::has_group_at_date(row, row.founded_year, row.founded_month, row.founded_day));
    // The founding day itself counts, because the rules compare with on or before.
    EXPECT_GE(groups_code::group_at_date(row, row.founded_year, row.founded_month, row.founded_day), 0);
    EXPECT_GE(groups_code::group_at_date(row, 3100, 0, 0), 0);
    int first = groups_code::first_group(row);
    // The walk back must have stopped at a row that has no earlier member in its own list.
    EXPECT_EQ(groups_code::previous_group(group_table[first]), -1);
    EXPECT_GE(groups_code::ancestor_at_level(row, 0), 0);
  }
  // These totals pin the size of each level, 59 rows together; adding or ending a group means
  // changing them.
  EXPECT_EQ(level_counts[0], 3);
  EXPECT_EQ(level_counts[1], 52);
  EXPECT_EQ(level_counts[2], 4);
  EXPECT_EQ(ended, 1);
}

// Relative luminance of an sRGB colour.
double luminance(const group_row& row) {
  // The standard sRGB decoding: linear near black, a power curve above, so that the weights below
  // apply to linear light.
  auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(row.red) + 0.7152 * linear(row.green) + 0.0722 * linear(row.blue);
}

TEST(GroupTableTest, ColoursAreLegibleOnWhiteAndTellGroupsApart) {
  for (const group_row& a : group_table) {
    SCOPED_TRACE(a.code);
    for (double channel : {a.red, a.green, a.blue}) {
      EXPECT_GE(channel, 0.0);
      EXPECT_LE(channel, 1.0);
    }
    // Contrast of at least 3:1 against white paper.
    EXPECT_GE(1.05 / (luminance(a) + 0.05), 3.0);
    for (const group_row& b : group_table) {
      if (&a == &b) continue;
      // Straight-line distance in RGB: a difference of 0.12 in each channel gives about 0.208 and
      // passes, 0.1 in each gives about 0.173 and fails.
      double distance = std::hypot(a.red - b.red, a.green - b.green, a.blue - b.blue);
      EXPECT_GE(distance, 0.2) << b.code;
    }
  }
}

TEST(GroupTableTest, StarMapOwnersExistDuringTheMappedYears) {
  std::set<std::string> owners;
  for (const char* code : star_map_owners) {
    owners.insert(code);
    const group_row& row = row_of(code);
    // Roots do not own planets on the map, so an owner is at least a realm.
    EXPECT_GE(row.level, 1) << code;
    EXPECT_LE(row.founded_year, 3055) << code;
    // Together with the line above, this asks that the group's lifetime overlaps the years 3025 to
    // 3055; it need not cover them.
    EXPECT_TRUE(row.ended_year == 0 || row.ended_year >= 3025) << code;
  }
  // The set drops repeated codes, so a duplicate in the list would show up as a smaller count.
  EXPECT_EQ(owners.size(), 35u);
  EXPECT_EQ(owners.count("com"), 1u);
}

TEST(GroupRulesTest, GroupAtDatePicksTheIncarnation) {
  struct date_case {
    const char* code;
    int year, month, day;
    const char* group;
  } cases[] = {
      {"sol", 3039, 8, 19, "sol"},  // the union is founded 3039-08-20
      {"sol", 3039, 8, 20, "smu"},
      {"mer", 3050, 0, 0, "smu"},
      {"smu", 3030, 0, 0, "sol"},  // latest member by then; sol after mer
      {"ost", 3057, 3, 11, "ost"},
      {"ost", 3057, 3, 12, "ofr"},
      {"bel", 3034, 5, 31, "bel"},
      {"bel", 3034, 6, 0, "tar"},  // ended: its successor takes over
      {"bel", 3060, 0, 0, "tar"},
      {"com", 3025, 0, 0, "com"},
      {"cnr", 3000, 0, 0, "cin"},
      // Years a design file may give: the date key must not wrap round.
      {"sol", 2147483647, 12, 31, "smu"},
      {"ost", 300000, 0, 0, "ofr"},
  };
  for (const date_case& c : cases) {
    // Comparing codes rather than indexes keeps the cases valid when rows are moved within the
    // table.
    EXPECT_STREQ(code_at(groups_code::group_at_date(row_of(c.code), c.year, c.month, c.day)), c.group)
        << c.code << " " << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(GroupRulesTest, EqualFoundingDatesKeepTheMemberListedFirst) {
  // Both kindreds were founded the same day.
  group_row ashfall_first = row_of("brm");
  // Only the listing order differs between the two copies, so the answer can change only through
  // the rule for ties.
  ashfall_first.members = "ash,brm";
  EXPECT_STREQ(code_at(groups_code::group_at_date(ashfall_first, 3000, 0, 0)), "ash");
  group_row bramble_first = row_of("brm");
  bramble_first.members = "brm,ash";
  EXPECT_STREQ(code_at(groups_code::group_at_date(bramble_first, 3000, 0, 0)), "brm");
}

TEST(GroupRulesTest, NeighbouringIncarnations) {
  struct chain_case {
    const char* code;
    // A list given here replaces the row's members, to build chains the table does not have.
    const char* members;  // NULL: the row's own
    const char* next;
    const char* previous;
    const char* first;
  } cases[] = {
      {"sol", nullptr, "smu", "-", "sol"},
      {"smu", nullptr, "-", "sol", "sol"},
      {"ost", nullptr, "ofr", "-", "ost"},
      {"ofr", nullptr, "-", "ost", "ost"},
      {"ash", nullptr, "-", "-", "ash"},
      // Two members founded together: the one listed first.
      {"sol", "sol,ash,brm", "ash", "-", "sol"},
      {"sol", "sol,brm,ash", "brm", "-", "sol"},
      {"cnr", "ash,brm,cnr", "-", "ash", "ash"},
      {"cnr", "brm,ash,cnr", "-", "brm", "brm"},
  };
  for (const chain_case& c : cases) {
    // A copy, so that the table stays as it is for the other cases.
    group_row row = row_of(c.code);
    if (c.members != nullptr) row.members = c.members;
    EXPECT_STREQ(code_at(groups_code::next_group(row)), c.next) << c.code;
    EXPECT_STREQ(code_at(groups_code::previous_group(row)), c.previous) << c.code;
    // The changed list counts only for the first step; from there the walk uses the table's rows.
    // For "cnr" with "ash,brm,cnr" it steps to "ash", whose own row has nothing earlier, and
    // stops.
    EXPECT_STREQ(code_at(groups_code::first_group(row)), c.first) << c.code;
  }
}

TEST(GroupRulesTest, AncestorsByLevel) {
  struct level_case {
    const char* code;
    int level;
    const char* ancestor;
  } cases[] = {
      {"snm", 2, "snm"}, {"snm", 1, "sol"}, {"snm", 0, "crl"},
      {"kes", 0, "rch"}, {"crl", 0, "crl"},
  };
  for (const level_case& c : cases) {
    EXPECT_STREQ(code_at(groups_code::ancestor_at_level(row_of(c.code), c.level)), c.ancestor)
        << c.code << " " << c.level;
  }
  // A sub-group hung directly below a root skips level 1.
  group_row stray = row_of("snm");
  stray.parent = "crl";
  // Must be -1 and not a panic: the wanted level is above the row but missing from its chain.
  EXPECT_EQ(groups_code::ancestor_at_level(stray, 1), -1);
}

TEST(GroupRulesDeathTest, BrokenInvariantsEndThroughPanic) {
  // 2300 lies before both foundings, so nothing qualifies and the entries are listed in member
  // order ahead of the panic.
  EXPECT_EXIT(groups_code::group_at_date(row_of("sol"), 2300, 0, 0), testing::ExitedWithCode(255),
              stderr_then_panic("array:\n2319  0  0 sol\n3039  8 20 smu\nsearched 2300  0  0\n",
                                "group_rules.cc"));
  EXPECT_EXIT(groups_code::ancestor_at_level(row_of("crl"), 1), testing::ExitedWithCode(255),
              stderr_then_panic("group crl (has level 0) was to be set to level 1\n", "group_rules.cc"));
  group_row not_a_member = row_of("sol");
  // With its own code missing from the list the panic comes before the search, which is why no
  // text is expected ahead of it.
  not_a_member.members = "smu";
  EXPECT_EXIT(groups_code::group_at_date(not_a_member, 3050, 0, 0), testing::ExitedWithCode(255),
              stderr_then_panic("", "group_rules.cc"));
}

TEST(GroupRulesTest, HasGroupAtDateGuardsTheEarlyDates) {
  // Key 23181231 is just below the founding's 23190000; the next line asks for exactly that key
  // and must succeed.
  EXPECT_FALSE(groups_code::has_group_at_date(row_of("sol"), 2318, 12, 31));
  EXPECT_TRUE(groups_code::has_group_at_date(row_of("sol"), 2319, 0, 0));
  // A later incarnation answers for earlier dates through its chain.
  EXPECT_TRUE(groups_code::has_group_at_date(row_of("cnr"), 3000, 0, 0));
  // Month and day are not checked, and the key 21474836479999 still fits in 64 bits.
  EXPECT_TRUE(groups_code::has_group_at_date(row_of("sol"), 2147483647, 99, 99));
}

TEST(GroupLookupTest, CodesAreFoundWithoutCaseAndUnknownOnesReported) {
  EXPECT_EQ(groups_code::find_string(string2("COM")), index_of_code("com"));
  EXPECT_EQ(groups_code::find_string(string2("c\\om")), index_of_code("com"));  // escaped letter
  char text[] = "Sol,kes";
  char* cursor = text;
  EXPECT_EQ(groups_code::find(&cursor, ","), index_of_code("sol"));
  // The second call continues where the first left the cursor, behind the comma.
  EXPECT_EQ(groups_code::find(&cursor, ","), index_of_code("kes"));
  // The colon does not end the code here: the whole text is looked up and reported.
  EXPECT_EXIT(groups_code::find_string(string2("xyz:sol")), testing::ExitedWithCode(1),
              exact_stderr("Unknown group \"xyz:sol\"\n"));
}

}  // namespace
