#include "server/display_feed.h"

#include <gtest/gtest.h>

#include "battlefield/landscape.h"
#include "game/field_fixture.h"

namespace {

using display_feed = field_game;

// Displays opened one after another share one feed, built once for each
// state of the landscape's changes.
TEST_F(display_feed, is_built_once_for_each_state_of_the_changes_and_shared) {
  place_field();
  long long before = display_feeds_built();
  auto first = current_display_feed();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->rfind("version 0\nlandbegin\nland ", 0), 0u);
  EXPECT_EQ(first->substr(first->size() - 8), "landend\n");
  for (int display = 0; display < 50; ++display) EXPECT_EQ(current_display_feed().get(), first.get());
  EXPECT_EQ(display_feeds_built(), before + 1);

  // A fire changes the feed's line of its hex: the next display gets a new
  // feed, and the one before stays whole for those still sending it.
  std::string old_text = *first;
  land.record_change(hex_position(5, 12, 1), change_fire, true, 0);
  auto second = current_display_feed();
  EXPECT_NE(second.get(), first.get());
  EXPECT_EQ(*first, old_text);
  EXPECT_EQ(display_feeds_built(), before + 2);
  EXPECT_NE(second->find(" 0512,1 normal 0 0 0 0 0 0 0 1 0\n"), std::string::npos);
  EXPECT_EQ(old_text.find(" 0512,1 normal 0 0 0 0 0 0 0 1 0\n"), std::string::npos);
  EXPECT_EQ(current_display_feed().get(), second.get());
  EXPECT_EQ(display_feeds_built(), before + 2);

  // So does a change of a change's value, with as many changes as before.
  land.record_change(hex_position(5, 12, 1), change_smoke, true, 1);
  auto third = current_display_feed();
  land.record_change(hex_position(5, 12, 1), change_smoke, true, 2);
  auto fourth = current_display_feed();
  EXPECT_NE(fourth.get(), third.get());
  EXPECT_NE(fourth->find(" 0512,1 normal 0 0 0 0 0 0 0 1 2\n"), std::string::npos);
}

// Whether the feed is current is told without a walk over the changes: a
// display opened on a battlefield where every hex burns and smokes costs
// no look at any of them, however many there are.
TEST_F(display_feed, a_display_opened_again_looks_at_none_of_the_changes) {
  place_field();
  for (int column = 1; column <= 16; ++column) {
    for (int row = 1; row <= 17; ++row) {
      land.record_change(hex_position(column, row, 1), change_fire, true, 0);
      land.record_change(hex_position(column, row, 1), change_smoke, true, 1);
    }
  }
  ASSERT_EQ(land.changes.count, 2 * 16 * 17);
  auto first = current_display_feed();
  long long looks = change_visits();
  for (int display = 0; display < 50; ++display) ASSERT_EQ(current_display_feed().get(), first.get());
  EXPECT_EQ(change_visits(), looks);
}

}  // namespace
