#include "tables/row_parts.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "memarr.h"

namespace {

TEST(AvailabilityEntryTest, CompareDatesOrdersEarliestFirst) {
  availability_entry later("", 3050);
  availability_entry eve("fs", 3049, 12, 31);
  availability_entry same_eve("lc", 3049, 12, 31);
  availability_entry star_league("", 2750, 0, 0, 1);
  availability_entry* list[] = {&later, &eve, &star_league, &same_eve};
  qsort(list, 4, sizeof list[0], availability_entry::compare_dates);
  EXPECT_EQ(list[0], &star_league);
  EXPECT_EQ(list[1]->date_key(), 30491231);
  EXPECT_EQ(list[2]->date_key(), 30491231);
  EXPECT_EQ(list[3], &later);

  const availability_entry* a = &eve;
  const availability_entry* b = &same_eve;
  EXPECT_EQ(availability_entry::compare_dates(&a, &b), 0);
}

TEST(AvailabilityEntryTest, CompareDatesSurvivesKeysFarApart) {
  // A subtraction of these keys would overflow and flip the sign.
  availability_entry early("", -200000);
  availability_entry late("", 200000);
  const availability_entry* e = &early;
  const availability_entry* l = &late;
  EXPECT_LT(availability_entry::compare_dates(&e, &l), 0);
  EXPECT_GT(availability_entry::compare_dates(&l, &e), 0);

  // Keys of years beyond 214748 need more than 32 bits.
  availability_entry far("", 2147483647, 12, 31);
  EXPECT_EQ(far.date_key(), 21474836471231LL);
  const availability_entry* f = &far;
  EXPECT_LT(availability_entry::compare_dates(&l, &f), 0);
}

TEST(AvailabilityEntryTest, CopyDateKeepsOwnGroups) {
  availability_entry star_league("", 2750, 0, 0, 1);
  availability_entry one_group("fs", 3025, 4, 2);
  one_group.copy_date(star_league);
  EXPECT_STREQ(one_group.groups, "fs");
  EXPECT_EQ(one_group.year, 2750);
  EXPECT_EQ(one_group.month, 0);
  EXPECT_EQ(one_group.day, 0);
  EXPECT_EQ(one_group.flag, 1);
}

TEST(AvailabilityEntryTest, EveryRecordOwnsItsGroupText) {
  availability_entry fresh;
  EXPECT_STREQ(fresh.groups, "");
  EXPECT_EQ(fresh.date_key() + fresh.flag, 0);

  const char* image_text = "fs,lc";
  availability_entry image(image_text, 3025, 4, 2, 1);
  EXPECT_NE(image.groups, image_text);
  availability_entry copy(image);
  EXPECT_NE(copy.groups, image.groups);
  EXPECT_STREQ(copy.groups, "fs,lc");
  EXPECT_EQ(copy.date_key(), 30250402);
  EXPECT_EQ(copy.flag, 1);

  availability_entry unused(nullptr, 0);
  availability_entry unused_copy(unused);
  EXPECT_EQ(unused_copy.groups, nullptr);

  // Assignment replaces the text with a copy of its own; the sanitizer build
  // reports a leak or double release here should ownership go wrong.
  memarr<availability_entry> list;
  list.insert(-1) = image;
  list.insert(-1) = unused;
  memarr<availability_entry> other;
  other = list;
  other[0] = other[0];
  EXPECT_STREQ(other[0].groups, "fs,lc");
  EXPECT_NE(other[0].groups, list[0].groups);
  EXPECT_EQ(list[0].date_key(), 30250402);  // assignment takes the whole date
  EXPECT_EQ(list[0].flag, 1);
  EXPECT_EQ(other[1].groups, nullptr);
}

// Records of every group share one "" text. Replacing it, in either
// direction and through copies, must never release the shared text nor let
// a record keep a text another record releases; the sanitizer build reports
// either as a bad release or a use after release.
TEST(AvailabilityEntryTest, SharedEmptyGroupTextIsNeverReleased) {
  memarr<availability_entry> list;
  list.insert(-1);                                      // default: ""
  list.insert(-1) = availability_entry("", 2750, 0, 0, 1);
  list.insert(-1) = availability_entry("fs,lc", 3025);
  list.insert(-1) = list[0];                            // "" over ""
  list[0] = list[2];                                    // owned over shared
  list[2] = list[1];                                    // shared over owned
  list[1] = list[1];
  memarr<availability_entry> copy = list;
  list.clear();
  const char* expected[] = {"fs,lc", "", "", ""};
  ASSERT_EQ(copy.count, 4);
  for (int i = 0; i < copy.count; ++i) EXPECT_STREQ(copy[i].groups, expected[i]) << i;
  EXPECT_EQ(copy[2].year, 2750);

  // The plain texts follow the same rule: "" is shared, others are blocks.
  char* every = copy_group_text("");
  char* some = copy_group_text("fs");
  EXPECT_EQ(copy_group_text(nullptr), nullptr);
  EXPECT_STREQ(some, "fs");
  release_group_text(every);
  release_group_text(some);
  EXPECT_EQ(every, nullptr);
  EXPECT_EQ(some, nullptr);
  EXPECT_STREQ(availability_entry().groups, "");
}

TEST(CodePrinterTest, MixedDesignsKeepPrefixesOthersStrip) {
  struct printer_case {
    int flags;
    const char* code;
    const char* printed;
  } cases[] = {
      {0x021, "erll", "erll"},
      {0x045, "c-erll", "c-erll"},
      {0x044, "c-erll", "erll"},
      {0x00a, "c-ppc", "c-ppc"},  // the "not available" bits count as both sides
      {0x009, "c-ppc", "c-ppc"},
      {0x006, "erml", "erml"},
      {0x000, "c-erll", "erll"},
  };
  for (const printer_case& c : cases) {
    EXPECT_STREQ(code_printer_for(c.flags)(c.code), c.printed) << std::hex << c.flags;
  }
}

}  // namespace
