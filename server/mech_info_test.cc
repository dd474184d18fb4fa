/*
 * Checks the texts a team gets when it asks about a mech: the data sheet of its own, the
 * identification of another team's, and the damage words both use. data_sheet writes damage
 * straight into hawk's record; identification lets red ask about blue's crow against a database
 * file in a scratch directory; visible_damage builds on that and edits red's stored view of crow.
 * The known designs and the working directory outlive a test, so TearDown puts both back.
 */
#include "server/mech_info.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "design/temp_dir.h"
#include "design/vokbase.h"
#include "game/field_fixture.h"
#include "game/visibility.h"

namespace {

// The pairs sit on the thresholds: 1 of 20 is 5 per cent, none; 2 of 20 is 10, light; 8 of 20 is
// 40, medium; 14 of 20 is 70, heavy.
TEST(damage_degree_word, whole_per_cents_below_10_40_70_and_above) {
  struct degree_case {
    int whole, part;
    const char* word;
  } cases[] = {
    {20, 0, "none"},   {20, 1, "none"},   {20, 2, "light"},  {20, 8, "medium"}, {20, 14, "heavy"},
    {3, 2, "medium"},  {100, 9, "none"},  {100, 10, "light"}, {100, 39, "light"}, {100, 40, "medium"},
    {100, 69, "medium"}, {100, 70, "heavy"}, {10, 10, "heavy"},
    // Whole per cents, truncated: 9.9, 39.9 and 69.9 per cent stay below.
    {1000, 99, "none"}, {1000, 399, "light"}, {1000, 699, "medium"},
  };
  for (const degree_case& c : cases) {
    EXPECT_STREQ(damage_degree_word(c.whole, c.part).text, c.word) << c.whole << " " << c.part;
  }
}

// panic ends the process, so the call has to run as a death test. The pattern leaves the line
// number open to survive edits of the source.
TEST(damage_degree_word, a_whole_of_0_is_an_internal_error) {
  EXPECT_EXIT(damage_degree_word(0, 0), testing::ExitedWithCode(255), "panic in .*mech_info.cc in line [0-9]+");
}

// The data sheet as the owner of hawk reads it, one piece per send.
std::string sheet_of(std::initializer_list<const char*> pieces) {
  std::string text;
  for (const char* piece : pieces) text += to_owner("hawk", piece);
  return text;
}

class data_sheet : public two_sides {
 protected:
  design_config& unit() { return game_mechs[hawk].config; }
  void SetUp() override {
    two_sides::SetUp();
    snprintf(unit().names.full_name, sizeof unit().names.full_name, "HK-1 Hawk 2");
  }
  // Points are damage taken, not points left, and replace what the column held: 5 on a front of 20
  // shows as 15/20.
  void damage(int location, int column, int points) { unit().armor.table[location][column] = points; }
  void hit_slot(int location, int slot) { unit().slots[location].entries[slot].ref.value = 1; }
};

// The words follow the share lost: 5 of 20 is 25 per cent, light; 4 of 8 is 50, medium; 14 of 15
// is 93, heavy; 1 of 15 is 6 and gets no word.
TEST_F(data_sheet, shows_speeds_heat_and_the_location_table_with_notes_and_hit_slots) {
  unit().torso_jump = 1;
  // These four fields fill the second speed line in the order walk, run, jump and torso jump,
  // while the first keeps the design's values. movement_state holds the running points.
  unit().current_walk = 3;
  unit().movement_state = 5;
  unit().working_jump = 2;
  unit().working_torso_jump = 0;
  damage(loc_ct, armor_front_damage, 5);
  damage(loc_lt, armor_front_damage, 15);
  damage(loc_lt, armor_structure_damage, 3);
  damage(loc_rt, armor_rear_damage, 5);
  damage(loc_ra, armor_structure_damage, 4);
  damage(loc_ll, armor_front_damage, 1);
  damage(loc_rl, armor_front_damage, 14);
  // A lost location shows one word in place of its columns, yet its hit slots are still listed.
  unit().slots[loc_la].intact = 0;
  hit_slot(loc_la, 4);
  hit_slot(loc_ct, 3);
  hit_slot(loc_ct, 10);  // "#wendosteel"
  // A location the type lacks never shows, whatever its flag: vehicles and
  // aircraft have none standing there.
  unit().slots[loc_t].intact = 0;

  show_mechinfo(red, hawk);
  EXPECT_EQ(sent_to(red),
            sheet_of({"mech \"hawk\" is a \"HK-1 Hawk 2\".\n",
                      "speed: 5/8/3(1)\n",
                      "speed now: 3/5/2(0)\n",
                      "heatlevel: 0\n",
                      "\narmor:\n",
                      "location      armor             internal      rear           \n",
                      "Head          9/9               3/3           \n",
                      "Center Torso  15/20 (light)     16/16         6/6            \n"
                      "   critical:  Gyro, endosteel\n",
                      "Left Torso    0/15 (destroyed)  9/12 (light)  5/5            \n",
                      "Right Torso   15/15             12/12         0/5 (destroyed)\n",
                      "Left Arm      destroyed         \n"
                      "   critical:  Medium Laser\n",
                      "Right Arm     10/10             4/8 (medium)  \n",
                      "Left Leg      14/15             12/12         \n",
                      "Right Leg     1/15 (heavy)      12/12         \n"}));
}

// A slot's text shows without the marks of the record sheet's drawing: its
// fill marks and the TeX math of a name.
TEST_F(data_sheet, a_hit_slot_shows_its_text_without_the_drawing_marks) {
  // The marks #l and #w and both dollar signs go, the caret stays.
  snprintf(unit().slots[loc_ct].entries[3].label, sizeof unit().slots[loc_ct].entries[3].label, "#l#wC$^3$ Master");
  hit_slot(loc_ct, 3);
  show_mechinfo(red, hawk);
  const std::string sheet = sent_to(red);
  EXPECT_NE(sheet.find(to_owner("hawk", "   critical:  C^3 Master\n")), std::string::npos) << sheet;
}

// 12 heat plus 1 for walking less 10 for the sinks leaves 3.
TEST_F(data_sheet, the_heat_at_the_end_of_the_turn_shows_when_it_differs) {
  unit().heat = 12;
  unit().heat_sinks = 10;
  // Walking heats by one, the ten sinks take ten.
  game_mech& mech = game_mechs[hawk];
  mech.movement_modes = mode_walk;
  mech.walk_left = 2;
  show_mechinfo(red, hawk);
  std::string sheet = sent_to(red);
  EXPECT_NE(sheet.find("hawk: heatlevel: 12, at end: 3\n"), std::string::npos) << sheet;
  // The heat at the end is worked out for display only; asking for the sheet must not change the
  // stored value.
  EXPECT_EQ(unit().heat, 12);
}

// Eight points use up the arm's internal structure while its intact flag still stands, a
// contradiction the sheet refuses to print.
TEST_F(data_sheet, a_standing_location_without_internal_structure_is_an_internal_error) {
  damage(loc_la, armor_structure_damage, 8);
  EXPECT_EXIT(show_mechinfo(red, hawk), testing::ExitedWithCode(255), "panic in .*mech_info.cc in line [0-9]+");
}

// red asks about blue's crow, which it knows as mech1.
class identification : public two_sides {
 protected:
  std::unique_ptr<temp_dir> scratch;
  char saved[PATH_MAX] = "";

  // The database name "is1" is relative, so each test works in a scratch directory of its own. The
  // old directory must be read before chdir, or TearDown could not return to it.
  void SetUp() override {
    two_sides::SetUp();
    snprintf(game_mechs[crow].config.names.family, sizeof game_mechs[crow].config.names.family, "Quorel");
    teams[red].name_on_sight(crow);
    copy_mech_damage_view(red, crow);
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    scratch = std::make_unique<temp_dir>("voK-is1");
    ASSERT_EQ(chdir(scratch->path.c_str()), 0);
  }
  // The process leaves the scratch directory before it is deleted. known_designs is global, and
  // designs left in it would identify mechs in later tests.
  void TearDown() override {
    known_designs.entries.clear();
    EXPECT_EQ(chdir(saved), 0);
    scratch.reset();
    two_sides::TearDown();
  }

  struct known {
    const char* name;
    const char* family;
    const char* weapons;
  };
  // Writes "is1" with the database writer, and reads it as the server does.
  void know(std::initializer_list<known> designs) {
    {
      // The inner block ends the writer's life before the file is opened again for reading.
      vokbase written("is1", 0);
      for (const known& design : designs) {
        vokbaseentry& entry = written.entries.insert(-1);
        snprintf(entry.name, sizeof entry.name, "%s", design.name);
        snprintf(entry.family, sizeof entry.family, "%s", design.family);
        snprintf(entry.weapons, sizeof entry.weapons, "%s", design.weapons);
      }
      string2 message;
      ASSERT_EQ(written.save(&message), 1) << message.text;
    }
    vokbase read("is1", 1, 1);
    // Every design must come back, even one with a damaged weapon list, so that the identification
    // and not the reader is what passes it over.
    ASSERT_EQ(read.entries.count, static_cast<int>(designs.size()));
    known_designs.entries = read.entries;
  }
  // Merges into what red has already seen, so calls with different codes build up one list.
  void seen(const char* code, int count) {
    name_multiset used;
    for (int i = 0; i < count; ++i) used.add(code);
    teams[red].views.edit(crow).weapons_seen.merge_max(used);
  }
  std::string identify() {
    show_identification(red, crow);
    return sent_to(red);
  }
};

const std::string no_damage = "you can see the following damages:\n";

// Counts matter: FN-2 has an ml too, but only one against the two seen, so FN-1 alone remains.
TEST_F(identification, the_one_known_design_that_has_every_seen_weapon_is_named) {
  know({{"FN-1 Quorel", "Quorel", "2ml,1ac20"}, {"FN-2 Quorel", "Quorel", "1ml,1ac20"}});
  seen("ml", 2);
  EXPECT_EQ(identify(),
            "your computer identifies mech \"mech1\" as an \"FN-1 Quorel\".\n"
            "until now this mech has used the following weapons:\n"
            "2 Medium Laser\n" +
                no_damage);
}

TEST_F(identification, seen_weapons_need_only_be_among_a_designs_weapons) {
  know({{"FN-1 Quorel", "Quorel", "2ml,1ac20"}, {"FN-3 Quorel", "Quorel", "1ppc"}});
  seen("ac20", 1);
  EXPECT_THAT(identify(), testing::StartsWith("your computer identifies mech \"mech1\" as an \"FN-1 Quorel\".\nuntil "));
}

// With nothing seen, weapons rule out no design: both of crow's family are listed, and the Tamsker
// is left out by its family.
TEST_F(identification, a_mech_seen_firing_nothing_gets_its_type_and_every_design_of_it) {
  know({{"FN-1 Quorel", "Quorel", "2ml,1ac20"}, {"KN-1 Tamsker", "Tamsker", "1ml"}, {"FN-2 Quorel", "Quorel", "-"}});
  EXPECT_EQ(identify(),
            "your computer identifies mech \"mech1\" as type \"Quorel\".\n"
            "your computer knows the following mechs of that type:\n"
            "FN-1 Quorel\n"
            "FN-2 Quorel\n"
            "until now this mech has used the following weapons:\n" +
                no_damage);
}

// The family matches, so the type is told, but FN-1 has a single ml against two seen and no ac20.
TEST_F(identification, a_known_family_without_a_fitting_design_is_a_known_type_only) {
  // A damaged weapon list is no candidate and does not end the server.
  know({{"FN-1 Quorel", "Quorel", "1ml"}, {"FN-9 Quorel", "Quorel", "ml,x"}, {"FN-8 Quorel", "Quorel", "999999ml"}});
  seen("ml", 2);
  seen("ac20", 1);
  EXPECT_EQ(identify(),
            "your computer identifies mech \"mech1\" as type \"Quorel\".\n"
            "this configuration of the mech is unknown to your computer.\n"
            "until now this mech has used the following weapons:\n"
            "2 Medium Laser\n"
            "1 Autocannon 20\n" +
                no_damage);
}

// Family names are compared with case: quorel does not match crow's Quorel, although its 2ml would
// cover the one seen.
TEST_F(identification, an_unknown_family_cannot_be_identified_and_the_seen_weapons_are_still_listed) {
  know({{"FN-1 Quorel", "quorel", "2ml"}, {"KN-1 Tamsker", "Tamsker", "2ml"}});
  seen("ml", 1);
  EXPECT_EQ(identify(),
            "your computer cannot identify mech \"mech1\".\n"
            "until now this mech has used the following weapons:\n"
            "1 Medium Laser\n" +
                no_damage);
  // Without "is1" the database is empty.
  known_designs.entries.clear();
  EXPECT_THAT(identify(), testing::StartsWith("your computer cannot identify mech \"mech1\".\n"));
}

// The visible damage of crow as red saw it; what the mech has now counts
// only for destroyed locations.
class visible_damage : public identification {
 protected:
  // Points into red's view of crow, so writing here changes what red saw and leaves the mech
  // itself undamaged.
  int* seen_at(int location) { return teams[red].views.edit(crow).damage_seen[location]; }
  std::string visible() { return show_visible_damage(red, crow).text; }
};

// Front and rear armour are judged apart. 4 of 5 rear points is 80 per cent, heavy, and all 5 is
// destroyed; 1 point on the leg stays below 10 per cent and gives no line.
TEST_F(visible_damage, one_line_per_location_that_shows_damage) {
  struct damage_case {
    int location;
    int column;
    int points;
    const char* line;
  } cases[] = {
    {loc_ct, armor_front_damage, 4, "Center Torso: light\n"},
    {loc_h, armor_front_damage, 9, "Head: armor destroyed\n"},
    {loc_la, armor_front_damage, 10, "Left Arm: armor destroyed\n"},
    {loc_rt, armor_rear_damage, 5, "Right Torso/rear: armor destroyed\n"},
    {loc_lt, armor_rear_damage, 4, "Left Torso/rear: heavy\n"},
    {loc_ll, armor_front_damage, 1, ""},
  };
  for (const damage_case& c : cases) {
    // A fresh copy of the undamaged crow wipes the previous case, whose line would otherwise show
    // up as well.
    copy_mech_damage_view(red, crow);
    seen_at(c.location)[c.column] = c.points;
    EXPECT_EQ(visible(), c.line) << c.location << " " << c.column;
  }
}

// In the right arm 4 of 8 internal points is 50 per cent, medium; in the right leg 2 of 12 is 16,
// light.
TEST_F(visible_damage, internal_structure_shows_once_the_armour_is_gone) {
  seen_at(loc_ra)[armor_front_damage] = 10;
  seen_at(loc_ra)[armor_structure_damage] = 4;
  // A location designed without armour.
  seen_at(loc_rl)[armor_front_points] = 0;
  seen_at(loc_rl)[armor_structure_damage] = 2;
  // Having no armour by design is not damage: with its structure whole, this leg gets no line.
  seen_at(loc_ll)[armor_front_points] = 0;
  // The mech's own state: destroyed is told whatever the team saw; a
  // location the type lacks is never told, whatever its flag.
  game_mechs[crow].config.slots[loc_lt].intact = 0;
  game_mechs[crow].config.slots[loc_t].intact = 0;
  // The structure beneath is whole, so the line stops after the armour.
  seen_at(loc_ct)[armor_front_damage] = 20;
  EXPECT_EQ(visible(),
            "Center Torso: armor destroyed\n"
            "Left Torso: destroyed\n"
            "Right Arm: armor destroyed, internal structure medium\n"
            "Right Leg: no armor, internal structure light\n");
}

// 15 of 20 points is 75 per cent, heavy. The database is empty, which does not keep the damage
// from being told.
TEST_F(visible_damage, the_identification_ends_with_the_visible_damage) {
  know({});
  seen_at(loc_ct)[armor_front_damage] = 15;
  EXPECT_EQ(identify(),
            "your computer cannot identify mech \"mech1\".\n"
            "until now this mech has used the following weapons:\n"
            "you can see the following damages:\n"
            "Center Torso: heavy\n");
}

}  // namespace
