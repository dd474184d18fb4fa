#include <gtest/gtest.h>

#include <string>

#include "lib/error_core.h"
#include "readout/availability.h"
#include "tables/group_table.h"

namespace {

std::string intersected(const char* old_text, const char* first, const char* second) {
  char* groups = duplicate_text(old_text);
  intersect_group_lists(groups, first, second);
  std::string result = groups;
  reallocate(groups, 0, 1);
  return result;
}

// n copies of code joined by commas.
std::string repeated(const char* code, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    if (i > 0) text += ',';
    text += code;
  }
  return text;
}

TEST(GroupLists, IntersectionOfTwoLists) {
  struct {
    const char* first;
    const char* second;
    const char* result;
  } cases[] = {
      {"", "sol,mer", "sol,mer"},  // every group and some: those
      {"sol,mer", "", "sol,mer"},
      {"", "", ""},
      {"sol,mer,tar", "tar,sol", "sol,tar"},  // in the first list's order
      {"sol,mer", "mer,sol", "sol,mer"},
      {"sol", "mer", "-"},
      {"smu", "sol,mer", "-"},  // codes, not parts of codes
      {"-", "sol", "-"},
      {"sol", "-", "-"},
      {"-", "", "-"},
      {"", "-", "-"},
      {"-", "-", "-"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(intersected("old text", c.first, c.second), c.result) << c.first << " & " << c.second;
  }
}

// The timeline passes an entry's own text as the first list.
TEST(GroupLists, EitherListMayBeTheTextReplaced) {
  struct {
    const char* groups;
    const char* other;
    const char* result;
  } cases[] = {{"sol,mer,com", "mer,com,tar", "mer,com"}, {"sol,mer", "", "sol,mer"}, {"", "mer", "mer"}, {"sol", "-", "-"}};
  for (const auto& c : cases) {
    char* groups = duplicate_text(c.groups);
    intersect_group_lists(groups, groups, c.other);
    EXPECT_STREQ(groups, c.result) << c.groups << " & " << c.other;
    intersect_group_lists(groups, c.other, groups);
    EXPECT_STREQ(groups, c.result) << c.other << " & " << c.groups;
    reallocate(groups, 0, 1);
  }
}

TEST(GroupLists, LongResultsAreCutAfterAWholeCode) {
  // 100 codes take 399 characters; 64 take 255, the most a group text holds.
  std::string many = repeated("sol", 100);
  std::string fitting = repeated("sol", 64);
  EXPECT_EQ(intersected("", many.c_str(), "sol,mer"), fitting);
  EXPECT_EQ(intersected("", "", many.c_str()), fitting);
  EXPECT_EQ(intersected("", many.c_str(), ""), fitting);
  EXPECT_EQ(intersected("", fitting.c_str(), ""), fitting);

  // A code longer than any group text is cut away with everything after it.
  std::string huge = "sol," + std::string(300, 'x') + ",mer";
  EXPECT_EQ(intersected("", huge.c_str(), "sol,mer"), "sol");
  std::string only_huge = std::string(300, 'x');
  EXPECT_EQ(intersected("", "", only_huge.c_str()), "-");
}

TEST(GroupLists, RemovingCodesInPlace) {
  struct {
    const char* groups;
    const char* codes;
    const char* rest;
  } cases[] = {
      {"sol,mer,tar", "mer", "sol,tar"},
      {"sol,mer,tar", "tar,sol", "mer"},
      {"sol", "sol", ""},
      {"sol,sol,mer", "sol", "mer"},
      {"sol,mer", "", "sol,mer"},
      {"", "sol", ""},
      {"smu,sol", "so,sm", "smu,sol"},  // whole codes only
  };
  for (const auto& c : cases) {
    std::string buffer = c.groups;
    remove_group_codes(buffer.data(), c.codes);
    EXPECT_STREQ(buffer.c_str(), c.rest) << c.groups << " - " << c.codes;
  }
}

// Records of every group share their "" text: narrowing, intersecting or
// replacing the groups of one must leave the others "", and never release the
// shared text (the sanitizer build reports that).
TEST(GroupLists, RecordsOfEveryGroupStayApart) {
  availability_entry narrowed;
  availability_entry intersected;
  availability_entry replaced;
  availability_entry untouched;
  remove_group_codes(narrowed.groups, "sol");
  intersect_group_lists(intersected.groups, intersected.groups, "sol,mer");
  set_entry_groups(replaced, "-");
  EXPECT_STREQ(narrowed.groups, "");
  EXPECT_STREQ(intersected.groups, "sol,mer");
  EXPECT_STREQ(replaced.groups, "-");
  EXPECT_STREQ(untouched.groups, "");
  EXPECT_STREQ(availability_entry().groups, "");
  set_entry_groups(intersected, "");
  EXPECT_STREQ(intersected.groups, "");
}

int group(const char* code) { return groups_code::find_string(string2(code)); }

TEST(GroupLists, ChildGroupsAtADate) {
  struct {
    const char* parent;
    int year, month, day;
    const char* children;
  } cases[] = {
      {"sol", 3000, 0, 0, "snm,ssm"},
      {"wkd", 2800, 0, 0, ""},  // none founded yet
      {"wkd", 3000, 0, 0, "ash,brm,cin,dun,ebr,fal,gal,har,irw,jun,ksw,lrk,nwk,owl"},
      {"wkd", 3060, 0, 0, "ash,brm,cnr,dun,ebr,fal,gal,har,irw,jun,ksw,lrk,nwk,owl"},
      // union once for three rows, an ended group as its successor, the
      // groups founded later left out
      {"crl", 3040, 0, 0, "smu,tar,hal,ost,com,frr,vsp,kal,ard,mrc,ftg,ind,ter"},
      {"snm", 3000, 0, 0, ""},
  };
  for (const auto& c : cases) {
    list_code children = child_groups_at_date(group(c.parent), c.year, c.month, c.day);
    EXPECT_STREQ(children.text(), c.children) << c.parent << " " << c.year;
  }
}

}  // namespace
