// addmech with the designs players name: every bundled design, and design
// files no reader or completion could take.

#include <dirent.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/falling.h"
#include "game/field_fixture.h"
#include "server/design_loading.h"
#include "server/team_commands.h"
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
    std::string name = "m" + std::to_string(i);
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

}  // namespace
