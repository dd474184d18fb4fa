/*
 * Tests how feeds are built and how shots move between bins and a fire order, using one ammunition
 * weapon on hawk. Each test adds its own bins, builds the feed or sets it by hand, then compares
 * the feed, the reserved bin numbers, the shots used and the text sent to the owner. The bins
 * added with add_bin_to hold 20 shots here, and its last argument is the number already used, so
 * 18 leaves two.
 */
#include "rules/ammo_feed.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/exact_stderr.h"
#include "lib/log_line.h"
#include "lib/logged_lines.h"
#include "rules/fire_fixture.h"

namespace {

// Writes the feed as location codes in drawing order, such as "ra,rt,lt", so one comparison checks
// content and order together.
std::string feed_of(const fire_order& order) {
  std::string text;
  for (int i = 0; i < order.feed.count; ++i) text += std::string(i ? "," : "") + location_table[order.feed[i]].code;
  return text;
}

// Bin numbers, one per reserved shot; a bin that gave two shots shows up twice.
std::string reserved_of(const fire_order& order) {
  std::string text;
  for (int i = 0; i < order.reserved_shots.count; ++i) text += std::string(i ? "," : "") + std::to_string(order.reserved_shots[i]);
  return text;
}

// hawk's right-arm laser becomes an ultra AC/5 (mode 1 fires two shots); the
// fixture's own bins (0 ac20 lt, 1 ac10 rt, 2 gauss rt) feed other weapons.
class ammo_feed : public fire_rules {
 protected:
  int ultra = 2;
  int ac5u = -1;

  void SetUp() override {
    fire_rules::SetUp();
    set_weapon(hawk, ultra, "ac5u", {loc_ra});
    ac5u = ammo_row("ac5u");
    // The type is set directly and the feed stays empty, so each test decides how the feed comes
    // about.
    order(hawk, ultra).ammo_type = ac5u;
  }
  int shots_used(int bin) { return mech(hawk).config.ammunition[bin].shots_used; }
};

// The bins are added as rt, lt, ra, lt. The first pass finds only ra, the weapon's own location;
// the second adds rt and lt and skips the second lt.
TEST_F(ammo_feed, the_weapons_own_locations_come_first_then_the_rest_in_bin_order) {
  add_bin_to(hawk, "ac5u", loc_rt);
  add_bin_to(hawk, "ac5u", loc_lt);
  add_bin_to(hawk, "ac5u", loc_ra);
  add_bin_to(hawk, "ac5u", loc_lt);  // a second bin in a location already fed
  set_ammo_feed(hawk, ultra, 0, 1);
  EXPECT_EQ(feed_of(order(hawk, ultra)), "ra,rt,lt");
  EXPECT_EQ(sent_to(red),
            "hawk: ammo feed for weapon \"Ultra Autocannon 5 (Right Arm)\" has been set to: "
            "Right Arm -> Right Torso -> Left Torso.\n");
  EXPECT_EQ(order(hawk, ultra).ammo_type, ac5u);
}

TEST_F(ammo_feed, a_feed_of_one_location_is_told_only_when_asked) {
  add_bin_to(hawk, "ac5u", loc_lt);
  add_bin_to(hawk, "ac5u", loc_lt);
  // Announce is 0 here and 1 in the second call; the feed comes out the same, only the message
  // differs.
  set_ammo_feed(hawk, ultra, 0, 1);
  EXPECT_EQ(feed_of(order(hawk, ultra)), "lt");
  EXPECT_EQ(sent_to(red), "");
  set_ammo_feed(hawk, ultra, 1, 1);
  EXPECT_EQ(feed_of(order(hawk, ultra)), "lt");
  EXPECT_EQ(sent_to(red),
            "hawk: ammo feed for weapon \"Ultra Autocannon 5 (Right Arm)\" has been set to: Left Torso.\n");
}

TEST_F(ammo_feed, the_players_order_stays_in_front_and_the_rest_is_appended) {
  add_bin_to(hawk, "ac5u", loc_rt);
  add_bin_to(hawk, "ac5u", loc_lt);
  add_bin_to(hawk, "ac5u", loc_ra);
  // With clear at 0 this entry stays first. The first pass then appends ra and the second rt,
  // since lt is already in the list.
  order(hawk, ultra).feed.insert(-1) = loc_lt;
  set_ammo_feed(hawk, ultra, 1, 0);
  EXPECT_EQ(feed_of(order(hawk, ultra)), "lt,ra,rt");
}

TEST_F(ammo_feed, bins_that_are_empty_destroyed_or_of_another_type_feed_nothing) {
  int used_up = add_bin_to(hawk, "ac5u", loc_ra);
  // All 20 shots are gone, so the bin is intact but empty.
  mech(hawk).config.ammunition[used_up].shots_used = 20;
  int destroyed = add_bin_to(hawk, "ac5u", loc_lt);
  mech(hawk).config.ammunition[destroyed].bin.hits = 1;
  set_ammo_feed(hawk, ultra, 1, 1);
  EXPECT_EQ(feed_of(order(hawk, ultra)), "");
  // The type is overwritten by the mark for no usable ammunition, and even with announce set an
  // empty feed sends nothing.
  EXPECT_EQ(order(hawk, ultra).ammo_type, -2);
  EXPECT_EQ(sent_to(red), "");
}

// The type -1 must survive: turning it into -2 would make a later reservation panic instead of
// leaving the weapon alone.
TEST_F(ammo_feed, a_weapon_without_ammunition_keeps_no_feed_and_its_type) {
  ASSERT_EQ(order(hawk, 0).ammo_type, -1);
  set_ammo_feed(hawk, 0, 1, 1);
  EXPECT_EQ(order(hawk, 0).feed.count, 0);
  EXPECT_EQ(order(hawk, 0).ammo_type, -1);
  EXPECT_EQ(sent_to(red), "");
}

TEST_F(ammo_feed, available_shots_count_intact_bins_of_the_type) {
  EXPECT_EQ(ammo_available(hawk, ac5u), 0);
  add_bin_to(hawk, "ac5u", loc_rt, 5);                               // 15 left
  add_bin_to(hawk, "ac5u", loc_lt, 25);                              // overused: none, not -5
  int gone = add_bin_to(hawk, "ac5u", loc_ra);                       // destroyed
  mech(hawk).config.ammunition[gone].bin.hits = 1;
  EXPECT_EQ(ammo_available(hawk, ac5u), 15);
  // This and the next count come from the fixture's own bins, which the added ones leave
  // untouched.
  EXPECT_EQ(ammo_available(hawk, ammo_row("ac20")), 5);
  EXPECT_EQ(ammo_available(hawk, ammo_row("gr")), 8);
}

TEST_F(ammo_feed, two_shots_come_from_the_first_bin_when_it_holds_two) {
  int first = add_bin_to(hawk, "ac5u", loc_ra, 18);
  int second = add_bin_to(hawk, "ac5u", loc_rt);
  set_ammo_feed(hawk, ultra, 0, 1);
  order(hawk, ultra).weapon_mode = 1;
  reserve_ammo_shots(hawk, ultra);
  // Both shots come from the same bin, so its number is noted twice, and the return must lower its
  // count by two, from 20 to 18.
  EXPECT_EQ(reserved_of(order(hawk, ultra)), std::to_string(first) + "," + std::to_string(first));
  EXPECT_EQ(shots_used(first), 20);
  EXPECT_EQ(shots_used(second), 0);
  return_ammo_shots(hawk, ultra);
  EXPECT_EQ(shots_used(first), 18);
  EXPECT_EQ(order(hawk, ultra).reserved_shots.count, 0);
}

TEST_F(ammo_feed, two_shots_span_two_bins_and_go_back_to_both) {
  // One shot is left here, so the second must come from the next location in the feed.
  int first = add_bin_to(hawk, "ac5u", loc_ra, 19);
  int second = add_bin_to(hawk, "ac5u", loc_rt, 3);
  set_ammo_feed(hawk, ultra, 0, 1);
  order(hawk, ultra).weapon_mode = 1;
  reserve_ammo_shots(hawk, ultra);
  EXPECT_EQ(reserved_of(order(hawk, ultra)), std::to_string(first) + "," + std::to_string(second));
  EXPECT_EQ(shots_used(first), 20);
  EXPECT_EQ(shots_used(second), 4);
  return_ammo_shots(hawk, ultra);
  EXPECT_EQ(shots_used(first), 19);
  EXPECT_EQ(shots_used(second), 3);
}

// Returning with nothing reserved is an internal error for other weapons; the check for -1 comes
// before it, so this call passes quietly.
TEST_F(ammo_feed, a_weapon_without_ammunition_reserves_and_returns_nothing) {
  reserve_ammo_shots(hawk, 0);
  EXPECT_EQ(order(hawk, 0).reserved_shots.count, 0);
  return_ammo_shots(hawk, 0);
}

TEST_F(ammo_feed, a_stale_feed_is_rebuilt_once_and_its_partial_shots_go_back_first) {
  int stale = add_bin_to(hawk, "ac5u", loc_ra, 19);  // one shot left
  int fresh = add_bin_to(hawk, "ac5u", loc_lt);
  order(hawk, ultra).feed.insert(-1) = loc_ra;  // the feed lost the left torso
  order(hawk, ultra).weapon_mode = 1;
  // The first try takes the one shot in ra, falls one short and gives it back. The feed is rebuilt
  // as ra, lt and the second try takes one shot from each. Had the first shot not gone back, the
  // second try would have panicked on a reservation already present.
  reserve_ammo_shots(hawk, ultra);
  EXPECT_EQ(feed_of(order(hawk, ultra)), "ra,lt");
  EXPECT_EQ(reserved_of(order(hawk, ultra)), std::to_string(stale) + "," + std::to_string(fresh));
  EXPECT_EQ(shots_used(stale), 20);
  EXPECT_EQ(shots_used(fresh), 1);
  EXPECT_EQ(sent_to(red),
            "hawk: ammo feed for weapon \"Ultra Autocannon 5 (Right Arm)\" has been set to: "
            "Right Arm -> Left Torso.\n");
}

using ammo_feed_death = ammo_feed;

TEST_F(ammo_feed_death, broken_contracts_end_the_server) {
  add_bin_to(hawk, "ac5u", loc_ra);
  set_ammo_feed(hawk, ultra, 0, 1);
  // EXPECT_EXIT runs its statement in a child process, so the panic and any change made there
  // leave this test's state as it was.
  EXPECT_EXIT(return_ammo_shots(hawk, ultra), testing::ExitedWithCode(255), "^panic in .*ammo_feed.cc in line [0-9]+\n$");
  reserve_ammo_shots(hawk, ultra);
  EXPECT_EXIT(reserve_ammo_shots(hawk, ultra), testing::ExitedWithCode(255), "^panic in .*ammo_feed.cc in line [0-9]+\n$");
  // Needed before the next case: a reservation still held would panic at the earlier check,
  // without the trace line.
  return_ammo_shots(hawk, ultra);
  order(hawk, ultra).ammo_type = -2;
  // The trace before the panic is a log line about the program's failure,
  // written past the log's gate: a gate that keeps every line out does
  // not keep out why the program stopped.
  const std::string trace =
      std::string("^") + log_stamp_pattern + "reset fed: -2  \\(mech 0,2\\)\npanic in .*ammo_feed.cc in line [0-9]+\n$";
  EXPECT_EXIT(reserve_ammo_shots(hawk, ultra), testing::ExitedWithCode(255), trace);
  EXPECT_EXIT(
      {
        set_log_gate([](const char*) { return false; });
        reserve_ammo_shots(hawk, ultra);
      },
      testing::ExitedWithCode(255), trace);
}

}  // namespace
