/*
 * Checks the engine rules against fixed numbers, then sweeps the whole table for properties that
 * must hold in every row. Tests fetch a row by its code and hand it to the engine_code functions
 * with a rating, a mass in kg or a mask of hits. For rows with several engines the rating passed
 * in is that of all engines together, while the weight table is read with one engine's share. A
 * result of -1 means there is no answer; broken preconditions end the process, so those cases are
 * death tests.
 */
#include "tables/engine_table.h"

#include <cstring>

#include <gtest/gtest.h>

#include "tables/design_table.h"
#include "tables/movement_table.h"
#include "tables/table_test_helpers.h"

namespace {

// Rows are named by code, so the tests keep their meaning when rows move within the table.
const engine_row& engine(const char* code) { return engine_table[index_of(engine_code::find, code)]; }

// Tripple at 600 is three engines of 200 at 8500 kg each, 25500 kg in all; xl at 250 is half of
// fusion's 12500 kg. Fusion at 252 weighs the same as at 250, so a rating between two steps counts
// as the lower one.
TEST(EngineWeight, TableStepsAndTheOrderOfTheArithmetic) {
  struct {
    const char* code;
    int rating;
    int kg;
  } cases[] = {
      {"fusion", 10, 500},     {"fusion", 250, 12500}, {"fusion", 252, 12500},
      {"xl", 250, 6250},       {"xl", 300, 9500},      {"ice", 100, 6000},
      {"ice", 300, 38000},     {"double", 400, 17000}, {"c-double-xl", 400, 8500},
      // Several engines weigh as many engines of their share of the rating,
      // far less than one engine of the whole rating.
      {"tripple", 600, 25500}, {"fusion", 400, 52500}, {"double-xl", 100, 1500},
  };
  for (auto& c : cases) EXPECT_EQ(engine_code::weight(engine(c.code), c.rating), c.kg) << c.code << " " << c.rating;
}

// A share below 10 or above 400 has no weight: double at 15 leaves less than 10 per engine, and at
// 810 it needs 405 each. The maker is empty where the weight is -1.
TEST(EngineWeight, RatingsOutsideTheTableWeighNothingKnown) {
  for (int rating : {-5, 0, 5, 9, 405, 100000}) EXPECT_EQ(engine_code::weight(engine("fusion"), rating), -1) << rating;
  EXPECT_EQ(engine_code::weight(engine("double"), 15), -1);
  EXPECT_EQ(engine_code::weight(engine("double"), 810), -1);
  EXPECT_STREQ(engine_code::maker(engine("fusion"), 405), "");
  EXPECT_STRNE(engine_code::maker(engine("fusion"), 250), "");
}

// Expects the lowest rating that weighs at least the given kilograms, so 501 kg moves on from 10
// to 30. For double the result is one engine's share: 17000 kg is 8500 each, which gives 200 and
// not the total of 400.
TEST(EngineWeight, RatingForWeight) {
  EXPECT_EQ(engine_code::rating_for_weight(engine("fusion"), 500), 10);
  EXPECT_EQ(engine_code::rating_for_weight(engine("fusion"), 501), 30);
  EXPECT_EQ(engine_code::rating_for_weight(engine("fusion"), 53000), -1);
  EXPECT_EQ(engine_code::rating_for_weight(engine("double"), 17000), 200);
}

TEST(EngineRating, CheckAgainstTheRules) {
  // Both lists are named variables because the cases hold references to them and need them alive
  // through the loop.
  list_code none;
  list_code allowed("mech_doubleengine_requirements");
  struct {
    const char* code;
    int rating;
    int mass;
    const list_code& rules;
    int rule;
  } cases[] = {
      {"fusion", 5, 50000, none, 13},      {"fusion", 7, 50000, none, 50},
      {"fusion", 405, 50000, none, 50},    {"fusion", 0, 50000, none, 50},
      {"double", 100, 20000, none, 32},    {"double", 100, 20000, allowed, 13},
      {"double", 100, 6000, none, 13},     {"double", 810, 20000, none, 50},
      // Half the unit's mass counts whole tons: 10000 kg is enough for 20999 kg.
      {"double", 280, 20999, none, 13},    {"double", 280, 21000, none, 32},
      {"double", 15, 20000, none, 50},     {"double", 800, 100000, none, 13},
      {"tripple", 45, 20000, none, 13},    {"tripple", 50, 20000, none, 50},
      {"tripple", 1215, 20000, none, 50},
      // Double engines of 10 have no weight in the table: refused as a size.
      {"double", 10, 1000, none, 50},
  };
  // 13 comes back for an accepted rating, 50 for a size that is refused, 32 for double engines
  // lighter than half the unit. Double at 100 weighs 3000 kg, too little for 20000 kg unless the
  // list allows it. Tripple at 45 passes with far less than half the mass, so that limit does not
  // apply to it.
  for (auto& c : cases)
    EXPECT_EQ(engine_code::check_rating(engine(c.code), c.rating, c.mass, c.rules, nullptr), c.rule)
        << c.code << " " << c.rating << " " << c.mass;
}

TEST(EngineRating, AnAllowedBreakNamesTheRule) {
  char used[used_rule_size] = "";
  EXPECT_EQ(engine_code::check_rating(engine("double"), 100, 20000, list_code("mech_doubleengine_requirements"), used),
            13);
  EXPECT_STREQ(used, "mech_doubleengine_requirements");
  // At 6000 kg the 3000 kg of engines are exactly half, so the rating passes without the exemption
  // and no rule is named.
  char untouched[used_rule_size] = "";
  engine_code::check_rating(engine("double"), 100, 6000, list_code("mech_doubleengine_requirements"), untouched);
  EXPECT_STREQ(untouched, "");
}

// The count is truncated per engine, not over the total. Double at 400 has 200 / 25 = 8 in each
// engine, 16 together; at three slots per sink it is 8 / 3 = 2 each, so 4 and not 16 / 3 = 5. The
// listed rule makes the slot size irrelevant and brings back 16.
TEST(EngineHeatSinks, InternalHeatSinks) {
  char used[used_rule_size] = "";
  EXPECT_EQ(engine_code::internal_heatsinks(engine("fusion"), 300, 1, list_code(), used), 12);
  EXPECT_EQ(engine_code::internal_heatsinks(engine("ice"), 300, 1, list_code(), used), 0);
  EXPECT_EQ(engine_code::internal_heatsinks(engine("double"), 400, 1, list_code(), used), 16);
  EXPECT_EQ(engine_code::internal_heatsinks(engine("double"), 400, 3, list_code(), used), 4);
  EXPECT_STREQ(used, "");
  EXPECT_EQ(engine_code::internal_heatsinks(engine("double"), 400, 3, list_code("mech_doubleengine_internalheatsinks"),
                                            used),
            16);
  EXPECT_STREQ(used, "mech_doubleengine_internalheatsinks");
  // With one slot per heat sink the rule changes nothing, so it is not named as used.
  char unused[used_rule_size] = "";
  EXPECT_EQ(engine_code::internal_heatsinks(engine("double"), 400, 1, list_code("mech_doubleengine_internalheatsinks"),
                                            unused),
            16);
  EXPECT_STREQ(unused, "");
}

// Reverses the count above, but double engines must also weigh half the unit: at 400 they weigh
// 17000 kg, enough for 30000 kg and not for 50000. Four sinks of three slots are 2 per engine, so
// 6 * 25 = 150 each and 300 together; with the rule they need 50 each, 100 together.
TEST(EngineHeatSinks, RatingForHeatSinks) {
  list_code none;
  EXPECT_EQ(engine_code::rating_for_heatsinks(engine("fusion"), 10, 1, 50000, none), 250);
  EXPECT_EQ(engine_code::rating_for_heatsinks(engine("fusion"), 17, 1, 50000, none), -1);  // 425 is too big
  EXPECT_EQ(engine_code::rating_for_heatsinks(engine("ice"), 10, 1, 50000, none), -1);
  // 16 sinks in two engines of one slot each: 8 per engine, 400 in steps of 10.
  EXPECT_EQ(engine_code::rating_for_heatsinks(engine("double"), 16, 1, 30000, none), 400);
  EXPECT_EQ(engine_code::rating_for_heatsinks(engine("double"), 16, 1, 50000, none), -1);
  EXPECT_EQ(engine_code::rating_for_heatsinks(engine("double"), 15, 1, 30000, none), 400);  // 15 sinks round up
  EXPECT_EQ(engine_code::rating_for_heatsinks(engine("double"), 4, 3, 6000, none), 300);
  EXPECT_EQ(engine_code::rating_for_heatsinks(engine("double"), 4, 3, 6000,
                                              list_code("mech_doubleengine_internalheatsinks")),
            100);
  EXPECT_EQ(engine_code::rating_for_heatsinks(engine("tripple"), 30, 1, 30000, none), 750);
}

TEST(EngineSpeed, RatingAndSpeedByDesignClass) {
  struct {
    const char* code;
    int design;
    int movement;
    int mass;
    int speed;
    int rating;
  } cases[] = {
      {"fusion", design_mech, -1, 50000, 5, 250},    {"lf", design_mech, -1, 50000, 5, 200},
      {"fusion", design_vehicle, 2, 50000, 10, 265}, {"fusion", design_vehicle, 0, 60000, 4, 240},
      {"fusion", design_aerospace, -1, 50000, 5, 150}, {"turbine", design_aircraft, -1, 40000, 5, 200},
  };
  // Each case runs both ways, so the two functions must stay inverse to each other for every
  // design class listed.
  for (auto& c : cases) {
    const engine_row& row = engine(c.code);
    EXPECT_EQ(engine_code::rating_for_speed(row, c.speed, c.mass, c.design, c.movement), c.rating) << c.code;
    EXPECT_EQ(engine_code::speed_for_rating(row, c.rating, c.mass, c.design, c.movement), c.speed) << c.code;
  }
  EXPECT_EQ(engine_code::speed_for_rating(engine("fusion"), 260, 50000, design_mech, -1), 5);  // integer division
}

TEST(EngineSpeed, TonnagesAndMovementsOutsideTheTablesGiveMinusOne) {
  const engine_row& fusion = engine("fusion");
  // 999 kg holds no whole ton, so this mass has to be refused before a rating is divided by tons.
  EXPECT_EQ(engine_code::speed_for_rating(fusion, 100, 999, design_mech, -1), -1);
  EXPECT_EQ(engine_code::speed_for_rating(fusion, 100, 60000, design_vehicle, 2), -1);  // hover above 50 tons
  EXPECT_EQ(engine_code::rating_for_speed(fusion, 4, 60000, design_vehicle, 2), -1);
  EXPECT_EQ(engine_code::rating_for_speed(fusion, 4, 20000, design_vehicle, -1), -1);
  EXPECT_EQ(engine_code::rating_for_speed(fusion, 4, 20000, design_vehicle, movement_count), -1);
  EXPECT_EQ(engine_code::rating_for_speed(fusion, 4, 20000, -1, 0), -1);
  EXPECT_EQ(engine_code::speed_for_rating(fusion, 100, 20000, design_count, 0), -1);
}

TEST(EngineSpeedDeathTest, AircraftWithACombustionEngineIsAnInternalError) {
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. Status
  // 255 with the panic line marks an internal error, while an unknown code exits with 1.
  EXPECT_EXIT(engine_code::rating_for_speed(engine("ice"), 5, 20000, design_aircraft, -1),
              testing::ExitedWithCode(255), "^panic in .* in line [0-9]+\n$");
}

// The second argument picks one of two parts that share a fixed number of slots: 9 + 5 at rating
// 300 and 4 + 10 at 100, both 14.
TEST(EngineParts, LfSlots) {
  EXPECT_EQ(engine_code::lf_slots(engine("lf"), 0, 300), 9);
  EXPECT_EQ(engine_code::lf_slots(engine("lf"), 1, 300), 5);
  EXPECT_EQ(engine_code::lf_slots(engine("lf"), 0, 100), 4);
  EXPECT_EQ(engine_code::lf_slots(engine("lf"), 1, 100), 10);
}

TEST(EnginePartsDeathTest, LfSlotsOfAnotherKind) {
  EXPECT_EXIT(engine_code::lf_slots(engine("fusion"), 0, 300), testing::ExitedWithCode(255),
              "^panic in .* in line [0-9]+\n$");
}

TEST(EngineHits, RunningAndHeat) {
  // The mask has one bit per slot, one engine after the other: the second engine starts at bit 6
  // for double and at bit 10 for c-double-xl. Three hits stop an engine, and the design runs while
  // one engine is left, so 0x3 | 0x1c0 still runs on the first. Heat is 5 per hit: 0x5 has two
  // bits set and gives 10.
  const engine_row& twin = engine("double");
  EXPECT_EQ(engine_code::is_running(twin, 0x7), 1);
  EXPECT_EQ(engine_code::is_running(twin, 0x7 | 0x1c0), 0);
  EXPECT_EQ(engine_code::is_running(twin, 0x3 | 0x1c0), 1);
  EXPECT_EQ(engine_code::is_running(engine("fusion"), 0x3), 1);
  EXPECT_EQ(engine_code::is_running(engine("fusion"), 0x7), 0);
  EXPECT_EQ(engine_code::is_running(engine("c-double-xl"), 0x7 | (0x7 << 10)), 0);
  EXPECT_EQ(engine_code::is_running(engine("c-double-xl"), 0x7 | (0x3 << 10)), 1);
  EXPECT_EQ(engine_code::hit_heat(twin, 0x5), 10);
  EXPECT_EQ(engine_code::hit_heat(twin, 0), 0);
}

// The weights rise with the rating and a standard engine of the table's
// ratings is found back from its weight.
TEST(EngineTable, WeightTableRisesAndNamesItsMakers) {
  int distinct = 0;
  for (int i = 0; i < engine_weight_count; ++i) {
    if (i > 0) {
      EXPECT_GE(engine_weight_table[i].tenths, engine_weight_table[i - 1].tenths) << i;
    }
    // An ASSERT, because the strcmp below would read through a null maker.
    ASSERT_NE(engine_weight_table[i].maker, nullptr);
    bool seen = false;
    for (int j = 0; j < i; ++j)
      if (strcmp(engine_weight_table[j].maker, engine_weight_table[i].maker) == 0) seen = true;
    if (!seen) ++distinct;
  }
  EXPECT_EQ(distinct, 14);
  EXPECT_EQ(engine_weight_table[0].tenths, 5);
  EXPECT_EQ(engine_weight_table[engine_weight_count - 1].tenths, 525);
}

TEST(EngineTable, EveryRowKeepsItsRulesConsistent) {
  for (int i = 0; i < engine_count; ++i) {
    const engine_row& row = engine_table[i];
    SCOPED_TRACE(row.code);
    ASSERT_GE(row.engines, 1);
    ASSERT_LE(row.engines, 3);
    EXPECT_EQ(row.slots % row.engines, 0);
    EXPECT_EQ(row.free_heatsinks, row.engine_kind == engine_internal_combustion || row.engine_kind == engine_turbine
                                      ? 0
                                      : 10 * row.engines);
    for (int s = 0; s < row.slots; ++s) EXPECT_TRUE(row.slot_locations[s] >= 1 && row.slot_locations[s] <= 3) << s;
    // The engine-hit boxes cover the slots one engine after the other.
    int next = 1;
    for (int c = 0; c < row.critical_count; ++c) {
      // A first_slot of 0 marks a box that covers no engine slots, so it must not take part in the
      // chain kept in next.
      if (row.criticals[c].first_slot == 0) continue;
      EXPECT_EQ(row.criticals[c].first_slot, next);
      EXPECT_EQ(row.criticals[c].last_slot - row.criticals[c].first_slot + 1, row.slots / row.engines);
      EXPECT_EQ(row.criticals[c].hits_allowed, 3);
      next = row.criticals[c].last_slot + 1;
    }
    EXPECT_EQ(next - 1, row.slots);
    if (row.engine_kind == engine_lf) {
      for (int rating = 0; rating <= 400; rating += 5)
        EXPECT_EQ(engine_code::lf_slots(row, 0, rating) + engine_code::lf_slots(row, 1, rating), row.part_slots);
    }
    // No rating, however wrong, reads outside the weight table or panics.
    list_code rules;
    // 1300 goes past 1200, the largest total of three engines at 400 each, and steps of 1 include
    // totals that do not divide evenly.
    for (int rating = -20; rating <= 1300; rating += 1) {
      int w = engine_code::weight(row, rating);
      EXPECT_TRUE(w == -1 || w > 0) << rating;
      int rule = engine_code::check_rating(row, rating, 50000, rules, nullptr);
      EXPECT_TRUE(rule == 13 || rule == 32 || rule == 50) << rating;
    }
    // p is one engine's share, hence the multiplication before each weight. Neighbouring ratings
    // can weigh the same, so the way back may land lower: fusion at 25 weighs 500 kg and comes
    // back as 10.
    for (int p = engine_weight_min_rating; p <= engine_weight_max_rating; p += 5) {
      int w = engine_code::weight(row, p * row.engines);
      int back = engine_code::rating_for_weight(row, w);
      ASSERT_GE(back, engine_weight_min_rating);
      EXPECT_LE(back, p);
      EXPECT_EQ(engine_code::weight(row, back * row.engines), w);
    }
  }
}

TEST(EngineTable, LookupsAndPrefixes) {
  string2 text("XL,");
  char* cursor = text.text;
  // The lookup ignores case and moves the cursor past the separator, ready for the next field.
  int xl = engine_code::find(&cursor, ",");
  EXPECT_STREQ(engine_table[xl].code, "xl");
  EXPECT_EQ(*cursor, '\0');
  int index = xl;
  engine_code::change_prefix(index, 'c');
  EXPECT_STREQ(engine_table[index].code, "c-xl");
  EXPECT_STREQ(engine_table[0].code, "fusion");
}

TEST(EngineTableDeathTest, UnknownCode) {
  string2 text("warp");
  char* cursor = text.text;
  EXPECT_EXIT(engine_code::find(&cursor, nullptr), testing::ExitedWithCode(1), "^Unknown engine \"warp\"\n$");
}

}  // namespace
