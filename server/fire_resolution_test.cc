#include "server/fire_resolution.h"

#include <gtest/gtest.h>

#include <string>

#include "game/field_fixture.h"
#include "lib/log_line.h"
#include "lib/logged_lines.h"
#include "lib/scripted_random.h"
#include "rules/weapon_names.h"
#include "rules/weapon_tohit.h"
#include "tables/ammo_table.h"
#include "tables/weapon_table.h"
#include "unitrules/unit_locations.h"

namespace {

constexpr int light_wood = 2, heavy_wood = 3;

// The first weapon row that fires at 3 to 6 hexes without a minimum range
// and whose first mode passes the test.
template <class Test>
int weapon_where(Test test) {
  for (int row = 0; row < weapon_table.count(); ++row) {
    const weapon_row& candidate = weapon_table.row(row);
    const range_bands& ranges = candidate.modes[0].ranges;
    if (candidate.weapon_class > weapon_class_missile || ranges.minimum != 0) continue;
    if (ranges.short_from > 3 || ranges.long_to < 6) continue;
    if (test(candidate.modes[0])) return row;
  }
  return -1;
}

// "name:count" per entry, joined by ",".
std::string listed(const name_multiset& names) {
  std::string text;
  for (int i = 0; i < names.entries.count; ++i) {
    if (!text.empty()) text += ",";
    text += std::string(names.entries[i].name.text) + ":" + std::to_string(names.entries[i].count);
  }
  return text;
}


// red's hawk faces blue's crow across five hexes of open ground; crow
// stands in light woods, and so does the hex the hex shots aim at (7,8).
// green's owl looks off the field: what green sees, the tests set.
class fire_resolution : public field_game {
 protected:
  int red = -1, blue = -1, green = -1;
  int hawk = -1, crow = -1, owl = -1;

  void SetUp() override {
    field_game::SetUp();
    ground(light_wood, 5, 10);
    ground(light_wood, 7, 8);
    place_field();
    red = add_team("red");
    blue = add_team("blue");
    green = add_team("green");
    hawk = mech_at(red, "hawk", 5, 5, south);
    crow = mech_at(blue, "crow", 5, 10, north);
    owl = mech_at(green, "owl", 15, 1, north);
    for (int m : {hawk, crow, owl}) {
      game_mechs[m].attacker_move_text = " +0  attacker did not move";
      game_mechs[m].target_move_text = " +0  target moved 0 hexes ";
    }
    rebuild_visibility();
    // red and blue see each other; green sees whom a test says.
    for (int t : {red, blue}) {
      for (int m : {hawk, crow}) update_mech_view(t, m);
      teams[t].name_on_sight(hawk);
      teams[t].name_on_sight(crow);
    }
    update_mech_view(green, owl);
    game_phase = phase_fire;
  }
  void green_sees(int mech) {
    teams[green].name_on_sight(mech);
    teams[green].views.edit(mech).turn_seen = game_turn;
  }
  fire_order& aim(int weapon, int target, hex_position hex = {}) {
    fire_order& order = game_mechs[hawk].fire_orders[weapon];
    order.target = target;
    order.target_hex = hex;
    return order;
  }
  // The to-hit number of hawk's aimed weapon, as the rules give it.
  int tohit(int weapon) {
    memarr<string2> lines;
    int number = 0;
    weapon_tohit(hawk, weapon, lines, number);
    EXPECT_LE(number, 12);
    return number;
  }
  // Two dice showing the total (2 to 12).
  static void roll(scripted_random& dice, int total) {
    int first = total > 7 ? 6 : total - 1;
    dice.expect_dice(6, {first, total - first});
  }
  std::string hex_text(int column, int row) { return hex_position{column, row, 1}.to_text().text; }
  std::string numbers(int tohit, int roll) {
    return "(to-hit number: " + std::to_string(tohit) + ", roll: " + std::to_string(roll) + ")";
  }
  std::string resolve(int expected_result = 0) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(resolve_weapon_fire(), expected_result);
    return logged_lines(testing::internal::GetCapturedStderr());
  }
};

// A team without mechs (one that joined during the turn and waits for the
// next placing phase) spots nothing and sees no shot: it keeps no record of
// any mech, however many there are and whatever they do.
TEST_F(fire_resolution, a_team_without_mechs_keeps_no_record_of_spotting_or_fire) {
  int bystander = add_team("bystander");
  teams[bystander].active = 0;
  spot_mechs();
  green_sees(hawk);
  aim(0, crow);
  scripted_random dice;
  roll(dice, 12);
  roll(dice, 7);
  resolve();
  EXPECT_EQ(teams[bystander].views.count(), game_mechs.count);
  EXPECT_EQ(teams[bystander].views.records_held(), 0);
  // The others remember what they saw.
  EXPECT_EQ(listed(teams[green].views[hawk].weapons_seen), "ml:1");
  EXPECT_EQ(teams[red].views.records_held(), 2);
}

TEST_F(fire_resolution, a_hit_is_collected_reported_by_sight_and_applied_after_every_shot) {
  green_sees(hawk);
  aim(0, crow);
  game_mechs[hawk].attack_kind = 6;
  game_mechs[hawk].attack_target = crow;
  teams[red].ready = teams[blue].ready = teams[green].ready = 1;
  int number = tohit(0);
  scripted_random dice;
  roll(dice, 12);
  roll(dice, 7);  // the hit's location: center torso
  EXPECT_EQ(resolve(), "");

  EXPECT_EQ(sent_to(red), "mech \"hawk\" shoots \"Medium Laser\" at \"mech1\": hit " + numbers(number, 12) + "\n");
  EXPECT_EQ(sent_to(blue),
            "mech \"mech1\" shoots \"Medium Laser\" at \"crow\": hit\n"
            "\ncrow: applying damage to mech \"crow\" made by \"Medium Laser\":\n"
            "crow: 5 points go to Center Torso\n"
            "crow: Center Torso has now: armor: 15/20  back: 6/6  internal: 16/16\n");
  // green sees only the shooter, and learns its weapon.
  EXPECT_EQ(sent_to(green), "mech \"mech1\" shoots \"Medium Laser\".\n");
  EXPECT_EQ(listed(teams[green].views[hawk].weapons_seen), "ml:1");
  EXPECT_EQ(listed(teams[blue].views[hawk].weapons_seen), "ml:1");
  EXPECT_EQ(listed(teams[red].views[hawk].weapons_seen), "");  // its own mech

  EXPECT_EQ(game_phase, phase_physical);
  EXPECT_EQ(teams[red].ready + teams[blue].ready + teams[green].ready, 0);
  EXPECT_EQ(game_mechs[hawk].attack_kind, 0);
  EXPECT_EQ(game_mechs[hawk].attack_target, -1);
  // The order keeps its target for the heat and the busy arm of the turn.
  EXPECT_EQ(game_mechs[hawk].fire_orders[0].target, crow);
}

TEST_F(fire_resolution, every_shot_is_made_before_any_damage_lands) {
  aim(0, crow);
  fire_order& back = game_mechs[crow].fire_orders[2];  // crow's right-arm laser answers
  back.target = hawk;
  // hawk's hit would take crow's right arm off if it landed at once.
  game_mechs[crow].config.armor.table[loc_ra][armor_front_points] = 0;
  game_mechs[crow].config.armor.table[loc_ra][armor_structure_points] = 1;
  scripted_random dice;
  roll(dice, 12);  // hawk hits
  roll(dice, 12);  // crow hits back
  // Damage lands in list order: hawk first.
  roll(dice, 7);  // on hawk: center torso
  roll(dice, 4);  // on crow: right arm, which goes
  testing::internal::CaptureStderr();
  EXPECT_EQ(resolve_weapon_fire(), 0);
  testing::internal::GetCapturedStderr();
  std::string to_red = sent_to(red);
  size_t answered = to_red.find("mech \"mech1\" shoots \"Medium Laser\" at \"hawk\": hit\n");
  size_t damaged = to_red.find("applying damage to mech \"hawk\"");
  EXPECT_NE(answered, std::string::npos) << to_red;
  EXPECT_LT(answered, damaged) << to_red;
  EXPECT_EQ(location_intact(game_mechs[crow].config, loc_ra), 0);
}

TEST_F(fire_resolution, a_team_that_sees_only_the_target_hears_what_hit_it) {
  green_sees(crow);
  aim(0, crow);
  int number = tohit(0);
  ASSERT_GE(number, 3);
  scripted_random dice;
  roll(dice, number - 1);
  roll(dice, 7);  // the ground is left alone
  resolve();
  EXPECT_EQ(sent_to(green), "mech \"mech1\" was shot by \"Medium Laser\": missed\n");
  EXPECT_EQ(listed(teams[green].views[hawk].weapons_seen), "");
}

TEST_F(fire_resolution, a_miss_can_set_the_targets_hex_on_fire_or_clear_its_woods) {
  int weak = weapon_where([](const weapon_mode& mode) { return (mode.terrain_flags & 1) != 0; });
  ASSERT_NE(weak, -1);
  struct {
    int ground;
    bool burning;
    bool weak_weapon;
    int second_roll;
    const char* extra;
    bool fire_after;
    int ground_after;
  } cases[] = {
      {light_wood, false, false, 2, " (hex set on fire)", true, light_wood},
      {light_wood, false, false, 3, " (hex set on fire)", true, light_wood},
      {light_wood, false, false, 4, "", false, light_wood},
      {light_wood, true, false, 2, "", true, light_wood},  // already burning: no second fire
      {heavy_wood, false, false, 12, " (woods in hex cleared)", false, light_wood},
      {heavy_wood, false, true, 12, "", false, heavy_wood},  // too weak to clear
      {heavy_wood, false, false, 10, "", false, heavy_wood},
  };
  for (const auto& c : cases) {
    land.changes.clear();
    hex_position where{5, 10, 1};
    if (c.ground != light_wood) land.set_change(change_ground, c.ground, land.absolute_of(where));
    if (c.burning) land.set_change(change_fire, 0, land.absolute_of(where));
    game_mechs[hawk].config.weapons[0].code = c.weak_weapon ? weak : weapon_code::find_string("ml");
    aim(0, crow);
    int number = tohit(0);
    ASSERT_GE(number, 3);  // so that it can miss
    std::string name = weapon_name(weapon_table.row(game_mechs[hawk].config.weapons[0].code));
    scripted_random dice;
    roll(dice, number - 1);
    roll(dice, c.second_roll);
    std::string echoed = resolve();
    std::string to_red = sent_to(red);
    std::string line = "mech \"hawk\" shoots \"" + name + "\" at \"mech1\": missed " + numbers(number, number - 1) +
                       c.extra + "\n";
    EXPECT_EQ(to_red.rfind(line, 0), 0u) << to_red;
    // The other teams hear only that it missed.
    std::string to_blue = sent_to(blue);
    EXPECT_EQ(to_blue.rfind("mech \"mech1\" shoots \"" + name + "\" at \"crow\": missed\n", 0), 0u) << to_blue;
    EXPECT_EQ(land.has_change(where, change_fire), c.fire_after) << c.second_roll;
    ground_row ground;
    int level;
    land.hex_content(where, ground, level);
    EXPECT_EQ(ground.code, ground_table[c.ground_after].code) << c.second_roll;
    bool changed = c.extra[0] != '\0';
    EXPECT_EQ(echoed.empty(), !changed) << echoed;
    sent_to(green);
    game_phase = phase_fire;
  }
}

TEST_F(fire_resolution, landscape_changes_reach_every_team_and_the_feed_is_echoed_once) {
  attach_display(red);
  aim(0, crow);
  int number = tohit(0);
  ASSERT_GE(number, 3);
  scripted_random dice;
  roll(dice, number - 1);
  roll(dice, 2);
  // Static for the gate, which captures nothing; emptied for each run.
  static std::string gated;
  gated.clear();
  set_log_gate([](const char* text) {
    gated += text;
    return true;
  });
  std::string echoed = resolve();
  set_log_gate(nullptr);
  absolute_position at = land.absolute_of({5, 10, 1});
  std::string feed = "fire " + std::to_string(at.x) + "," + std::to_string(at.y) + " 1\n";
  // Once for the phase, however many teams are sent the feed.
  EXPECT_EQ(echoed, ">" + feed + "<\n");
  EXPECT_EQ(sent_to_display(red), feed);
  // The echo is a log line like any other: it passes the log's gate, which
  // charges it to the share of whoever's line ended the phase.
  EXPECT_EQ(gated, ">" + feed + "<");
  std::string message = "hex \"" + hex_text(5, 10) + "\" is set on fire.\n";
  std::string to_green = sent_to(green);
  EXPECT_EQ(to_green, message);
  std::string to_red = sent_to(red);
  EXPECT_EQ(to_red.substr(to_red.size() - message.size()), message);
}

TEST_F(fire_resolution, hex_shots_clear_or_burn_by_their_second_roll) {
  green_sees(hawk);
  const hex_position wood{7, 8, 1}, open{8, 8, 1};
  struct {
    int code;
    hex_position hex;
    bool burning;
    int second_roll;
    const char* result;
    bool fire_after;
    const char* message;  // of the landscape change, after the hex
  } cases[] = {
      {target_clear_hex, wood, true, 4, ": was already burning", true, nullptr},
      {target_clear_hex, open, false, 4, ": nothing to burn", false, nullptr},
      {target_clear_hex, wood, false, 5, ": wood accidentally set on fire", true, "is set on fire."},
      {target_clear_hex, wood, false, 6, ": woods cleared", false, "has been converted to \"rough\"."},
      {target_clear_hex, open, false, 9, ": was already cleared", false, nullptr},
      {target_ignite_hex, wood, false, 7, ":  needed: 7, roll: 7: hex on fire", true, "is set on fire."},
      {target_ignite_hex, wood, false, 6, ":  needed: 7, roll: 6: hex not on fire", false, nullptr},
      {target_ignite_hex, wood, true, 8, ":  needed: 7, roll: 8: hex on fire (was already burning)", true, nullptr},
      // As a hex whose woods were cleared earlier in the phase.
      {target_ignite_hex, open, false, 8, ": nothing to burn", false, nullptr},
  };
  for (const auto& c : cases) {
    land.changes.clear();
    if (c.burning) land.set_change(change_fire, 0, land.absolute_of(c.hex));
    aim(0, c.code, c.hex);
    int number = tohit(0);
    scripted_random dice;
    roll(dice, 12);
    roll(dice, c.second_roll);
    resolve();
    std::string h = c.hex.to_text().text;
    std::string expected = "mech \"hawk\" shoots \"Medium Laser\" at hex \"" + h + "\": hit " + numbers(number, 12) +
                           c.result + "\n";
    if (c.message != nullptr) expected += "hex \"" + h + "\" " + c.message + "\n";
    EXPECT_EQ(sent_to(red), expected);
    EXPECT_EQ(land.has_change(c.hex, change_fire), c.fire_after) << c.result;
    sent_to(blue);
    sent_to(green);
    game_phase = phase_fire;
  }
}

TEST_F(fire_resolution, every_team_hears_a_hex_shot_by_what_it_sees) {
  // blue's crow watches the hex, green sees the shooter only, red owns it.
  green_sees(hawk);
  hex_position where{7, 8, 1};
  memarr<int> watching = mechs_visible_from(7, 8, 1);
  ASSERT_NE(watching.index_of(blue), -1);
  ASSERT_EQ(watching.index_of(green), -1);
  aim(0, target_clear_hex, where);
  int number = tohit(0);
  scripted_random dice;
  roll(dice, 12);
  roll(dice, 4);  // the woods catch fire
  resolve();
  std::string h = hex_text(7, 8);
  std::string fire = "hex \"" + h + "\" is set on fire.\n";
  EXPECT_EQ(sent_to(red), "mech \"hawk\" shoots \"Medium Laser\" at hex \"" + h + "\": hit " + numbers(number, 12) +
                              ": wood accidentally set on fire\n" + fire);
  EXPECT_EQ(sent_to(blue), "mech \"mech1\" shoots \"Medium Laser\" at hex \"" + h + "\": hit\n" + fire);
  EXPECT_EQ(sent_to(green), "mech \"mech1\" shoots \"Medium Laser\".\n" + fire);

  // Now blue does not see the shooter, but still watches the hex.
  game_phase = phase_fire;
  teams[blue].views.edit(hawk).turn_seen = 0;
  aim(0, target_clear_hex, where);
  roll(dice, 12);
  roll(dice, 9);  // cleared
  resolve();
  EXPECT_EQ(sent_to(blue), "hex \"" + h + "\" was shot by \"Medium Laser\": hit\nhex \"" + h +
                               "\" has been converted to \"rough\".\n");
}

TEST_F(fire_resolution, an_ammunition_that_always_starts_fires_and_one_that_never_does) {
  int ammo = -1;
  for (int row = 0; row < ammo_table.count() && ammo == -1; ++row) {
    if (ammo_table.row(row).mode_count > 0 && ammo_table.row(row).modes[0].fire_start == -2) ammo = row;
  }
  ASSERT_NE(ammo, -1);
  hex_position where{7, 8, 1};
  fire_order& order = aim(1, target_ignite_hex, where);  // the autocannon
  order.ammo_type = ammo;
  order.ammo_mode = 0;
  int number = tohit(1);
  {
    scripted_random dice;
    roll(dice, 12);
    roll(dice, 2);
    resolve();
  }
  std::string name = weapon_name(weapon_table.row(game_mechs[hawk].config.weapons[1].code));
  EXPECT_EQ(sent_to(red), "mech \"hawk\" shoots \"" + name + "\" at hex \"" + hex_text(7, 8) + "\": hit " +
                              numbers(number, 12) + ":  automatic fire\nhex \"" + hex_text(7, 8) +
                              "\" is set on fire.\n");
  
  EXPECT_TRUE(land.has_change(where, change_fire));

  // A weapon that cannot start fires, aimed at a hex to burn before its
  // ammunition changed: the shot is harmless.
  int never = weapon_where([](const weapon_mode& mode) { return mode.fire_start == -1; });
  ASSERT_NE(never, -1);
  land.changes.clear();
  game_phase = phase_fire;
  game_mechs[hawk].config.weapons[1].code = never;
  fire_order& again = aim(1, target_ignite_hex, where);
  again.ammo_type = -1;
  number = tohit(1);
  scripted_random dice;
  roll(dice, 12);
  roll(dice, 2);
  resolve();
  EXPECT_EQ(sent_to(red), "mech \"hawk\" shoots \"" + std::string(weapon_name(weapon_table.row(never))) +
                              "\" at hex \"" + hex_text(7, 8) + "\": hit " + numbers(number, 12) +
                              ": weapon can't be used to start fire\n");
  EXPECT_FALSE(land.has_change(where, change_fire));
}

// Smoke far off the field fills the game's bound of fire and smoke hexes
// but for one: the first weapon to set a fire reaches it, and from then on
// no shot sets one, whatever its rolls, and none is reported.
TEST_F(fire_resolution, no_weapon_sets_a_fire_past_the_games_bound_of_fire_and_smoke) {
  for (int i = 0; i < most_fire_and_smoke_hexes - 1; ++i) {
    land.set_change(change_smoke, 1, absolute_position(5000 + i % 400, 5000 + i / 400));
  }
  int ammo = -1;
  for (int row = 0; row < ammo_table.count() && ammo == -1; ++row) {
    if (ammo_table.row(row).mode_count > 0 && ammo_table.row(row).modes[0].fire_start == -2) ammo = row;
  }
  ASSERT_NE(ammo, -1);
  const hex_position wood{7, 8, 1}, crows{5, 10, 1};
  struct {
    const char* name;
    int target;  // crow for a mech shot
    int weapon;  // 1: the autocannon, with ammunition that always starts fires
    int first_roll;
    int second_roll;
    const char* result;  // after the to-hit numbers
  } cases[] = {
      // Below the bound by one: this fire is set, and fills it.
      {"the last fire", target_ignite_hex, 0, 12, 8, ":  needed: 7, roll: 8: hex on fire"},
      {"a fire shot", target_ignite_hex, 0, 12, 8, ":  needed: 7, roll: 8: hex not on fire"},
      {"automatic fire", target_ignite_hex, 1, 12, 2, ":  automatic fire: hex not on fire"},
      {"a clearing shot's accident", target_clear_hex, 0, 12, 4, ": hex not on fire"},
      {"a miss on the ground", -1, 0, 2, 2, ""},
  };
  auto held = [this] {
    return land.absolute_positions_with_change(change_fire).count +
           land.absolute_positions_with_change(change_smoke).count;
  };
  for (const auto& c : cases) {
    const bool below = &c == &cases[0];
    ASSERT_EQ(held(), most_fire_and_smoke_hexes - (below ? 1 : 0)) << c.name;
    const hex_position aimed_at = c.target == -1 ? crows : wood;
    fire_order& order = c.target == -1 ? aim(c.weapon, crow) : aim(c.weapon, c.target, wood);
    order.ammo_type = c.weapon == 1 ? ammo : -1;
    order.ammo_mode = 0;
    int number = tohit(c.weapon);
    if (c.target == -1) {
      ASSERT_GT(number, c.first_roll) << c.name;  // a miss
    } else {
      ASSERT_LE(number, c.first_roll) << c.name;  // a hit
    }
    scripted_random dice;
    roll(dice, c.first_roll);
    roll(dice, c.second_roll);
    std::string echoed = resolve();
    std::string to_red = sent_to(red), to_blue = sent_to(blue), to_green = sent_to(green);
    std::string name = weapon_name(weapon_table.row(game_mechs[hawk].config.weapons[c.weapon].code));
    std::string target = c.target == -1 ? "\"mech1\": missed " : "hex \"" + hex_text(7, 8) + "\": hit ";
    std::string line = "mech \"hawk\" shoots \"" + name + "\" at " + target + numbers(number, c.first_roll) + c.result;
    EXPECT_EQ(to_red.rfind(line + "\n", 0), 0u) << c.name << ": " << to_red;
    EXPECT_EQ(held(), most_fire_and_smoke_hexes) << c.name;
    EXPECT_EQ(land.has_change(aimed_at, change_fire), below) << c.name;
    for (const std::string* told : {&to_red, &to_blue, &to_green}) {
      EXPECT_EQ(told->find("is set on fire") != std::string::npos, below) << c.name << ": " << *told;
    }
    EXPECT_EQ(echoed.empty(), !below) << c.name << ": " << echoed;
    if (below) {
      // The bound stays full with the aimed hex free to burn again.
      land.record_change(wood, change_fire, false, 0);
      land.set_change(change_fire, 0, absolute_position(4999, 4999));
    }
    order.target = target_none;
    game_phase = phase_fire;
  }
}

TEST_F(fire_resolution, an_order_with_a_target_code_the_rules_exclude_is_an_internal_error) {
  aim(0, -7);
  EXPECT_EXIT(resolve_weapon_fire(), testing::ExitedWithCode(255), "panic in .*fire_resolution.cc in line [0-9]+\n");
}

}  // namespace
