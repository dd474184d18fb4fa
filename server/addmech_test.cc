// addmech with the designs players name: every bundled design, and design
// files no reader or completion could take.

#include <dirent.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/falling.h"
#include "game/field_fixture.h"
#include "lib/scripted_random.h"
#include "server/design_loading.h"
#include "server/mech_limits.h"
#include "server/mech_removal.h"
#include "server/ready.h"
#include "server/team_commands.h"
#include "server/watching.h"
#include "unitrules/damage.h"
#include "unitrules/hit_location.h"

namespace {

using testing::MatchesRegex;

std::vector<std::string> bundled_designs() {
  std::vector<std::string> names;
  DIR* directory = opendir(design_directory);
  if (directory == nullptr) return names;
  while (dirent* entry = readdir(directory)) {
    if (entry->d_name[0] != '.') names.push_back(entry->d_name);
  }
  closedir(directory);
  std::sort(names.begin(), names.end());
  return names;
}

// Armour and structure damage of every location.
int damage_taken(const design_config& unit) {
  int total = 0;
  for (const auto& location : unit.armor.table) {
    total += location[armor_front_damage] + location[armor_rear_damage] + location[armor_structure_damage];
  }
  return total;
}

class addmech_designs : public field_game {
 protected:
  int red = -1;

  void SetUp() override {
    field_game::SetUp();
    place_field();
    red = add_team("red");
    add_team("blue");
  }

  // What red reads after addmech of the design under the name.
  std::string add(const std::string& name, const std::string& design) {
    memarr<string2> words;
    words.insert(-1) = name.c_str();
    words.insert(-1) = "0505:0506";
    words.insert(-1) = design.c_str();
    // Reading and completing a design talks on standard error.
    testing::internal::CaptureStderr();
    add_mech_command(red, words);
    testing::internal::GetCapturedStderr();
    return sent_to(red);
  }
};

// A unit a hit cannot damage would never leave the game: every bundled
// design is either placed, and then a hit on it costs it the points, or
// refused with its reason in one line.
TEST_F(addmech_designs, every_bundled_design_is_placed_where_hits_damage_it_or_refused_with_its_reason) {
  std::vector<std::string> designs = bundled_designs();
  ASSERT_FALSE(designs.empty()) << "no designs in " << design_directory;
  int placed = 0;
  for (size_t i = 0; i < designs.size(); ++i) {
    const std::string& design = designs[i];
    std::string name = 'm' + std::to_string(i);
    int before = game_mechs.count;
    std::string answer = add(name, design);
    if (game_mechs.count == before) {
      EXPECT_THAT(answer, MatchesRegex("the design of mech \"" + name +
                                       "\" cannot be loaded \\([^\n]+\\)\\. the mech is withdrawn\\.\n"))
          << design;
      continue;
    }
    ++placed;
    design_config& unit = game_mechs.last().config;
    EXPECT_TRUE(has_hit_texts(design_table[unit.design_type])) << design;
    for (int table : {int(hit_table), int(punch_table), int(kick_table)}) {
      int taken = damage_taken(unit);
      string2 report;
      apply_cluster_damage(unit, report, make_damage_record(1, 0), table, attack_from_front);
      EXPECT_EQ(damage_taken(unit), taken + 1) << design << " table " << table << ": " << report.text;
    }
    // More designs than a team may field at once.
    remove_game_mech(game_mechs.count - 1);
  }
  EXPECT_GT(placed, 0);
}

// The reason names what the game cannot play, with the right article, and
// comes before any other, such as a vehicle's two configurations.
TEST_F(addmech_designs, designs_of_types_without_hit_tables_are_refused_for_their_type) {
  const struct {
    const char* design;
    const char* type;
  } cases[] = {
      {"TB-4-a.mech", "a quad"},
      {"BS-4-r.mech", "a quad"},
      {"HW-5-a.mech", "a centaur"},
      {"SL-30-a.mech", "a land-air mech"},
      {"GW-15-b.vehicle", "a vehicle"},
      {"WD-55-a.vehicle", "a vehicle"},
      {"VH-45-a.air", "an aerospace fighter"},
      {"DT-20-a.air", "a conventional aircraft"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(add("gnat", c.design), std::string("the design of mech \"gnat\" cannot be loaded (") + c.type +
                                         " cannot take part in the game: only the design type mech has hit "
                                         "tables). the mech is withdrawn.\n")
        << c.design;
  }
  EXPECT_EQ(game_mechs.count, 0);
}

// A team and the game each have a limit on the mechs they hold at once:
// the mech past either is refused with the limit in one line, and nothing
// is created; those before it are placed. The other mechs of the game are
// the fixture's own, placed at once.
class addmech_limits : public field_game {
 protected:
  void SetUp() override {
    field_game::SetUp();
    place_field();
  }
  // What the team reads after addmech of one more mech under the name, on
  // a hex of its own (no two mechs are placed on one hex).
  std::string add(int team_index, const std::string& name) {
    memarr<string2> words;
    words.insert(-1) = name.c_str();
    char position[32];
    snprintf(position, sizeof position, "%02d05:%02d06", 5 + added_, 5 + added_);
    ++added_;
    words.insert(-1) = position;
    words.insert(-1) = "AG-4-d.mech";
    testing::internal::CaptureStderr();
    add_mech_command(team_index, words);
    testing::internal::GetCapturedStderr();
    return sent_to(team_index);
  }
  // count mechs more for the team, without addmech.
  void fill(int team_index, int count) {
    for (int i = 0; i < count; ++i) {
      std::string name = 'f' + std::to_string(team_index) + "_" + std::to_string(i);
      mech_at(team_index, name.c_str(), 3, 3, south);
    }
  }

 private:
  int added_ = 0;
};

TEST_F(addmech_limits, a_team_may_place_sixteen_mechs) {
  int red = add_team("red");
  int blue = add_team("blue");
  fill(blue, 3);
  fill(red, mechs_per_team_limit - 1);
  EXPECT_THAT(add(red, "last"), testing::StartsWith("last: your mech \"last\" appears on the battlefield.\n"));
  int mechs = game_mechs.count;
  EXPECT_EQ(add(red, "more"), "a team may have at most 16 mechs.\n");
  EXPECT_EQ(game_mechs.count, mechs);
  EXPECT_EQ(teams[red].views.count(), mechs);
  EXPECT_EQ(visibility_matrix.count, mechs * mechs);
  // The other team is not held back by red's limit.
  EXPECT_THAT(add(blue, "more"), testing::StartsWith("more: your mech \"more\" appears on the battlefield.\n"));
}

TEST_F(addmech_limits, a_game_may_hold_sixty_four_mechs_at_once) {
  int late = add_team("late");
  int full_teams = (mechs_per_game_limit - 1) / mechs_per_team_limit;
  for (int t = 0; t < full_teams; ++t) {
    const std::string number = std::to_string(t);
    fill(add_team(("side" + number).c_str()), mechs_per_team_limit);
  }
  fill(add_team("rest"), mechs_per_game_limit - 1 - full_teams * mechs_per_team_limit);
  ASSERT_EQ(game_mechs.count, 63);
  EXPECT_THAT(add(late, "last"), testing::StartsWith("last: your mech \"last\" appears on the battlefield.\n"));
  EXPECT_EQ(add(late, "more"), "the game may have at most 64 mechs.\n");
  EXPECT_EQ(game_mechs.count, 64);
  EXPECT_EQ(teams[late].views.count(), 64);
  EXPECT_EQ(visibility_matrix.count, 64 * 64);
  // A mech that leaves the game makes room for another.
  remove_game_mech(0);
  EXPECT_THAT(add(late, "more"), testing::StartsWith("more: your mech \"more\" appears on the battlefield.\n"));
  EXPECT_EQ(game_mechs.count, 64);
}

// The mech that fills the game leaves a team without mechs that can never
// place: it is told why, and as the teams with mechs are all ready, the
// placing ends with that mech, the team without any sitting out the turn.
TEST_F(addmech_limits, the_mech_that_fills_the_game_ends_a_placing_that_waited_only_for_a_team_without_mechs) {
  int none = add_team("none");
  std::vector<int> sides;
  for (int t = 0; t < 4; ++t) {
    sides.push_back(add_team(("side" + std::to_string(t)).c_str()));
    fill(sides.back(), t < 3 ? mechs_per_team_limit : mechs_per_team_limit - 1);
  }
  ASSERT_EQ(game_mechs.count, mechs_per_game_limit - 1);
  for (size_t k = 0; k < sides.size(); ++k) EXPECT_EQ(declare_ready(sides[k]), static_cast<int>(k) + 1);
  EXPECT_EQ(game_phase, phase_placing);
  EXPECT_THAT(sent_to(none), testing::EndsWith("all teams but you are ready. phase will be finished when you are "
                                               "ready.\n"));
  sent_to(sides[3]);
  scripted_random dice;
  for (int face = 6; face >= 2; --face) dice.expect_dice(6, {face, face});
  EXPECT_THAT(add(sides[3], "last"), testing::StartsWith("last: your mech \"last\" appears on the battlefield.\n"));
  EXPECT_EQ(game_phase, phase_movement);
  EXPECT_EQ(teams[none].active, 0);
  EXPECT_THAT(sent_to(none), testing::StartsWith(std::string(watching_text().text) +
                                                 "initiative has been rolled in the following order:\n"));
}

}  // namespace
