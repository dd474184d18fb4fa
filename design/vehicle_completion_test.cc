#include <gtest/gtest.h>

#include <string>

#include "design/readout_work.h"
#include "design/temp_dir.h"
#include "design/vehicle_fixture.h"

namespace {

class vehicle : public unit_design {
 public:
  vehicle(const char* movement, int tonnage) : unit_design(design_vehicle, tonnage) {
    config.movement_type = movement_of(movement);
  }
};

std::string record(const std::string& text, const char* type, const char* key) {
  return ";;m:" + text + ";;t:" + type + ";;r:" + key;
}

const std::string completed = ";;m:design completed";

// The 50-ton tracked vehicle of a standard fusion engine of rating 200
// (8.5 tons) whose weight table the readout test shows: 49.75 tons with
// the shielding's quarter ton as tolerance.
void fifty_ton_tank(vehicle& d) {
  d.engine("fusion", 200);
  d.add_weapon("ac20", "t");
  d.add_ammo("ac20", loc_b);
  d.add_ammo("ac20", loc_b);
  d.add_weapon("lrm15", "f");
  d.add_ammo("lrm15", loc_b);
  d.add_weapon("ml", "f");
  d.add_weapon("ml", "r");
  d.config.armor.value = 2000;
}

// The lines of the weight table: from its header to its total.
std::string weight_table(const std::string& readout) {
  size_t start = readout.find("Equipment");
  size_t rule = readout.find("--------", start);
  size_t end = readout.find('\n', readout.find('\n', rule) + 1);
  if (start == std::string::npos || rule == std::string::npos) return readout;
  return readout.substr(start, end + 1 - start);
}

class VehicleReadout : public in_temp_dir {};

TEST_F(VehicleReadout, WeightTableOfATrackedVehicle) {
  vehicle d("tracked", 50000);
  fifty_ton_tank(d);
  int result = -1;
  std::string readout = d.readout(result, "cost");
  EXPECT_EQ(result, 0) << d.message;
  EXPECT_EQ(std::string(d.message), completed);
  // Structure a tenth of the tonnage, shielding half the engine, control
  // a twentieth, no lift, a turret of a tenth of the 14-ton autocannon.
  EXPECT_EQ(weight_table(readout),
            "Equipment                                                       Tonnage\n"
            "internal structure                                                5    \n"
            "engine                                                            8.5  \n"
            "shielding equipment                                               4.25 \n"
            "Heatsinks:                             10\n"
            "control equipment                                                 2.5  \n"
            "lift equipment\n"
            "Turret                                                            1.5  \n"
            "Armor                                                   32        2    \n"
            "                                    Internal           Armor       Free\n"
            "                                    Structure         Factor      Space\n"
            "  Front   automaticly assigned          5                7\n"
            "  Left Side   automaticly assigned      5                7\n"
            "  Right Side   automaticly assigned     5                6\n"
            "  Rear   automaticly assigned           5                6\n"
            "  Turret   automaticly assigned         5                6\n"
            "  Rotor                                 0                0\n"
            "\n"
            "\n"
            " \n"
            "Weapons and ammo                    Location                    Tonnage\n"
            // Each bin in the body follows the weapon it feeds.
            "Autocannon 20                           T                        14    \n"
            "Ammo (AC/20) 10                         B                         2    \n"
            "Long-Range Missiles 15                  F                         7    \n"
            "Ammo (LRM-15) 8                         B                         1    \n"
            "Medium Laser                            F                         1    \n"
            "Medium Laser                            R                         1    \n"
            "                                                               --------\n"
            "                                                                 49.75 \n");
  // Shielding is rounded softly under the hard round mode as well.
  EXPECT_EQ(d.config.round_mode, 1);
  EXPECT_EQ(d.weight_tolerance, 250);
  EXPECT_EQ(d.readout_work[work_armor], 2000);
  EXPECT_EQ(d.readout_work[work_power_amplifiers], 0);
  EXPECT_EQ(d.readout_work[work_control], 2500);
  EXPECT_EQ(d.readout_work[work_vehicle_structure], 5000);
  EXPECT_EQ(d.readout_work[work_lift], 0);
  EXPECT_EQ(d.readout_work[work_turret], 1500);
  // The cost section prices the weights the completion left.
  const char* const priced[][2] = {{"Control Components", "10000*2.5 "},
                                   {"Internal Structure (standard)", "10000*5 "},
                                   {"Armor (standard)", "10000*2 "},
                                   {"Turret", "5000*1.5 "}};
  for (const auto& row : priced) {
    size_t line = readout.find(std::string("\n") + row[0] + " ", readout.find("Structure Cost:"));
    ASSERT_NE(line, std::string::npos) << row[0];
    std::string text = readout.substr(line + 1, readout.find('\n', line + 1) - line - 1);
    EXPECT_NE(text.find(row[1]), std::string::npos) << text;
  }
  EXPECT_EQ(readout.find("Power Amplifiers"), std::string::npos);
  EXPECT_EQ(readout.find("Lift Equipment"), std::string::npos);
  // Engine, armour, three weapons and two kinds of ammunition: 15 allowed.
  EXPECT_EQ(d.config.slots[loc_any].used, 6);
}

// A small design for one step: a fusion engine, a laser in front, and the
// weight checks overridden along with the case's own rules.
void one_step(vehicle& d, int rating, const char* overrides) {
  d.engine("fusion", rating);
  d.add_weapon("ml", "f");
  std::string all = std::string(any_weight) + (overrides[0] != '\0' ? "," : "") + overrides;
  d.override_rules(all.c_str());
}

TEST(VehicleCompletion, TonnageByMovement) {
  struct tonnage_case {
    const char* movement;
    int tonnage;
    int rating;
    const char* overrides;
    int result;
    std::string message;
  };
  const tonnage_case cases[] = {
      // Whole tons count: 30.5 tons is a 30-ton VTOL.
      {"vtol", 30500, 100, "", 0, completed},
      {"vtol", 31000, 100, "", 200, record("tonnage 31 for movement vtol not allowed (1-30).", "rule", "tonnage")},
      {"vtol", 31000, 100, "vehicle_tonnage", 0, completed},
      {"tracked", 500, 10, "", 200, record("tonnage 0.5 for movement tracked not allowed (1-100).", "rule", "tonnage")},
      {"tracked", 100000, 300, "", 0, completed},
      {"tracked", 101000, 300, "", 200, record("tonnage 101 for movement tracked not allowed (1-100).", "rule", "tonnage")},
      {"wheeled", 81000, 300, "", 200, record("tonnage 81 for movement wheeled not allowed (1-80).", "rule", "tonnage")},
      {"hover", 51000, 300, "", 200, record("tonnage 51 for movement hover not allowed (1-50).", "rule", "tonnage")},
      {"hydrofoil", 101000, 300, "", 200, record("tonnage 101 for movement hydrofoil not allowed (1-100).", "rule", "tonnage")},
      {"displacementhull", 301000, 300, "", 200,
       record("tonnage 301 for movement displacementhull not allowed (1-300).", "rule", "tonnage")},
      {"submarine", 301000, 300, "", 200,
       record("tonnage 301 for movement submarine not allowed (1-300).", "rule", "tonnage")},
  };
  for (const tonnage_case& c : cases) {
    vehicle d(c.movement, c.tonnage);
    one_step(d, c.rating, c.overrides);
    EXPECT_EQ(d.complete(), c.result) << c.movement << " " << c.tonnage;
    EXPECT_EQ(std::string(d.message), c.message);
    EXPECT_EQ(std::string(d.used()).find("vehicle_tonnage") != std::string::npos, c.overrides[0] != '\0');
  }
}

// The game server's data sheet reads these flags: a location stands where
// the type has it, unless its internal structure (5 points at 50 tons) is
// used up.
TEST(VehicleCompletion, LocationsStandWhereTheTypeHasThemWhileTheirStructureLasts) {
  vehicle d("tracked", 50000);
  one_step(d, 200, "");
  d.config.armor.table[loc_ls][armor_structure_damage] = 5;
  d.config.armor.table[loc_rs][armor_structure_damage] = 4;
  EXPECT_EQ(d.standing_after_completion(), "f rs r t b rot ");
}

TEST(VehicleCompletion, RotorAndTurretByMovement) {
  struct mount_case {
    const char* movement;
    int rating;
    const char* weapon_location;
    int rotor_armor;
    const char* overrides;
    int result;
    std::string message;
  };
  const mount_case cases[] = {
      {"tracked", 200, "f", 2, "", 200, record("vehicles with movement \"tracked\" may not have rotors.", "rule", "vehicle_rotor")},
      {"tracked", 200, "f", 2, "vehicle_rotor", 0, completed},
      {"vtol", 100, "f", 2, "", 0, completed},
      {"vtol", 100, "t", 0, "", 200, record("vehicles with movement \"vtol\" may not have a turret.", "rule", "vehicle_turret")},
      {"vtol", 100, "t", 0, "vehicle_turret", 0, completed},
      {"wheeled", 200, "t", 0, "", 0, completed},
  };
  for (const mount_case& c : cases) {
    vehicle d(c.movement, 30000);
    d.engine("fusion", c.rating);
    d.add_weapon("ml", c.weapon_location);
    if (c.rotor_armor != 0) d.armor_points(loc_rot, c.rotor_armor);
    d.override_rules((std::string(any_weight) + "," + c.overrides).c_str());
    EXPECT_EQ(d.complete(), c.result) << c.movement << " " << c.weapon_location;
    EXPECT_EQ(std::string(d.message), c.message);
  }
}

TEST(VehicleCompletion, HoverEngineMinimum) {
  struct minimum_case {
    int rating;
    const char* overrides;
    int result;
    std::string message;
  };
  const minimum_case cases[] = {
      {200, "", 100,
       record("the engine of a vehicle of that movement must have a minimum weight of 10 (yours is 8.5).", "rule",
              "vehicle_engine_minimum")},
      {225, "", 0, completed},
      {200, "vehicle_engine_minimum", 0, completed},
  };
  for (const minimum_case& c : cases) {
    vehicle d("hover", 50000);
    one_step(d, c.rating, c.overrides);
    EXPECT_EQ(d.complete(), c.result) << c.rating;
    EXPECT_EQ(std::string(d.message), c.message);
    // Lift equipment: a tenth of a hover vehicle's tonnage.
    if (c.result == 0) {
      EXPECT_EQ(d.readout_work[work_lift], 5000);
    }
  }
}

TEST(VehicleCompletion, EnergyWeaponHeatNeedsHeatSinks) {
  struct heat_case {
    int sinks;
    int result;
    std::string message;
  };
  // An internal combustion engine brings no heat sinks; two medium and a
  // large laser make 14 heat.
  const heat_case cases[] = {
      {13, 100, record("the number of heatsinks (13) does not match the heat generated by energy weapons (14).", "rule",
                       "vehicle_heatsinks")},
      {14, 0, completed},
  };
  for (const heat_case& c : cases) {
    vehicle d("tracked", 50000);
    one_step(d, 200, "");
    d.config.engines[0].type = engine_of("ice");
    d.add_weapon("ml", "f");
    d.add_weapon("ll", "t");
    d.heat_sinks(c.sinks);
    EXPECT_EQ(d.complete(), c.result) << c.sinks;
    EXPECT_EQ(std::string(d.message), c.message);
  }
}

TEST(VehicleCompletion, WeaponsStandInOneLocationWithSlots) {
  struct weapon_case {
    const char* movement;
    int rating;
    const char* where;
    std::string message;
  };
  const weapon_case cases[] = {
      {"tracked", 120, "f,r", ";;m:you can't/mustn't split weapons on vehicles."},
      {"tracked", 120, "", ";;m:you can't/mustn't split weapons on vehicles."},
      {"tracked", 120, "any", ";;m:you can't put things into location \"tempstorage\"."},
      {"vtol", 100, "rot", ";;m:you can't put things into location \"Rotor\"."},
  };
  for (const weapon_case& c : cases) {
    vehicle d(c.movement, 30000);
    one_step(d, c.rating, "");
    d.add_weapon("sl", c.where);
    EXPECT_EQ(d.complete(), 200) << c.where;
    EXPECT_EQ(std::string(d.message), c.message);
  }
}

TEST(VehicleCompletion, EquipmentSlotsByKind) {
  struct equipment_case {
    const char* code;
    const char* where;
    int slots;  // beyond the laser's one
    int jump;
    std::string message;
  };
  const equipment_case cases[] = {
      // Jump jets without a location go into the body.
      {"jumpjets", "", 1, 1, completed},
      {"ecm", "f,f", 2, 0, completed},
      {"comcon", "f", 1, 0, completed},
      {"cargospace", "b", 0, 0, completed},
      // Neither has a place on a vehicle: refused, not placed by a guess.
      {"dynamiccase", "b", 0, 0, ";;m:equipment \"dynamiccase\" cannot be placed on vehicles."},
      {"searchlight", "f", 0, 0, ";;m:equipment \"searchlight\" cannot be placed on vehicles."},
  };
  for (const equipment_case& c : cases) {
    vehicle d("tracked", 40000);
    one_step(d, 160, "");
    d.add_equipment(c.code, c.where);
    int result = d.complete();
    EXPECT_EQ(std::string(d.message), c.message) << c.code;
    EXPECT_EQ(result, c.message == completed ? 0 : 200);
    if (result != 0) continue;
    EXPECT_EQ(d.config.slots[loc_any].used, 1 + c.slots) << c.code;
    EXPECT_EQ(d.config.jump, c.jump);
    if (c.where[0] == '\0') {
      EXPECT_EQ(d.config.equipment[0].where.count(), 1);
      EXPECT_EQ(d.config.equipment[0].where[0], loc_b);
    }
  }
}

TEST(VehicleCompletion, AmmunitionTakesOneSlotPerKindAndLocation) {
  struct ammo_case {
    int locations[3];  // -1 ends
    int partial[3];
    int slots;
    std::string message;
  };
  const ammo_case cases[] = {
      {{loc_b, loc_b, loc_b}, {1, 1, 1}, 1, completed},
      {{loc_any, loc_any, loc_any}, {1, 1, 1}, 1, completed},
      {{loc_f, loc_r, -1}, {1, 1, 0}, 2, completed},
      // The half-ton bin of the machine gun is allowed, a quarter ton is not,
      // also when it shares the slot of a whole ton.
      {{loc_b, loc_b, -1}, {1, 2, 0}, 1, completed},
      {{loc_b, loc_b, -1}, {1, 4, 0}, 1, record("mg ammo can't be acquired in half-ton lots.", "rule", "ammo_halftons")},
  };
  for (const ammo_case& c : cases) {
    vehicle d("tracked", 30000);
    one_step(d, 120, "");
    d.add_weapon("mg", "f");
    for (int i = 0; i < 3 && c.locations[i] != -1; ++i) d.add_ammo("mg", c.locations[i], c.partial[i]);
    int result = d.complete();
    EXPECT_EQ(std::string(d.message), c.message);
    if (c.message != completed) {
      EXPECT_EQ(result, 200);
      continue;
    }
    // The laser and the machine gun, then the ammunition.
    EXPECT_EQ(d.config.slots[loc_any].used, 2 + c.slots);
  }
}

TEST_F(VehicleReadout, BinGivenByItsShots) {
  // Only whole and half tons are allowed; under the override a bin of 100
  // machine gun shots weighs its share of a ton, in the turret too.
  for (const char* overrides : {"", "ammo_halftons"}) {
    vehicle d("tracked", 30000);
    one_step(d, 120, overrides);
    d.add_weapon("mg", "t");
    d.add_ammo("mg", loc_t, 0).shots = 100;
    int result = -1;
    std::string readout = d.readout(result);
    if (overrides[0] == '\0') {
      EXPECT_EQ(result, 200);
      EXPECT_EQ(std::string(d.message), record("mg ammo can't be acquired in half-ton lots.", "rule", "ammo_halftons"));
      continue;
    }
    EXPECT_EQ(result, 0) << d.message;
    EXPECT_EQ(row_value(readout, "Ammo (Machine Gun) 100"), "0.5");
    EXPECT_EQ(d.readout_work[work_turret], 500);
  }
}

TEST(VehicleCompletion, SlotLimitByTonnage) {
  // Ten tons allow 10 / 5 + 5 = 7 slots; the laser, eight machine guns and
  // their ammunition take 10, so the remainder is reported negative.
  struct limit_case {
    int guns;
    const char* overrides;
    int result;
    std::string message;
  };
  const limit_case cases[] = {
      {5, "", 0, completed},
      {8, "", 100, record("the number of slots (7) is exceeded (-3).", "rule", "slot_maxima")},
      {8, "vehicle_slot_maxima", 0, completed},
  };
  for (const limit_case& c : cases) {
    vehicle d("tracked", 10000);
    one_step(d, 40, c.overrides);
    for (int g = 0; g < c.guns; ++g) d.add_weapon("mg", "f");
    d.add_ammo("mg", loc_b, 2);
    EXPECT_EQ(d.complete(), c.result) << c.guns;
    EXPECT_EQ(std::string(d.message), c.message);
  }
}

TEST(VehicleCompletion, EmptyTurret) {
  struct turret_case {
    const char* turret_item;
    int mode;
    int result;
    std::string message;
  };
  const turret_case cases[] = {
      {nullptr, 0, 200, ";;m:can't use empty \"Turret\"."},
      // The base of a pod design fills its turret in the pods.
      {nullptr, completion_pods_empty, 0, completed},
      {"ml", 0, 0, completed},
  };
  for (const turret_case& c : cases) {
    vehicle d("tracked", 40000);
    one_step(d, 160, "");
    d.config.turret_hits = 1;
    if (c.turret_item != nullptr) d.add_weapon(c.turret_item, "t");
    EXPECT_EQ(d.complete(c.mode), c.result);
    EXPECT_EQ(std::string(d.message), c.message);
  }
}

TEST_F(VehicleReadout, PowerAmplifiersOrShieldingByEngine) {
  struct engine_case {
    const char* engine;
    int amplifiers;
    const char* amplifier_row;
    const char* shielding_row;
  };
  // A tenth of the six tons of lasers, in tenths of a ton; shielding half
  // the engine's 8.5 or 17 tons (fusion, XL).
  const engine_case cases[] = {
      {"ice", 600, "0.6", "-"},
      {"fusion", 0, "-", "4.25"},
      {"xl", 0, "-", "2.25"},
  };
  for (const engine_case& c : cases) {
    vehicle d("tracked", 50000);
    one_step(d, 200, "");
    d.config.engines[0].type = engine_of(c.engine);
    d.add_weapon("ll", "f");
    d.heat_sinks(11);
    int result = -1;
    std::string readout = d.readout(result);
    EXPECT_EQ(result, 0) << d.message;
    EXPECT_EQ(d.readout_work[work_power_amplifiers], c.amplifiers) << c.engine;
    EXPECT_EQ(row_value(readout, "Power Ampfiler"), c.amplifier_row) << c.engine;
    EXPECT_EQ(row_value(readout, "shielding equipment"), c.shielding_row) << c.engine;
  }
}

TEST_F(VehicleReadout, TurretOfThePodAndOfTheCommonPart) {
  // The base alone prints the common part's turret.
  vehicle base("tracked", 50000);
  base.parts[0].part_kind = part_pod;
  base.current_part = -1;
  one_step(base, 200, "");
  base.add_weapon("ac10", "t");
  base.add_ammo("ac10", loc_b);
  int result = -1;
  std::string readout = base.readout(result, "", completion_pods_empty);
  EXPECT_EQ(result, 0) << base.message;
  // A tenth of 12 tons, rounded up to half a ton.
  EXPECT_EQ(row_value(readout, "Main Turret"), "1.5");
  EXPECT_EQ(base.readout_work[work_turret], 1500);

  // A pod configuration counts the common turret without printing it, and
  // prints its own.
  vehicle pod("tracked", 50000);
  pod.parts[0].part_kind = part_pod;
  snprintf(pod.config.names.configuration, sizeof pod.config.names.configuration, "Prime");
  one_step(pod, 200, "");
  pod.add_weapon("ac10", "t");
  pod.add_ammo("ac10", loc_b);
  pod.add_weapon("lrm10", "t", 0);
  pod.add_ammo("lrm10", loc_b, 1, 0);
  readout = pod.readout(result);
  EXPECT_EQ(result, 0) << pod.message;
  EXPECT_EQ(row_value(readout, "Main Turret"), "-");
  EXPECT_EQ(row_value(readout, "Additional Turret"), "0.5");
  EXPECT_EQ(pod.readout_work[work_turret], 2000);
  EXPECT_NE(readout.find("[configuration Prime]"), std::string::npos) << readout;
}

TEST(VehicleCompletion, TurretWeightCountsTheTargetingComputerOfThisPass) {
  vehicle d("tracked", 50000);
  one_step(d, 200, "");
  d.add_weapon("ll", "f");
  d.add_equipment("tarcomp", "t");
  d.heat_sinks(11);
  // Left from an earlier pass of another design.
  d.targeting_weight = 40000;
  EXPECT_EQ(d.complete(), 0) << d.message;
  // Six tons of targeting weapons need a two-ton computer; its tenth is
  // rounded up to half a ton.
  EXPECT_EQ(d.targeting_weight, 6000);
  EXPECT_EQ(d.readout_work[work_turret], 500);
}

}  // namespace
