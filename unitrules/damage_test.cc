// Damage application: hits, clusters, armour, structure, transfers, and every
// weapon and ammunition mode of the tables applied to a unit.

#include "unitrules/damage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/scripted_random.h"
#include "tables/ammo_test_support.h"
#include "tables/weapon_row.h"
#include "unitrules/mech_fixture.h"

namespace {

// Applies damage records to units from make_mech and compares the report, the unit state and the
// damage counted for the turn. Small builders assemble the records that the table of cases uses,
// and scripted dice make each case exact down to single points of armour. The last part replaces
// the script with a repeatable number cycle and sends the records of the weapon and ammunition
// tables through the same entry point, checking that nothing stops the program or goes negative.
// Dice must be scripted in the order of the rules: number of hits, points per hit, then for each
// cluster its location and what follows from it.
damage_entry& add_entry(attack_values& record, int kind, int value, int group = 0, int divisor = 1) {
  damage_entry& entry = record.entries.insert(-1);
  entry.kind = kind;
  entry.value = value;
  entry.divisor = divisor;
  entry.group = group;
  entry.radius = -1;
  return entry;
}

// A record as falls, skids and physical attacks build it: one hit of the
// points, cut into clusters of the given size (0: one block).
attack_values plain_record(int points, int cluster_size = 0) {
  attack_values record;
  // The two cluster sizes differ in meaning. In a record of kind 0 this field is the number of
  // hits, whereas the parameter of the same name becomes the entry's group, the size of the pieces
  // into which the points are cut.
  record.cluster_size = 1;
  record.cluster_modifier = 0;
  record.cluster_kind = 0;
  add_entry(record, effect_damage, points, cluster_size);
  return record;
}

// Missiles of one point each, in clusters of five.
attack_values missile_record(int salvo, int modifier) {
  // Every missile that hits is one point, so the number of hits equals the points that are cut
  // into fives. For a salvo of 10 with modifier 2, a roll of 7 is used as 9 and gives 8 hits,
  // which land as clusters of 5 and 3.
  attack_values record = plain_record(1, 5);
  record.cluster_kind = 1;
  // For kind 1 this is the row of the missile table to roll on and no longer a fixed number of
  // hits.
  record.cluster_size = salvo;
  // A modifier other than 0 is applied to the roll and the result held between 2 and 12, so 11+3
  // is read as 12. With 0 the report leaves the sum out.
  record.cluster_modifier = modifier;
  return record;
}

// One application of a record. The function pointers take lambdas without captures, so each row
// can change the unit and build its record on the spot. The dice are one flat list of six-sided
// throws for whatever draws them: a location takes two on the hit table and one on the punch
// table, a critical roll two.
struct damage_case {
  const char* name;
  void (*prepare)(design_config&);
  attack_values (*record)();
  int table;
  int direction;
  std::initializer_list<int> dice;
  const char* report;
  const char* state;
};

// For rows that need no change, so that the loop can call prepare without testing for null.
void as_built(design_config&) {}

// Points wear down armour, then structure, and the rest moves inward. Of 40 points on the left
// torso 15 go into armour, 12 of the remaining 25 into structure, and 13 reach the center torso,
// whose armour drops from 20 to 7. The critical mark is rolled after that and on the struck torso,
// though it is already lost, which takes two more dice without choosing a slot.
TEST(ClusterDamage, ArmourStructureTransfersAndReports) {
  // The row with the rear hit shows that the side is chosen anew at every location. An arm has no
  // rear armour, so 30 points use its front: 10 armour, 8 structure, 12 left. In the left torso
  // the rear counts, so 5 points stop there and 7 reach the structure, leaving 5 of 12.
  const damage_case cases[] = {
      {"a critical roll on the center torso", as_built, [] { return plain_record(5); }, hit_table,
       attack_from_front, {1, 1, 3, 4},
       "5 points go to Center Torso (critical)\n"
       "damage was critical -> critical hits\n"
       "critical hit to location Center Torso:\n"
       "rolling how many criticals section will take: 2W6 = 7 -> 0 criticals\n"
       "Center Torso has now: armor: 15/20  back: 6/6  internal: 16/16\n",
       "turn damage 5"},
      {"a critical mark rolls once, on the struck location, after the transfers", as_built,
       [] { return plain_record(40); }, hit_table, attack_from_left, {1, 1, 6, 6},
       "40 points go to Left Torso (critical)\n"
       "all outer armor destroyed, transfering 25 points to internalstructure\n"
       "complete internalstructure destroyed\n"
       "section destroyed: Left Torso\n"
       "section also destroyed: Left Arm\n"
       "transfering left 13 points\n"
       "transfering damage to Center Torso\n"
       "damage was critical -> critical hits\n"
       "critical hit to location Left Torso:\n"
       "section already destroyed, no criticals\n"
       "Center Torso has now: armor: 7/20  back: 6/6  internal: 16/16\n",
       "slots lt:0,1,2,3 slots la:0,1,2,3,4 arm la=0xf weapon0=0x1 bin0=1 equipment0=0x1 sink0=0x3 lost lt lost la "
       "turn damage 40"},
      {"armour used up exactly", as_built, [] { return plain_record(15); }, hit_table, attack_from_left, {3, 4},
       "15 points go to Left Torso\n"
       "Left Torso has now: armor: 0/15  back: 5/5  internal: 12/12\n",
       "turn damage 15"},
      {"one point into the structure", as_built, [] { return plain_record(16); }, hit_table, attack_from_left,
       {3, 4, 2, 3},
       "16 points go to Left Torso\n"
       "all outer armor destroyed, transfering 1 points to internalstructure\n"
       "internalstructure damaged -> critical hits\n"
       "critical hit to location Left Torso:\n"
       "rolling how many criticals section will take: 2W6 = 5 -> 0 criticals\n"
       "Left Torso has now: armor: 0/15  back: 5/5  internal: 11/12\n",
       "turn damage 16"},
      {"a rear hit on an arm uses its front, then the torso's rear", as_built, [] { return plain_record(30); },
       hit_table, attack_from_rear, {4, 6, 1, 1},
       "30 points go to Left Arm\n"
       "all outer armor destroyed, transfering 20 points to internalstructure\n"
       "complete internalstructure destroyed\n"
       "section destroyed: Left Arm\n"
       "transfering left 12 points\n"
       "transfering damage to Left Torso\n"
       "all outer armor destroyed, transfering 7 points to internalstructure\n"
       "internalstructure damaged -> critical hits\n"
       "critical hit to location Left Torso:\n"
       "rolling how many criticals section will take: 2W6 = 2 -> 0 criticals\n"
       "Left Torso has now: armor: 15/15  back: 0/5  internal: 5/12\n",
       "slots la:0,1,2,3,4 arm la=0xf weapon0=0x1 lost la turn damage 30"},
      {"the head's armour holds, the pilot is hurt anyway", as_built, [] { return plain_record(2); }, hit_table,
       attack_from_front, {6, 6, 1, 2},
       "2 points go to Head\n"
       "Head has now: armor: 7/9  internal: 3/3\n"
       "head hit. pilotrix takes 1 points of damage. pilotrix has taken 1 points damage and needs a roll of 3 to be "
       "conscious. roll (2D6) 3 => pilotrix is conscious.\n\n",
       "pilot 1/1 turn damage 2"},
      {"a destroyed center torso loses the points, which still count",
       [](design_config& u) {
         // Setting the flag by hand does not recompute the operational flag, so the unit still
         // counts as being in the game and the hit is carried out. Otherwise apply_cluster_damage
         // would return at once with an empty report.
         u.slots[loc_ct].intact = 0;
         // Full structure damage makes the last line of the report read 0/16. The 5 points find no
         // place on the unit but are still added to the turn damage.
         u.armor.table[loc_ct][armor_structure_damage] = 16;
       },
       [] { return plain_record(5); }, hit_table, attack_from_front, {1, 1, 2, 2},
       "5 points go to Center Torso (critical)\n"
       "could not transfer... mech out of game.\n"
       "damage was critical -> critical hits\n"
       "critical hit to location Center Torso:\n"
       "section already destroyed, no criticals\n"
       "Center Torso has now: armor: 20/20  back: 6/6  internal: 0/16\n",
       "lost ct turn damage 5"},
      {"13 points in clusters of 5", as_built, [] { return plain_record(13, 5); }, punch_table, attack_from_front,
       {3, 2, 5},
       "clustering 13 points damage in 5 points cluster\n"
       "5 points go to Center Torso\n"
       "Center Torso has now: armor: 15/20  back: 6/6  internal: 16/16\n"
       "5 points go to Left Torso\n"
       "Left Torso has now: armor: 10/15  back: 5/5  internal: 12/12\n"
       "3 points go to Right Arm\n"
       "Right Arm has now: armor: 7/10  internal: 8/8\n",
       "turn damage 13"},
      {"4 points in clusters of 5", as_built, [] { return plain_record(4, 5); }, punch_table, attack_from_front, {1},
       "4 points go to Left Arm\n"
       "Left Arm has now: armor: 6/10  internal: 8/8\n",
       "turn damage 4"},
      {"salvo 0 is one hit", as_built,
       [] {
         attack_values record = plain_record(3);
         // Sizes of 1 or less count as one hit, so a record with 0 still does its damage once.
         record.cluster_size = 0;
         return record;
       },
       punch_table, attack_from_front, {4},
       "3 points go to Right Torso\n"
       "Right Torso has now: armor: 12/15  back: 5/5  internal: 12/12\n",
       "turn damage 3"},
      {"two hits of a fixed salvo", as_built,
       [] {
         attack_values record = plain_record(2);
         // Two hits without a group stay two clusters of 2 points, and each rolls its own
         // location. That is why two location dice are scripted, although both show the same side.
         record.cluster_size = 2;
         return record;
       },
       punch_table, attack_from_front, {4, 4},
       "2 points go to Right Torso\n"
       "Right Torso has now: armor: 13/15  back: 5/5  internal: 12/12\n"
       "2 points go to Right Torso\n"
       "Right Torso has now: armor: 11/15  back: 5/5  internal: 12/12\n",
       "turn damage 4"},
      {"missile table with a modifier", as_built, [] { return missile_record(10, 2); }, hit_table,
       attack_from_front, {3, 4, 4, 4, 3, 3},
       "rolling 2d6 of 10 missile table (7+2=9): 8 shots hit\n"
       "clustering 8 points damage in 5 points cluster\n"
       "5 points go to Left Torso\n"
       "Left Torso has now: armor: 10/15  back: 5/5  internal: 12/12\n"
       "3 points go to Right Torso\n"
       "Right Torso has now: armor: 12/15  back: 5/5  internal: 12/12\n",
       "turn damage 8"},
      {"missile table without a modifier", as_built, [] { return missile_record(10, 0); }, hit_table,
       attack_from_front, {3, 4, 4, 4, 3, 3},
       "rolling 2d6 of 10 missile table (7): 6 shots hit\n"
       "clustering 6 points damage in 5 points cluster\n"
       "5 points go to Left Torso\n"
       "Left Torso has now: armor: 10/15  back: 5/5  internal: 12/12\n"
       "1 points go to Right Torso\n"
       "Right Torso has now: armor: 14/15  back: 5/5  internal: 12/12\n",
       "turn damage 6"},
      {"a modified roll stops at 12", as_built, [] { return missile_record(10, 3); }, hit_table, attack_from_front,
       {5, 6, 4, 4, 3, 3},
       "rolling 2d6 of 10 missile table (11+3=12): 10 shots hit\n"
       "clustering 10 points damage in 5 points cluster\n"
       "5 points go to Left Torso\n"
       "Left Torso has now: armor: 10/15  back: 5/5  internal: 12/12\n"
       "5 points go to Right Torso\n"
       "Right Torso has now: armor: 10/15  back: 5/5  internal: 12/12\n",
       "turn damage 10"},
      {"two dice for every hit", as_built,
       [] {
         // The value is a code and not a number of points: it makes every hit roll two dice of its
         // own. Both hits are rolled before the first location, so the script holds 3 and 4 for 7
         // points, 1 and 1 for 2 points, and then the location dice 1 and 4.
         attack_values record = plain_record(damage_two_dice);
         record.cluster_size = 2;
         return record;
       },
       punch_table, attack_from_front, {3, 4, 1, 1, 1, 4},
       "rolling 2d6 damage: 7 points\n"
       "rolling 2d6 damage: 2 points\n"
       "7 points go to Left Arm\n"
       "Left Arm has now: armor: 3/10  internal: 8/8\n"
       "2 points go to Right Torso\n"
       "Right Torso has now: armor: 13/15  back: 5/5  internal: 12/12\n",
       "turn damage 9"},
      {"one die, divided", as_built,
       [] {
         attack_values record;
         record.cluster_size = 1;
         record.cluster_modifier = 0;
         record.cluster_kind = 0;
         // The divisor is applied to each hit after its die and drops the remainder: a 5 becomes 2
         // points. The record is put together by hand because plain_record leaves the divisor at
         // 1.
         add_entry(record, effect_damage, damage_one_die, 0, 2);
         return record;
       },
       punch_table, attack_from_front, {5, 1},
       "rolling 1d6 damage: 5 points\n"
       "2 points go to Left Arm\n"
       "Left Arm has now: armor: 8/10  internal: 8/8\n",
       "turn damage 2"},
      {"by tonnage", as_built, [] { return plain_record(damage_fifth_ton); }, punch_table, attack_from_front, {1},
       "10 points go to Left Arm\n"
       "Left Arm has now: armor: 0/10  internal: 8/8\n",
       "turn damage 10"},
      {"special effects are passed over", as_built,
       [] {
         attack_values record;
         record.cluster_size = 1;
         record.cluster_modifier = 0;
         record.cluster_kind = 0;
         // Entries of other kinds are skipped before any points are worked out, so they use no
         // dice and write no line. Standing on both sides of the damage entry, they show that
         // skipping one does not end the record.
         add_entry(record, effect_heat, 5);
         add_entry(record, effect_damage, 3);
         add_entry(record, effect_smoke, 1);
         return record;
       },
       punch_table, attack_from_front, {1},
       "3 points go to Left Arm\n"
       "Left Arm has now: armor: 7/10  internal: 8/8\n",
       "turn damage 3"},
      // Once the unit is out of the game the rest of the record is neither
      // rolled nor told, and its points still count for the turn.
      {"the cluster that destroys the center torso is the last one applied",
       [](design_config& u) {
         // The armour is used up exactly, so the whole cluster of 5 goes on into the structure.
         u.armor.table[loc_ct][armor_front_damage] = 20;
         // One of the 16 points of structure is left. The first cluster fills it and has 4 points
         // over with nowhere to go. The 23 points were cut into 5, 5, 5, 5 and 3; the other four
         // clusters roll no location, but their 18 points are added to the turn, which gives 23
         // again.
         u.armor.table[loc_ct][armor_structure_damage] = 15;
       },
       [] { return plain_record(23, 5); }, punch_table, attack_from_front, {3},
       "clustering 23 points damage in 5 points cluster\n"
       "5 points go to Center Torso\n"
       "all outer armor destroyed, transfering 5 points to internalstructure\n"
       "complete internalstructure destroyed\n"
       "section destroyed: Center Torso\n"
       "transfering left 4 points\n"
       "could not transfer... mech out of game.\n"
       "Center Torso has now: armor: 0/20  back: 6/6  internal: 0/16\n",
       "slots ct:0,1,2,3,4,5,6,7,8,9 engine0=0x3f gyro=0xf reason[ +3  gyroscope hit (this round)] modifier=3 "
       "text[gyroscope destroyed] lost ct turn damage 23"},
      {"a head hit that kills the pilot is the last one applied", [](design_config& u) { u.pilot_damage = 5; },
       [] { return plain_record(10, 5); }, hit_table, attack_from_front, {6, 6},
       "clustering 10 points damage in 5 points cluster\n"
       "5 points go to Head\n"
       "Head has now: armor: 4/9  internal: 3/3\n"
       "head hit. pilotrix takes 1 points of damage. pilotrix has taken more than 5 points damage "
       "and died.\n\n",
       "pilot 6/-1 turn damage 10"},
      {"a unit already out of the game takes nothing and is told nothing",
       [](design_config& u) {
         u.pilot_damage = 6;
         u.pilot_state = -1;
         // The check of this flag comes before the missile roll, so the row scripts no dice. The
         // record does not count toward the turn's damage either, unlike clusters left over when a
         // unit goes out in the middle of an entry.
         u.operational = 0;
       },
       [] { return missile_record(10, 0); }, hit_table, attack_from_front, {}, "", "pilot 6/-1"},
      // The game refuses such units; should one be hit, the loss is told.
      {"a design type without hit texts is hit nowhere", [](design_config& u) { u.design_type = design_vehicle; },
       [] { return plain_record(5); }, hit_table, attack_from_front, {3, 4},
       "5 points hit no location: the unit's design type has no hit table for them\n", "turn damage 5"},
  };
  // The last row shows the order for a hit on no location: the two location dice are drawn before
  // the missing hit texts matter, and the 5 points count for the turn although nothing on the unit
  // changes.
  for (const damage_case& c : cases) {
    design_config unit = make_mech();
    c.prepare(unit);
    // A new script for every row keeps dice that one row left unused from being drawn in the next.
    scripted_random dice;
    dice.expect_dice(6, c.dice);
    // The report starts with old text because clearing it is part of what apply_cluster_damage
    // promises; it has to vanish even for the unit that is already out of the game.
    string2 report("left over from before\n");
    apply_cluster_damage(unit, report, c.record(), c.table, c.direction);
    EXPECT_STREQ(report.text, c.report) << c.name;
    EXPECT_EQ(hit_state(unit), c.state) << c.name;
  }
}

// The order inside damage_location makes this case worth its own check: the operational flag is
// recomputed before the pilot takes the point for the head hit. The flag is therefore right
// afterwards only because the pilot's damage brings it up to date itself.
TEST(ClusterDamage, AHeadHitThatKillsThePilotPutsTheUnitOutOfAction) {
  design_config unit = make_mech();
  // The point from the head hit is the sixth and kills outright, so just the location is scripted
  // and no roll for consciousness.
  unit.pilot_damage = 5;
  scripted_random dice;
  dice.expect_dice(6, {6, 6});  // Head
  string2 report;
  apply_cluster_damage(unit, report, plain_record(2), hit_table, attack_from_front);
  EXPECT_EQ(unit.pilot_state, -1);
  EXPECT_EQ(unit.operational, 0) << report.text;
}

// Of 40 points the front armour takes 20 and the structure 16, which leaves 4 with no location
// further inward.
TEST(ClusterDamage, DestroyingTheCenterTorsoPutsTheUnitOutOfAction) {
  design_config unit = make_mech();
  scripted_random dice;
  dice.expect_dice(6, {4, 3});  // Center Torso
  string2 report;
  apply_cluster_damage(unit, report, plain_record(40), hit_table, attack_from_front);
  EXPECT_EQ(unit.operational, 0);
  // All 20 excess points are first added to the structure damage, yet 16 remain once the section
  // is destroyed. For this reason damage_location works out the 4 points left over before it calls
  // destroy_section.
  EXPECT_EQ(armor_value(unit, loc_ct, armor_structure_damage), 16);
  // The lines are compared as one connected piece, so another line in between, such as a critical
  // roll for the destroyed section, would fail the check.
  EXPECT_NE(std::strstr(report.text, "complete internalstructure destroyed\nsection destroyed: Center Torso\n"
                                     "transfering left 4 points\ncould not transfer... mech out of game.\n"
                                     "Center Torso has now: armor: 0/20  back: 6/6  internal: 0/16\n"),
            nullptr)
      << report.text;
}

TEST(ClusterDamage, UnknownRecordKindIsABrokenContract) {
  design_config unit = make_mech();
  attack_values record = plain_record(5);
  // Kinds 0 and 1 have a rule for the number of hits. Any other value falls out of the switch into
  // the panic before a die is rolled, so no script is needed.
  record.cluster_kind = 2;
  string2 report;
  EXPECT_EXIT(apply_cluster_damage(unit, report, record, hit_table, attack_from_front), testing::ExitedWithCode(255),
              "^panic in .*damage.cc in line [0-9]+\n$");
}

// Answers every draw from a fixed cycle, so that long runs stay repeatable.
int cycling_draw(int bound) {
  // The state is kept between calls and is not reset, so the sequence depends on how many draws
  // came before it in the same process. Unsigned arithmetic lets the product wrap around in a
  // defined way.
  static unsigned state = 12345;
  state = state * 1103515245u + 12345u;
  // The upper bits are taken because the low bits of such a generator repeat after a few steps.
  // The bound must be greater than 0, and the result lies between 0 and bound - 1.
  return static_cast<int>((state >> 16) % static_cast<unsigned>(bound));
}

int same_entries(const attack_values& a, const attack_values& b) {
  // The count of entries is compared before the bytes, so memcmp does not read past the shorter
  // list, and with no entries it is not called at all. Comparing raw bytes errs on the careful
  // side: a difference without meaning merely leads to one more application.
  return a.cluster_size == b.cluster_size && a.cluster_kind == b.cluster_kind &&
         a.cluster_modifier == b.cluster_modifier && a.entries.count == b.entries.count &&
         (a.entries.count == 0 ||
          std::memcmp(a.entries.items.raw, b.entries.items.raw, a.entries.count * sizeof(damage_entry)) == 0);
}

// Applies the mode's record at every distance where it changes to a fresh
// unit; nothing may stop the program, and no point may be negative.
void apply_at_every_distance(const weapon_row* row, int mode, const ammo_row* ammo, int ammo_mode, int& applied) {
  // Some modes give different records under water, so the distances are walked once for each
  // value, and the comparison starts afresh each time.
  for (int water = 0; water <= 1; ++water) {
    attack_values previous;
    previous.entries.resize(0);
    // The size of -1 stands for "no record yet", so that the record at distance 0 is not taken for
    // a repetition.
    previous.cluster_size = -1;
    for (int distance = 0; distance <= 40; ++distance) {
      attack_values record;
      weapon_code::attack_values(record, row, mode, ammo, ammo_mode, water, distance);
      // Many distances share a record. If the values changed just at 4 and 7, three records would
      // be applied instead of 41, and this keeps the run over the tables short.
      if (same_entries(record, previous)) continue;
      previous = record;
      for (int table : {punch_table, hit_table, kick_table}) {
        // A fresh unit per table means that damage does not pile up, so a unit that is already out
        // of the game cannot hide a record by refusing it.
        design_config unit = make_mech();
        string2 report;
        apply_cluster_damage(unit, report, record, table, attack_from_front);
        ++applied;
        // A negative value here would mean that a mode or distance without damage let a code or a
        // marker from the tables through as points.
        EXPECT_GE(unit.turn_damage, 0);
        for (int location = 0; location < location_count; ++location) {
          EXPECT_GE(armor_value(unit, location, armor_front_damage), 0);
          EXPECT_GE(armor_value(unit, location, armor_structure_damage), 0);
        }
      }
    }
  }
}

TEST(ClusterDamage, EveryWeaponAndAmmunitionModeOfTheTables) {
  // The scripted source would need each draw known beforehand, which is not practical for this
  // many records. The source that was set before is kept for the end of the run.
  random_source_function previous = set_random_source(cycling_draw);
  int applied = 0;
  for (int w = 0; w < weapon_count; ++w) {
    const weapon_row* row = &weapon_rows()[w];
    SCOPED_TRACE(row->code);
    // The weapons are run on their own first, with no ammunition row. The loop over the ammunition
    // below repeats them with each kind that feeds them.
    for (int m = 0; m < row->mode_count; ++m) apply_at_every_distance(row, m, nullptr, 0, applied);
  }
  for (int a = 0; a < ammo_count; ++a) {
    const ammo_row* ammo = &ammo_rows()[a];
    // One ammunition can feed several weapons; its row names them by code in a single text, which
    // is split into words here.
    for (const std::string& fed : words(ammo->feeds)) {
      int w = weapon_table.index_of_code(fed.c_str());
      // A code that no weapon has gives a negative index, which must not reach the row lookup
      // below. The message names both sides of the broken link.
      ASSERT_GE(w, 0) << ammo->code << " feeds " << fed;
      const weapon_row* row = &weapon_rows()[w];
      SCOPED_TRACE(std::string(ammo->code) + " in " + row->code);
      for (int m = 0; m < row->mode_count; ++m)
        for (int am = 0; am < ammo->mode_count; ++am) apply_at_every_distance(row, m, ammo, am, applied);
    }
  }
  set_random_source(previous);
  // The exact number depends on the tables. The limit guards against a run that passes because the
  // loops were empty or nearly every record was skipped as a repetition.
  EXPECT_GT(applied, 1000);
}

}  // namespace
