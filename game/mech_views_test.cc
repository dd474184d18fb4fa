#include "game/mech_views.h"

#include <gtest/gtest.h>

#include <csignal>

#include "lib/exact_stderr.h"
#include "lib/work_counts.h"

namespace {

// Entries of the game's limit of mechs.
constexpr int mechs = 64;

TEST(mech_views, a_team_that_knows_nothing_costs_a_pointer_a_mech) {
  // The views of 16 teams that know nothing of the game's 64 mechs.
  constexpr int sides = 16;
  mech_views teams_views[sides];
  allocation_counts made = allocations_of([&] {
    for (mech_views& views : teams_views) {
      for (int i = 0; i < mechs; ++i) views.append_unknown();
    }
  });
  // Each team's pointer array and its doublings on the way to 64 entries
  // (where the containers take small blocks from the pool, the count sees
  // at most the chunk they come from). A record for each entry would be
  // ten times this bound.
  EXPECT_LT(made.bytes, static_cast<long long>(sides * mechs * sizeof(mech_view) / 10));
  mech_views& views = teams_views[0];
  EXPECT_EQ(views.count(), mechs);
  EXPECT_EQ(views.records_held(), 0);

  // An entry without a record reads as a new view.
  const mech_view& unknown = views[mechs - 1];
  EXPECT_STREQ(unknown.alias.text, "");
  EXPECT_EQ(unknown.turn_seen, 0);
  EXPECT_EQ(unknown.weapons_seen.entries.count, 0);
  EXPECT_EQ(unknown.damage_seen[25][9], 0);
  EXPECT_EQ(views.records_held(), 0);  // reading made none
}

TEST(mech_views, records_are_made_where_written_and_follow_their_mech) {
  mech_views views;
  for (int i = 0; i < 5; ++i) views.append_unknown();
  views.edit(1).alias = "kite";
  views.edit(3).turn_seen = 4;
  views.edit(3).damage_seen[2][3] = 7;
  EXPECT_EQ(views.records_held(), 2);
  EXPECT_TRUE(views.holds_record(1));
  EXPECT_FALSE(views.holds_record(2));

  // A write to a record already made keeps what it holds.
  views.edit(3).alias = "mech1";
  EXPECT_EQ(views[3].turn_seen, 4);

  // Removing mechs 0 and 2 moves the later entries down with their records.
  views.remove(2);
  views.remove(0);
  ASSERT_EQ(views.count(), 3);
  EXPECT_STREQ(views[0].alias.text, "kite");
  EXPECT_STREQ(views[1].alias.text, "mech1");
  EXPECT_EQ(views[1].damage_seen[2][3], 7);
  EXPECT_EQ(views[2].turn_seen, 0);
  EXPECT_EQ(views.records_held(), 2);

  views.clear();
  EXPECT_EQ(views.count(), 0);
}

TEST(mech_views, an_index_outside_the_list_is_an_internal_error) {
  mech_views views;
  views.append_unknown();
  EXPECT_EXIT(views[1], testing::KilledBySignal(SIGABRT), exact_stderr("cannot access element 1 of 1\n"));
  EXPECT_EXIT(views.edit(-1), testing::KilledBySignal(SIGABRT), exact_stderr("cannot access element -1 of 1\n"));
}

}  // namespace
