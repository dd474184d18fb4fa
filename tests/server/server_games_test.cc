// Whole games through the built server: games played to their winner with
// every roll pinned (two teams to a physical attack, as the players and a
// display client read it; three teams to a pilot's death); random games on the server's own
// dice, after which it still answers a newcomer exactly; and two players
// playing the program as "make run" starts it, on the bundled battlefield,
// to a winner.

#include <gmock/gmock.h>

#include <random>
#include <utility>

#include "lib/logged_lines.h"
#include "tests/server/game_harness.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

// Red's hawk (BF-100-a: an autocannon 20, lasers, a hatchet) walks up to
// blue's wisp (QL-1-a, 20 tons) in the wood and destroys it with its
// hatchet (a fifth of the hawk's 100 tons) in the second turn. Red plays
// from 127.0.0.1 with a display, blue from 127.0.0.2.
TEST(whole_game, red_wins_in_the_second_turn_with_every_roll_pinned) {
  dice_script dice;
  dice.wind(0)
      .roll(9).roll(5)    // turn 1: red, blue
      .roll(5).roll(7)    // hawk's autocannon misses, the ground roll does nothing
      .roll(4).roll(2)    // its laser misses, the ground roll sets the wood on fire
      .roll(9).roll(7)    // wisp's laser hits hawk in the center torso
      .roll(10).roll(3)   // turn 2
      .roll(10)           // hawk's laser hits,
      .roll(3).roll(7)    // wisp's misses, its ground roll does nothing
      .roll(9)            // hawk's hit goes to wisp's left leg
      .roll(10).roll(7);  // the hatchet hits the center torso: the wreck does not fall
  server_process server(VOK_SCRIPTED_SERVER_PROGRAM);
  start_scripted(server, field_map, dice);

  side red("team#1", "127.0.0.1");
  arrived(red);
  side blue("team#2", "127.0.0.2");
  arrived(blue, {&red});
  line_client display;
  display.adopt(connect_from("127.0.0.1", 4001));
  EXPECT_THAT(display.read_until("landend\n"), testing::StartsWith("version 0\nlandbegin\n"));
  name_sides({{&red, "red"}, {&blue, "blue"}});

  // Turn 1.
  EXPECT_EQ(red.line.says("addmech hawk 0503:0504 BF-100-a.mech", "\nadd>> "),
            "hawk: your mech \"hawk\" appears on the battlefield.\n\nadd>> ");
  EXPECT_EQ(blue.line.says("addmech wisp 0508:0507 QL-1-a.mech", "\nadd>> "),
            "wisp: your mech \"wisp\" appears on the battlefield.\n\nadd>> ");
  std::vector<std::string> results = everybody_ready({&red, &blue}, "add", "move");
  EXPECT_EQ(results, std::vector<std::string>(
                         2, "initiative has been rolled in the following order:\n1. red (9)\n2. blue (5)\n"));
  EXPECT_EQ(red.line.says("hawk: movemech f", "\nmove>> "),
            "hawk: forward: entering \"normal\": 1 movement point\n"
            "hawk:          new position: 0504,1 (heading to 0505,1)\n"
            "hawk: Available movement points: Walk 2, Run 4\n\nmove>> ");
  blue.line.says("wisp: movemech r l", "\nmove>> ");
  results = everybody_ready({&red, &blue}, "move", "fire");
  EXPECT_EQ(results[0], spotting + "mech1 at 0508,1 (heading to 0507,1) (spotted by: hawk)\n");
  EXPECT_EQ(results[1], spotting + "mech1 at 0504,1 (heading to 0505,1) (spotted by: wisp)\n");
  EXPECT_EQ(red.line.says("hawk: fire mech1 ac20 ml-1", "\nfire>> "),
            "hawk: weapon \"Autocannon 20 (Right Torso)\" fires at mech \"mech1\".\n"
            "hawk: weapon \"Medium Laser (Right Arm)\" fires at mech \"mech1\".\n\nfire>> ");
  blue.line.says("wisp: fire mech1 ml-1", "\nfire>> ");

  // Each team reads the shots as it sees them; the damage goes to the
  // owner after the last shot; the wood set on fire goes to every team and
  // to the display.
  results = everybody_ready({&red, &blue}, "fire", "phys");
  EXPECT_EQ(results[0],
            "mech \"hawk\" shoots \"Autocannon 20\" at \"mech1\": missed (to-hit number: 8, roll: 5)\n"
            "mech \"hawk\" shoots \"Medium Laser\" at \"mech1\": missed (to-hit number: 8, roll: 4) (hex set on fire)\n"
            "mech \"mech1\" shoots \"Medium Laser\" at \"hawk\": hit\n" +
                to_owner("hawk", "\napplying damage to mech \"hawk\" made by \"Medium Laser\":\n"
                                    "5 points go to Center Torso\n"
                                    "Center Torso has now: armor: 21/26  back: 11/11  internal: 31/31\n") +
                "hex \"0508,1\" is set on fire.\n");
  EXPECT_EQ(results[1],
            "mech \"mech1\" shoots \"Autocannon 20\" at \"wisp\": missed\n"
            "mech \"mech1\" shoots \"Medium Laser\" at \"wisp\": missed\n"
            "mech \"wisp\" shoots \"Medium Laser\" at \"mech1\": hit (to-hit number: 7, roll: 9)\n"
            "hex \"0508,1\" is set on fire.\n");
  EXPECT_EQ(display.read_until("\n"), "fire 5,9 1\n");

  // The turn ends with the heat of moving and firing, and the smoke of the
  // fire drifts south, away from the wind from the north.
  results = everybody_ready({&red, &blue}, "phys", "add");
  std::string smoke =
      "fires do not spread.\n"
      "hex \"0509,1\" is filled with one level smoke.\n"
      "hex \"0608,1\" is filled with one level smoke.\n"
      "hex \"0408,1\" is filled with one level smoke.\n";
  EXPECT_EQ(results[0], to_owner("hawk", "\ncalculating heat for mech \"hawk\":\n  0  old heat level\n"
                                            " +1  mech walked\n +7  fired Autocannon 20\n +3  fired Medium Laser\n"
                                            "-20  heat reduced by 20 working heatsinks\n---\n  0  new heat level\n") +
                            smoke);
  EXPECT_EQ(results[1], to_owner("wisp", "\ncalculating heat for mech \"wisp\":\n  0  old heat level\n"
                                            " +1  mech walked\n +3  fired Medium Laser\n"
                                            "-10  heat reduced by 10 working heatsinks\n---\n  0  new heat level\n") +
                            smoke);

  // Turn 2: hawk walks up to the burning wood.
  results = everybody_ready({&red, &blue}, "add", "move");
  EXPECT_EQ(results[0], "initiative has been rolled in the following order:\n1. red (10)\n2. blue ( 3)\n");
  EXPECT_THAT(red.line.says("hawk: movemech f f f", "\nmove>> "),
              EndsWith("hawk:          new position: 0507,1 (heading to 0508,1)\n"
                       "hawk: Available movement points: Walk 0, Run 2\n\nmove>> "));
  everybody_ready({&red, &blue}, "move", "fire");
  red.line.says("hawk: fire mech1 ml-1", "\nfire>> ");
  blue.line.says("wisp: fire mech1 ml-2", "\nfire>> ");
  results = everybody_ready({&red, &blue}, "fire", "phys");
  EXPECT_EQ(results[0],
            "mech \"hawk\" shoots \"Medium Laser\" at \"mech1\": hit (to-hit number: 6, roll: 10)\n"
            "mech \"mech1\" shoots \"Medium Laser\" at \"hawk\": missed\n");
  EXPECT_EQ(results[1],
            "mech \"mech1\" shoots \"Medium Laser\" at \"wisp\": hit\n"
            "mech \"wisp\" shoots \"Medium Laser\" at \"mech1\": missed (to-hit number: 5, roll: 3)\n" +
                to_owner("wisp", "\napplying damage to mech \"wisp\" made by \"Medium Laser\":\n"
                                    "5 points go to Left Leg\nLeft Leg has now: armor: 1/6  internal: 4/4\n"));
  EXPECT_EQ(red.line.says("hawk: attack mech1 hatchet", "\nphys>> "),
            "hawk: your mech \"hawk\" is set to attack \"mech1\" with \"Hatchet (Left Arm)\".\n\nphys>> ");
  // The hatchet destroys the wisp's center torso; the wreck leaves
  // the game with its team, and red is the winner.
  red.line.send("ready");
  red.line.until("\nphys> ");
  blue.line.until("\nphys>> ");
  blue.line.send("ready");
  std::string last;
  EXPECT_TRUE(red.line.closed(&last));
  EXPECT_EQ(last, all_ready(team_ready("blue")) +
                      "mech \"hawk\" attacks mech \"mech1\" with weapon: hit (tohit-number: 6, roll: 10)\n"
                      "mech \"mech1\" destroyed.\n"
                      "YOU ARE THE LAST TEAM WITH MECHS AND CONSIDERED WINNER.\ngoodbye!\n");
  // blue's report ends with the blow that destroyed the wisp, and the loss.
  EXPECT_TRUE(blue.line.closed(&last));
  EXPECT_EQ(last, all_ready(ok_ready()) + "mech \"mech1\" attacks mech \"wisp\" with weapon: hit\n" +
                      to_owner("wisp", "\napplying damage to mech \"wisp\" made by \"attack with weapon\":\n"
                                       "20 points go to Center Torso\n"
                                       "all outer armor destroyed, transfering 16 points to internalstructure\n"
                                       "complete internalstructure destroyed\n"
                                       "section destroyed: Center Torso\n"
                                       "transfering left 10 points\n"
                                       "could not transfer... mech out of game.\n"
                                       "Center Torso has now: armor: 0/4  back: 2/2  internal: 0/6\n"
                                       "MECH/PILOTRIX DESTROYED.\n") +
                      "TEAM HAS LOST LAST MECH.\ngoodbye!\n");
  EXPECT_EQ(server.wait_exit(5000ms), 0);
  std::string log = server.log();
  EXPECT_THAT(log, EndsWith(":: game was shutdown\n"));
  // Every roll of the file was used, none was missing.
  EXPECT_THAT(log, Not(HasSubstr("scripted dice")));
  // The display feed of the fire phase is echoed once, not once for each
  // team.
  EXPECT_THAT(logged_lines(log), HasSubstr("\n>fire 5,9 1\n<\n"));
  EXPECT_THAT(logged_lines(log), Not(HasSubstr(">fire 5,9 1\n<\n>fire 5,9 1\n<\n")));
}

// Every line of the log carries the time, the notes of the end of a phase
// too. Red's hawk walks into the wood where blue's wisp stands and is sent
// back a step by the stacking rule (the wisp has not moved); then its
// missed laser sets the wood on fire, and the fire's change of the
// landscape is echoed into the log.
TEST(whole_game, every_line_of_the_log_carries_the_time) {
  dice_script dice;
  dice.wind(0)
      .roll(9).roll(5)   // turn 1: red, blue
      .roll(2).roll(2);  // hawk's laser misses, the ground roll sets the wood on fire
  server_process server(VOK_SCRIPTED_SERVER_PROGRAM);
  start_scripted(server, field_map, dice);
  side red("team#1", "127.0.0.1");
  arrived(red);
  side blue("team#2", "127.0.0.2");
  arrived(blue, {&red});
  name_sides({{&red, "red"}, {&blue, "blue"}});
  red.line.says("addmech hawk 0505:0506 BF-100-a.mech", "\nadd>> ");
  blue.line.says("addmech wisp 0508:0507 QL-1-a.mech", "\nadd>> ");
  everybody_ready({&red, &blue}, "add", "move");
  red.line.says("hawk: movemech f f f", "\nmove>> ");
  std::vector<std::string> results = everybody_ready({&red, &blue}, "move", "fire");
  EXPECT_THAT(results[0], HasSubstr("hawk: your mech \"hawk\" was moved to 0507,1 (heading to 0508,1) due to stacking.\n"));
  red.line.says("hawk: fire mech1 ml-1", "\nfire>> ");
  results = everybody_ready({&red, &blue}, "fire", "phys");
  EXPECT_THAT(results[0], HasSubstr("hex \"0508,1\" is set on fire.\n"));
  EXPECT_EQ(server.stop(), 0);

  std::string log = server.log();
  EXPECT_THAT(log, Not(HasSubstr("scripted dice")));
  // The texts of the lines, each checked for its time.
  std::string texts = logged_lines(log);
  EXPECT_THAT(texts, HasSubstr("\nresolving stacking in 0508,1\nmech 1 may stay because it hasn't moved.\n"));
  EXPECT_THAT(texts, HasSubstr("\n>fire 5,9 1\n<\n"));
  EXPECT_THAT(texts, testing::EndsWith("\ngame was shutdown\n"));
}

// Three teams, and a pilot's death decides. Red's hammer (SW-1-a: an
// autocannon 20, two large lasers, six short-range missiles) fires at
// blue's hawk (BF-100-a, 100 tons) while the hawk destroys green's wisp.
// Five missiles strike the hawk's head: the first knocks its pilot out,
// the other four hurt the pilot to 5 points without breaking the head.
// With 28 points in the phase the hawk must roll against falling, which an
// unconscious pilot fails; the fall hurts the pilot once more, past 5, and
// the pilot dies. The hawk, whole but for its pilot, leaves the game with
// the wreck of the wisp, and red is the winner.
TEST(whole_game, three_teams_and_a_pilot_killed_by_a_fall_leave_red_the_winner) {
  dice_script dice;
  dice.wind(0)
      .roll(10).roll(7).roll(4)            // turn 1: red, blue, green
      .roll(9).roll(8).roll(11)            // red's two large lasers and missiles hit
      .roll(12)                            // so does hawk's autocannon
      .roll(7).roll(7)                     // both lasers strike hawk's center torso
      .roll(12)                            // all six missiles hit,
      .roll(12).roll(2)                    // the first on the head: the pilot is out,
      .roll(12).roll(12).roll(12).roll(12) // four more on the head,
      .roll(2)                             // the last of them reaches inside: no critical
      .roll(6)                             // and the sixth strikes the right torso
      .roll(7)                             // the autocannon goes through wisp's center torso
      .dice({3, 3, 3});                    // hawk falls two hexsides right, 5 and 5 on the center torso
  server_process server(VOK_SCRIPTED_SERVER_PROGRAM);
  start_scripted(server, field_map, dice);

  side red("team#1", "127.0.0.1");
  arrived(red);
  side blue("team#2", "127.0.0.2");
  arrived(blue, {&red});
  side green("team#3", "127.0.0.3");
  arrived(green, {&red, &blue});
  name_sides({{&red, "red"}, {&blue, "blue"}, {&green, "green"}});

  // Turn 1: hammer walks a hex towards hawk; hawk faces hammer with wisp
  // in its front arc.
  red.line.says("addmech hammer 0503:0504 SW-1-a.mech", "\nadd>> ");
  EXPECT_EQ(blue.line.says("addmech hawk 0506:0505 BF-100-a.mech", "\nadd>> "),
            "hawk: your mech \"hawk\" appears on the battlefield.\n\nadd>> ");
  green.line.says("addmech wisp 0604:0605 QL-1-a.mech", "\nadd>> ");
  std::vector<std::string> results = everybody_ready({&red, &blue, &green}, "add", "move");
  EXPECT_EQ(results, std::vector<std::string>(3, "initiative has been rolled in the following order:\n"
                                                 "1. red (10)\n2. blue ( 7)\n3. green ( 4)\n"));
  EXPECT_THAT(red.line.says("hammer: movemech f", "\nmove>> "),
              EndsWith("hammer:          new position: 0504,1 (heading to 0505,1)\n"
                       "hammer: Available movement points: Walk 3, Run 5\n\nmove>> "));
  results = everybody_ready({&red, &blue, &green}, "move", "fire");
  EXPECT_EQ(results[0], spotting + "mech1 at 0506,1 (heading to 0505,1) (spotted by: hammer)\n"
                                   "mech2 at 0604,1 (heading to 0605,1) (spotted by: hammer)\n");
  EXPECT_EQ(results[1], spotting + "mech1 at 0504,1 (heading to 0505,1) (spotted by: hawk)\n"
                                   "mech2 at 0604,1 (heading to 0605,1) (spotted by: hawk)\n");
  red.line.says("hammer: fire mech1 srm6 ll-1 ll-2", "\nfire>> ");
  EXPECT_EQ(blue.line.says("hawk: fire mech2 ac20", "\nfire>> "),
            "hawk: weapon \"Autocannon 20 (Right Torso)\" fires at mech \"mech2\".\n\nfire>> ");

  // The fire phase ends the game for every team.
  red.line.says("ready", done("fire"));
  blue.line.until(waiting("fire"));
  green.line.until(waiting("fire"));
  blue.line.says("ready", done("fire"));
  red.line.until(done("fire"));
  green.line.until(waiting("fire"));
  green.line.send("ready");
  std::string last;
  EXPECT_TRUE(red.line.closed(&last));
  EXPECT_EQ(last, all_ready(team_ready("green")) +
                      "mech \"hammer\" shoots \"Large Laser\" at \"mech1\": hit (to-hit number: 5, roll: 9)\n"
                      "mech \"hammer\" shoots \"Large Laser\" at \"mech1\": hit (to-hit number: 5, roll: 8)\n"
                      "mech \"hammer\" shoots \"Short-Range Missiles 6\" at \"mech1\": hit (to-hit number: 5, roll: 11)\n"
                      "mech \"mech1\" shoots \"Autocannon 20\" at \"mech2\": hit\n"
                      "the following mech moved:\n"
                      "mech1 at 0506,1 (heading to 0606,1) (prone) (spotted by: hammer)\n"
                      "mech \"mech1\" destroyed.\n"
                      "mech \"mech2\" destroyed.\n"
                      "YOU ARE THE LAST TEAM WITH MECHS AND CONSIDERED WINNER.\ngoodbye!\n");
  // The pilot is hurt head hit by head hit, and the fall kills it.
  EXPECT_TRUE(blue.line.closed(&last));
  EXPECT_THAT(last, HasSubstr(to_owner("hawk",
      "\napplying damage to mech \"hawk\" made by \"Short-Range Missiles 6\":\n"
      "rolling 2d6 of 6 missile table (12): 6 shots hit\n"
      "2 points go to Head\nHead has now: armor: 7/9  internal: 3/3\n"
      "head hit. pilotrix takes 1 points of damage. pilotrix has taken 1 points damage and needs a roll of 3 to be "
      "conscious. roll (2D6) 2 => pilotrix is unconscious.\n\n"
      "2 points go to Head\nHead has now: armor: 5/9  internal: 3/3\n"
      "head hit. pilotrix takes 1 points of damage. pilot was already unconscious.\n\n"
      "2 points go to Head\nHead has now: armor: 3/9  internal: 3/3\n"
      "head hit. pilotrix takes 1 points of damage. pilot was already unconscious.\n\n"
      "2 points go to Head\nHead has now: armor: 1/9  internal: 3/3\n"
      "head hit. pilotrix takes 1 points of damage. pilot was already unconscious.\n\n"
      "2 points go to Head\n"
      "all outer armor destroyed, transfering 1 points to internalstructure\n"
      "internalstructure damaged -> critical hits\n"
      "critical hit to location Head:\n"
      "rolling how many criticals section will take: 2W6 = 2 -> 0 criticals\n"
      "Head has now: armor: 0/9  internal: 2/3\n"
      "head hit. pilotrix takes 1 points of damage. pilot was already unconscious.\n\n"
      "2 points go to Right Torso\nRight Torso has now: armor: 23/25  back: 11/11  internal: 21/21\n")));
  EXPECT_THAT(last, EndsWith(to_owner("hawk",
      "\nmech \"hawk\" must make 1 piloting skill rolls.\n"
      "piloting skill roll: pilotrix is not conscious >= failed\n"
      "mech \"hawk\" falls down (2 hexsides right):\n"
      "taking damage for falling 0 levels: 1*10\n"
      "clustering 10 points damage in 5 points cluster\n"
      "5 points go to Center Torso\nCenter Torso has now: armor: 5/26  back: 11/11  internal: 31/31\n"
      "5 points go to Center Torso\nCenter Torso has now: armor: 0/26  back: 11/11  internal: 31/31\n"
      "making piloting skill roll to prevent damage by falling to pilotrix:\n"
      "piloting skill roll: pilotrix is not conscious >= failed\n"
      "pilotrix takes 1 points of damage. pilotrix has taken more than 5 points of damage and died.\n") +
      "your mech \"hawk\" is now at 0506,1 (heading to 0606,1) (prone).\n"
      "hawk: MECH/PILOTRIX DESTROYED.\n"
      "mech \"mech2\" destroyed.\n"
      "TEAM HAS LOST LAST MECH.\ngoodbye!\n"));
  EXPECT_TRUE(green.line.closed(&last));
  EXPECT_THAT(last, EndsWith("wisp: MECH/PILOTRIX DESTROYED.\nTEAM HAS LOST LAST MECH.\ngoodbye!\n"));
  EXPECT_EQ(server.wait_exit(5000ms), 0);
  std::string log = server.log();
  EXPECT_THAT(log, EndsWith(":: game was shutdown\n"));
  EXPECT_THAT(log, Not(HasSubstr("scripted dice")));
}

// The end of a phase as two sides meet it: both say "ready"; each reads
// up to the prompt of the next phase, or to the end of its connection when
// the game ended for it. The texts after the announcements come back; a
// side whose connection ended is marked gone.
struct phase_end_texts {
  std::string first, second;
  bool first_gone = false, second_gone = false;
};

phase_end_texts both_ready(side& first, side& second, const std::string& phase, const std::string& next) {
  phase_end_texts texts;
  EXPECT_EQ(first.line.says("ready", done(phase)), ok_ready() + but_team(second.name) + done(phase));
  EXPECT_EQ(second.line.until(waiting(phase)), team_ready(first.name) + but_you() + waiting(phase));
  second.line.send("ready");
  texts.first = first.line.until_or_closed(waiting(next), &texts.first_gone);
  texts.second = second.line.until_or_closed(waiting(next), &texts.second_gone);
  EXPECT_THAT(texts.first, testing::StartsWith(all_ready(team_ready(second.name))));
  EXPECT_THAT(texts.second, testing::StartsWith(all_ready(ok_ready())));
  return texts;
}

// A game of two teams that ended in a phase: both connections are gone;
// the team that lost its last mech heard so, and the other that it is the
// winner, unless both lost together. Whether a winner was named.
bool check_game_over(const phase_end_texts& texts) {
  const std::string lost = "TEAM HAS LOST LAST MECH.\ngoodbye!\n";
  const std::string won = "YOU ARE THE LAST TEAM WITH MECHS AND CONSIDERED WINNER.\ngoodbye!\n";
  EXPECT_TRUE(texts.first_gone && texts.second_gone);
  bool first_won = texts.first.ends_with(won);
  bool second_won = texts.second.ends_with(won);
  EXPECT_TRUE(first_won || texts.first.ends_with(lost)) << texts.first;
  EXPECT_TRUE(second_won || texts.second.ends_with(lost)) << texts.second;
  EXPECT_FALSE(first_won && second_won);
  return first_won || second_won;
}

const char* const random_designs[] = {"BF-100-a.mech", "HB-4-g.mech", "IB-8-c.mech", "AG-4-d.mech",
                                      "MJ-2-h.mech",   "WK-9-t.mech", "QL-1-a.mech", "FN-3-s.mech"};

const char* const step_words[] = {"f", "f", "f", "b", "l", "r", "p", "su", "tr", "tl", "tf", "x", "0607"};
const char* const attack_words[] = {"punch", "punch/ra", "punch/la", "kick", "push", "club", "hatchet", "sword"};

class random_orders {
 public:
  explicit random_orders(unsigned seed) : pick_(seed) {}
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(pick_); }
  template <size_t n>
  const char* any(const char* const (&words)[n]) {
    return words[below(static_cast<int>(n))];
  }
  // A random hex of either map and the hex south of it, which the mech faces.
  std::string place() {
    int column = 1 + below(15), row = 1 + below(15), sheet = 1 + below(2);
    char text[80];  // room for any ints, though the hexes are small
    snprintf(text, sizeof text, "%02d%02d,%d:%02d%02d,%d", column, row, sheet, column, row + 1, sheet);
    return text;
  }
  // One order a player might give its mech in the phase.
  std::string order(const std::string& mech, const std::string& phase) {
    std::string target = "mech" + std::to_string(1 + below(3));
    if (phase == "move") {
      std::string line = mech + ": movemech";
      for (int n = 1 + below(4); n > 0; --n) line += std::string(" ") + any(step_words);
      return below(6) == 0 ? "mechs" : line;
    }
    if (phase == "fire") {
      const std::string lines[] = {mech + ": fire " + target,      mech + ": fire " + target,
                                   mech + ": tohit " + target,     mech + ": fire fire 0607,1",
                                   mech + ": fire clear 0507,1",   mech + ": firenot",
                                   mech + ": fire",                mech + ": heat"};
      return lines[below(8)];
    }
    if (below(5) == 0) return mech + ": attackdetail";
    return mech + ": attack " + target + " " + any(attack_words);
  }

 private:
  std::mt19937 pick_;
};

// Random games on the bundled battlefield with the server's own dice: each
// of two new teams places a random design at a random place, then the
// teams give random orders, good and bad, for at most two turns and
// leave. A game that ends with a winner ends the server with 0; a new one
// takes its place. After the games the server is up and welcomes a new
// player exactly.
TEST(random_games, end_with_a_server_that_welcomes_the_next_player_exactly) {
  unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  random_orders random(seed);
  server_process server;
  server.start();
  int next_team = 1;
  for (int game = 0; game < 3; ++game) {
    side red("team#" + std::to_string(next_team), "127.0.0.1");
    arrived(red);
    side blue("team#" + std::to_string(next_team + 1), "127.0.0.2");
    arrived(blue, {&red});
    next_team += 2;
    std::string red_mech = "r" + std::to_string(game), blue_mech = "b" + std::to_string(game);
    EXPECT_THAT(red.line.says("addmech " + red_mech + " " + random.place() + " " + random.any(random_designs),
                              "\nadd>> "),
                HasSubstr("appears on the battlefield"));
    EXPECT_THAT(blue.line.says("addmech " + blue_mech + " " + random.place() + " " + random.any(random_designs),
                               "\nadd>> "),
                HasSubstr("appears on the battlefield"));
    bool over = false, winner = false;
    const char* const phases[] = {"add", "move", "fire", "phys"};
    for (int turn = 0; turn < 2 && !over; ++turn) {
      for (int p = 0; p < 4 && !over; ++p) {
        std::string phase = phases[p], next = phases[(p + 1) % 4];
        if (p > 0) {
          for (int n = random.below(4); n > 0; --n) red.line.says(random.order(red_mech, phase), waiting(phase));
          for (int n = random.below(4); n > 0; --n) blue.line.says(random.order(blue_mech, phase), waiting(phase));
        }
        phase_end_texts texts = both_ready(red, blue, phase, next);
        // One fault would make every later read wait for its time limit.
        if (testing::Test::HasFailure()) return;
        if (texts.first_gone || texts.second_gone) {
          over = true;
          winner = check_game_over(texts);
        }
      }
    }
    if (!over) {
      red.line.quits();
      blue.line.quits();
    } else if (winner) {
      EXPECT_EQ(server.wait_exit(5000ms), 0);
      server.start();
      next_team = 1;
    }
  }
  ASSERT_TRUE(server.running()) << server.log();
  side newcomer("team#" + std::to_string(next_team));
  EXPECT_EQ(newcomer.line.until("\nadd>> "),
            welcome_of(next_team, "you are the first team in this game.\n") + "\nadd>> ");
  EXPECT_EQ(server.stop(), 0);
}

// The program as "make run" starts it: voKsim in bin/ on the bundled
// battlefield and designs, its own dice. Red's BF-100-a and blue's QL-1-a
// stand face to face on open ground of the fen; each turn both turn on the
// spot, fire (red what does not heat it up) and strike, until one team has
// lost its last mech.
TEST(make_run, two_players_play_to_a_winner) {
  server_process server;
  server.start();
  side red("team#1", "127.0.0.1");
  arrived(red);
  side blue("team#2", "127.0.0.2");
  arrived(blue, {&red});
  EXPECT_EQ(red.line.says("addmech hawk 1407:1408 BF-100-a.mech", "\nadd>> "),
            "hawk: your mech \"hawk\" appears on the battlefield.\n\nadd>> ");
  EXPECT_EQ(blue.line.says("addmech wisp 1408:1407 QL-1-a.mech", "\nadd>> "),
            "wisp: your mech \"wisp\" appears on the battlefield.\n\nadd>> ");
  const char* const phases[] = {"add", "move", "fire", "phys"};
  const std::string red_orders[] = {"", "hawk: movemech l r", "hawk: fire mech1 ac20 ml-1 ml-2 ml-3 ml-4",
                                    "hawk: attack mech1 hatchet"};
  const std::string blue_orders[] = {"", "wisp: movemech r l", "wisp: fire mech1", "wisp: attack mech1 punch"};
  bool winner = false, over = false;
  for (int turn = 0; turn < 12 && !over; ++turn) {
    for (int p = 0; p < 4 && !over; ++p) {
      std::string phase = phases[p];
      // Orders a fallen or unconscious mech cannot carry out are refused
      // with an answer; the game goes on.
      if (p > 0) {
        red.line.says(red_orders[p], waiting(phase));
        blue.line.says(blue_orders[p], waiting(phase));
      }
      phase_end_texts texts = both_ready(red, blue, phase, phases[(p + 1) % 4]);
      if (testing::Test::HasFailure()) return;
      if (texts.first_gone || texts.second_gone) {
        over = true;
        winner = check_game_over(texts);
      }
    }
  }
  ASSERT_TRUE(over) << "no team lost its last mech in twelve turns";
  if (winner) {
    EXPECT_EQ(server.wait_exit(5000ms), 0);
    EXPECT_THAT(server.log(), EndsWith(":: game was shutdown\n"));
  }
}

}  // namespace
