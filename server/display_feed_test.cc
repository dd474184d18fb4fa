#include "server/display_feed.h"

#include <gtest/gtest.h>

#include "battlefield/landscape.h"
#include "game/field_fixture.h"

namespace {

using display_feed = field_game;

std::string all_lines(const line_source& lines) {
  std::string text;
  for (std::size_t line = 0; line < lines.line_count(); ++line) lines.append_line(line, text);
  return text;
}

// The heading, "land " and each hex's line, the end.
std::string feed_of(const landscape& land) {
  memarr<string2> hexes = land.feed_text();
  std::string text = "version 0\nlandbegin\n";
  for (int i = 0; i < hexes.count; ++i) text += std::string("land ") + hexes[i].text + "\n";
  return text + "landend\n";
}

// Displays sent the feed at their own paces each get it whole; a line
// asked again, or one before it, is the same line.
TEST_F(display_feed, every_display_gets_the_whole_feed_at_its_own_pace) {
  place_field();
  land.record_change(hex_position(5, 12, 1), change_fire, true, 0);
  const std::string expected = feed_of(land);
  ASSERT_EQ(expected.rfind("version 0\nlandbegin\nland 0,0 0017,1 normal 0 ", 0), 0u);
  ASSERT_NE(expected.find("\nland 5,5 0512,1 normal 0 0 0 0 0 0 0 1 0\n"), std::string::npos);

  auto fast = current_display_feed(), slow = current_display_feed();
  ASSERT_EQ(fast->line_count(), 298u + 3u);
  std::string fast_text, slow_text;
  std::size_t slow_line = 0;
  for (std::size_t line = 0; line < fast->line_count(); ++line) {
    fast->append_line(line, fast_text);
    if (line % 3 == 0) slow->append_line(slow_line++, slow_text);
  }
  while (slow_line < slow->line_count()) slow->append_line(slow_line++, slow_text);
  EXPECT_EQ(fast_text, expected);
  EXPECT_EQ(slow_text, expected);

  std::string again, earlier;
  fast->append_line(200, again);
  fast->append_line(200, again);
  fast->append_line(7, earlier);
  std::string whole = all_lines(*fast);
  size_t start = 0;
  for (int line = 0; line < 200; ++line) start = whole.find('\n', start) + 1;
  std::string line_200 = whole.substr(start, whole.find('\n', start) + 1 - start);
  EXPECT_EQ(again, line_200 + line_200);
  EXPECT_EQ(earlier.substr(0, 5), "land ");
  EXPECT_NE(whole.find(earlier), std::string::npos);
}

// A line shows its hex as the changes are when it is made: a fire set
// while the feed goes shows in the lines still to come (and its own line
// follows the feed on the display).
TEST_F(display_feed, a_line_shows_the_changes_as_they_are_when_it_is_made) {
  place_field();
  auto lines = current_display_feed();
  std::string text;
  for (std::size_t line = 0; line < 5; ++line) lines->append_line(line, text);
  land.record_change(hex_position(5, 12, 1), change_fire, true, 0);
  for (std::size_t line = 5; line < lines->line_count(); ++line) lines->append_line(line, text);
  EXPECT_EQ(text, feed_of(land));
  EXPECT_NE(text.find("\nland 5,5 0512,1 normal 0 0 0 0 0 0 0 1 0\n"), std::string::npos);
}

// A display opened builds nothing ahead: however many hexes burn and
// smoke, opening one looks at none of the changes and walks no hex; a line
// looks only at the changes of its own hex.
TEST_F(display_feed, a_display_opened_looks_at_no_hex_and_no_change) {
  place_field();
  for (int column = 1; column <= 16; ++column) {
    for (int row = 1; row <= 17; ++row) {
      land.record_change(hex_position(column, row, 1), change_fire, true, 0);
      land.record_change(hex_position(column, row, 1), change_smoke, true, 1);
    }
  }
  ASSERT_EQ(land.changes.count, 2 * 16 * 17);
  land.covered_count();  // as the check after loading does
  long long looks = change_visits(), placements = placement_visits();
  std::vector<std::shared_ptr<const line_source>> opened;
  for (int display = 0; display < 50; ++display) opened.push_back(current_display_feed());
  EXPECT_EQ(change_visits(), looks);
  // Each display indexes the one placement's blocks, without its hexes.
  EXPECT_LE(placement_visits() - placements, 50 * 4);
  std::string text;
  for (std::size_t line = 0; line < 4; ++line) opened[0]->append_line(line, text);
  EXPECT_LE(change_visits() - looks, 2 * 2);
}

// Many displays of a landscape of many maps share the landscape's one
// cover of its placements, built when the landscape is checked after
// loading: opening a display and making its first lines looks at a few
// placements near its first hexes, however many maps are placed, and
// displays read at their own paces each get the whole feed.
TEST_F(display_feed, displays_of_many_maps_share_one_cover_of_the_placements) {
  sheet.finish();
  // One row of sheets, within the bound of a landscape's span.
  const int maps = 200;
  testing::internal::CaptureStderr();
  land.add_map(placed_map(sheet, 1));
  for (int number = 2; number <= maps; ++number) {
    land.add_map(placed_map(sheet, number, 0, {0, 0, number}, {16, 0, number - 1}));
  }
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(land.placements.count, maps);
  current_landscape = &land;
  land.covered_count();  // as the check after loading does

  long long placements = placement_visits();
  std::vector<std::shared_ptr<const line_source>> opened;
  std::vector<std::string> texts(50);
  for (int display = 0; display < 50; ++display) {
    opened.push_back(current_display_feed());
    for (std::size_t line = 0; line < 4; ++line) opened.back()->append_line(line, texts[display]);
  }
  // A cover of its own would look at each of the 200 placements at least
  // twice for each display.
  EXPECT_LE(placement_visits() - placements, 50 * 100);
  EXPECT_EQ(land.shared_cover(), land.shared_cover());

  // Three of them read on at different paces: each gets the whole feed.
  const std::string expected = feed_of(land);
  ASSERT_GT(land.covered_count(), 250LL * maps);
  ASSERT_EQ(opened[0]->line_count(), static_cast<std::size_t>(land.covered_count()) + 3);
  std::vector<std::size_t> next(3, 4);
  for (std::size_t step = 0; next[0] < opened[0]->line_count(); ++step) {
    for (std::size_t display = 0; display < 3; ++display) {
      if (step % (display + 1) == 0) opened[display]->append_line(next[display]++, texts[display]);
    }
  }
  for (std::size_t display = 0; display < 3; ++display) {
    while (next[display] < opened[display]->line_count()) opened[display]->append_line(next[display]++, texts[display]);
    EXPECT_EQ(texts[display], expected) << "display " << display;
  }
}

}  // namespace
