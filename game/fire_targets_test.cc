/*
 * Tests the wording and parsing of targets with two sides that know the same mechs by different
 * names. The fixture places three maps and three mechs and gives red its aliases and sightings.
 * Whether a typed mech name is accepted depends on game_turn and game_phase, so the tests that
 * refuse unspotted mechs set the phase, and where needed the turn, first.
 */
#include "game/fire_targets.h"

#include <gtest/gtest.h>

#include <string>

#include "battlefield/battlefield_test_support.h"
#include "game/game_fixture.h"

namespace {

class fire_targets : public game_fixture {
 protected:
  three_maps maps;
  int red = -1, blue = -1, hawk = -1, crow = -1, wolf = -1;

  // The base SetUp clears current_landscape, so the maps are installed after it. The teams come
  // before their mechs because add_mech writes the name into the owner's views.
  void SetUp() override {
    game_fixture::SetUp();
    maps.place();
    current_landscape = &maps.land;
    red = add_team("red");
    blue = add_team("blue");
    hawk = add_mech(red, "hawk", {5, 5, 2});
    crow = add_mech(blue, "crow", {8, 5, 2});
    wolf = add_mech(blue, "wolf", {9, 5, 2});
    // Naming wolf before crow makes the alias numbers differ from the indices: wolf, index 2,
    // becomes mech1 and crow, index 1, becomes mech2.
    teams[red].name_on_sight(wolf);  // mech1
    teams[red].name_on_sight(crow);  // mech2
    teams[red].views.edit(crow).turn_seen = 1;
    // parse_target asks for a sighting of the team's own mechs too, so hawk needs one to be
    // targeted by name.
    teams[red].views.edit(hawk).turn_seen = 1;
  }
};

TEST_F(fire_targets, targets_are_described_as_the_viewers_side_knows_them) {
  EXPECT_STREQ(describe_target(hawk, -1, {}).text, "none");
  EXPECT_STREQ(describe_target(hawk, -2, {5, 12, 1}).text, "hex \"0512,1\" to clear");
  EXPECT_STREQ(describe_target(hawk, -3, {16, 3, 2}).text, "hex \"1603,2\" to set on fire");
  EXPECT_STREQ(describe_target(hawk, crow, {}).text, "mech \"mech2\"");
  EXPECT_STREQ(describe_target(crow, crow, {}).text, "mech \"crow\"");

  fire_order& order = game_mechs[hawk].fire_orders[0];
  EXPECT_STREQ(describe_weapon_target(hawk, 0).text, "none");
  order.target = -2;
  order.target_hex = {7, 1, 3};
  EXPECT_STREQ(describe_weapon_target(hawk, 0).text, "hex \"0701,3\" to clear");
  order.target = wolf;
  EXPECT_STREQ(describe_weapon_target(hawk, 0).text, "mech \"mech1\"");
}

TEST_F(fire_targets, a_target_code_below_the_hex_codes_is_an_internal_error) {
  EXPECT_EXIT(describe_target(hawk, -4, {}), testing::ExitedWithCode(255), "panic in .*fire_targets.cc in line [0-9]+");
}

TEST_F(fire_targets, typed_targets_are_read_or_refused_with_their_message) {
  struct {
    const char* word;
    const char* message;
    int code;
    hex_position hex;
  } cases[] = {
      {"MECH2", "", 1, {}},
      {"Hawk", "", 0, {}},
      {"mech1", "you did not spot mech \"mech1\" this turn.\n", 0, {}},
      {"crow", "unknown target \"crow\".\n", 0, {}},
      {"CLEAR0512", "", -2, {5, 12, 2}},
      {"clear0512", "", -2, {5, 12, 2}},
      {"Fire0512,3", "", -3, {5, 12, 3}},
      {"fire0101,1", "", -3, {1, 1, 1}},
      {"clear", "clear\n     ^\ndigit expected\n", 0, {}},
      {"fire05x2", "fire05x2\n      ^\ndigit expected\n", 0, {}},
      {"fire0512x", "error in coordinate.\n", 0, {}},
      {"fire0512,7", "the landscape doesn't contain a map 7\n", 0, {}},
      {"fire9999", "hex \"9999,2\" lies outside its map.\n", 0, {}},
      {"clearing", "clearing\n     ^\ndigit expected\n", 0, {}},
      {"bogus", "unknown target \"bogus\".\n", 0, {}},
      {"%s%n", "unknown target \"%s%n\".\n", 0, {}},
  };
  // In the placing phase of turn 1, wolf's turn_seen of 0 would count as a sighting last turn, and
  // mech1 would be accepted.
  game_phase = phase_fire;
  for (const auto& c : cases) {
    // No accepted word in the table yields 99 or a hex of -5, so a write during a refusal shows
    // up.
    int code = 99;
    hex_position hex{-5, -5, -5};
    string2 message = parse_target(c.word, hawk, code, hex);
    EXPECT_STREQ(message.text, c.message) << c.word;
    if (c.message[0] == '\0') {
      EXPECT_EQ(code, c.code) << c.word;
      if (code < 0) {
        EXPECT_EQ(hex, c.hex) << c.word;
      }
    } else {
      // A refusal leaves the order as it was.
      EXPECT_EQ(code, 99) << c.word;
      EXPECT_EQ(hex, (hex_position{-5, -5, -5})) << c.word;
    }
  }
}

// crow was seen in turn 1. In turn 2 the fire phase wants a sighting in turn 2 and refuses;
// placing also takes 2 - 1 = 1 and accepts.
TEST_F(fire_targets, a_mech_seen_last_turn_can_be_named_while_placing_only) {
  game_turn = 2;
  int code = -1;
  hex_position hex;
  game_phase = phase_fire;
  EXPECT_STREQ(parse_target("mech2", hawk, code, hex).text, "you did not spot mech \"mech2\" this turn.\n");
  game_phase = phase_placing;
  EXPECT_STREQ(parse_target("mech2", hawk, code, hex).text, "");
  EXPECT_EQ(code, crow);
}

TEST_F(fire_targets, a_long_word_is_quoted_whole_without_a_formatter_limit) {
  std::string word(5000, 'x');
  int code = -1;
  hex_position hex;
  EXPECT_EQ(std::string(parse_target(word.c_str(), hawk, code, hex).text), "unknown target \"" + word + "\".\n");
  // The hex 0512 parses, then the cursor stops at the first percent sign, which is refused as
  // leftover text.
  std::string hex_word = "fire0512" + std::string(4000, '%');
  EXPECT_STREQ(parse_target(hex_word.c_str(), hawk, code, hex).text, "error in coordinate.\n");
}

}  // namespace
