/*
 * Runs the engine checks and the engine placement on small designs built in memory and compares
 * result codes, messages and the changed configuration. The fixture fills in the fields the checks
 * read, a test adds engines by table code, and then calls either check or place_engines. Most
 * behaviour is covered by tables of cases, each run on a fresh design so that nothing carries
 * over. The expected numbers depend on the real engine and design tables, so a change to those
 * tables can fail these tests too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/numbers.h"

#include "design/placement_fixture.h"
#include "tables/engine_table.h"
#include "tables/table_list.h"

namespace {

// Gives -1 for an unknown code, and add_engine stores that without a test, so the codes used here
// must exist in the engine table.
int engine_row_of(const char* code) {
  for (int i = 0; i < engine_count; ++i) {
    if (std::string(engine_table[i].code) == code) return i;
  }
  return -1;
}

// A walker (or another type) with standard heat sinks whose ten base sinks
// are already counted, so that the engine's own sinks change nothing.
class engine_design : public placement_design {
 public:
  // The tonnage is in kilograms: the default of 50000 is 50 tons, so a rating of 200 walks 200 /
  // 50 = 4.
  explicit engine_design(int type = design_mech, int tonnage = 50000) : placement_design(type, tonnage) {
    config.heat_sink_type = 0;
    config.movement_type = 0;
    // No override, so the waste comparison runs unless a test sets a walk itself.
    config.override_walk = -1;
    config.base_heat_sinks = 10;
    config.heat_sinks = 10;
    config.walk = 0;
    config.run = 0;
  }
  // Returns the stored engine itself, so a test can go on to set its hits or part locations in
  // place.
  placed_component& add_engine(const char* code, int rating, int run = 0, int walk = 0) {
    placed_component& engine = config.engines.insert(-1);
    engine.type = engine_row_of(code);
    engine.value = rating;
    engine.run = run;
    engine.walk = walk;
    return engine;
  }
  int check() {
    // Emptied first, so that a check that writes nothing can be compared with an empty text.
    message[0] = '\0';
    return check_engines(message);
  }
};

// Design messages carry this mark in front of their text; the cases leave it out to stay readable.
std::string coded(const char* text) { return std::string(";;m:") + text; }

TEST(CheckEngines, RatingAndSpeedsFromTheEngineStatements) {
  struct speed_case {
    int tonnage;
    int rating, run, walk;
    int override_walk;
    int rating_after, walk_after, run_after;
  };
  // Ratings are walk times tons, so 320 at 80 tons walks 4. In the last two rows the override
  // replaces the speed that follows from the rating: 200 would walk 4 but 7 is kept, running at
  // 110 / 10 = 11, and 400 is accepted with a walk of 2 because no waste comparison takes place.
  const speed_case cases[] = {
      {50000, 0, 0, 4, -1, 200, 4, 6},   // walking speed given
      {50000, 0, 6, 0, -1, 200, 4, 6},   // running speed 6 walks 4
      {50000, 0, 5, 0, -1, 150, 3, 5},   // 5 is 3's running speed
      {50000, 200, 0, 0, -1, 200, 4, 6},  // rating given
      {80000, 320, 0, 0, -1, 320, 4, 6},
      {50000, 200, 0, 0, 7, 200, 7, 11},  // an override of the walk skips the waste check
      {50000, 400, 0, 0, 2, 400, 2, 3},
  };
  for (const speed_case& c : cases) {
    engine_design d(design_mech, c.tonnage);
    d.config.override_walk = c.override_walk;
    d.add_engine("fusion", c.rating, c.run, c.walk);
    EXPECT_EQ(d.check(), 0) << c.rating << " " << c.run << " " << c.walk;
    EXPECT_STREQ(d.message, "");
    EXPECT_EQ(d.config.engines[0].value, c.rating_after);
    EXPECT_EQ(d.config.walk, c.walk_after);
    EXPECT_EQ(d.config.run, c.run_after);
  }
}

TEST(CheckEngines, ContradictingOrMissingStatements) {
  struct statement_case {
    int rating, run, walk;
    const char* message;
  };
  // The rows go through the contradictions in pairs. Run 7 fails because the guess of 4 runs at 6,
  // and run 1 because the guess is 0, which runs at 0.
  const statement_case cases[] = {
      {0, 0, 0, "one of engine, engine_run and engine_walk must be specified"},
      {200, 0, 4, "only one of engine, engine_run and engine_walk can be specified"},
      {200, 6, 0, "only one of engine, engine_run and engine_walk can be specified"},
      {0, 6, 4, "only one of engine, engine_run and engine_walk can be specified"},
      {0, 7, 0, "no walking speed gives a running speed of 7"},
      {0, 1, 0, "no walking speed gives a running speed of 1"},
  };
  for (const statement_case& c : cases) {
    engine_design d;
    d.add_engine("fusion", c.rating, c.run, c.walk);
    EXPECT_EQ(d.check(), 400) << c.message;
    EXPECT_EQ(d.message, coded(c.message));
  }
}

TEST(CheckEngines, ExactlyOneEngineUnlessTheTypeFliesInSpace) {
  struct count_case {
    int type;
    // A null entry adds no engine, so one row shape covers no engine as well as two.
    const char* engines[2];
    int result;
    const char* message;
  };
  // Two fusion engines fail in the type comparison. Fusion with xl has equal speeds and different
  // types, so it gets as far as the count check, which gives the other message, or lets the design
  // pass when its type has the space feature.
  const count_case cases[] = {
      {design_mech, {nullptr, nullptr}, 100, "your design should have exactly one engine"},
      {design_aerospace, {nullptr, nullptr}, 0, ""},
      {design_mech, {"fusion", "fusion"}, 100, "more than one engine is not allowed"},
      {design_mech, {"fusion", "xl"}, 100, "your design should have exactly one engine"},
      {design_aerospace, {"fusion", "xl"}, 0, ""},
  };
  for (const count_case& c : cases) {
    engine_design d(c.type);
    for (const char* code : c.engines) {
      if (code != nullptr) d.add_engine(code, 200);
    }
    // The refused pairs also print a diagnostic line; capturing it keeps the test output clear,
    // and each capture has to be ended before the next round starts.
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.check(), c.result) << c.type;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(d.message, c.result == 0 ? std::string() : coded(c.message));
  }
}

TEST(CheckEngines, EnginesOfDifferentSpeedsAreRefused) {
  engine_design d;
  d.add_engine("fusion", 200);
  // At 50 tons 200 walks 4 and 250 walks 5. The speeds are compared before the types and the
  // count, so this message comes first.
  d.add_engine("xl", 250);
  testing::internal::CaptureStderr();
  EXPECT_EQ(d.check(), 100);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "out because speed: 4 5\n");
  EXPECT_EQ(d.message, coded("more than one engine is not allowed"));
}

TEST(CheckEngines, SameEngineTwiceNamesBothIndexesLaterFirst) {
  engine_design d;
  d.add_engine("fusion", 200);
  d.add_engine("fusion", 200);
  testing::internal::CaptureStderr();
  EXPECT_EQ(d.check(), 100);
  // The outer index is the later engine, so the pair of engines 0 and 1 is printed as 1 0.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "out because type 1 0\n");
}

TEST(CheckEngines, EngineSinksCountOnlyWhenNoBaseSinksAreGiven) {
  for (int given : {0, 12}) {
    engine_design d;
    d.config.base_heat_sinks = given;
    d.config.heat_sinks = given;
    d.add_engine("fusion", 200);
    // The result is not looked at, because the sinks are counted before the waste and rating
    // checks can return.
    d.check();
    // The expected count comes from row 0 of the table, so the fusion engine must have as many
    // free sinks as that row. A given count of 12 stays as it is.
    int expected = given == 0 ? engine_table[0].free_heatsinks : given;
    EXPECT_EQ(d.config.base_heat_sinks, expected);
    EXPECT_EQ(d.config.heat_sinks, expected);
  }
}

TEST(CheckEngines, TooLargeAnEngineIsWasteUnlessOverridden) {
  struct waste_case {
    int rating;
    const char* overrides;
    int result;
    const char* message;
    const char* used;
  };
  // At 50 tons 210 walks no faster than 200, so 10 points are wasted. The last row has the
  // override but no waste, and the override must then not be listed as used.
  const waste_case cases[] = {
      {210, "", 1, ";;m:engine capacity wasted. a 200 engine instead of 210 is enough.;;t:warning;;r:engine_waste", ""},
      {210, "engine_waste", 0, "", "engine_waste"},
      {200, "engine_waste", 0, "", ""},
  };
  for (const waste_case& c : cases) {
    engine_design d;
    d.override_rules(c.overrides);
    d.add_engine("fusion", c.rating);
    EXPECT_EQ(d.check(), c.result) << c.rating;
    EXPECT_STREQ(d.message, c.message);
    EXPECT_STREQ(d.used(), c.used);
  }
}

TEST(CheckEngines, RatingsOutsideTheRulesAreReported) {
  engine_design d(design_mech, 20000);
  // The walk override skips the waste comparison, so the rating of 405 reaches the size rule that
  // this test is about.
  d.config.override_walk = 20;
  d.add_engine("fusion", 405);
  EXPECT_EQ(d.check(), 100);
  EXPECT_STREQ(d.message, ";;m:an 405 size engine is not available.;;t:warning;;r:engine_size");
}

TEST(CheckEngines, MorePartLocationsThanTheEngineHasParts) {
  engine_design d;
  // A fusion engine has no separate parts, so a single part location is already one too many.
  d.add_engine("fusion", 200).parts.insert(-1) = locations_of("lt");
  EXPECT_EQ(d.check(), 2);
  EXPECT_EQ(d.message, coded("you specified locations for 1 engine parts, but there are only 0 engine parts."));
}

}  // namespace

namespace {

TEST(PlaceEngines, EngineSlotsFollowTheSlotPattern) {
  struct slot_case {
    const char* code;
    int hits;
    const char* placed;
    int queued;
    std::vector<int> entry_hits;
  };
  // Bits 0 and 5 are slots 1 and 6, both in the one fusion entry, hence 2. Bits 9 to 11 are xl
  // slots 10 to 12, hence 3. The lf engine places its 6 centre slots and queues all 14 part slots,
  // since no part has a location; its second entry counts part hits and so stays 0.
  const slot_case cases[] = {
      {"fusion", 0, "ct=6", 0, {0}},
      {"fusion", 0b100001, "ct=6", 0, {2}},
      {"xl", 0b111000000000, "ct=6 lt=3 rt=3", 0, {3}},
      {"c-double", 0, "lt=6 rt=6", 0, {0, 0}},
      {"lf", 0b10, "ct=6", 14, {1, 0}},
  };
  for (const slot_case& c : cases) {
    engine_design d;
    d.add_engine(c.code, 200).where.hits = c.hits;
    EXPECT_EQ(d.place_engines(d.message, d.queue), 0) << c.code;
    EXPECT_EQ(d.placed(), c.placed) << c.code;
    EXPECT_EQ(d.queue.count, c.queued) << c.code;
    std::vector<int> counted;
    for (int e = 0; e < d.config.engines[0].entry_hits.count; ++e) counted.push_back(d.config.engines[0].entry_hits[e]);
    EXPECT_EQ(counted, c.entry_hits) << c.code;
  }
}

TEST(PlaceEngines, DoubleEnginesNumberTheirLabels) {
  engine_design d;
  d.add_engine("c-double", 200);
  ASSERT_EQ(d.place_engines(d.message, d.queue), 0);
  // The first half of the slot pattern lies in rt and the second in lt, so rt holds engine 1.
  EXPECT_EQ(d.config.slots[loc_rt].entries[0].number, 1);
  EXPECT_EQ(d.config.slots[loc_lt].entries[0].number, 2);
}

TEST(PlaceEngines, SplitEnginePartsWhereTheDesignPutsThem) {
  struct part_case {
    const char* battery;  // locations of the battery part
    int battery_hits;
    const char* network;
    int network_hits;
    int result;
    const char* message;
    const char* placed;
    // A value of -1 here, like a null placed text, leaves that outcome unchecked.
    int queued;
  };
  // At this rating the battery has 8 slots and the network 6. Two placed battery slots leave 6 + 6
  // = 12 in the queue, and full lists leave none. Nine battery locations are refused after the
  // engine's own 6 slots have been placed. Bit 7 of the network lies beyond its 6 slots and is
  // left over as an illegal hit.
  const part_case cases[] = {
      {"lt,lt", 0b1, nullptr, 0, 0, "", "ct=6 lt=2", 12},
      {"lt,lt,rt,rt,lt,lt,rt,rt", 0, "la,la,la,ra,ra,ra", 0b11, 0, "", "ct=6 lt=4 rt=4 la=3 ra=3", 0},
      {"lt,lt,lt,lt,lt,lt,lt,lt,lt", 0, nullptr, 0, 2,
       ";;m:you specified too many (9) locations for engine part \"lfbattery\", which has 8 locations.", "ct=6", 0},
      {"", 0, "rt", 1 << 7, 2, ";;m:engine part \"lfnetwork\" has illegal hits.", nullptr, -1},
  };
  for (const part_case& c : cases) {
    engine_design d;
    placed_component& engine = d.add_engine("lf", 200);
    location_list& battery = engine.parts.insert(-1);
    battery = locations_of(c.battery);
    battery.hits = c.battery_hits;
    if (c.network != nullptr) {
      location_list& network = engine.parts.insert(-1);
      network = locations_of(c.network);
      network.hits = c.network_hits;
    }
    EXPECT_EQ(d.place_engines(d.message, d.queue), c.result) << c.battery;
    EXPECT_STREQ(d.message, c.message);
    if (c.placed != nullptr) {
      EXPECT_EQ(d.placed(), c.placed) << c.battery;
    }
    if (c.queued >= 0) {
      EXPECT_EQ(d.queue.count, c.queued) << c.battery;
    }
    if (c.result == 0) {
      // Battery and network both belong to the second critical entry, so their hits add up there:
      // 0b11 on the network alone gives 2.
      int all_hits = count_bits(c.battery_hits) + count_bits(c.network_hits);
      EXPECT_EQ(d.config.engines[0].entry_hits[1], all_hits);
    }
  }
}

TEST(PlaceEngines, MorePartsThanTheEngineHas) {
  engine_design d;
  // The xl engine takes more slots than the fusion engine but has no separate parts either, and
  // place_engines refuses the surplus without check_engines having run.
  d.add_engine("xl", 200).parts.insert(-1) = locations_of("lt");
  EXPECT_EQ(d.place_engines(d.message, d.queue), 2);
  EXPECT_EQ(d.message, coded("you specified locations for 1 engine parts, but there are only 0 engine parts."));
}

}  // namespace
