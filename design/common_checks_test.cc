/*
 * Runs the rule checks of design completion against small designs built in memory. Some tests go
 * through complete_common as a whole, on a design prepared so that the basic equipment is already
 * there; others set weights and slot figures by hand and call check_compatibility or
 * check_weight_match alone. Outcomes are read back from the return value, the coded message text,
 * the list of used overrides, the changed configuration or captured standard error. The checks
 * write into the design they examine, so every row of a case table gets a fresh one.
 */
#include <gtest/gtest.h>

#include <string>

#include "design/placement_fixture.h"
#include "lib/exact_stderr.h"
#include "tables/row_parts.h"

namespace {

// A design ready for the shared checks: a standard engine, structure,
// armour and heat sinks, whose rows every class may mount.
class checked_design : public placement_design {
 public:
  explicit checked_design(int type = design_mech) : placement_design(type) {
    config.engines.insert(-1).type = 0;
    config.engines[0].value = 200;
    config.internal_structure.type = 0;
    config.armor.type = 0;
    config.heat_sink_type = 0;
    settings->activate(channel_messages);
    settings->open_channels();
  }
  // Mode 0 stands for an ordinary configuration; completion_pods_empty is the mode
  // complete_design_type passes for a base completed without any pod.
  int common(int mode = 0) {
    // Cleared first, as complete_try does, so that a test compares text from this run alone.
    message[0] = '\0';
    return complete_common(message, mode);
  }
};

// Builds one coded record in the field order the checks write: record("x", "rule", "artemis")
// gives ";;m:x;;t:rule;;r:artemis". Comparing a whole message with it also proves that no second
// record was added.
std::string record(const char* rule_message, const char* type, const char* key) {
  return std::string(";;m:") + rule_message + ";;t:" + type + ";;r:" + key;
}

// A generic key gains the prefix of the design's class, so "weight_match" becomes
// "mech_weight_match" on a mech. A quad takes the mech prefix too, a key that already has its
// prefix is kept as it is, and an empty list stays empty.
TEST(CompleteCommon, EffectiveOverridesNameTheClassRule) {
  struct override_case {
    int type;
    const char* given;
    const char* effective;
  };
  const override_case cases[] = {
      {design_mech, "weight_match", "mech_weight_match"},
      {design_vehicle, "weight_match", "vehicle_weight_match"},
      {design_quad, "mech_jump_limit,weight_match", "mech_jump_limit,mech_weight_match"},
      {design_mech, "", ""},
  };
  for (const override_case& c : cases) {
    checked_design d(c.type);
    snprintf(d.config.override_rules, sizeof d.config.override_rules, "%s", c.given);
    d.common();
    EXPECT_STREQ(d.config.effective_overrides, c.effective) << c.given;
  }
}

TEST(CompleteCommon, UsedOverridesStartEmpty) {
  checked_design d;
  // A leftover from an earlier pass: without a reset, the trial passes would count it in
  // override_count and might choose the wrong technology.
  snprintf(d.parts[0].used_overrides, sizeof d.parts[0].used_overrides, "armor_waste");
  d.common();
  EXPECT_STREQ(d.used(), "");
}

TEST(CompleteCommon, AmmunitionReplacementsTakeOneBinEach) {
  int from = ammo_row_of("lrm5");
  int to = ammo_row_of("lrm5a");
  // One entry for two equal bins changes the first bin and leaves the second; the same entry given
  // twice changes both. An entry is thus used up by one bin and is not a rule for all bins of that
  // code.
  for (int pairs = 1; pairs <= 2; ++pairs) {
    checked_design d;
    d.add_weapon("lrm5", "lt");
    d.add_ammo("lrm5", loc_lt);
    d.add_ammo("lrm5", loc_rt);
    for (int p = 0; p < pairs; ++p) d.settings->replacements.insert(-1) = {from, to};
    d.common();
    EXPECT_EQ(d.config.ammunition[0].code, to);
    EXPECT_EQ(d.config.ammunition[1].code, pairs == 2 ? to : from);
  }
}

TEST(CompleteCommonDeathTest, ReplacementWithoutItsAmmunitionEndsTheProgram) {
  checked_design d;
  d.settings->replacements.insert(-1) = {ammo_row_of("ac5"), ammo_row_of("ac10")};
  // The call ends the process, so EXPECT_EXIT runs it in a child process and compares the exit
  // code and the error text there.
  EXPECT_EXIT(d.common(), testing::ExitedWithCode(1),
              exact_stderr("an error occured:\nmech has no ammo ac5 to be replaced.\n\n"));
}

TEST(CompleteCommon, AmmunitionAndWeaponsNeedEachOther) {
  // One weapon with at most one bin; a null ammo mounts no bin. An override that suppresses a
  // complaint must show up in used, while an empty used means that no override was needed.
  struct pairing_case {
    const char* weapon;
    const char* ammo;
    const char* overrides;
    int mode;
    std::string message;  // empty: the pairing passes
    const char* used;
  };
  const pairing_case cases[] = {
      {"ml", "ac5", "", 0, record("there is no weapon for your ac5 ammo.", "warning", "ammo_weapon_needed"), ""},
      {"ml", "ac5", "ammo_weapon_needed", 0, "", "ammo_weapon_needed"},
      {"ac5", nullptr, "", 0, record("there is no ammo for your ac5 weapon.", "rule", "weapon_ammo_needed"), ""},
      {"ac5", nullptr, "weapon_ammo_needed", 0, "", "weapon_ammo_needed"},
      {"ml", nullptr, "", 0, "", ""},
      {"ac5", "ac5", "", 0, "", ""},
      // The base of a pod design alone is not paired: its pods are empty.
      {"ml", "ac5", "", completion_pods_empty, "", ""},
  };
  for (const pairing_case& c : cases) {
    checked_design d;
    snprintf(d.config.override_rules, sizeof d.config.override_rules, "%s", c.overrides);
    d.add_weapon(c.weapon, "lt");
    if (c.ammo != nullptr) d.add_ammo(c.ammo, loc_lt);
    d.common(c.mode);
    if (c.message.empty()) {
      EXPECT_EQ(std::string(d.message).find("ammo_needed"), std::string::npos) << d.message;
    } else {
      // Equality, not a search: the pairing complaint must be the only text the run leaves.
      EXPECT_EQ(std::string(d.message), c.message);
    }
    EXPECT_STREQ(d.used(), c.used);
  }
}

// The bins and weapons are paired through the codes they name, in time that
// grows with their count: ten times the lasers and bins, about ten times the
// looks at list elements, where every bin against every weapon gives a
// hundred times. The one gun that takes the bins comes last.
TEST(CompleteCommon, PairingWorksInTheCountOfWeaponsAndBins) {
  auto looks_for = [](int items) {
    checked_design d;
    for (int i = 0; i < items; ++i) d.add_weapon("ml", "lt");
    d.add_weapon("ac5", "rt");
    for (int i = 0; i < items; ++i) d.add_ammo("ac5", loc_rt);
    // The counter runs on across designs and also counts during setup, so it is read just before
    // the call and only the difference is returned.
    long long before = list_element_looks;
    d.common(0);
    EXPECT_EQ(std::string(d.message).find("ammo_needed"), std::string::npos) << d.message;
    return list_element_looks - before;
  };
  long long small = looks_for(30);
  long long large = looks_for(300);
  // Linear work grows about tenfold from 30 to 300, and 12 leaves room for fixed costs. Comparing
  // all pairs would go from 31 * 30 = 930 to 301 * 300 = 90300 looks, about 97 times as many.
  EXPECT_LE(large, 12 * small) << small << " looks for 30 lasers and bins, " << large << " for 300";
}

// Every weapon row, mounted alone, needs ammunition exactly when some
// ammunition row names its code in its feed list, word for word.
TEST(CompleteCommon, EveryWeaponRowNeedsAmmunitionWhenSomeRowFeedsIt) {
  int fed_rows = 0;
  for (int w = 0; w < weapon_table.count(); ++w) {
    const char* code = weapon_rows()[w].code;
    bool fed = false;
    for (int a = 0; a < ammo_table.count() && !fed; ++a) fed = word_in_list(code, ammo_rows()[a].feeds) != 0;
    fed_rows += fed ? 1 : 0;
    checked_design d;
    weapon_item& weapon = d.config.weapons.insert(-1);
    // The code of a weapon item is its row index in the weapon table, so the loop variable mounts
    // the row directly.
    weapon.code = w;
    weapon.where = locations_of("lt");
    weapon.fixed = 1;
    d.common();
    // Compares two truth values, so a row fails both when a needed complaint is absent and when an
    // unfed weapon draws one.
    EXPECT_EQ(std::string(d.message).find("weapon_ammo_needed") != std::string::npos, fed)
        << "weapon row " << w << " (" << code << "): " << d.message;
  }
  // Both answers occur, so the loop has told them apart.
  EXPECT_GT(fed_rows, 0);
  EXPECT_LT(fed_rows, weapon_table.count());
}

TEST(CompleteCommon, WeaponCombinationIsRefused) {
  checked_design d;
  d.add_weapon("ml", "ra");
  d.add_weapon("lrm5a", "lt");
  d.add_weapon("lrm5", "lt");
  // Each launcher gets its own bin, so that a missing-ammunition complaint does not take the place
  // of the one under test.
  d.add_ammo("lrm5a", loc_lt);
  d.add_ammo("lrm5", loc_lt);
  // Combinations are never overridden.
  snprintf(d.config.override_rules, sizeof d.config.override_rules, "artemis");
  EXPECT_EQ(d.common(), 2);
  EXPECT_NE(std::string(d.message).find(";;r:artemis"), std::string::npos) << d.message;
}

// The three strings of unit_types are the classes allowed, the design types shut out and the
// design types required. A "mech" item that requires "quad" is refused on a plain mech, and one
// that shuts out "lam,quad" is refused on a quad. A refusal gives 200; the override turns it into
// 0 and is recorded as used.
TEST(CheckCompatibility, ClassesAndDesignTypes) {
  struct compatibility_case {
    int type;
    unit_types types;
    const char* overrides;
    int result;
    const char* what;  // the second value of the message
    const char* used;
  };
  const compatibility_case cases[] = {
      {design_mech, {"mech,vehicle", "", ""}, "", 0, nullptr, ""},
      {design_mech, {"vehicle", "", ""}, "", 200, "mech", ""},
      {design_mech, {"mech", "", "quad"}, "", 200, "mech", ""},
      {design_mech, {"mech", "", "quad"}, "design_incompatible", 0, nullptr, "design_incompatible"},
      {design_quad, {"mech", "", "quad"}, "", 0, nullptr, ""},
      {design_quad, {"mech", "lam,quad", ""}, "", 200, "quad", ""},
      {design_quad, {"mech", "lam,quad", ""}, "design_incompatible", 0, nullptr, "design_incompatible"},
  };
  for (const compatibility_case& c : cases) {
    placement_design d(c.type);
    d.override_rules(c.overrides);
    EXPECT_EQ(d.check_compatibility(d.message, "weapon (Thing)", c.types), c.result);
    if (c.what != nullptr) {
      EXPECT_EQ(std::string(d.message), record((std::string("weapon (Thing) cannot be mounted on ") + c.what + ".").c_str(), "rule", "design_incompatible"));
    } else {
      EXPECT_STREQ(d.message, "");
    }
    EXPECT_STREQ(d.used(), c.used);
  }
}

TEST(CheckWeightMatch, OverweightWasteAndPodSpace) {
  // Weights are in thousandths of a ton and the design has 50 tons. With a tolerance of 500 the
  // accepted range is 49500 to 50000: 49600 passes, 49400 gives the waste warning with result 1,
  // and 50500 is overweight with result 100. The message names the generic key "weight_match", but
  // the override that lifts it is the class key "mech_weight_match".
  struct weight_case {
    int total;
    int tolerance;
    int mode;
    const char* overrides;
    int result;
    std::string message;
    const char* used;
  };
  const weight_case cases[] = {
      {50500, 500, 0, "", 100, record("the total weight of the components (50.5) exceeds the mech's tonnage (50-49.5).", "rule", "weight_match"), ""},
      {50500, 500, 0, "mech_weight_match", 0, "", "mech_weight_match"},
      {49600, 500, 0, "", 0, "", ""},
      {49400, 500, 0, "", 1, record("you used only 49.4 tons of your tonnage (50-49.5).", "warning", "weight_waste"), ""},
      {49000, 0, 0, "weight_waste", 0, "", "weight_waste"},
      {50000, 0, 0, "", 0, "", ""},
      {42000, 0, completion_pods_empty, "", 0, "", ""},
  };
  for (const weight_case& c : cases) {
    placement_design d(design_mech);
    d.override_rules(c.overrides);
    d.running_weight = c.total;
    d.weight_tolerance = c.tolerance;
    EXPECT_EQ(d.check_weight_match(d.message, c.mode), c.result) << c.total;
    EXPECT_EQ(std::string(d.message), c.message);
    EXPECT_STREQ(d.used(), c.used);
    if (c.mode == completion_pods_empty) {
      // With empty pods the missing weight is pod space, not waste: 50000 - 42000 = 8000.
      // print_pod_base takes this figure from a silent pass and sets it again before the printing
      // pass.
      EXPECT_EQ(d.unused_weight, 50000 - c.total);
    }
  }
}

// The sign after "is 1" follows slot_state: 0 to 3 give =, #, - and +. For a pod base, "ps" is the
// free weight, 50 - 42 = 8 tons, written 7.5-8 with a tolerance of 500. Its slots are the free
// ones plus the overflow, then the overflow: 4 free and 2 over give "6-2". In mode 0 the overflow
// is not shown.
TEST(CheckWeightMatch, SummaryLineOfTheFinalPass) {
  struct summary_case {
    int mode;
    int tolerance;
    int slot_state;
    int slot_overflow;
    int free_slots;  // left in the right torso
    const char* line;
  };
  const summary_case cases[] = {
      {0, 0, 0, 0, 0, "M  50 Tester TR-1                        is 1=\tcv: 812\tbpv: 640\tcost: 4200000\n"},
      {0, 0, 1, 0, 0, "M  50 Tester TR-1                        is 1#\tcv: 812\tbpv: 640\tcost: 4200000\n"},
      {0, 0, 2, 3, 0, "M  50 Tester TR-1                        is 1-\tcv: 812\tbpv: 640\tcost: 4200000\n"},
      // The base of a pod design: pod space and free slots, no combat value.
      {completion_pods_empty, 500, 0, 0, 4,
       "M  50 Tester TR-1                        is 1=\tps: 7.5-8\tslots: 4\tbpv: 640\tcost: 4200000\n"},
      {completion_pods_empty, 0, 3, 2, 4,
       "M  50 Tester TR-1                        is 1+\tps: 8\tslots: 6-2\tbpv: 640\tcost: 4200000\n"},
  };
  for (const summary_case& c : cases) {
    checked_design d;
    d.add_weapon("ml", "ra");
    snprintf(d.config.names.full_name, sizeof d.config.names.full_name, "Tester TR-1");
    // Every location is filled first, so the slots freed in the right torso on the next line are
    // the only ones the summary can count.
    for (location_slots& slots : d.config.slots) slots.used = slots.capacity;
    d.config.slots[loc_rt].used -= c.free_slots;
    d.output_enabled = 1;
    d.running_weight = 42000;
    d.weight_tolerance = c.tolerance;
    d.slot_state = c.slot_state;
    d.slot_overflow = c.slot_overflow;
    d.combat_value = 812;
    d.combat_value_valid = 1;
    d.battle_value = 640;
    d.costs[4] = 4200000;
    d.costs_valid[4] = 1;
    // In mode 0, 42 of 50 tons would return 1 for waste; the override keeps the result 0 in all
    // rows.
    d.override_rules("weight_waste");
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.check_weight_match(d.message, c.mode), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
  }
}

// Each figure is unknown in its own way: the combat value has a number but its valid flag is not
// set here, the battle value is -1, and the cost is marked valid without an amount being given.
TEST(CheckWeightMatch, SummaryLineMarksUnknownValues) {
  checked_design d;
  d.add_weapon("ml", "ra");
  snprintf(d.config.names.full_name, sizeof d.config.names.full_name, "Tester TR-1");
  d.output_enabled = 1;
  d.running_weight = 50000;
  d.combat_value = 12;
  d.battle_value = -1;
  d.costs_valid[4] = 1;
  testing::internal::CaptureStderr();
  d.check_weight_match(d.message, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "M  50 Tester TR-1                        is 1=\tcv: ?\tbpv: ?\tcost: ?\n");
  // Trial passes write nothing.
  d.output_enabled = 0;
  // GetCapturedStderr ended the first capture, so a new one has to be started before the second
  // call.
  testing::internal::CaptureStderr();
  d.check_weight_match(d.message, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// 46 tons would fit the usual 50, so result 100 shows that the limit used is the override weight
// of 45.
TEST(CheckWeightMatch, OverrideWeightIsTheTonnage) {
  placement_design d(design_mech);
  d.config.override_weight = 45000;
  d.running_weight = 46000;
  EXPECT_EQ(d.check_weight_match(d.message, 0), 100);
}

}  // namespace
