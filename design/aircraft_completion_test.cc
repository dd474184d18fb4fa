/*
 * Builds small aerospace fighters and conventional aircraft, runs the design completion on them
 * and compares the outcome with what is expected. Each case starts from a craft that completes
 * with little more than an engine and a weapon, then changes the one thing under test. Some cases
 * cut rows out of the printed readout; the others look at the result code, the message and the
 * slots used. A code of 0 goes with the completed message, while 100 and 200 mark two kinds of
 * refusal. The message is compared whole, so a change in wording or in which check fires first
 * shows up here.
 */
#include <gtest/gtest.h>

#include <string>

#include "design/temp_dir.h"
#include "design/vehicle_fixture.h"

namespace {

// Composes the message of a refusal that carries a rule's record: the text, then the record's type
// and key, each behind its own marker. Refusals without a record have the ";;m:" part alone, and
// those are written out in the cases.
std::string record(const std::string& text, const char* type, const char* key) {
  return ";;m:" + text + ";;t:" + type + ";;r:" + key;
}

// Several cases derive the expected result code from this text: a message equal to it means 0, and
// anything else means a refusal.
const std::string completed = ";;m:design completed";

// A fighter or aircraft for one step: its engine, ten armour points on the
// cockpit of a fighter, and the weight checks overridden along with the
// case's own rules.
class craft : public unit_design {
 public:
  // A null engine_code leaves the design without an engine, which the engine cases need. A fighter
  // gets its ten cockpit points here because with fewer the completion refuses it, and every
  // fighter case would then end in that message.
  craft(int type, int tonnage, const char* engine_code, int rating, const char* overrides = "")
      : unit_design(type, tonnage) {
    if (engine_code != nullptr) engine(engine_code, rating);
    if (type == design_aerospace) armor_points(loc_c, 10);
    // The comma goes in only when the case brings rules of its own, so that the list does not end
    // in an empty entry.
    std::string all = std::string(any_weight) + (overrides[0] != '\0' ? "," : "") + overrides;
    override_rules(all.c_str());
  }
  // Must be called after the constructor, which has already overridden the weight rules. It suits
  // only a design whose weights really match its tonnage.
  void fixed_weights() { override_rules(""); }
};

// For the cases that print a readout; those that only call complete() or look at the standing
// locations are plain tests without a directory.
class AircraftReadout : public in_temp_dir {};

// The weight rules hold here, so the rows must add up to the 50 tons: 8.5 + 2 + 3 + 10.5 = 24 for
// the fixed part and 7 + 7 + 1 + 5 + 5 + 1 = 26 for weapons and ammunition. Changing one weight
// means balancing another.
TEST_F(AircraftReadout, WeightTableOfAnAerospaceFighter) {
  craft d(design_aerospace, 50000, "fusion", 200);
  d.fixed_weights();
  d.heat_sinks(12);
  // Weights are in thousandths of a ton, so this prints as 10.5. Its 168 points spread evenly as
  // 28 on each of six locations, the two wings sharing one line of the table.
  d.config.armor.value = 10500;
  d.add_weapon("ppc", "n");
  d.add_weapon("lrm15", "n");
  d.add_ammo("lrm15", loc_n);
  d.add_weapon("ll", "rw");
  d.add_weapon("ll", "lw");
  d.add_weapon("ml", "r");
  int result = -1;
  std::string readout = d.readout(result);
  EXPECT_EQ(result, 0) << d.message;
  EXPECT_EQ(std::string(d.message), completed);
  size_t start = readout.find("\nengine");
  size_t total = readout.find("--------", start);
  // Also catches a missing engine row: start is then npos, and a search from there finds nothing.
  ASSERT_NE(total, std::string::npos) << readout;
  // The inner find ends the dashed line and the outer one the line after it, so the cut takes in
  // the total row with its line feed.
  size_t end = readout.find('\n', readout.find('\n', total) + 1);
  // One engine: no control equipment; the cockpit's ten free points are
  // shown apart from the points bought; the table's free space is that
  // before the weapons are placed.
  EXPECT_EQ(readout.substr(start + 1, end - start),
            "engine                                                            8.5  \n"
            "Heatsinks:                             12                         2    \n"
            "cockpit                                                           3    \n"
            "Armor                                                   168      10.5  \n"
            "                                    Internal           Armor       Free\n"
            "                                    Structure         Factor      Space\n"
            "  Nose   automaticly assigned           0               28          6/6\n"
            "  Left/Right Wing   automaticly assigned 0              28          6/6\n"
            "  Cockpit   automaticly assigned        0              10+28\n"
            "  Engine   automaticly assigned         0               28\n"
            "  Fuselage   automaticly assigned       0               28\n"
            "\n"
            "\n"
            " \n"
            "Weapons and ammo                    Location                    Tonnage\n"
            "Particle Projection Cannon              N                         7    \n"
            "Long-Range Missiles 15                  N                         7    \n"
            "Ammo (LRM-15) 8                         N                         1    \n"
            "Large Laser                            RW                         5    \n"
            "Large Laser                            LW                         5    \n"
            "Medium Laser                            R                         1    \n"
            "                                                               --------\n"
            "                                                                 50    \n");
  // The cannon, the launcher and the ammunition bin take one slot each.
  EXPECT_EQ(d.config.slots[loc_n].used, 3);
  EXPECT_EQ(d.config.slots[loc_rw].used, 1);
  EXPECT_EQ(d.config.slots[loc_r].used, 1);
}

// Control equipment of a conventional aircraft is a tenth of its tonnage, so 15000 gives 1.5; on a
// fighter it is a flat 2 tons and comes only with two engines. Take-off equipment is a twentieth,
// so 50000 gives 2.5, and a fighter with one engine gets none even when start_mode asks for it.
TEST_F(AircraftReadout, FixedEquipmentRows) {
  struct fixed_case {
    int type;
    int tonnage;
    const char* engines[2];
    int rating;
    int start_mode;
    // In these three columns "-" means that the readout has no such row.
    const char* cockpit;
    const char* control;
    const char* vtol;
  };
  const fixed_case cases[] = {
      {design_aerospace, 50000, {"fusion", nullptr}, 200, 1, "3", "-", "-"},
      {design_aerospace, 50000, {"fusion", "xl"}, 200, 0, "3", "2", "-"},
      {design_aerospace, 50000, {"fusion", "xl"}, 200, 1, "3", "2", "2.5"},
      {design_aircraft, 20000, {"turbine", nullptr}, 100, 0, "-", "2", "-"},
      {design_aircraft, 20000, {"turbine", nullptr}, 100, 1, "-", "2", "1"},
      {design_aircraft, 15000, {"turbine", nullptr}, 75, 0, "-", "1.5", "-"},
  };
  for (const fixed_case& c : cases) {
    craft d(c.type, c.tonnage, c.engines[0], c.rating);
    if (c.engines[1] != nullptr) d.engine(c.engines[1], c.rating);
    d.config.start_mode = c.start_mode;
    d.add_weapon("ml", "n");
    int result = -1;
    std::string readout = d.readout(result);
    EXPECT_EQ(result, 0) << d.message;
    SCOPED_TRACE(std::to_string(c.tonnage) + " " + c.engines[0]);
    EXPECT_EQ(row_value(readout, "cockpit"), c.cockpit);
    EXPECT_EQ(row_value(readout, "control equipment"), c.control);
    EXPECT_EQ(row_value(readout, "vtol equipment"), c.vtol);
  }
}

TEST_F(AircraftReadout, APodDesignShowsTheRearSlotsOnTheFuselageLine) {
  // The single design is the counter-case: without it, a readout that put the rear's slots on the
  // fuselage line of every design would pass.
  for (int kind : {part_pod, part_single}) {
    craft d(design_aerospace, 50000, "fusion", 200);
    d.parts[0].part_kind = kind;
    d.add_weapon("ml", "n");
    int result = -1;
    // The base of a pod design prints the common part's rows.
    if (kind == part_pod) d.current_part = -1;
    std::string readout = d.readout(result, "", kind == part_pod ? completion_pods_empty : 0);
    EXPECT_EQ(result, 0) << d.message;
    size_t line = readout.find("  Fuselage");
    ASSERT_NE(line, std::string::npos) << readout;
    // Only this one line is searched, so that a match elsewhere in the readout does not count.
    std::string fuselage = readout.substr(line, readout.find('\n', line) - line);
    EXPECT_EQ(fuselage.find("2 (rear)") != std::string::npos, kind == part_pod) << fuselage;
  }
}

// Amplifiers come only for a conventional aircraft whose engines are all turbines. The two lasers
// weigh a ton each, and 0.2 is a tenth of that.
TEST_F(AircraftReadout, PowerAmplifiersOfTurbineAircraft) {
  craft plane(design_aircraft, 20000, "turbine", 100);
  plane.add_weapon("ml", "n");
  plane.add_weapon("ml", "rw");
  int result = -1;
  EXPECT_EQ(row_value(plane.readout(result), "Power Ampfiler"), "0.2");

  craft fighter(design_aerospace, 50000, "fusion", 200);
  fighter.add_weapon("ml", "n");
  EXPECT_EQ(row_value(fighter.readout(result), "Power Ampfiler"), "-");
}

// A fighter without an engine gets the fusion message because the search through its engines finds
// none of that type. The conventional aircraft is stopped earlier, by the engine check, and so has
// another message. The "xl" engine counts as a fusion type.
TEST(AircraftCompletion, AnAerospaceFighterNeedsAFusionEngine) {
  struct engine_case {
    int type;
    const char* engine;
    int rating;
    int result;
    std::string message;
  };
  const std::string fusion_needed = ";;m:an aerospace fighter must be outfittet with an fusion engine.";
  const engine_case cases[] = {
      {design_aerospace, "turbine", 200, 100, fusion_needed},
      {design_aerospace, nullptr, 0, 100, fusion_needed},
      {design_aerospace, "xl", 200, 0, completed},
      {design_aircraft, "turbine", 100, 0, completed},
      // Every other class needs exactly one engine.
      {design_aircraft, nullptr, 0, 100, ";;m:your design should have exactly one engine"},
  };
  for (const engine_case& c : cases) {
    craft d(c.type, c.type == design_aerospace ? 50000 : 20000, c.engine, c.rating);
    d.add_weapon("ml", "n");
    EXPECT_EQ(d.complete(), c.result) << d.message;
    EXPECT_EQ(std::string(d.message), c.message);
  }
}

// The game server's data sheet reads these flags: every location of the
// type stands (an aircraft has no internal structure to lose).
TEST(AircraftCompletion, EveryLocationOfTheTypeStands) {
  for (int type : {design_aerospace, design_aircraft}) {
    craft d(type, type == design_aerospace ? 50000 : 20000, type == design_aerospace ? "xl" : "turbine",
            type == design_aerospace ? 200 : 100);
    d.add_weapon("ml", "n");
    EXPECT_EQ(d.standing_after_completion(), "r n rw lw c e fl ") << type;
  }
}

// An empty list is refused with the same words as two locations, since the rule asks for exactly
// one. The cockpit and the fuselage have no slots to offer, so the placement itself refuses them.
TEST(AircraftCompletion, WeaponsStandInOneLocationWithSlots) {
  struct weapon_case {
    const char* where;
    std::string message;
  };
  const weapon_case cases[] = {
      {"n,rw", ";;m:you mustn't split weapons on aircrafts."},
      {"", ";;m:you mustn't split weapons on aircrafts."},
      {"c", ";;m:you can't put things into location \"Cockpit\"."},
      {"fl", ";;m:you can't put things into location \"Fuselage\"."},
      {"any", ";;m:you can't put things into location \"tempstorage\"."},
  };
  for (const weapon_case& c : cases) {
    craft d(design_aerospace, 50000, "fusion", 200);
    d.add_weapon("ml", c.where);
    EXPECT_EQ(d.complete(), 200) << c.where;
    EXPECT_EQ(std::string(d.message), c.message);
  }
}

// The laser already fills one nose slot, so a nose count of 2 means that the equipment took one
// too. "ecm" takes a slot in every location listed, and none when the list is empty; "comcon"
// needs exactly one location; "bombs" takes no slot at all.
TEST(AircraftCompletion, EquipmentSlotsByKind) {
  struct equipment_case {
    const char* code;
    const char* where;
    int nose;
    int right_wing;
    std::string message;
  };
  const equipment_case cases[] = {
      {"ecm", "n,rw", 2, 1, completed},
      {"ecm", "", 1, 0, completed},
      {"comcon", "rw", 1, 1, completed},
      {"comcon", "n,rw", 1, 0, ";;m:you mustn't split equipment on aircrafts."},
      {"bombs", "n", 1, 0, completed},
      {"dynamiccase", "n", 1, 0, ";;m:equipment \"dynamiccase\" cannot be placed on aircrafts."},
      {"searchlight", "n", 1, 0, ";;m:equipment \"searchlight\" cannot be placed on aircrafts."},
  };
  for (const equipment_case& c : cases) {
    craft d(design_aerospace, 50000, "fusion", 200);
    d.add_weapon("ml", "n");
    d.add_equipment(c.code, c.where);
    int result = d.complete();
    EXPECT_EQ(std::string(d.message), c.message) << c.code << " " << c.where;
    EXPECT_EQ(result, c.message == completed ? 0 : 200);
    // The slot counts in the rows of refused designs are not compared.
    if (result != 0) continue;
    EXPECT_EQ(d.config.slots[loc_n].used, c.nose) << c.code << " " << c.where;
    EXPECT_EQ(d.config.slots[loc_rw].used, c.right_wing);
  }
}

// The count is checked after everything is placed, and a location may be filled exactly: six
// lasers in the nose pass, the seventh is refused with 100. A weapon in the fuselage would already
// fail at placement with 200, but equipment gets through to this count.
TEST(AircraftCompletion, SlotCountsPerLocation) {
  struct slot_case {
    int nose_lasers;
    const char* fuselage_item;
    // The override is written "aircraft_slot_maxima", while the record in the message has
    // "slot_maxima" as its key.
    const char* overrides;
    int result;
    std::string message;
  };
  const slot_case cases[] = {
      {6, nullptr, "", 0, completed},
      {7, nullptr, "", 100,
       record("the number of slots (6) in location \"Nose\" is exceeded (7).", "rule", "slot_maxima")},
      {7, nullptr, "aircraft_slot_maxima", 0, completed},
      // Equipment of kind 0 is placed wherever it is listed; a location
      // without slots then holds one too many.
      {1, "ecm", "", 100,
       record("the number of slots (0) in location \"Fuselage\" is exceeded (1).", "rule", "slot_maxima")},
  };
  for (const slot_case& c : cases) {
    craft d(design_aerospace, 50000, "fusion", 200, c.overrides);
    // Grows with the lasers, to 31 sinks for seven of them; these cases expect no refusal but that
    // of the slot count.
    d.heat_sinks(10 + 3 * c.nose_lasers);
    for (int i = 0; i < c.nose_lasers; ++i) d.add_weapon("ml", "n");
    if (c.fuselage_item != nullptr) d.add_equipment(c.fuselage_item, "fl");
    EXPECT_EQ(d.complete(), c.result) << c.nose_lasers;
    EXPECT_EQ(std::string(d.message), c.message);
  }
}

TEST(AircraftCompletion, AmmunitionTakesOneSlotPerKindAndLocation) {
  struct ammo_case {
    int locations[3];  // -1 ends
    // 1 is a full bin, 2 a half-ton one.
    int partial[3];
    int nose;  // the launcher's slot included
    std::string message;
  };
  const ammo_case cases[] = {
      {{loc_n, loc_n, loc_n}, {1, 1, 1}, 2, completed},
      {{loc_n, loc_rw, -1}, {1, 1, 0}, 2, completed},
      // Nothing chooses a location for a bin that has none.
      {{loc_any, -1, -1}, {1, 0, 0}, 1, ";;m:ammo \"lrm15\" needs a location."},
      // A later odd bin is checked though it shares the first bin's slot.
      {{loc_n, loc_n, -1}, {1, 2, 0}, 2,
       record("lrm15 ammo can't be acquired in half-ton lots.", "rule", "ammo_halftons")},
  };
  for (const ammo_case& c : cases) {
    craft d(design_aerospace, 50000, "fusion", 200);
    d.add_weapon("lrm15", "n");
    // A row that fills all three places needs no -1, as the loop stops after the third.
    for (int i = 0; i < 3 && c.locations[i] != -1; ++i) d.add_ammo("lrm15", c.locations[i], c.partial[i]);
    int result = d.complete();
    EXPECT_EQ(std::string(d.message), c.message);
    // The half-ton refusal ends in 200 although it carries a rule's record, unlike the slot
    // count's, which ends in 100.
    EXPECT_EQ(result, c.message == completed ? 0 : 200);
    // Checked for refused designs too: bins placed before the refusal keep their slot, so the odd
    // second bin still leaves 2.
    EXPECT_EQ(d.config.slots[loc_n].used, c.nose);
  }
}

// Reaching the limit is allowed on a conventional aircraft: 10 + 10 points on 20 tons pass, 10 +
// 11 do not. The limit does not bind a fighter, whose 10 + 60 points on 50 tons complete.
TEST(AircraftCompletion, ArmourOfTheCockpitAndOfConventionalAircraft) {
  struct armor_case {
    int type;
    int cockpit_points;
    int nose_points;
    int result;
    std::string message;
  };
  const armor_case cases[] = {
      {design_aerospace, 9, 0, 100, ";;m:10 armorpoints on location \"Cockpit\" are free."},
      {design_aerospace, 10, 60, 0, completed},
      // A conventional aircraft's cockpit points are not free, and the
      // points may not exceed its tonnage.
      {design_aircraft, 10, 10, 0, completed},
      {design_aircraft, 10, 11, 100,
       record("a conventional aircraft cannot carry more (21) armor points than its tonnage (20).", "rule",
              "aircraft_conventional_armor_maximum")},
  };
  for (const armor_case& c : cases) {
    bool space = c.type == design_aerospace;
    craft d(c.type, space ? 50000 : 20000, space ? "fusion" : "turbine", space ? 200 : 100);
    d.add_weapon("ml", "n");
    // Has to replace the ten points the constructor gave a fighter, not add to them, or the row
    // with 9 would not fall short.
    d.armor_points(loc_c, c.cockpit_points);
    d.armor_points(loc_n, c.nose_points);
    EXPECT_EQ(d.complete(), c.result) << c.cockpit_points << " " << c.nose_points;
    EXPECT_EQ(std::string(d.message), c.message);
  }
}

}  // namespace
