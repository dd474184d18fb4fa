/*
 * Checks the ready protocol through a game fixture, and the initiative roll by calling it
 * directly. The ready tests add teams, declare them ready and compare the returned count and the
 * exact text a team was sent. Reading with sent_to also takes the text away, so a later read shows
 * what came since. Dice have to be scripted before the call that rolls them: two for a team, in
 * index order within a group, and re-rolls after the whole group has rolled.
 */
#include "server/ready.h"

#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "game/output.h"
#include "lib/scripted_random.h"

namespace {

using ready = game_fixture;

TEST_F(ready, three_teams_hear_the_count_the_missing_team_and_the_end) {
  int red = add_team("red");
  int blue = add_team("blue");
  int green = add_team("green");

  EXPECT_EQ(declare_ready(red), 1);
  EXPECT_EQ(sent_to(red), "ok. you are ready. 1 of the 3 teams are ready. phase will be finished when all teams are ready.\n");
  EXPECT_EQ(sent_to(blue),
            "team \"red\" is ready. 1 of the 3 teams are ready. phase will be finished when all teams are ready.\n");
  // Read and dropped, so that the next read of green's text holds its own answer alone.
  sent_to(green);

  // Two ready of three is n - 1, so the wording turns from the count to the missing team: blue
  // reads "you", the others its name.
  EXPECT_EQ(declare_ready(green), 2);
  EXPECT_EQ(sent_to(red), "team \"green\" is ready. all teams but team \"blue\" are ready. phase will be finished "
                          "when team \"blue\" is ready.\n");
  EXPECT_EQ(sent_to(green), "ok. you are ready. all teams but team \"blue\" are ready. phase will be finished when "
                            "team \"blue\" is ready.\n");
  EXPECT_EQ(sent_to(blue), "team \"green\" is ready. all teams but you are ready. phase will be finished when you "
                           "are ready.\n");

  // A repeated ready is refused before anything is counted or told, so red hears nothing below.
  EXPECT_EQ(declare_ready(green), -1);
  EXPECT_EQ(sent_to(green), "you are already ready.\n");
  EXPECT_EQ(sent_to(red), "");

  // The last ready ends the phase: placing ends with the initiative.
  scripted_random dice;
  // Red, blue and green roll in index order and get 2, 4 and 6; the list runs from the highest
  // down.
  dice.expect_dice(6, {1, 1});
  dice.expect_dice(6, {2, 2});
  dice.expect_dice(6, {3, 3});
  // The count is taken before the phase ends, so 3 comes back although blue's flag is already
  // cleared.
  EXPECT_EQ(declare_ready(blue), 3);
  std::string initiative = "initiative has been rolled in the following order:\n1. green (6)\n2. blue (4)\n3. red (2)\n";
  EXPECT_EQ(sent_to(blue), "ok. you are ready. all teams are ready. next phase begins.\n" + initiative);
  EXPECT_EQ(sent_to(red), "team \"blue\" is ready. all teams are ready. next phase begins.\n" + initiative);
  EXPECT_EQ(game_phase, phase_movement);
  EXPECT_EQ(teams[blue].ready, 0);
}

// What a ready tells the others is one text held once, charged once to the
// team that declared it: many teams opened by others cost it no more.
TEST_F(ready, a_ready_costs_its_team_one_text_however_many_teams_hear_it) {
  int red = add_team("red");
  for (int i = 0; i < 200; ++i) add_team(string2().form("idle%d", i).text);
  const std::string told =
      "team \"red\" is ready. 1 of the 201 teams are ready. phase will be finished when all teams are ready.\n";
  output_cause readied(clients[red].serial);
  EXPECT_EQ(declare_ready(red), 1);
  // 200 teams read the text, yet it counts once, and red's own answer is not in the figure.
  EXPECT_EQ(readied.bytes_for_others(), told.size());
  for (int i = 0; i < teams.count; ++i) {
    if (i != red) {
      EXPECT_EQ(sent_to(i), told) << "team " << i;
    }
  }
}

TEST_F(ready, four_teams_with_one_ready_get_the_count_form) {
  for (const char* name : {"a", "b", "c", "d"}) add_team(name);
  // Index 2 is team "c". Three teams are still missing, so none is named.
  EXPECT_EQ(declare_ready(2), 1);
  EXPECT_EQ(sent_to(3), "team \"c\" is ready. 1 of the 4 teams are ready. phase will be finished when all teams are "
                        "ready.\n");
}

TEST_F(ready, a_single_team_is_ready_at_once_and_names_are_printed_as_they_stand) {
  int red = add_team("red");
  // The name is joined to the texts, not used as a format, where %n would write through an
  // argument nobody passed.
  int odd = add_team("%s%n");
  EXPECT_EQ(declare_ready(red), 1);
  EXPECT_EQ(sent_to(odd), "team \"red\" is ready. all teams but you are ready. phase will be finished when you are "
                          "ready.\n");
  EXPECT_EQ(sent_to(red), "ok. you are ready. all teams but team \"%s%n\" are ready. phase will be finished when "
                          "team \"%s%n\" is ready.\n");
}

TEST_F(ready, a_waiting_team_is_told_it_waits_for_the_next_turn_and_counts_for_nothing) {
  int red = add_team("red");
  int blue = add_team("blue");
  int late = add_team("late");
  game_phase = phase_fire;
  teams[late].active = 0;
  EXPECT_EQ(declare_ready(late), -1);
  EXPECT_EQ(sent_to(late), "your team waits for the next turn. it takes part from its placing phase on.\n");
  EXPECT_EQ(sent_to(red), "");
  EXPECT_EQ(teams[late].ready, 0);
  // The inactive team is left out of n, so one ready of two already makes blue the missing one.
  EXPECT_EQ(declare_ready(red), 1);
  EXPECT_EQ(sent_to(blue), "team \"red\" is ready. all teams but you are ready. phase will be finished when you are "
                           "ready.\n");
}

// A 2d6 roll as the scripted source answers it.
void roll(scripted_random& dice, int first, int second) { dice.expect_dice(6, {first, second}); }

TEST(initiative, a_tie_is_rolled_again_and_the_texts_switch_to_the_wide_form) {
  scripted_random dice;
  roll(dice, 4, 4);  // 8
  roll(dice, 3, 5);  // 8
  roll(dice, 2, 3);  // re-roll: 5
  roll(dice, 4, 6);  // re-roll: 10
  int positions[2] = {};
  string2 texts[2];
  // Both teams hold position 1 until the re-roll, where 10 keeps it and 5 moves to 2. The width is
  // chosen for each group of rolls: the 8s stay narrow, while the 10 pads the 5 behind its
  // separating blank.
  roll_initiative(2, positions, texts, -1, 1);
  EXPECT_EQ(positions[0], 2);
  EXPECT_EQ(positions[1], 1);
  EXPECT_STREQ(texts[0].text, "8  5");
  EXPECT_STREQ(texts[1].text, "8 10");
}

TEST(initiative, higher_rolls_come_first_and_nested_ties_resolve_among_the_tied_alone) {
  scripted_random dice;
  roll(dice, 1, 1);  // team 0: 2
  roll(dice, 6, 6);  // team 1: 12
  roll(dice, 3, 4);  // team 2: 7
  roll(dice, 5, 2);  // team 3: 7
  roll(dice, 1, 6);  // team 4: 7
  // Re-roll of teams 2, 3, 4: 9, 9, 3.
  roll(dice, 4, 5);
  roll(dice, 3, 6);
  roll(dice, 1, 2);
  // Re-roll of teams 2 and 3: 4, 11.
  roll(dice, 1, 3);
  roll(dice, 5, 6);
  int positions[5] = {};
  string2 texts[5];
  roll_initiative(5, positions, texts, -1, 1);
  // The three 7s share out positions 2 to 4, so team 0 is fifth before they roll again. Then 3
  // puts team 4 fourth, and 11 beats 4 for second.
  int expected[5] = {5, 1, 3, 2, 4};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(positions[i], expected[i]) << "team " << i;
  EXPECT_STREQ(texts[0].text, " 2");
  EXPECT_STREQ(texts[1].text, "12");
  EXPECT_STREQ(texts[2].text, " 7 9  4");
  EXPECT_STREQ(texts[3].text, " 7 9 11");
  EXPECT_STREQ(texts[4].text, " 7 3");
}

TEST(initiative, only_the_teams_of_the_mask_roll_and_take_positions_from_first) {
  scripted_random dice;
  roll(dice, 2, 2);  // team 1: 4
  roll(dice, 3, 3);  // team 3: 6
  // No roll gives -7, so it shows the entries outside the mask untouched.
  int positions[4] = {-7, -7, -7, -7};
  string2 texts[4];
  roll_initiative(4, positions, texts, 0b1010, 3);
  EXPECT_EQ(positions[0], -7);
  EXPECT_EQ(positions[1], 4);
  EXPECT_EQ(positions[2], -7);
  EXPECT_EQ(positions[3], 3);
  // With a mask even the opening roll gets the separating blank; this is not padding.
  EXPECT_STREQ(texts[1].text, " 4");
  EXPECT_STREQ(texts[3].text, " 6");
  EXPECT_STREQ(texts[0].text, "");
}

TEST(initiative, more_teams_than_a_mask_holds_still_get_distinct_positions) {
  scripted_random dice;
  const int n = 40;
  // Every team rolls 7 first; the re-roll separates them by 2..12 in turn
  // and the rest ties again, until a last roll leaves one each.
  for (int i = 0; i < n; ++i) roll(dice, 3, 4);
  // In each round the lowest index left rolls 12 and the others tie at 2, so positions follow the
  // index. The last two part without another roll.
  int remaining = n;
  while (remaining > 1) {
    for (int i = 0; i < remaining; ++i) {
      if (i == 0) roll(dice, 6, 6); else roll(dice, 1, 1);
    }
    --remaining;
  }
  int positions[n] = {};
  string2 texts[n];
  roll_initiative(n, positions, texts, -1, 1);
  for (int i = 0; i < n; ++i) EXPECT_EQ(positions[i], i + 1) << "team " << i;
}

}  // namespace
