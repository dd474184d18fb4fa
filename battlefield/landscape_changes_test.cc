#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "battlefield/battlefield_test_support.h"
#include "battlefield/landscape.h"
#include "lib/scripted_random.h"

namespace {

constexpr int wood_l = 2, wood_h = 3, rough = 6;

// One map of normal ground numbered 1; tests add woods before placing it.
class LandscapeChanges : public parse_errors_cleared {
 protected:
  void wood(int ground, int column, int row) {
    sheet.apply_command(map_statement(map_ground, ground, column, row, column, row));
  }
  void place() {
    sheet.finish();
    add_maps(land, {placed_map(sheet, 1)});
  }
  absolute_position at(int column, int row) { return land.absolute_of({column, row, 1}); }

  void SetUp() override {
    parse_errors_cleared::SetUp();
    start_map(sheet, "woods");
  }

  map sheet;
  landscape land;
};

TEST_F(LandscapeChanges, RecordingAndRemovingChangesWithTheirFeedLines) {
  wood(wood_h, 7, 5);
  place();
  absolute_position hex = at(7, 5);
  struct {
    int kind;
    bool on;
    int value;
    const char* feed;
    int changes;
  } steps[] = {
      {change_fire, true, 0, "fire 7,12 1\n", 1},
      {change_fire, true, 0, "fire 7,12 1\n", 1},
      {change_smoke, true, 2, "smoke 7,12 2\n", 2},
      {change_smoke, true, 1, "smoke 7,12 1\n", 2},
      {change_ground, true, wood_l, "ground 7,12 wood_l\n", 3},
      {change_fire, false, 0, "fire 7,12 0\n", 2},
      {change_fire, false, 0, "", 2},
      {change_smoke, false, 0, "smoke 7,12 0\n", 1},
      // Removing a conversion tells the ground the hex has again.
      {change_ground, false, 0, "ground 7,12 wood_h\n", 0},
  };
  for (const auto& step : steps) {
    change_lines lines = land.record_change(hex, step.kind, step.on, step.value);
    EXPECT_STREQ(lines.message.text, "");
    EXPECT_STREQ(lines.feed.text, step.feed);
    EXPECT_EQ(land.changes.count, step.changes);
    EXPECT_EQ(land.has_change(hex, step.kind), step.on);
  }
}

TEST_F(LandscapeChanges, PositionsOfChangesInListOrder) {
  place();
  land.record_change(hex_position(3, 4, 1), change_fire, true, 0);
  land.record_change(hex_position(3, 4, 1), change_smoke, true, 1);
  land.record_change(hex_position(9, 9, 1), change_fire, true, 0);
  memarr<hex_position> fires = land.positions_with_change(change_fire);
  ASSERT_EQ(fires.count, 2);
  EXPECT_EQ(fires[0], hex_position(3, 4, 1));
  EXPECT_EQ(fires[1], hex_position(9, 9, 1));
  memarr<absolute_position> smoke = land.absolute_positions_with_change(change_smoke);
  ASSERT_EQ(smoke.count, 1);
  EXPECT_EQ(smoke[0], absolute_position(3, 13));
  EXPECT_TRUE(land.has_change(hex_position(9, 9, 1), change_fire));
  EXPECT_FALSE(land.has_change(hex_position(9, 9, 1), change_smoke));
}

TEST_F(LandscapeChanges, IgnitingRollsTwoDiceAgainstTheThreshold) {
  wood(wood_l, 4, 4);
  place();
  struct {
    int threshold;
    int first, second;
    bool burns;
  } cases[] = {
      {12, 6, 6, true}, {12, 6, 5, false}, {9, 4, 5, true}, {9, 3, 5, false}, {11, 5, 6, true}, {2, 1, 1, true},
  };
  for (const auto& c : cases) {
    land.changes.clear();
    scripted_random dice;
    dice.expect_dice(6, {c.first, c.second});
    EXPECT_EQ(land.try_ignite(at(4, 4), c.threshold), c.burns) << c.threshold << " " << c.first << "+" << c.second;
    EXPECT_EQ(land.has_change(at(4, 4), change_fire), c.burns);
  }
}

TEST_F(LandscapeChanges, WhatCannotBurnIsNotRolledFor) {
  wood(rough, 4, 5);
  place();
  scripted_random dice;  // any draw fails the test
  EXPECT_FALSE(land.try_ignite(at(4, 4), 2));
  EXPECT_FALSE(land.try_ignite(at(4, 5), 2));
  EXPECT_EQ(land.changes.count, 0);
}

TEST_F(LandscapeChanges, ConvertingBurnsHeavyWoodToLightAndLightWoodToRough) {
  wood(wood_h, 7, 5);
  place();
  land.record_change(at(7, 5), change_fire, true, 0);
  change_lines first = land.convert_terrain({7, 5, 1});
  EXPECT_STREQ(first.message.text, "hex \"0705,1\" has been converted to \"wood_l\".\n");
  EXPECT_STREQ(first.feed.text, "ground 7,12 wood_l\n");
  EXPECT_TRUE(land.has_change(at(7, 5), change_fire));
  change_lines second = land.convert_terrain({7, 5, 1});
  EXPECT_STREQ(second.message.text, "hex \"0705,1\" has been converted to \"rough\".\n");
  EXPECT_STREQ(second.feed.text, "ground 7,12 rough\n");
  EXPECT_FALSE(land.has_change(at(7, 5), change_fire));
  // The second conversion replaced the first.
  ASSERT_EQ(land.changes.count, 1);
  EXPECT_EQ(land.changes[0].kind, change_ground);
  EXPECT_EQ(land.changes[0].value, rough);
  change_lines third = land.convert_terrain({7, 5, 1});
  EXPECT_STREQ(third.message.text, "");
  EXPECT_STREQ(third.feed.text, "");
  change_lines plain = land.convert_terrain({2, 2, 1});
  EXPECT_STREQ(plain.message.text, "");
  EXPECT_STREQ(plain.feed.text, "");
  EXPECT_EQ(land.changes.count, 1);
}

TEST_F(LandscapeChanges, NoFireNoSpreadingAndNoRolls) {
  place();
  land.record_change(at(5, 5), change_smoke, true, 1);
  scripted_random dice;
  change_lines lines = land.spread_fire_and_smoke(2);
  EXPECT_STREQ(lines.message.text, "");
  EXPECT_STREQ(lines.feed.text, "");
  EXPECT_EQ(land.changes.count, 1);
}

TEST_F(LandscapeChanges, AFireAmongWhatCannotBurnOnlySmokes) {
  place();
  land.record_change(at(5, 10), change_fire, true, 0);  // absolute 5/7
  scripted_random dice;
  // From the south: the smoke drifts north, north-west and north-east.
  change_lines lines = land.spread_fire_and_smoke(3);
  EXPECT_STREQ(lines.message.text,
               "fires do not spread.\n"
               "hex \"0509,1\" is filled with one level smoke.\n"
               "hex \"0409,1\" is filled with one level smoke.\n"
               "hex \"0609,1\" is filled with one level smoke.\n");
  EXPECT_STREQ(lines.feed.text, "smoke 5,8 1\nsmoke 4,8 1\nsmoke 6,8 1\n");
}

// Wind blowing off the map: only neighbours on the landscape are tried.
TEST_F(LandscapeChanges, AFireAtTheEdgeTriesOnlyNeighboursOnTheLandscape) {
  wood(wood_l, 0, 1);
  wood(wood_l, 1, 1);
  place();
  land.record_change(at(0, 0), change_fire, true, 0);  // absolute 0/17
  scripted_random dice;
  // From the south, blowing north off the map.
  change_lines north = land.spread_fire_and_smoke(3);
  EXPECT_STREQ(north.message.text, "fires do not spread.\n");
  EXPECT_STREQ(north.feed.text, "");
  // From the north-west, blowing south-east: downwind 0101 (then 0201,
  // normal), left of it off the map, right of it 0001.
  dice.expect_dice(6, {1, 1});
  dice.expect_dice(6, {6, 6});
  change_lines south_east = land.spread_fire_and_smoke(5);
  EXPECT_STREQ(south_east.message.text,
               "hex \"0001,1\" has been set on fire.\n"
               "hex \"0101,1\" is filled with one level smoke.\n"
               "hex \"0001,1\" is filled with one level smoke.\n"
               "hex \"0102,1\" is filled with one level smoke.\n"
               "hex \"0002,1\" is filled with one level smoke.\n");
  EXPECT_STREQ(south_east.feed.text, "fire 0,16 1\nsmoke 1,16 1\nsmoke 0,16 1\nsmoke 1,15 1\nsmoke 0,15 1\n");
}

// Two of three fires spread downwind and sideways; smoke fills the hexes
// downwind of every fire, old and new, except where smoke already is. The
// wind comes from the south, so downwind is north.
TEST_F(LandscapeChanges, SpreadingFireAndSmokeWithTheWind) {
  wood(wood_l, 5, 9);
  wood(wood_h, 5, 8);
  wood(wood_l, 4, 9);
  wood(wood_l, 6, 8);
  wood(wood_l, 8, 8);
  wood(wood_h, 7, 7);
  wood(wood_h, 7, 8);
  place();
  land.record_change(at(5, 10), change_fire, true, 0);
  land.record_change(at(7, 9), change_fire, true, 0);
  land.record_change(at(7, 8), change_fire, true, 0);
  land.record_change(at(6, 9), change_smoke, true, 2);
  scripted_random dice;
  dice.expect_dice(6, {4, 5});  // 0509 downwind of 0510, 9 needed: burns
  dice.expect_dice(6, {6, 5});  // 0508 further downwind, 12 needed
  dice.expect_dice(6, {5, 6});  // 0409 left of downwind, 11 needed: burns
  // 0708 downwind of 0709 burns already: 0707 is not tried.
  dice.expect_dice(6, {5, 5});  // 0608 left of downwind of 0709
  dice.expect_dice(6, {6, 6});  // 0808 right of downwind: burns
  dice.expect_dice(6, {3, 5});  // 0707 downwind of 0708
  change_lines lines = land.spread_fire_and_smoke(3);
  dice.verify();
  EXPECT_STREQ(lines.message.text,
               "hex \"0509,1\" has been set on fire.\n"
               "hex \"0409,1\" has been set on fire.\n"
               "hex \"0808,1\" has been set on fire.\n"
               "hex \"0509,1\" is filled with one level smoke.\n"
               "hex \"0409,1\" is filled with one level smoke.\n"
               "hex \"0708,1\" is filled with one level smoke.\n"
               "hex \"0608,1\" is filled with one level smoke.\n"
               "hex \"0808,1\" is filled with one level smoke.\n"
               "hex \"0707,1\" is filled with one level smoke.\n"
               "hex \"0607,1\" is filled with one level smoke.\n"
               "hex \"0807,1\" is filled with one level smoke.\n"
               "hex \"0508,1\" is filled with one level smoke.\n"
               "hex \"0408,1\" is filled with one level smoke.\n"
               "hex \"0309,1\" is filled with one level smoke.\n"
               "hex \"0908,1\" is filled with one level smoke.\n");
  EXPECT_STREQ(lines.feed.text,
               "fire 5,8 1\nfire 4,8 1\nfire 8,9 1\n"
               "smoke 5,8 1\nsmoke 4,8 1\nsmoke 7,9 1\nsmoke 6,9 1\nsmoke 8,9 1\nsmoke 7,10 1\n"
               "smoke 6,10 1\nsmoke 8,10 1\nsmoke 5,9 1\nsmoke 4,9 1\nsmoke 3,8 1\nsmoke 9,9 1\n");
  // The smoke that was there stays as it was.
  EXPECT_STREQ(land.describe_hex({6, 9, 1}).text, "Hex 0609,1 is \"normal\" terrain of level 0. It contains level 2 smoke.\n");
  EXPECT_EQ(land.positions_with_change(change_fire).count, 6);
}

// The fires of a landscape file spread in the order their hexes were first
// named, whatever statement named one again: the dice fall to them in that
// order. Wind from the south: each fire rolls only for the light wood north
// of it.
TEST_F(LandscapeChanges, FiresNamedAgainSpreadInTheOrderFirstNamed) {
  wood(wood_l, 3, 9);
  wood(wood_l, 8, 9);
  place();
  for (hex_position named : {hex_position(3, 10, 1), hex_position(8, 10, 1), hex_position(3, 10, 1)}) {
    hex_statement fire;
    fire.kind = change_fire;
    fire.hex = named;
    land.add_hex_statement(fire);
  }
  land.finish();
  ASSERT_EQ(parse_error_flag, 0) << parse_error_text.text;
  scripted_random dice;
  dice.expect_dice(6, {6, 6});  // 0309 north of 0310: burns
  dice.expect_dice(6, {1, 1});  // 0809 north of 0810
  change_lines lines = land.spread_fire_and_smoke(3);
  dice.verify();
  EXPECT_EQ(std::string(lines.feed.text).find("fire 3,8 1\n"), 0u) << lines.feed.text;
  EXPECT_TRUE(land.has_change(at(3, 9), change_fire));
  EXPECT_FALSE(land.has_change(at(8, 9), change_fire));
}

TEST(ChangeLines, AppendJoinsBothTexts) {
  change_lines a{"one\n", "fire 1,1 1\n"}, b{"two\n", "smoke 1,1 1\n"};
  a.append(b);
  EXPECT_STREQ(a.message.text, "one\ntwo\n");
  EXPECT_STREQ(a.feed.text, "fire 1,1 1\nsmoke 1,1 1\n");
}

// The wind is named for where it comes from. From the south-east it drives
// fire and smoke north-west: woods lie all around 0705, and the first roll is
// for its north-western neighbour 0604, then 0504 beyond it, then the hexes
// left (0605) and right (0704) of that way; the wood south-east of the fire
// (0805) and those north-east (0804) and south (0706) of it are never tried
// and get no smoke.
TEST_F(LandscapeChanges, FireAndSmokeGoAwayFromWhereTheWindComesFrom) {
  for (auto [column, row] : {std::pair{6, 4}, {5, 4}, {6, 5}, {7, 4}, {8, 5}, {8, 4}, {7, 6}}) {
    wood(wood_l, column, row);
  }
  place();
  land.record_change(at(7, 5), change_fire, true, 0);  // absolute 7/12
  scripted_random dice;
  dice.expect_dice(6, {4, 5});  // 0604 north-west, 9 needed: burns
  dice.expect_dice(6, {6, 6});  // 0504 beyond it, 12 needed: burns
  dice.expect_dice(6, {1, 1});  // 0605 left of downwind
  dice.expect_dice(6, {1, 1});  // 0704 right of downwind
  change_lines lines = land.spread_fire_and_smoke(2);
  dice.verify();
  EXPECT_STREQ(lines.message.text,
               "hex \"0604,1\" has been set on fire.\n"
               "hex \"0504,1\" has been set on fire.\n"
               "hex \"0604,1\" is filled with one level smoke.\n"
               "hex \"0605,1\" is filled with one level smoke.\n"
               "hex \"0704,1\" is filled with one level smoke.\n"
               "hex \"0504,1\" is filled with one level smoke.\n"
               "hex \"0505,1\" is filled with one level smoke.\n"
               "hex \"0603,1\" is filled with one level smoke.\n"
               "hex \"0403,1\" is filled with one level smoke.\n"
               "hex \"0404,1\" is filled with one level smoke.\n"
               "hex \"0503,1\" is filled with one level smoke.\n");
  EXPECT_STREQ(lines.feed.text,
               "fire 6,13 1\nfire 5,13 1\n"
               "smoke 6,13 1\nsmoke 6,12 1\nsmoke 7,13 1\nsmoke 5,13 1\nsmoke 5,12 1\nsmoke 6,14 1\n"
               "smoke 4,14 1\nsmoke 4,13 1\nsmoke 5,14 1\n");
  for (auto [column, row] : {std::pair{8, 5}, {8, 4}, {7, 6}}) {
    EXPECT_FALSE(land.has_change(at(column, row), change_smoke)) << column << "," << row;
  }
}

}  // namespace

namespace {

// The bound counts each fire and each smoke once, as they are set, given a
// new value, removed, converted away or put in the list behind the
// landscape's back; ground changes are not counted.
TEST_F(LandscapeChanges, TheBoundOfFireAndSmokeCountsWhatIsHeldNow) {
  wood(wood_l, 7, 5);
  place();
  for (int i = 0; i < most_fire_and_smoke_hexes - 2; ++i) {
    land.set_change(change_smoke, 1, absolute_position(5000 + i % 400, 5000 + i / 400));
  }
  absolute_position hex = at(7, 5);
  struct {
    const char* step;
    int kind;
    bool on;
    int value;
    bool at_bound;
  } steps[] = {
      {"a fire", change_fire, true, 0, false},
      {"the same fire again", change_fire, true, 0, false},
      {"a ground change", change_ground, true, wood_h, false},
      {"smoke on the burning hex", change_smoke, true, 1, true},
      {"the smoke thicker", change_smoke, true, 3, true},
      {"the smoke gone", change_smoke, false, 0, false},
      {"smoke again", change_smoke, true, 1, true},
  };
  for (const auto& s : steps) {
    land.record_change(hex, s.kind, s.on, s.value);
    EXPECT_EQ(land.fire_and_smoke_at_bound(), s.at_bound) << s.step;
  }
  // Heavy woods burnt to light ones still burn; light ones to rough do not.
  land.convert_terrain({7, 5, 1});
  EXPECT_TRUE(land.fire_and_smoke_at_bound());
  land.convert_terrain({7, 5, 1});
  EXPECT_FALSE(land.has_change(hex, change_fire));
  EXPECT_FALSE(land.fire_and_smoke_at_bound());
  land.changes.insert(-1) = {change_fire, 0, 4000, 4000};
  EXPECT_TRUE(land.fire_and_smoke_at_bound());
  land.changes.clear();
  EXPECT_FALSE(land.fire_and_smoke_at_bound());
}

}  // namespace
