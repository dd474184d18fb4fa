/*
 * Drives the four weapon setting commands through the own-mech command entry and compares the
 * exact text the owner gets, then reads the fire order to see what was changed or left alone. The
 * fixture equips one mech so that weapons with no ammunition, with ammunition set and with none
 * chosen yet stand side by side, along with full, empty and differing bins. Tests aim a weapon or
 * empty a bin by writing the records directly, then run the command that must notice it.
 */
#include "server/weapon_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "game/field_fixture.h"
#include "server/command_table.h"
#include "server/command_words.h"
#include "server/mech_commands.h"

namespace {

// red's hawk with these weapons and fire orders:
//   0 ml-1    Medium Laser (Left Arm)            no ammunition
//   1 ac20    Autocannon 20 (Right Torso)        AC/20, fed from lt
//   2 ml-2    Medium Laser (Right Arm)           no ammunition
//   3 flamer  Flamer (Center Torso)              modes damage, heat
//   4 lb10x   LB 10-X Autocannon (Left Torso)    LB 10-X, fed from lt, ct
//   5 flamerv Vehicle Flamer (Right Arm)         no ammunition chosen
// and bins 0 ac20 lt, 1 ac10 rt, 2 gr rt, 3 lb10x lt, 4 lb10xc rt, 5 lb10x ct,
// 6 flamerv ct, 7 lb10x ra (empty).
class weapon_settings : public two_sides {
 protected:
  design_config& unit() { return game_mechs[hawk].config; }
  fire_order& order(int weapon) { return game_mechs[hawk].fire_orders[weapon]; }

  void SetUp() override {
    two_sides::SetUp();
    // The two medium lasers share a code, so these numbers give them the distinct labels ml-1 and
    // ml-2.
    unit().weapons[0].code_number = 1;
    unit().weapons[2].code_number = 2;
    add_weapon(unit(), "flamer", loc_ct);
    add_weapon(unit(), "lb10x", loc_lt);
    add_weapon(unit(), "flamerv", loc_ra);
    // Fire orders run parallel to the weapons: one index reaches both. The three weapons added
    // above therefore need three orders at the end of the list, which become orders 3 to 5.
    for (int w = 0; w < 3; ++w) game_mechs[hawk].fire_orders.insert(-1);
    // The five new bins follow the three the mech already has, so they get indices 3 to 7. The
    // lines below then pin each to a location, since the expected feeds depend on where the bins
    // lie.
    for (const char* code : {"lb10x", "lb10xc", "lb10x", "flamerv", "lb10x"}) add_bin(unit(), code, any_location);
    unit().ammunition[3].bin.location = loc_lt;
    unit().ammunition[4].bin.location = loc_rt;
    unit().ammunition[5].bin.location = loc_ct;
    unit().ammunition[6].bin.location = loc_ct;
    unit().ammunition[7].bin.location = loc_ra;
    // Ten shots used leave this bin empty. The right arm thus holds ammunition of the right type
    // that no feed may name.
    unit().ammunition[7].shots_used = 10;
    order(1).ammo_type = ammo_code::find_string("ac20");
    order(1).feed.insert(-1) = loc_lt;
    order(4).ammo_type = ammo_code::find_string("lb10x");
    order(4).feed.insert(-1) = loc_lt;
    order(4).feed.insert(-1) = loc_ct;
    // Stands for ammunition not chosen yet, the value that weapon_settings.cc keeps as a private
    // constant; -1 there means that the weapon uses none.
    order(5).ammo_type = -2;
  }
  // Runs one command for red's hawk and returns what red was sent. The expected 1 is checked for
  // refusals too, so a refused setting still counts as a command that was handled.
  std::string run(int code, std::initializer_list<const char*> words) {
    EXPECT_EQ(run_own_mech_command(red, code, words_of(words), hawk), 1);
    return sent_to(red);
  }
  // The feed as location codes in drawing order, with a space after each: left torso before center
  // torso gives "lt ct ", and an empty feed gives "".
  std::string feed_of(int weapon) {
    std::string text;
    for (int f = 0; f < order(weapon).feed.count; ++f) text += std::string(location_table[order(weapon).feed[f]].code) + " ";
    return text;
  }
};

const char* const flamer = "Flamer (Center Torso)";
const char* const lb10x = "LB 10-X Autocannon (Left Torso)";

TEST_F(weapon_settings, weapons_are_named_by_their_exact_labels) {
  EXPECT_EQ(run(command_weaponmode, {"ml-2"}),
            to_owner("hawk", "Weapon \"Medium Laser (Right Arm)\" is in \"normal\" mode.\n"));
  // The label is looked up before the second word is read, so the meaningless "x" never matters
  // and all four commands give the same answer.
  for (int code : {command_weaponmode, command_ammomode, command_ammotype, command_ammofeed}) {
    EXPECT_EQ(run(code, {"ML-2", "x"}), to_owner("hawk", "mech \"hawk\" has no weapon \"ML-2\".\n")) << code;
  }
  EXPECT_EQ(run(command_weaponmode, {"ml"}), to_owner("hawk", "mech \"hawk\" has no weapon \"ml\".\n"));
}

TEST_F(weapon_settings, weaponmode_sets_a_mode_named_in_any_case_while_the_weapon_is_not_aimed) {
  // The word matches in any case, but the answer prints the mode name as the table spells it. Of
  // the flamer's modes damage and heat, heat has index 1.
  EXPECT_EQ(run(command_weaponmode, {"flamer", "HEAT"}),
            to_owner("hawk", std::string("Weapon \"") + flamer + "\" has been set to \"heat\" mode.\n"));
  EXPECT_EQ(order(3).weapon_mode, 1);
  EXPECT_EQ(run(command_weaponmode, {"flamer"}), to_owner("hawk", std::string("Weapon \"") + flamer + "\" is in \"heat\" mode.\n"));
  EXPECT_EQ(run(command_weaponmode, {"flamer", "ultra"}),
            to_owner("hawk", std::string("weapon \"") + flamer + "\" has no \"ultra\" mode.\n"));
  EXPECT_EQ(order(3).weapon_mode, 1);
  // From here the weapon is aimed. "damage" is a mode it has, so the aim alone can cause the
  // refusal, and the mode must stay at 1.
  order(3).target = crow;
  EXPECT_EQ(run(command_weaponmode, {"flamer", "damage"}),
            to_owner("hawk", "Weapon is aimed. Change of weapon mode is only possible if weapon is not aimed.\n"));
  EXPECT_EQ(order(3).weapon_mode, 1);
}

TEST_F(weapon_settings, ammomode_asks_for_ammunition_before_it_asks_whether_the_weapon_is_aimed) {
  // This weapon is aimed and also lacks ammunition, so the answer shows which of the two checks
  // comes first.
  order(5).target = crow;
  EXPECT_EQ(run(command_ammomode, {"flamerv", "heat"}),
            to_owner("hawk", "Weapon \"Vehicle Flamer (Right Arm)\" has no ammo type set.\n"));
  EXPECT_EQ(run(command_ammomode, {"ml-1"}), to_owner("hawk", "Weapon \"Medium Laser (Left Arm)\" does not use ammo.\n"));
  // With ammunition set, the command gets past the first check and the aim becomes the reason to
  // refuse.
  order(5).ammo_type = ammo_code::find_string("flamerv");
  EXPECT_EQ(run(command_ammomode, {"flamerv", "heat"}),
            to_owner("hawk", "Weapon is aimed. Change of ammo mode is only possible if weapon is not aimed.\n"));
  order(5).target = target_none;
  std::string in_weapon = "ammo \"Ammo (Vehicle Flamer)\" in weapon \"Vehicle Flamer (Right Arm)\"";
  EXPECT_EQ(run(command_ammomode, {"flamerv", "Heat"}), to_owner("hawk", in_weapon + " has been set to \"heat\" mode.\n"));
  EXPECT_EQ(order(5).ammo_mode, 1);
  EXPECT_EQ(run(command_ammomode, {"flamerv"}), to_owner("hawk", in_weapon + " is in \"heat\" mode.\n"));
  EXPECT_EQ(run(command_ammomode, {"flamerv", "cold"}),
            to_owner("hawk", "ammo \"Ammo (Vehicle Flamer)\" for weapon \"Vehicle Flamer (Right Arm)\" has no \"cold\" mode.\n"));
  EXPECT_EQ(order(5).ammo_mode, 1);
}

TEST_F(weapon_settings, ammotype_refusals_in_order_each_leaving_the_order_alone) {
  // Longer than any lookup buffer.
  const std::string long_word(3000, 'x');
  // The cases follow the order of the checks in the command: whether the weapon uses ammunition,
  // whether the code is known, whether that ammunition fits the weapon.
  struct refusal_case {
    const char* label;
    const char* code;
    std::string answer;
  } cases[] = {
    {"ml-1", "ac20", "Weapon \"Medium Laser (Left Arm)\" does not use ammo.\n"},
    {"lb10x", "nonsense", "Unknown ammo \"nonsense\"\n"},
    {"lb10x", long_word.c_str(), "Unknown ammo \"" + long_word + "\"\n"},
    {"lb10x", "ac20", std::string("Ammo \"Ammo (AC/20)\" does not fit for weapon \"") + lb10x + "\".\n"},
  };
  for (const refusal_case& c : cases) {
    EXPECT_EQ(run(command_ammotype, {c.label, c.code}), to_owner("hawk", c.answer)) << c.code;
  }
  // The cluster ammunition fits this weapon, but bin 4 is the only one that holds it. Emptying
  // that bin gets the command past the fit check to the search for useable shots.
  unit().ammunition[4].shots_used = 10;
  EXPECT_EQ(run(command_ammotype, {"lb10x", "lb10xc"}),
            to_owner("hawk", "Mech does not contain useable ammo \"Ammo (LB 10-X AC Cluster)\".\n"));
  // The bin is full again, so the aim is the only obstacle left.
  unit().ammunition[4].shots_used = 0;
  order(4).target = crow;
  EXPECT_EQ(run(command_ammotype, {"lb10x", "lb10xc"}),
            to_owner("hawk", "Weapon is aimed. Change of ammo type is only possible if weapon is not aimed.\n"));
  EXPECT_EQ(order(4).ammo_type, ammo_code::find_string("lb10x"));
  EXPECT_EQ(feed_of(4), "lt ct ");
}

TEST_F(weapon_settings, ammotype_changes_the_ammunition_and_rebuilds_the_feed) {
  EXPECT_EQ(run(command_ammotype, {"lb10x"}),
            to_owner("hawk", std::string("Weapon \"") + lb10x + "\" currently uses \"Ammo (LB 10-X AC)\".\n"));
  // A mode the new ammunition lacks is not kept.
  order(4).ammo_mode = 1;
  // The upper case code is accepted. Mode 1 lies past the modes of the cluster ammunition, so it
  // falls back to 0, and the old feed of lt and ct gives way to rt, where bin 4 lies. The second
  // line of the answer comes from the rebuilding of the feed.
  EXPECT_EQ(run(command_ammotype, {"lb10x", "LB10XC"}),
            to_owner("hawk", std::string("Weapon \"") + lb10x + "\" uses now \"Ammo (LB 10-X AC Cluster)\".\n" +
                                 "ammo feed for weapon \"" + lb10x + "\" has been set to: Right Torso.\n"));
  EXPECT_EQ(order(4).ammo_type, ammo_code::find_string("lb10xc"));
  EXPECT_EQ(order(4).ammo_mode, 0);
  EXPECT_EQ(feed_of(4), "rt ");
  // A weapon without ammunition chosen gets one; a mode the new one has stays.
  order(5).ammo_mode = 1;
  // The first word is the weapon's label, the second the ammunition's code; they merely look
  // alike. Mode 1 is heat, which this ammunition has, so it is kept.
  EXPECT_EQ(run(command_ammotype, {"flamerv", "flamerv"}),
            to_owner("hawk", "Weapon \"Vehicle Flamer (Right Arm)\" uses now \"Ammo (Vehicle Flamer)\".\n"
                             "ammo feed for weapon \"Vehicle Flamer (Right Arm)\" has been set to: Center Torso.\n"));
  EXPECT_EQ(order(5).ammo_mode, 1);
  EXPECT_EQ(run(command_ammotype, {"ml-1"}), to_owner("hawk", "Weapon \"Medium Laser (Left Arm)\" does not use ammo.\n"));
}

TEST_F(weapon_settings, ammofeed_alone_shows_the_feed) {
  EXPECT_EQ(run(command_ammofeed, {"lb10x"}),
            to_owner("hawk", std::string("ammo feed for weapon \"") + lb10x + "\" is set to: Left Torso -> Center Torso.\n"));
  // When only showing the feed, the note about ammunition does not end the command. The feed line
  // follows, with nothing between the colon and the full stop because the feed is empty.
  EXPECT_EQ(run(command_ammofeed, {"ml-1"}),
            to_owner("hawk", "Weapon \"Medium Laser (Left Arm)\" does not use ammo.\n"
                             "ammo feed for weapon \"Medium Laser (Left Arm)\" is set to: .\n"));
  EXPECT_EQ(run(command_ammofeed, {"flamerv"}),
            to_owner("hawk", "Weapon \"Vehicle Flamer (Right Arm)\" has no ammo type set.\n"
                             "ammo feed for weapon \"Vehicle Flamer (Right Arm)\" is set to: .\n"));
}

TEST_F(weapon_settings, ammofeed_puts_the_typed_locations_first_and_the_other_useable_bins_after) {
  // Only ct is typed, and lt is added because bin 3 still has shots. The right arm stays out
  // because its bin is empty, and the right torso because its bin holds the cluster ammunition.
  EXPECT_EQ(run(command_ammofeed, {"lb10x", "CT"}),
            to_owner("hawk", std::string("ammo feed for weapon \"") + lb10x +
                                 "\" has been set to: Center Torso -> Left Torso.\n"));
  EXPECT_EQ(feed_of(4), "ct lt ");
}

TEST_F(weapon_settings, ammofeed_refusals_keep_the_old_feed) {
  // A repeated or unknown location is refused while the words are read, before any bin is looked
  // at. The word with percent signs must come back unchanged, not be taken as a format. The right
  // arm fails for an empty bin, the right torso for ammunition of another type.
  struct refusal_case {
    std::initializer_list<const char*> words;
    std::string answer;
  } cases[] = {
    {{"lb10x", "lt", "lt"}, "Location \"Left Torso\" used two or more times.\n"},
    {{"lb10x", "ct", "xx", "lt"}, "Unknown location \"xx\"\n"},
    {{"lb10x", "%s%n"}, "Unknown location \"%s%n\"\n"},
    {{"lb10x", "ct", "ra"}, "Location \"Right Arm\" has no useable ammo of type \"Ammo (LB 10-X AC)\".\n"},
    {{"lb10x", "rt"}, "Location \"Right Torso\" has no useable ammo of type \"Ammo (LB 10-X AC)\".\n"},
    {{"ml-1", "lt"}, "Weapon \"Medium Laser (Left Arm)\" does not use ammo.\n"},
    {{"flamerv", "ct"}, "Weapon \"Vehicle Flamer (Right Arm)\" has no ammo type set.\n"},
  };
  for (const refusal_case& c : cases) {
    EXPECT_EQ(run(command_ammofeed, c.words), to_owner("hawk", c.answer)) << c.answer;
    // The new feed is gathered in a local list and assigned only once every location has passed,
    // so a valid "ct" ahead of a bad word leaves no trace.
    EXPECT_EQ(feed_of(4), "lt ct ");
  }
  order(4).target = crow;
  EXPECT_EQ(run(command_ammofeed, {"lb10x", "ct"}),
            to_owner("hawk", "Weapon is aimed. Change of ammo type is only possible if weapon is not aimed.\n"));
  EXPECT_EQ(feed_of(4), "lt ct ");
}

TEST_F(weapon_settings, a_wrong_number_of_words_gets_the_usage_reply) {
  // Three commands take one or two words and are tried with none and with three. ammofeed has no
  // upper limit, so it can only get too few.
  struct usage_case {
    int code;
    std::initializer_list<const char*> words;
  } cases[] = {
    {command_weaponmode, {}},
    {command_weaponmode, {"flamer", "heat", "now"}},
    {command_ammomode, {}},
    {command_ammomode, {"lb10x", "normal", "now"}},
    {command_ammotype, {}},
    {command_ammotype, {"lb10x", "lb10xc", "now"}},
    {command_ammofeed, {}},
  };
  for (const usage_case& c : cases) {
    std::string answer = run(c.code, c.words);
    EXPECT_THAT(answer, testing::StartsWith("syntax error:\n<mech>:")) << c.code;
  }
  // "flamer heat now" names a real weapon and mode, but the words are counted before anything is
  // set.
  EXPECT_EQ(order(3).weapon_mode, 0);
}

}  // namespace
