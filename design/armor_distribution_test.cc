/*
 * Runs distribute_armor on small designs and checks the result code, the message, the armour table
 * and the totals it leaves behind. A fixture on top of placement_design starts with standard
 * armour and no overrides; a test then states points, a tonnage or overrides, calls distribute
 * once, and reads the design. Since a run rewrites the table it works on, each case of a loop
 * builds a new design. The walkers weigh 50 tons, so their maxima add up to 169 points, on which
 * many of the expected numbers rest.
 */
#include <gtest/gtest.h>

#include <string>

#include "design/placement_fixture.h"
#include "texts/multi_language_text.h"

namespace {

constexpr int standard_armor = 0;
constexpr int ferro_fibrous = 2;

// A walker whose armour is standard unless a test chooses another row.
class armor_design : public placement_design {
 public:
  // The value -1 for override_armor_value means that the counted total stands; any other value
  // would replace it in the weight and the waste check.
  explicit armor_design(int type = design_mech, int tonnage = 50000) : placement_design(type, tonnage) {
    config.armor.reset(standard_armor);
    config.override_armor_value = -1;
    config.effective_overrides[0] = '\0';
  }
  // Replaces both values, so leaving out rear clears it. For loc_any the front is the number of
  // points to spread.
  void set(int location, int front, int rear = 0) {
    config.armor.table[location][armor_front_points] = front;
    config.armor.table[location][armor_rear_points] = rear;
  }
  int front(int location) const { return config.armor.table[location][armor_front_points]; }
  // "h=9 ct=32 ...": front armour (and "+rear") of every armoured walker location.
  std::string fronts() const {
    std::string text;
    for (int l : {loc_h, loc_ct, loc_lt, loc_rt, loc_la, loc_ra, loc_ll, loc_rl}) {
      if (!text.empty()) text += " ";
      text += std::string(location_table[l].code) + "=" + std::to_string(front(l));
      int rear = config.armor.table[l][armor_rear_points];
      if (rear != 0) text += '+' + std::to_string(rear);
    }
    return text;
  }
  // The default mode is that of walkers; vehicles and aircraft must pass 2 or 3. The message is
  // emptied first, so a run that reports nothing compares equal to "".
  int distribute(int mode = 1) {
    message[0] = '\0';
    return distribute_armor(message, mode, &queue);
  }
};

// Text of a broken rule as it arrives in the message: the sentence, the record type and the key of
// the rule. Refusals without a rule carry only the ";;m:" part.
std::string rule_record(const std::string& text, const char* key) {
  return ";;m:" + text + ";;t:rule;;r:" + key;
}

TEST(DistributeArmor, FullArmourFillsEveryWalkerMaximum) {
  armor_design d;
  d.config.armor.value = full_armor;
  EXPECT_EQ(d.distribute(), 0);
  EXPECT_STREQ(d.message, "");
  EXPECT_EQ(d.fronts(), "h=9 ct=32 lt=24 rt=24 la=16 ra=16 ll=24 rl=24");
  // Both arrays follow the order of the location constants from loc_h to loc_rl, which the loop
  // uses as index. Each maximum is twice the structure, except for the head with 9 on 3.
  const int maxima[] = {9, 32, 24, 24, 16, 16, 24, 24};
  const int structure[] = {3, 16, 12, 12, 8, 8, 12, 12};
  for (int l = loc_h; l <= loc_rl; ++l) {
    EXPECT_EQ(d.config.armor.table[l][armor_maximum], maxima[l]) << l;
    EXPECT_EQ(d.config.armor.table[l][armor_structure_points], structure[l]) << l;
  }
  EXPECT_EQ(d.config.armor.run, 83);   // structure points
  EXPECT_EQ(d.config.armor.walk, 169); // armour points, the spread ones once
  EXPECT_EQ(d.front(loc_any), 169);    // "any" keeps what was spread
  // 169 points need 22 half tons, since 21 would carry only 168.
  EXPECT_EQ(d.readout_work[0], 11000);
}

TEST(DistributeArmor, ArmourBoughtByTonnage) {
  struct tonnage_case {
    int armor_row;
    int thousandths;
    const char* overrides;
    int result;
    int points;
    int weight;
    const char* message;
  };
  const tonnage_case cases[] = {
      {standard_armor, 9500, "", 0, 152, 9500, ""},
      {standard_armor, 9250, "", 400, 0, 0, ";;m:armortons must be half or full tons"},
      {standard_armor, 9250, "mech_armor_quatertons", 0, 148, 9250, ""},
      {ferro_fibrous, 8000, "", 0, 143, 8000, ""},
  };
  for (const tonnage_case& c : cases) {
    armor_design d;
    d.config.armor.reset(c.armor_row);
    d.config.armor.value = c.thousandths;
    d.override_rules(c.overrides);
    EXPECT_EQ(d.distribute(), c.result) << c.thousandths;
    EXPECT_STREQ(d.message, c.message);
    // A refused tonnage returns before the totals and the weight are stored, so there is nothing
    // more to compare.
    if (c.result != 0) continue;
    EXPECT_EQ(d.config.armor.walk, c.points);
    EXPECT_EQ(d.readout_work[0], c.weight);
    int sum = 0;
    for (int l = loc_h; l <= loc_rl; ++l) sum += d.front(l);
    EXPECT_EQ(sum, c.points) << c.thousandths;
  }
}

// Twenty points make two full rounds over eight locations; the four left over go to ct, lt, rt and
// la, which shows the order of the visits.
TEST(DistributeArmor, SpreadPointsGoRoundFromTheCentreTorso) {
  armor_design d;
  d.set(loc_any, 20);
  // Twenty points pay for 24, so without this override the result would be the waste warning.
  d.override_rules("armor_waste");
  EXPECT_EQ(d.distribute(), 0);
  EXPECT_EQ(d.fronts(), "h=2 ct=3 lt=3 rt=3 la=3 ra=2 ll=2 rl=2");
  EXPECT_EQ(d.config.armor.walk, 20);
  EXPECT_STREQ(d.used(), "armor_waste");
}

// Full locations drop out of the round; the last round ends where the
// points run out.
TEST(DistributeArmor, SpreadPointsPassFullLocations) {
  armor_design d;
  d.set(loc_h, 9);    // full
  d.set(loc_ct, 30);  // room for 2
  d.set(loc_la, 14);  // room for 2
  d.set(loc_any, 40);
  d.override_rules("armor_waste");
  EXPECT_EQ(d.distribute(), 0);
  // Two rounds over seven locations use 14 points and fill ct and la. The other 26 make five
  // rounds over the remaining five, and the last point goes to lt.
  EXPECT_EQ(d.fronts(), "h=9 ct=32 lt=8 rt=7 la=16 ra=7 ll=7 rl=7");
  EXPECT_EQ(d.config.armor.walk, 93);
}

// Twenty points are stated and 16 bought, so four are taken away, one per visit: ct loses two, lt
// first its only front point and then one from the rear.
TEST(DistributeArmor, PointsBeyondTheTonnageAreTakenAwayFrontFirst) {
  armor_design d;
  d.config.armor.value = 1000;  // 16 points
  d.set(loc_ct, 10);
  d.set(loc_lt, 1, 9);
  EXPECT_EQ(d.distribute(), 0);
  EXPECT_EQ(d.fronts(), "h=0 ct=8 lt=0+8 rt=0 la=0 ra=0 ll=0 rl=0");
  EXPECT_EQ(d.config.armor.walk, 16);
}

TEST(DistributeArmor, RefusedArmourStatements) {
  struct refusal_case {
    int type;
    int location, front, rear;
    int value;
    const char* overrides;
    int result;
    std::string message;
  };
  // The cases reach different checks: a location's maximum, a location without armour,
  // contradicting statements, and the spread itself. In the last one the maxima hold 169 of the
  // 200 points, so 31 are left over.
  const refusal_case cases[] = {
      {design_mech, loc_h, 10, 0, 0, "", 100,
       rule_record("the armor value in location \"h\" is too high (10>9).", "mech_armor_maxima")},
      {design_mech, loc_ct, 30, 5, 0, "", 100,
       rule_record("the armor value in location \"ct\" is too high (30+5>2*16).", "mech_armor_maxima")},
      {design_mech, loc_f, 4, 0, 0, "", 200, ";;m:can't distribute armor to location \"f\""},
      {design_mech, loc_any, 10, 0, 5000, "", 400, ";;m:armortons and armor_any specified at same time"},
      {design_mech, loc_ct, 10, 0, full_armor, "", 400,
       ";;m:full armor and armor values specified at same time"},
      {design_vehicle, loc_f, 0, 0, full_armor, "", 400,
       ";;m:full armor used on design without armor limitations"},
      {design_mech, loc_any, 200, 0, 0, "", 100, ";;m:can't add more armor (31 points left to add)"},
  };
  for (const refusal_case& c : cases) {
    armor_design d(c.type);
    d.set(c.location, c.front, c.rear);
    d.config.armor.value = c.value;
    d.override_rules(c.overrides);
    // The mode has to match the design type, because distribute_armor takes the kind from the mode
    // alone.
    EXPECT_EQ(d.distribute(c.type == design_vehicle ? 2 : 1), c.result) << c.message;
    EXPECT_EQ(d.message, c.message);
  }
}

TEST(DistributeArmor, MaximaOverriddenMarkTheLocations) {
  armor_design d;
  d.override_rules("mech_armor_maxima");
  d.set(loc_h, 10);
  d.set(loc_any, 170);
  // The 180 points pay for 184, yet there is no waste warning, because the total is already above
  // the 169 of the maxima.
  EXPECT_EQ(d.distribute(), 0);
  EXPECT_STREQ(d.used(), "mech_armor_maxima");
  EXPECT_EQ(d.config.armor.table[loc_h][armor_over_maximum], 1);
  EXPECT_EQ(d.config.armor.walk, 180);
  int sum = 0;
  for (int l = loc_h; l <= loc_rl; ++l) sum += d.front(l);
  EXPECT_EQ(sum, 180);
  // No points were stated for ct, so this mark can only come from the spread, unlike that of the
  // head, which was stated too high.
  EXPECT_EQ(d.config.armor.table[loc_ct][armor_over_maximum], 1);
}

TEST(DistributeArmor, WasteWarning) {
  struct waste_case {
    int la, ra, rl;
    int result;
    const char* message;
  };
  // The fixed locations hold 113 points. The cases add up to 167, 167, 163 and 169, where whole
  // half tons would carry 168, 168, 168 and 176; the last is at its maxima, so nothing is wasted.
  const waste_case cases[] = {
      // One point that only the two arms could take keeps them alike: no warning.
      {15, 15, 24, 0, ""},
      {15, 16, 23, 1, ";;m:1 points of armor wasted (available locations: la(1),rl(1)).;;t:warning;;r:armor_waste"},
      {10, 16, 24, 1, ";;m:5 points of armor wasted (available location: la(6)).;;t:warning;;r:armor_waste"},
      {16, 16, 24, 0, ""},
  };
  for (const waste_case& c : cases) {
    armor_design d;
    d.set(loc_h, 9);
    d.set(loc_ct, 32);
    d.set(loc_lt, 24);
    d.set(loc_rt, 24);
    d.set(loc_ll, 24);
    d.set(loc_la, c.la);
    d.set(loc_ra, c.ra);
    d.set(loc_rl, c.rl);
    EXPECT_EQ(d.distribute(), c.result) << c.la << " " << c.ra << " " << c.rl;
    EXPECT_STREQ(d.message, c.message);
  }
}

TEST(DistributeArmor, ArmourSlotsPlacedQueuedOrRefused) {
  struct slot_case {
    const char* where;
    const char* overrides;
    int result;
    const char* placed;
    int queued;
  };
  // This armour takes 14 slots. Two named ones leave 12 to queue, or none when the size rule is
  // overridden; fifteen are refused before any is placed.
  const slot_case cases[] = {
      {"la,ra", "", 0, "la=1 ra=1", 12},
      {"la,ra", "armor_size", 0, "la=1 ra=1", 0},
      {"h,h,h,h,h,h,h,h,ct,ct,ct,ct,ct,ct,ct", "", 2, "", 0},
  };
  for (const slot_case& c : cases) {
    armor_design d;
    d.config.armor.reset(ferro_fibrous);
    d.config.armor.where = locations_of(c.where);
    // Full armour reaches the sum of the maxima, so no waste warning can hide the result of the
    // slots.
    d.config.armor.value = full_armor;
    d.override_rules(c.overrides);
    EXPECT_EQ(d.distribute(), c.result) << c.where;
    EXPECT_EQ(d.placed(), c.placed);
    EXPECT_EQ(d.queue.count, c.queued);
  }
}

}  // namespace

namespace {

// Index of a movement row with a rotor; without one, loc_rot would not be looked at as an armoured
// location.
constexpr int vtol_movement = 6;

TEST(DistributeArmor, VehicleLocations) {
  armor_design d(design_vehicle);
  d.config.movement_type = 0;  // tracked
  // The turret joins the armoured locations only through this bit. Five locations with 5 structure
  // points each then make the 25 expected below.
  d.config.used_locations = 1 << loc_t;
  d.set(loc_f, 10);
  d.set(loc_t, 5);
  EXPECT_EQ(d.distribute(2), 1);
  // Fifteen points pay for 16. Vehicle locations have no limit here, so the list shows their codes
  // without a count in brackets.
  EXPECT_STREQ(d.message, ";;m:1 points of armor wasted (available locations: f,ls,rs,r,t).;;t:warning;;r:armor_waste");
  EXPECT_EQ(d.config.armor.run, 25);
  EXPECT_EQ(d.config.armor.walk, 15);
  EXPECT_EQ(d.readout_work[0], 1000);
  EXPECT_EQ(d.config.armor.table[loc_f][armor_maximum], -1);
}

TEST(DistributeArmor, RotorAndCockpitLimits) {
  struct limit_case {
    int type;
    int movement;
    int mode;
    int location, front;
    int result;
    std::string message;
  };
  // The last case passes only because ten cockpit points are free: 58 less 10 is 48, within the 50
  // tons, while 58 would be refused.
  const limit_case cases[] = {
      {design_vehicle, vtol_movement, 2, loc_rot, 3, 100,
       std::string(";;m:location \"") + text_of(location_table[loc_rot].text) +
           "\" cannot have more than 2 armor points."},
      {design_aircraft, 0, 3 | 0x20, loc_c, 9, 100,
       std::string(";;m:10 armorpoints on location \"") + text_of(location_table[loc_c].text) + "\" are free."},
      {design_aircraft, 0, 3 | 0x20, loc_c, 58, 0, ""},
  };
  for (const limit_case& c : cases) {
    armor_design d(c.type);
    d.config.movement_type = c.movement;
    d.set(c.location, c.front);
    d.override_rules("armor_waste");
    EXPECT_EQ(d.distribute(c.mode), c.result) << c.message;
    EXPECT_EQ(d.message, c.message);
  }
}

TEST(DistributeArmor, ConventionalAircraftCarryNoMorePointsThanTons) {
  for (const char* overrides : {"", "aircraft_conventional_armor_maximum"}) {
    armor_design d(design_aircraft);
    d.set(loc_n, 51);
    d.override_rules(overrides);
    bool overridden = overrides[0] != '\0';
    // With the rule overridden the run goes on to the end, where 51 points pay for 56 and the
    // waste warning is the result.
    EXPECT_EQ(d.distribute(3), overridden ? 1 : 100);
    EXPECT_STREQ(d.used(), overrides);
    if (!overridden) {
      EXPECT_STREQ(d.message,
                   ";;m:a conventional aircraft cannot carry more (51) armor points than its tonnage (50)."
                   ";;t:rule;;r:aircraft_conventional_armor_maximum");
    }
  }
}

// The kind must be 1 to 4; anything else ends the process, so the check needs a death test.
TEST(DistributeArmorDeathTest, UnknownModeIsAnInternalError) {
  armor_design d;
  EXPECT_EXIT(d.distribute(5), testing::ExitedWithCode(255), "panic in .*armor_distribution.cc");
}

}  // namespace
