#include "rules/physical_phase.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/field_fixture.h"
#include "game/visibility.h"
#include "lib/scripted_random.h"

namespace {

constexpr int wood_h = 3;  // ground rows: heavy wood, and water one and two levels deep
constexpr int water1 = 1, water2 = 4;
constexpr int east_edge = 16;  // the last column

// The field of open ground; row 0 is its north edge. Teams red, blue and
// green, first in initiative in that order; tests place mechs and gather
// the pushes the resolution would have.
class pushes : public field_game {
 protected:
  int red = -1, blue = -1, green = -1;

  void SetUp() override {
    field_game::SetUp();
    red = add_team("red");
    blue = add_team("blue");
    green = add_team("green");
    teams[red].initiative = 1;
    teams[blue].initiative = 2;
    teams[green].initiative = 3;
    game_phase = phase_physical;
  }
  // A fresh game for the next case of a table.
  void restart() {
    TearDown();
    peers.clear();
    sheet = map();
    land = landscape();
    SetUp();
  }
  void level(int value, int column, int row) {
    apply_quietly(sheet, map_statement(map_level, value, column, row, column, row));
  }
  int mech(int owner, const char* name, int column, int row, int facing) {
    int index = mech_at(owner, name, column, row, facing);
    game_mechs[index].target_move_text = " +1  target moved 1-2 hexes";
    game_mechs[index].target_move_mod = 1;
    return index;
  }
  // Every mech is placed: the movement phase ends with the spotting, which
  // shows each team the mechs it may declare attacks on, and the teams'
  // output so far is dropped.
  void start() {
    spot_mechs();
    for (int t = 0; t < teams.count; ++t) sent_to(t);
  }
  void push(int pusher, int target) { game_mechs[target].pushed_by.insert(-1) = pusher; }

  hex_position hex_of(int m) { return game_mechs[m].config.placement.position; }
  int prone(int m) { return game_mechs[m].config.placement.prone; }

  static bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

  // What a team was told of sight and moves: its text without the lines
  // addressed to one of its mechs ("<name>: ...").
  static std::string news(const std::string& text) {
    std::string kept;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      end = end == std::string::npos ? text.size() : end + 1;
      std::string line = text.substr(start, end - start);
      size_t word = line.find_first_of(" :");
      if (word == std::string::npos || line.compare(word, 2, ": ") != 0) kept += line;
      start = end;
    }
    return kept;
  }

  // What the mechs see where they ended is what a rebuild from scratch
  // finds (a mech out of the game sees nothing), and every team counts as
  // seeing just the mechs it sees.
  void expect_sight_where_the_mechs_end() {
    int n = game_mechs.count;
    std::vector<int> settled;
    for (int i = 0; i < n * n; ++i) settled.push_back(visibility_matrix[i].seen);
    for (int t = 0; t < teams.count; ++t) {
      for (int j = 0; j < n; ++j) {
        if (game_mechs[j].owner == t) continue;
        bool sees = false;
        for (int k = 0; k < n; ++k) sees = sees || (k != j && game_mechs[k].owner == t && settled[j * n + k]);
        EXPECT_EQ(teams[t].views[j].in_sight, sees ? 1 : 0) << "team " << t << " mech " << j;
      }
    }
    rebuild_visibility();
    for (int target = 0; target < n; ++target)
      for (int viewer = 0; viewer < n; ++viewer) {
        if (viewer == target) continue;
        int fresh = game_mechs[viewer].out_of_game() ? 0 : visibility_matrix[target * n + viewer].seen;
        EXPECT_EQ(settled[target * n + viewer], fresh) << "viewer " << viewer << " target " << target;
      }
  }
};

TEST_F(pushes, the_pusher_steps_into_the_hex_and_the_target_moves_on_and_rolls_to_stay_standing) {
  place_field();
  int hawk = mech(red, "hawk", 5, 7, southwest);
  int crow = mech(blue, "crow", 5, 6, south);
  start();
  push(hawk, crow);
  scripted_random dice;
  dice.expect_dice(6, {6, 5});
  finish_physical_phase();
  EXPECT_EQ(hex_of(hawk), (hex_position{5, 6, 1}));
  EXPECT_EQ(game_mechs[hawk].config.placement.facing, southwest);
  EXPECT_EQ(hex_of(crow), (hex_position{5, 5, 1}));
  EXPECT_EQ(prone(crow), 0);
  EXPECT_EQ(game_mechs[crow].pushed_by.count, 0);
  std::string told = sent_to(blue);
  EXPECT_TRUE(has(told,
                  "crow: making piloting skillroll for mech \"crow\":\n"
                  "crow: piloting skill roll:   5  base value\n"
                  "crow:                       +0  mech was moved\n"
                  "crow:                      ---\n"
                  "crow:                        5  total, dice roll: 11 success\n"))
      << told;
}

TEST_F(pushes, a_pushed_mech_that_fails_its_roll_falls_where_it_was_pushed_to) {
  place_field();
  int hawk = mech(red, "hawk", 5, 7, north);
  int crow = mech(blue, "crow", 5, 6, south);
  start();
  push(hawk, crow);
  scripted_random dice;
  dice.expect_dice(6, {1, 2});  // the roll to stay standing fails
  dice.expect_dice(6, {6, 6});  // the pilot is spared
  dice.expect(6, 0);            // lands facing the same direction
  dice.expect_dice(6, {3});     // 5 points on the center torso
  finish_physical_phase();
  EXPECT_EQ(hex_of(crow), (hex_position{5, 5, 1}));
  EXPECT_EQ(prone(crow), 1);
  std::string told = sent_to(blue);
  EXPECT_TRUE(has(told, "crow:                       +0  mech was moved\ncrow:                      ---\n")) << told;
  EXPECT_TRUE(has(told,
                  "crow: mech \"crow\" falls down (same direction):\n"
                  "crow: taking damage for falling 0 levels: 1*5\n"))
      << told;
  EXPECT_TRUE(has(told,
                  "crow: making piloting skill roll to prevent damage by falling to pilotrix:\n"
                  "crow: piloting skill roll:   5  base value\n"
                  "crow:                       +0  mech was moved\n"
                  "crow:                       +0  fallen 0 levels\n"))
      << told;
  EXPECT_TRUE(has(told, "no damage to pilotrix.\n")) << told;
}

TEST_F(pushes, a_prone_mech_is_pushed_without_a_roll_and_does_not_fall_again) {
  place_field();
  int hawk = mech(red, "hawk", 5, 7, north);
  int crow = mech(blue, "crow", 5, 6, south);
  game_mechs[crow].config.placement.prone = 1;
  start();
  push(hawk, crow);
  scripted_random dice;
  finish_physical_phase();
  EXPECT_EQ(hex_of(crow), (hex_position{5, 5, 1}));
  EXPECT_EQ(game_mechs[crow].config.turn_damage, 0);
  EXPECT_FALSE(has(sent_to(blue), "piloting"));
}

TEST_F(pushes, of_several_pushers_the_side_first_in_initiative_wins_and_the_others_are_told) {
  place_field();
  int crow = mech(blue, "crow", 5, 6, north);
  int kite = mech(green, "kite", 4, 6, northeast);  // pushes from the southwest
  int hawk = mech(red, "hawk", 5, 5, south);        // pushes from the north
  start();
  teams[green].views.edit(crow).alias = "mech3";
  push(kite, crow);
  push(hawk, crow);
  scripted_random dice;
  dice.expect(1, 0);            // one pusher of the best side to draw from
  dice.expect_dice(6, {6, 6});  // crow stays standing
  finish_physical_phase();
  EXPECT_EQ(hex_of(hawk), (hex_position{5, 6, 1}));
  EXPECT_EQ(hex_of(kite), (hex_position{4, 6, 1}));
  EXPECT_EQ(hex_of(crow), (hex_position{5, 7, 1}));  // away from hawk
  EXPECT_TRUE(has(sent_to(green),
                  "kite: more than one mech successfully pushed mech \"mech3\". due to initiative and random "
                  "selection your mech \"kite\" was not successful.\n"));
}

TEST_F(pushes, pushers_of_one_side_are_drawn_among_in_list_order) {
  place_field();
  int crow = mech(blue, "crow", 5, 6, north);
  int kite = mech(green, "kite", 4, 6, northeast);
  int hawk = mech(red, "hawk", 5, 5, south);
  int wren = mech(red, "wren", 6, 6, northwest);
  start();
  push(kite, crow);
  push(hawk, crow);
  push(wren, crow);
  scripted_random dice;
  dice.expect(2, 1);            // the second of red's pushers: wren
  dice.expect_dice(6, {6, 6});  // crow stays standing
  finish_physical_phase();
  EXPECT_EQ(hex_of(wren), (hex_position{5, 6, 1}));
  EXPECT_EQ(hex_of(hawk), (hex_position{5, 5, 1}));
  EXPECT_EQ(hex_of(crow), (hex_position{4, 5, 1}));  // away from wren
  std::string told = sent_to(red);
  EXPECT_TRUE(has(told, "hawk: more than one mech successfully pushed mech"));
  EXPECT_FALSE(has(told, "your mech \"wren\" was not successful"));
}

// Red's v stands at the north end of a column of mechs, all facing north
// but where said; blue's b3 at the south end pushes red's r2 north. What
// each team is told once the pushes are done is what it sees where the
// mechs end: never what the two mechs on one hex saw on the way.
TEST_F(pushes, after_a_push_each_team_is_told_what_it_sees_where_the_mechs_end) {
  struct {
    const char* name;
    int r2_facing;
    bool green_ahead;  // green's gr stands in r2's way, facing north
    std::vector<int> dice;  // r2's roll to stay standing, then each fall: the pilot's roll, the facing, one cluster
    const char* red, *blue, *green;
  } cases[] = {
      {"from behind: no red mech faces the pusher", north, false, {6, 6}, "your mech \"r2\" is now at 0505,1 (heading to 0504,1).\n",
       "the following mech moved:\nmech2 at 0505,1 (heading to 0504,1) (spotted by: b3)\n"
       "your mech \"b3\" is now at 0506,1 (heading to 0505,1).\n",
       ""},
      {"from behind: the target falls about and now faces the pusher", north, false, {1, 1, 6, 6, 3, 3},
       "your mech \"r2\" is now at 0505,1 (heading to 0506,1) (prone).\n"
       "you gain line of sight to the following mech:\nmech1 at 0506,1 (heading to 0505,1) (spotted by: r2)\n",
       "the following mech moved:\nmech2 at 0505,1 (heading to 0506,1) (prone) (spotted by: b3)\n"
       "your mech \"b3\" is now at 0506,1 (heading to 0505,1).\n",
       ""},
      {"from the front: the target keeps the pusher in sight", south, false, {6, 6},
       "your mech \"r2\" is now at 0505,1 (heading to 0506,1).\n"
       "the following mech moved:\nmech1 at 0506,1 (heading to 0505,1) (spotted by: r2)\n",
       "the following mech moved:\nmech2 at 0505,1 (heading to 0506,1) (spotted by: b3)\n"
       "your mech \"b3\" is now at 0506,1 (heading to 0505,1).\n",
       ""},
      {"a domino: the mech shoved on faces away from the target", north, true, {6, 6, 6, 6, 0, 3},
       "your mech \"r2\" is now at 0505,1 (heading to 0504,1).\n"
       "the following mech moved:\nmech1 at 0504,1 (heading to 0503,1) (prone) (spotted by: r2)\n",
       "the following mech moved:\nmech2 at 0505,1 (heading to 0504,1) (spotted by: b3)\n"
       "your mech \"b3\" is now at 0506,1 (heading to 0505,1).\n"
       "the following mech moved:\nmech3 at 0504,1 (heading to 0503,1) (prone) (spotted by: b3)\n",
       "your mech \"gr\" is now at 0504,1 (heading to 0503,1) (prone).\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    place_field();
    mech(red, "v", 5, 3, north);
    int r2 = mech(red, "r2", 5, 6, c.r2_facing);
    int b3 = mech(blue, "b3", 5, 7, north);
    if (c.green_ahead) mech(green, "gr", 5, 5, north);
    start();
    push(b3, r2);
    scripted_random dice;
    dice.expect_dice(6, {c.dice[0], c.dice[1]});
    for (size_t i = 2; i < c.dice.size(); i += 4) {
      dice.expect_dice(6, {c.dice[i], c.dice[i + 1]});
      dice.expect(6, c.dice[i + 2]);
      dice.expect_dice(6, {c.dice[i + 3]});
    }
    finish_physical_phase();
    EXPECT_EQ(hex_of(r2), (hex_position{5, 5, 1}));
    EXPECT_EQ(hex_of(b3), (hex_position{5, 6, 1}));
    EXPECT_EQ(news(sent_to(red)), c.red);
    EXPECT_EQ(news(sent_to(blue)), c.blue);
    EXPECT_EQ(news(sent_to(green)), c.green);
    expect_sight_where_the_mechs_end();
  }
}

// A two-level ledge north of crow: crow, pushed north off it, falls onto
// wren below and slides off to one side.
class ledge : public pushes {
 protected:
  int hawk = -1, crow = -1, wren = -1;
  void SetUp() override {
    pushes::SetUp();
    level(2, 5, 5);
    level(2, 5, 6);
  }
  void arrange(int ground_below) {
    ground(ground_below, 5, 4);
    place_field();
    hawk = mech(red, "hawk", 5, 6, north);
    crow = mech(blue, "crow", 5, 5, south);
    wren = mech(green, "wren", 5, 4, north);
    start();
    push(hawk, crow);
  }
  // The dice of crow's fall of two levels after the accidental fall's roll
  // and the side choice: the pilot is spared, crow lands facing as it was,
  // and three clusters of 5 go to the center torso.
  static void fall_dice(scripted_random& dice) {
    dice.expect_dice(6, {6, 6});
    dice.expect(6, 0);
    dice.expect_dice(6, {3, 3, 3});
  }
};

TEST_F(ledge, a_mech_pushed_off_falls_onto_the_mech_below_without_a_first_roll_and_slides_aside) {
  arrange(0);
  scripted_random dice;
  dice.expect_dice(6, {4, 5});  // the accidental fall: 8 against 9
  dice.expect(2, 0);            // slides off to the right of the push
  fall_dice(dice);
  finish_physical_phase();
  std::string told = sent_to(blue);
  EXPECT_TRUE(has(told,
                  "crow: accidental fall from above:\n"
                  "crow:   7  base to-hit number\n"
                  "crow:  +1  target moved 1-2 hexes\n"
                  "crow: ---\n"
                  "crow:   8, roll is 9  -> hit\n"))
      << told;
  EXPECT_FALSE(has(told, "mech was moved")) << told;
  EXPECT_TRUE(has(told,
                  "crow: taking damage for falling 2 levels: 3*5\n"))
      << told;
  EXPECT_TRUE(has(told,
                  "crow: piloting skill roll:   5  base value\n"
                  "crow:                       +2  fallen 2 levels\n"
                  "crow:                      ---\n"
                  "crow:                        7  total, dice roll: 12 success\n"))
      << told;
  EXPECT_EQ(hex_of(crow), (hex_position{6, 3, 1}));
  EXPECT_EQ(prone(crow), 1);
  EXPECT_EQ(game_mechs[crow].config.turn_damage, 15);
  // The mech below is rolled against and nothing more.
  EXPECT_EQ(hex_of(wren), (hex_position{5, 4, 1}));
  EXPECT_EQ(game_mechs[wren].config.turn_damage, 0);
  EXPECT_EQ(prone(wren), 0);
  EXPECT_EQ(hex_of(hawk), (hex_position{5, 5, 1}));
}

// crow's center torso has one point of structure left, so the fall off the
// ledge destroys it: the wreck does not slide aside and holds no hex that
// anybody must be taken back from. Each team is told once, where the mechs
// end: the wreck sees nothing, so blue loses sight of hawk.
TEST_F(ledge, a_mech_the_fall_destroys_is_neither_slid_aside_nor_taken_back) {
  place_field();
  hawk = mech(red, "hawk", 5, 6, north);
  crow = mech(blue, "crow", 5, 5, south);
  wren = mech(green, "wren", 5, 4, north);
  game_mechs[crow].config.armor.table[loc_ct][armor_front_damage] = 20;
  game_mechs[crow].config.armor.table[loc_ct][armor_structure_damage] = 15;
  start();
  push(hawk, crow);
  scripted_random dice;
  dice.expect_dice(6, {4, 5});  // the accidental fall: 8 against 9
  dice.expect(2, 0);            // the side it would slide off to
  dice.expect_dice(6, {6, 6});  // the pilot is spared
  dice.expect(6, 0);            // lands facing as it was
  dice.expect_dice(6, {3});     // the first cluster goes to the center torso; no more are rolled
  finish_physical_phase();
  EXPECT_EQ(game_mechs[crow].out_of_game(), true);
  EXPECT_EQ(hex_of(crow), (hex_position{5, 4, 1}));
  EXPECT_EQ(hex_of(wren), (hex_position{5, 4, 1}));
  EXPECT_EQ(hex_of(hawk), (hex_position{5, 5, 1}));
  EXPECT_EQ(sent_to(blue),
            "crow: accidental fall from above:\n"
            "crow:   7  base to-hit number\n"
            "crow:  +1  target moved 1-2 hexes\n"
            "crow: ---\n"
            "crow:   8, roll is 9  -> hit\n"
            "crow: mech \"crow\" falls down (same direction):\n"
            "crow: taking damage for falling 2 levels: 3*5\n"
            "crow: clustering 15 points damage in 5 points cluster\n"
            "crow: 5 points go to Center Torso\n"
            "crow: all outer armor destroyed, transfering 5 points to internalstructure\n"
            "crow: complete internalstructure destroyed\n"
            "crow: section destroyed: Center Torso\n"
            "crow: transfering left 4 points\n"
            "crow: could not transfer... mech out of game.\n"
            "crow: Center Torso has now: armor: 0/20  back: 6/6  internal: 0/16\n"
            "crow: making piloting skill roll to prevent damage by falling to pilotrix:\n"
            "crow: piloting skill roll:   5  base value\n"
            "crow:                       +2  fallen 2 levels\n"
            "crow:                      ---\n"
            "crow:                        7  total, dice roll: 12 success\n"
            "crow: no damage to pilotrix.\n"
            "you loose line of sight to mech \"mech1\".\n"
            "your mech \"crow\" is now at 0504,1 (heading to 0505,1) (prone).\n");
  EXPECT_EQ(sent_to(red),
            "your mech \"hawk\" is now at 0505,1 (heading to 0504,1).\n"
            "the following mech moved:\n"
            "mech1 at 0504,1 (heading to 0505,1) (prone) (spotted by: hawk)\n");
  EXPECT_EQ(sent_to(green),
            "you gain line of sight to the following mech:\n"
            "mech1 at 0504,1 (heading to 0505,1) (prone) (spotted by: wren)\n");
  expect_sight_where_the_mechs_end();
}

// hawk pushes crow north into 0505, where the fall destroys it; then owl
// pushes wren south into that hex. The wreck stands nowhere: wren is not
// stopped by it, it is neither shoved on nor asked to step aside, and
// nobody is taken back from the hex it lies on.
TEST_F(pushes, a_mech_destroyed_earlier_in_the_phase_holds_no_hex) {
  place_field();
  int hawk = mech(red, "hawk", 5, 7, north);
  int crow = mech(blue, "crow", 5, 6, north);
  int owl = mech(red, "owl", 5, 3, south);
  int wren = mech(green, "wren", 5, 4, south);
  game_mechs[crow].config.armor.table[loc_ct][armor_front_damage] = 20;
  game_mechs[crow].config.armor.table[loc_ct][armor_structure_damage] = 15;
  start();
  push(hawk, crow);
  push(owl, wren);
  scripted_random dice;
  dice.expect_dice(6, {1, 1});  // crow fails its roll to stay standing
  dice.expect_dice(6, {6, 6});  // its pilot is spared
  dice.expect(6, 0);            // it lands facing as it was
  dice.expect_dice(6, {3});     // 5 points to the center torso destroy it
  dice.expect_dice(6, {6, 6});  // wren stays standing
  finish_physical_phase();
  EXPECT_TRUE(game_mechs[crow].out_of_game());
  EXPECT_EQ(hex_of(crow), (hex_position{5, 5, 1}));
  EXPECT_EQ(hex_of(wren), (hex_position{5, 5, 1}));
  EXPECT_EQ(hex_of(hawk), (hex_position{5, 6, 1}));
  EXPECT_EQ(hex_of(owl), (hex_position{5, 4, 1}));
  EXPECT_EQ(prone(wren), 0);
  std::string told_blue = sent_to(blue);
  EXPECT_FALSE(has(told_blue, "another mech moves into the hex")) << told_blue;
  EXPECT_FALSE(has(told_blue, "domino")) << told_blue;
  std::string told_green = sent_to(green);
  EXPECT_FALSE(has(told_green, "goes back where it came from")) << told_green;
  expect_sight_where_the_mechs_end();
}

TEST_F(ledge, woods_below_make_the_accidental_fall_harder_to_hit) {
  arrange(wood_h);
  scripted_random dice;
  dice.expect_dice(6, {4, 5});  // 10 against 9
  dice.expect(2, 1);            // slides off to the left of the push
  fall_dice(dice);
  finish_physical_phase();
  std::string told = sent_to(blue);
  EXPECT_TRUE(has(told,
                  "crow:  +1  target moved 1-2 hexes\n"
                  "crow:  +2  heavy wood\n"
                  "crow: ---\n"
                  "crow:  10, roll is 9  -> missed\n"))
      << told;
  EXPECT_EQ(hex_of(crow), (hex_position{4, 3, 1}));
}

// crow, pushed north by hawk, moves into the hex of wren.
TEST_F(pushes, the_mech_in_the_hex_entered_is_shoved_on_when_it_cannot_step_aside) {
  struct {
    const char* name;
    int facing, prone, shut_down;
    const char* told;
    int fall_dice;  // wren falls: its pilot spared, then its facing and one cluster
    bool pilot_rolls;
  } cases[] = {
      {"prone", northeast, 1, 0, "wren: your mech can't avoid the domino effect because it is prone.\n", 0, false},
      {"facing the push", south, 0, 0, "wren: your mech can't avoid the domino effect because its facing is wrong.\n", 1,
       true},
      {"facing along the push", north, 0, 0,
       "wren: your mech can't avoid the domino effect because its facing is wrong.\n", 1, true},
      {"shut down", northeast, 0, 1,
       "wren: can't use mech \"wren\". mech is shutdown.\n"
       "wren: your mech can't avoid the domino effect because it is immobile.\n",
       1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    place_field();
    int hawk = mech(red, "hawk", 5, 7, north);
    int crow = mech(blue, "crow", 5, 6, south);
    int wren = mech(green, "wren", 5, 5, c.facing);
    game_mechs[wren].config.placement.prone = c.prone;
    game_mechs[wren].config.shut_down = c.shut_down;
    start();
    push(hawk, crow);
    scripted_random dice;
    dice.expect_dice(6, {6, 6});  // crow stays standing
    if (c.fall_dice) {
      if (c.pilot_rolls) dice.expect_dice(6, {6, 6});
      dice.expect(6, 0);
      dice.expect_dice(6, {3});
      if (!c.pilot_rolls) dice.expect_dice(6, {6, 6});  // the hurt pilot stays conscious
    }
    finish_physical_phase();
    EXPECT_EQ(hex_of(crow), (hex_position{5, 5, 1}));
    EXPECT_EQ(hex_of(wren), (hex_position{5, 4, 1}));
    EXPECT_EQ(prone(wren), 1);
    EXPECT_EQ(game_mechs[wren].config.turn_damage, c.fall_dice ? 5 : 0);
    std::string told = sent_to(green);
    EXPECT_TRUE(has(told, std::string("wren: another mech moves into the hex which mech \"wren\" occupies.\n") + c.told))
        << told;
  }
}

// Row 0 of the odd columns lies off the map.
TEST_F(pushes, a_mech_shoved_against_the_map_edge_goes_to_a_side_on_the_landscape) {
  struct {
    const char* name;
    hex_position hawk, crow, wren;
    int facing, draw;
    hex_position shoved_to;
  } cases[] = {
      {"north edge, right side first", {5, 3, 1}, {5, 2, 1}, {5, 1, 1}, north, 0, {6, 0, 1}},
      {"north edge, left side first", {5, 3, 1}, {5, 2, 1}, {5, 1, 1}, north, 1, {4, 0, 1}},
      {"east edge: the right side is off the map", {14, 6, 1}, {15, 6, 1}, {east_edge, 5, 1}, northeast, 0,
       {east_edge, 4, 1}},
      {"east edge, left side first", {14, 6, 1}, {15, 6, 1}, {east_edge, 5, 1}, northeast, 1, {east_edge, 4, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    place_field();
    int hawk = mech(red, "hawk", c.hawk.column, c.hawk.row, c.facing);
    int crow = mech(blue, "crow", c.crow.column, c.crow.row, south);
    int wren = mech(green, "wren", c.wren.column, c.wren.row, south);
    game_mechs[wren].config.placement.prone = 1;
    start();
    push(hawk, crow);
    scripted_random dice;
    dice.expect_dice(6, {6, 6});  // crow stays standing
    dice.expect(2, c.draw);
    finish_physical_phase();
    EXPECT_EQ(hex_of(crow), c.wren);
    EXPECT_EQ(hex_of(wren), c.shoved_to);
  }
}

// North of 0400,1 and both sides of it lie off the map, as do north and
// northwest of 0000,1 and both sides of each. A push that would leave a
// mech it meets there no hex to go to is not successful: its target stays,
// the pusher steps back and is told, and no two mechs end on one hex. A
// mech shoved against the edge goes to a side drawn at random, so each
// side must have room; one that falls two levels onto a mech needs a side
// to slide to.
TEST_F(pushes, a_push_that_leaves_a_mech_in_the_way_no_hex_is_not_successful) {
  struct placed {
    int owner;
    const char* name;
    hex_position hex;
    int facing;
  };
  struct {
    const char* name;
    std::vector<placed> mechs;
    std::vector<std::pair<int, int>> pushes;  // pusher, target: places in mechs
    int rolls;                                // rolls of 2d6 to stay standing, each 12
    std::vector<hex_position> after;
    int told_team;  // the owner of the push that fails, told
    const char* told;
    std::vector<hex_position> raised = {};  // hexes of level 2
  } cases[] = {
      {"into a mech on the edge",
       {{red, "hawk", {4, 2, 1}, north}, {blue, "crow", {4, 1, 1}, south}, {green, "wren", {4, 0, 1}, north}},
       {{0, 1}},
       0,
       {{4, 2, 1}, {4, 1, 1}, {4, 0, 1}},
       red,
       "hawk: your mech \"hawk\" could not push mech \"mech1\": a mech in the way would be pushed out of map.\n"},
      {"into a line of two mechs ending on the edge",
       {{red, "hawk", {4, 3, 1}, north},
        {blue, "crow", {4, 2, 1}, south},
        {green, "wren", {4, 1, 1}, north},
        {green, "kite", {4, 0, 1}, north}},
       {{0, 1}},
       0,
       {{4, 3, 1}, {4, 2, 1}, {4, 1, 1}, {4, 0, 1}},
       red,
       "hawk: your mech \"hawk\" could not push mech \"mech1\": a mech in the way would be pushed out of map.\n"},
      {"into the corner another push has just filled",
       {{red, "hawk", {0, 2, 1}, north},
        {blue, "crow", {0, 1, 1}, south},
        {green, "wren", {2, 1, 1}, northwest},
        {blue, "kite", {1, 1, 1}, north}},
       {{0, 1}, {2, 3}},
       1,
       {{0, 1, 1}, {0, 0, 1}, {2, 1, 1}, {1, 1, 1}},
       green,
       "wren: your mech \"wren\" could not push mech \"mech3\": a mech in the way would be pushed out of map.\n"},
      {"into a mech whose side to the northwest is the filled corner",
       {{red, "hawk", {1, 3, 1}, north},
        {blue, "crow", {1, 2, 1}, south},
        {green, "wren", {1, 1, 1}, north},
        {green, "kite", {0, 0, 1}, north}},
       {{0, 1}},
       0,
       {{1, 3, 1}, {1, 2, 1}, {1, 1, 1}, {0, 0, 1}},
       red,
       "hawk: your mech \"hawk\" could not push mech \"mech1\": a mech in the way would be pushed out of map.\n"},
      {"off a ledge onto a mech in the corner, with no side to slide to",
       {{red, "hawk", {0, 2, 1}, north}, {blue, "crow", {0, 1, 1}, south}, {green, "wren", {0, 0, 1}, north}},
       {{0, 1}},
       0,
       {{0, 2, 1}, {0, 1, 1}, {0, 0, 1}},
       red,
       "hawk: your mech \"hawk\" could not push mech \"mech1\": a mech in the way would be pushed out of map.\n",
       {{0, 1, 1}, {0, 2, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    for (const hex_position& hex : c.raised) level(2, hex.column, hex.row);
    place_field();
    std::vector<int> index;
    for (const placed& p : c.mechs) index.push_back(mech(p.owner, p.name, p.hex.column, p.hex.row, p.facing));
    start();
    for (const auto& [pusher, target] : c.pushes) push(index[pusher], index[target]);
    scripted_random dice;
    for (int i = 0; i < c.rolls; ++i) dice.expect_dice(6, {6, 6});
    finish_physical_phase();
    for (size_t i = 0; i < index.size(); ++i) EXPECT_EQ(hex_of(index[i]), c.after[i]) << c.mechs[i].name;
    for (size_t i = 0; i < index.size(); ++i)
      for (size_t j = i + 1; j < index.size(); ++j) EXPECT_NE(hex_of(index[i]), hex_of(index[j]));
    std::string told = sent_to(c.told_team);
    EXPECT_TRUE(has(told, c.told)) << told;
    // The pusher steps back with its refused push, not as a step taken back.
    EXPECT_FALSE(has(told, "finds no room")) << told;
  }
}

// crow, pushed north off a ledge two levels high, lands on wren at 0001,1,
// whose way north is barred by kite in the corner; crow slides off to the
// northeast, and nothing else moves.
TEST_F(pushes, a_mech_falling_onto_another_slides_aside_though_the_hexes_ahead_of_it_are_full) {
  level(2, 0, 2);
  level(2, 0, 3);
  place_field();
  int hawk = mech(red, "hawk", 0, 3, north);
  int crow = mech(blue, "crow", 0, 2, south);
  int wren = mech(green, "wren", 0, 1, north);
  int kite = mech(green, "kite", 0, 0, north);
  start();
  push(hawk, crow);
  scripted_random dice;
  dice.expect_dice(6, {4, 5});  // the accidental fall
  dice.expect(2, 0);            // slides off to the right of the push: northeast
  dice.expect_dice(6, {6, 6});  // crow's pilot is spared
  dice.expect(6, 0);
  dice.expect_dice(6, {3, 3, 3});
  finish_physical_phase();
  EXPECT_EQ(hex_of(hawk), (hex_position{0, 2, 1}));
  EXPECT_EQ(hex_of(crow), (hex_position{1, 1, 1}));
  EXPECT_EQ(hex_of(wren), (hex_position{0, 1, 1}));
  EXPECT_EQ(hex_of(kite), (hex_position{0, 0, 1}));
  EXPECT_EQ(prone(crow), 1);
}

// Northwest of 0101,1 lies the corner 0000,1; north, northwest and
// southwest of the corner lie off the map. lark pushes owl northwest into
// kite's hex, and kite, prone, is queued to be shoved on into the corner;
// before it moves, hawk's push puts crow there, and crow could not be
// shoved on. kite stays, and the steps that leave two mechs on one hex are
// taken back: owl and lark go back where they came from and are told.
TEST_F(pushes, a_later_push_into_the_hex_a_queued_mech_needs_leaves_no_two_mechs_on_one_hex) {
  place_field();
  int owl = mech(blue, "owl", 2, 1, southeast);
  int crow = mech(blue, "crow", 0, 1, southeast);
  int lark = mech(red, "lark", 3, 2, northwest);
  int kite = mech(green, "kite", 1, 1, north);
  int hawk = mech(red, "hawk", 0, 2, north);
  game_mechs[kite].config.placement.prone = 1;
  start();
  push(lark, owl);
  push(hawk, crow);
  scripted_random dice;
  dice.expect_dice(6, {6, 6});  // owl stays standing
  dice.expect_dice(6, {6, 6});  // crow stays standing
  finish_physical_phase();
  const int all[] = {owl, crow, lark, kite, hawk};
  for (int a : all)
    for (int b : all)
      if (a < b) {
        EXPECT_NE(hex_of(a), hex_of(b)) << a << " and " << b;
      }
  EXPECT_EQ(hex_of(crow), (hex_position{0, 0, 1}));
  EXPECT_EQ(hex_of(hawk), (hex_position{0, 1, 1}));
  EXPECT_EQ(hex_of(kite), (hex_position{1, 1, 1}));
  EXPECT_EQ(hex_of(owl), (hex_position{2, 1, 1}));
  EXPECT_EQ(hex_of(lark), (hex_position{3, 2, 1}));
  EXPECT_EQ(prone(crow), 0);
  std::string told_blue = sent_to(blue);
  EXPECT_TRUE(has(told_blue,
                  "owl: your mech \"owl\" finds no room where it was moved to and goes back where it came from.\n"))
      << told_blue;
  EXPECT_FALSE(has(told_blue, "crow: another mech moves into the hex")) << told_blue;
  EXPECT_TRUE(has(sent_to(red),
                  "lark: your mech \"lark\" finds no room where it was moved to and goes back where it came from.\n"));
}

// hawk pushes crow northeast into wren's hex, 0401,1; wren faces north and
// has points left. Ahead of it, on the north edge, owl lies prone and could
// not be shoved on; behind it rises a wall. wren cannot step out of the
// way, and is shoved on northeast.
TEST_F(pushes, a_mech_does_not_step_out_of_the_way_into_a_hex_whose_mech_has_nowhere_to_go) {
  level(4, 4, 2);
  place_field();
  int hawk = mech(red, "hawk", 2, 2, northeast);
  int crow = mech(blue, "crow", 3, 2, southwest);
  int wren = mech(green, "wren", 4, 1, north);
  int owl = mech(red, "owl", 4, 0, north);
  game_mechs[owl].config.placement.prone = 1;
  game_mech& dodger = game_mechs[wren];
  dodger.movement_modes = 7;
  dodger.walk_left = 5;
  dodger.run_left = 8;
  start();
  push(hawk, crow);
  scripted_random dice;
  dice.expect_dice(6, {6, 6});  // crow stays standing
  dice.expect_dice(6, {6, 6});  // wren's pilot is spared
  dice.expect(6, 0);
  dice.expect_dice(6, {3});
  testing::internal::CaptureStderr();
  finish_physical_phase();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(hex_of(hawk), (hex_position{3, 2, 1}));
  EXPECT_EQ(hex_of(crow), (hex_position{4, 1, 1}));
  EXPECT_EQ(hex_of(wren), (hex_position{5, 1, 1}));
  EXPECT_EQ(hex_of(owl), (hex_position{4, 0, 1}));
  EXPECT_EQ(prone(wren), 1);
  EXPECT_EQ(dodger.walk_left, 5);
  std::string told = sent_to(green);
  EXPECT_TRUE(has(told, "wren: your mech can't avoid the domino effect because can't move forward or backward.\n"))
      << told;
}

TEST_F(pushes, a_target_that_stepped_away_with_its_own_push_is_out_of_reach) {
  place_field();
  int wren = mech(green, "wren", 5, 5, south);
  int crow = mech(blue, "crow", 5, 6, north);  // pushes wren
  int hawk = mech(red, "hawk", 5, 7, north);   // pushes crow
  start();
  push(crow, wren);
  push(hawk, crow);
  scripted_random dice;
  dice.expect_dice(6, {6, 6});  // wren stays standing
  finish_physical_phase();
  EXPECT_EQ(hex_of(wren), (hex_position{5, 4, 1}));
  EXPECT_EQ(hex_of(crow), (hex_position{5, 5, 1}));
  EXPECT_EQ(hex_of(hawk), (hex_position{5, 7, 1}));
  EXPECT_EQ(game_mechs[crow].pushed_by.count, 0);
}

TEST_F(pushes, a_mech_whose_forced_move_would_leave_the_map_stays_and_still_rolls) {
  place_field();
  int crow = mech(blue, "crow", east_edge, 6, north);  // pushes wren
  int wren = mech(green, "wren", east_edge, 5, south);
  int hawk = mech(red, "hawk", 15, 7, northeast);      // pushes crow
  start();
  push(hawk, crow);
  push(crow, wren);
  scripted_random dice;
  dice.expect_dice(6, {6, 6});  // crow, left where it stepped, stays standing
  dice.expect_dice(6, {6, 6});  // wren stays standing
  finish_physical_phase();
  EXPECT_EQ(hex_of(hawk), (hex_position{east_edge, 6, 1}));
  EXPECT_EQ(hex_of(crow), (hex_position{east_edge, 5, 1}));
  EXPECT_EQ(hex_of(wren), (hex_position{east_edge, 4, 1}));
  EXPECT_TRUE(has(sent_to(blue), "crow: making piloting skillroll for mech \"crow\":\n"));
}

// crow, pushed north by hawk, moves into the hex of wren, who stands facing
// northeast: forward lies northeast (0604,1), backward southwest (0405,1).
TEST_F(pushes, a_mech_standing_sideways_with_points_left_may_step_out_of_the_way) {
  struct {
    const char* name;
    bool ahead_taken, behind_taken, points_left;
    int roll;
    const char* told;
    hex_position ends_on;
    int wren_prone;
  } cases[] = {
      {"both ways open: forward", false, false, true, 12,
       "wren: mech \"wren\" tries avoid domino effect by moving move forward out of the way.\n", {6, 4, 1}, 0},
      {"only the hex ahead taken: backward", true, false, true, 12,
       "wren: mech \"wren\" tries avoid domino effect by moving move backward out of the way.\n", {4, 5, 1}, 0},
      {"both taken: forward", true, true, true, 12,
       "wren: mech \"wren\" tries avoid domino effect by moving move forward out of the way.\n", {6, 4, 1}, 0},
      {"the roll fails: shoved on", false, false, true, 2,
       "wren: mech \"wren\" tries avoid domino effect by moving move forward out of the way.\n", {5, 4, 1}, 1},
      {"no points left", false, false, false, 0,
       "wren: your mech can't avoid the domino effect because can't move forward or backward.\n", {5, 4, 1}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    place_field();
    int hawk = mech(red, "hawk", 5, 7, north);
    int crow = mech(blue, "crow", 5, 6, south);
    int wren = mech(green, "wren", 5, 5, northeast);
    // Prone mechs in the way stay where they are: nothing moves into their hexes.
    if (c.ahead_taken) game_mechs[mech(red, "kite", 6, 4, north)].config.placement.prone = 1;
    if (c.behind_taken) game_mechs[mech(red, "owl", 4, 5, north)].config.placement.prone = 1;
    game_mech& dodger = game_mechs[wren];
    if (c.points_left) {
      dodger.movement_modes = 7;
      dodger.walk_left = 5;
      dodger.run_left = 8;
    }
    start();
    push(hawk, crow);
    scripted_random dice;
    dice.expect_dice(6, {6, 6});  // crow stays standing
    if (c.roll != 0) dice.expect_dice(6, {c.roll / 2, c.roll - c.roll / 2});
    if (c.wren_prone) {
      dice.expect_dice(6, {6, 6});  // the pilot is spared
      dice.expect(6, 0);
      dice.expect_dice(6, {3});
    }
    testing::internal::CaptureStderr();
    finish_physical_phase();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(hex_of(wren), c.ends_on);
    EXPECT_EQ(prone(wren), c.wren_prone);
    std::string told = sent_to(green);
    EXPECT_TRUE(has(told, std::string("wren: another mech moves into the hex which mech \"wren\" occupies.\n") + c.told))
        << told;
    if (c.roll != 0) {
      EXPECT_TRUE(has(told,
                      "wren: making piloting skillroll for mech \"wren\":\n"
                      "wren: piloting skill roll:   5  base value\n"))
          << told;
    }
    // Only a step taken is paid for.
    EXPECT_EQ(dodger.walk_left, c.points_left && c.roll == 12 ? 4 : (c.points_left ? 5 : 0));
  }
}

}  // namespace

namespace {

// Mechs crowded into a corner of the map on hills, water and level ground,
// standing, prone or with points left to step aside, push each other in
// every direction at once; real dice decide. However the pushes and the
// moves they cause fall out, no two mechs end on one hex, and what each
// team sees is what its mechs see where they end.
TEST_F(pushes, crowded_pushes_at_the_edges_never_leave_two_mechs_on_one_hex) {
  srandom(83);
  for (int layout = 0; layout < 400; ++layout) {
    SCOPED_TRACE(layout);
    restart();
    bool east = random() % 2 == 1;
    auto column_of = [&](int c) { return east ? east_edge - c : c; };
    for (int c = 0; c < 5; ++c)
      for (int r = 0; r < 5; ++r) {
        int kind = static_cast<int>(random() % 8);
        if (kind == 0) level(2, column_of(c), r);
        if (kind == 1) level(1, column_of(c), r);
        if (kind == 2) ground(water1, column_of(c), r);
        if (kind == 3) ground(water2, column_of(c), r);
      }
    place_field();
    std::vector<int> placed;
    int count = 3 + static_cast<int>(random() % 8);
    for (int tries = 0; tries < 60 && static_cast<int>(placed.size()) < count; ++tries) {
      hex_position hex{column_of(static_cast<int>(random() % 5)), static_cast<int>(random() % 5), 1};
      if (!is_on_landscape(to_absolute(hex, &land), &land)) continue;
      bool held = false;
      for (int m : placed) held = held || hex_of(m) == hex;
      if (held) continue;
      const int owners[] = {red, blue, green};
      std::string name = "m";
      name += std::to_string(placed.size());
      int m = mech(owners[random() % 3], name.c_str(), hex.column, hex.row, static_cast<int>(random() % 6));
      game_mech& one = game_mechs[m];
      if (random() % 4 == 0) one.config.placement.prone = 1;
      if (random() % 2 == 0) {
        one.movement_modes = 7;
        one.walk_left = 5;
        one.run_left = 8;
      }
      placed.push_back(m);
    }
    start();
    for (int m : placed) {
      if (random() % 3 == 0) continue;
      hex_position next = hex_of(m);
      if (!next.step(static_cast<int>(random() % 6), &land)) continue;
      for (int t : placed)
        if (hex_of(t) == next) push(m, t);
    }
    testing::internal::CaptureStderr();
    finish_physical_phase();
    testing::internal::GetCapturedStderr();
    for (size_t i = 0; i < placed.size(); ++i)
      for (size_t j = i + 1; j < placed.size(); ++j) {
        EXPECT_NE(hex_of(placed[i]), hex_of(placed[j])) << i << " and " << j;
      }
    expect_sight_where_the_mechs_end();
  }
}

}  // namespace
