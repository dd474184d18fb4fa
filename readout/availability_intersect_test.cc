/*
 * Drives the timeline arithmetic through short texts: lists are built from them, and whole results
 * are compared as strings. Intersecting into an empty list shows the shaping by itself; the later
 * tests combine two timelines, then several in a row, then table rows. The foundings and
 * successions in the expected texts, such as com in 2788 or smu following sol on 20 August 3039,
 * come from group_table, so changing those rows changes the results here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "readout/availability.h"
#include "readout/availability_test_support.h"

namespace {

struct shape_case {
  const char* other;
  const char* shaped;
  const char* why;
};

// The accumulated list inside normalised starts empty, so each result is the shaped list after
// tidy, without the "-" entry that shaping puts before the first date.
void expect_shapes(const shape_case* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) EXPECT_EQ(normalised(cases[i].other), cases[i].shaped) << cases[i].why;
}

// What an empty accumulated list receives: the other list put into shape.
TEST(AvailabilityShape, SortingPointsAndTidying) {
  const shape_case cases[] = {
      {"all@3052/7 com@3025 all@2750!", "all@2750! com@3025 all@3052/7",
       "sorted; the opening gap and the return after the point are tidied away"},
      {"sol@2750!", "sol@2750!", "a point alone stays a point"},
      {"com@3025 -@3030 com@3040", "com@3025 -@3030 com@3040", "a gap in the middle is kept"},
      {"com@3025 com@3030 all@3052", "com@3025 all@3052", "equal neighbours merge into the earlier"},
      {"-@0", "-@0", "not available at all stays so"},
  };
  expect_shapes(cases, std::size(cases));
}

TEST(AvailabilityShape, NoGroupBeforeItWasFounded) {
  // In the fourth case cwd's founding, 3052/5, falls into the entry of 3000. That entry is moved
  // there and all@2500 is removed. sol's change to smu in 3039 then lies in the "-" period before
  // it and causes no split, but the entry names smu because it is looked up at its new date.
  const shape_case cases[] = {
      {"com@2700", "com@2788", "moved to the founding"},
      {"cwd@3000", "cwd@3052/5", "founded with a month"},
      {"com@2800", "com@2800", "founded before the date: unchanged"},
      {"all@2500 sol,cwd@3000 all@3060", "smu,cwd@3052/5 all@3060",
       "the entry in force at the founding starts there; everything before it goes"},
      {"cwd@3000!", "-@0", "a point before the group existed leaves nothing"},
      {"-@3000 sol@3010", "sol@3010 smu@3039/8/20", "nothing is in force at a founding before the list"},
  };
  expect_shapes(cases, std::size(cases));
}

TEST(AvailabilityShape, PeriodsSplitWhereAGroupChangesIncarnation) {
  // A split date past the last entry is appended, one inside a period is inserted, and one inside
  // a "-" period is skipped: ofr's 3057/3/12 lies between -@3050 and all@3060.
  const shape_case cases[] = {
      {"sol@2000", "sol@2319 smu@3039/8/20", "founding, then the union takes over"},
      {"ost@3000", "ost@3000 ofr@3057/3/12", "split after the last entry"},
      {"ost@3000 all@3060", "ost@3000 ofr@3057/3/12 all@3060", "split inside a period"},
      {"ost@3000 -@3050 all@3060", "ost@3000 -@3050 all@3060", "no split where nobody has it"},
      {"bel@3035", "tar@3035", "an ended group is its successor"},
      {"sol,sol,mer@3000", "sol,mer@3000 smu@3039/8/20", "each incarnation once"},
  };
  expect_shapes(cases, std::size(cases));
}

TEST(AvailabilityShape, DatesBeyondThirtyTwoBitKeys) {
  // year * 10000 overflows an int from the year 214749 on.
  EXPECT_EQ(normalised("com@2147483647"), "com@2147483647");
  // The return after this point is dated day 32, which no calendar has. Only its key matters:
  // 3000001232 is the point's 3000001231 plus one, so tidy recognises it and drops it.
  EXPECT_EQ(normalised("all@300000/12/31! com@400000"), "all@300000/12/31! com@400000");
  EXPECT_EQ(normalised("com@400000 all@300000"), "all@300000 com@400000");
  // The last day an int holds has no day after it: the return after the
  // point keeps the point's date.
  EXPECT_EQ(normalised("all@3000/1/2147483647!"), "all@3000/1/2147483647! -@3000/1/2147483647");
}

// Only other is put into shape by the intersection. accumulated is taken as written apart from
// ending its points in time, so its text must already be sorted and name the right incarnations.
struct intersect_case {
  const char* accumulated;
  const char* other;
  const char* result;
  const char* why;
};

// In the third case the point all@2750! is first followed by -@2750/0/1, so the breakpoint at 2800
// copies "-". Without that entry it would copy "all" and the result would start at 2800 instead of
// 3025.
const intersect_case intersections[] = {
    {"all@2750! com@3025 all@3052/7", "com,tar@3030", "com@3030 com,tar@3052/7",
     "nothing before the other list's first date; groups narrowed period by period"},
    {"sol,mer@2800 smu@3039/8/20", "all@2900! sol@3000", "sol,mer@2900! sol@3000 smu@3039/8/20",
     "a point of the other list cuts a point out of a period"},
    {"all@2750! com@3025", "all@2800", "com@3025",
     "a point of the accumulated list does not last until a later breakpoint"},
    {"all@2500", "com@2800 -@2900 all@3000", "com@2800 -@2900 all@3000", "a gap of the other list"},
    {"com@2800", "all@2750 -@3050", "com@2800 -@3050", "the other list ending cuts the period"},
    {"com@2800", "tar@2800", "-@0", "no group in common"},
    {"sol@3000 smu@3039/8/20", "smu@3045", "smu@3045", "the same incarnation on both sides"},
};

TEST(AvailabilityIntersection, BothListsMustAllowIt) {
  for (const intersect_case& c : intersections) {
    availability_list accumulated = availability_of(c.accumulated);
    intersect_availability(accumulated, availability_of(c.other));
    EXPECT_EQ(text_of(accumulated), c.result) << c.why;
  }
}

TEST(AvailabilityIntersection, OrderOfTheListsDoesNotMatter) {
  for (const intersect_case& c : intersections) {
    // The list that was other now takes the accumulated place, where nothing shapes it, so it is
    // normalised beforehand.
    availability_list swapped = availability_of(normalised(c.other));
    intersect_availability(swapped, availability_of(c.accumulated));
    EXPECT_EQ(text_of(swapped), c.result) << c.why;
  }
}

TEST(AvailabilityIntersection, EmptyOtherListChangesNothing) {
  // Not even put into shape: nothing was learnt.
  availability_list accumulated = availability_of("all@3052/7 com@3025 -@0");
  intersect_availability(accumulated, availability_list());
  EXPECT_EQ(text_of(accumulated), "all@3052/7 com@3025 -@0");

  availability_list empty;
  // An empty list means no restriction and has to stay empty; an entry saying "-" would mean the
  // opposite.
  intersect_availability(empty, availability_list());
  EXPECT_EQ(empty.count, 0);
}

TEST(AvailabilityIntersection, SuccessiveIntersectionsNarrowFurther) {
  availability_list accumulated;
  intersect_availability(accumulated, availability_of("all@2750! com@3025 all@3052/7"));
  EXPECT_EQ(text_of(accumulated), "all@2750! com@3025 all@3052/7");
  intersect_availability(accumulated, availability_of("all@2700"));
  EXPECT_EQ(text_of(accumulated), "all@2750! com@3025 all@3052/7");
  // Shaping adds com,ofr@3057/3/12 to this list, as ofr follows ost. Until 3052/7 the accumulated
  // list allows com alone, so ost appears only from then on, and the last entry comes from the
  // added breakpoint.
  intersect_availability(accumulated, availability_of("com,ost@3040"));
  EXPECT_EQ(text_of(accumulated), "com@3040 com,ost@3052/7 com,ofr@3057/3/12");
}

TEST(AvailabilityEntries, TableRowEntriesAreCopied) {
  const availability_entry row[3] = {
      availability_entry("", 2750, 0, 0, 1),
      availability_entry("com", 3025),
      availability_entry("", 3052, 7),
  };
  // The address is compared as well as the text, since a replaced copy could read the same while
  // the row's own string had been released.
  const char* row_groups = row[1].groups;

  availability_list accumulated = availability_of("com@3025");
  intersect_with_entries(accumulated, row, 0);
  EXPECT_EQ(text_of(accumulated), "com@3025") << "a row without entries restricts nothing";

  availability_list from_two;
  intersect_with_entries(from_two, row, 2);
  EXPECT_EQ(text_of(from_two), "all@2750! com@3025") << "only count entries are read";

  availability_list from_all;
  intersect_with_entries(from_all, row, 3);
  EXPECT_EQ(text_of(from_all), "all@2750! com@3025 all@3052/7");
  EXPECT_EQ(row[1].groups, row_groups);
  EXPECT_STREQ(row[1].groups, "com");
  EXPECT_EQ(row[0].flag, 1);
}

// A row's entries are the same design after design; what each use gets must
// not depend on earlier uses, nor miss a change of the row in place.
TEST(AvailabilityEntries, EachUseSeesTheRowAsItStandsNow) {
  availability_entry row[2] = {availability_entry("com", 3025), availability_entry("", 3052, 7)};

  availability_list first;
  intersect_with_entries(first, row, 2);
  EXPECT_EQ(text_of(first), "com@3025 all@3052/7");
  // The breakpoint at 3040 falls into com's period, which has no group in common with tar, so tar
  // is left only from 3052/7, when every group was allowed.
  intersect_availability(first, availability_of("tar@3040"));
  EXPECT_EQ(text_of(first), "tar@3052/7");

  availability_list again;
  intersect_with_entries(again, row, 2);
  EXPECT_EQ(text_of(again), "com@3025 all@3052/7") << "narrowing the first result left the row's own alone";

  // The row keeps its address, which is the key shaped_entries stores it under, so only the
  // comparison of the entries themselves can notice the change.
  row[0] = availability_entry("tar", 3030);
  availability_list changed;
  intersect_with_entries(changed, row, 2);
  EXPECT_EQ(text_of(changed), "tar@3030 all@3052/7");

  availability_list narrowed = availability_of("com,tar@3000");
  intersect_with_entries(narrowed, row, 2);
  // Applying the same row twice must give what applying it once gives.
  intersect_with_entries(narrowed, row, 2);
  EXPECT_EQ(text_of(narrowed), "tar@3030 com,tar@3052/7");
}

TEST(AvailabilityDeathTest, UnknownGroupEndsThroughTheCodeTables) {
  availability_list accumulated;
  // The code is looked up while the list is being shaped, before anything is intersected. Exit
  // code 1 tells the code tables' report from a panic, which exits with 255.
  EXPECT_EXIT(intersect_availability(accumulated, availability_of("nowhere@3025")),
              testing::ExitedWithCode(1), "^Unknown group \"nowhere\"\n$");
}

}  // namespace
