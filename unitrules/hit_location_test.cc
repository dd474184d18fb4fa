// Hit texts and hit-location rolls.

#include "unitrules/hit_location.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/scripted_random.h"
#include "unitrules/mech_fixture.h"

namespace {

// One call of hit_text_matches with its expected result. The critical field counts only when
// matches is 1, because the function leaves *critical alone on a miss.
struct text_case {
  const char* text;
  const char* table;
  int column;
  int roll;
  int matches;
  int critical;
};

TEST(HitText, ColumnsRangesAndCriticalMarks) {
  const text_case cases[] = {
      {"Hit:8/2c,7/8", "hit", 1, 2, 1, 1},
      {"Hit:8/2c,7/8", "HIT", 1, 7, 1, 0},
      {"Hit:8/2c,7/8", "hit", 0, 7, 0, 0},
      {"Hit:8/2c,7/8", "hit", 2, 8, 1, 0},
      {"Punch:1-2/2/", "punch", 0, 2, 1, 0},
      {"Punch:1-2/2/", "punch", 0, 3, 0, 0},
      {"Punch:1-2/2/", "punch", 2, 1, 0, 0},  // an empty column never matches
      {"Punch:/4/1-2", "punch", 0, 4, 0, 0},
      {"Kick:1-6c/4-6/", "kick", 0, 6, 1, 1},
      {"Kick:1-6c/4-6/", "kick", 1, 3, 0, 0},
      {"Hit:12/12/12", "punch", 1, 12, 0, 0},  // another table
      {"Hit:3", "hit", 2, 3, 0, 0},            // a column the text lacks
      {"Hit:10,11/x/", "hit", 0, 11, 1, 0},
      {"hit:,5,/x/", "Hit", 0, 5, 1, 0},
      {"Hit:5c,5/x/", "hit", 0, 5, 1, 1},      // the first entry decides
      {"Hit:4-6,5c/x/", "hit", 0, 5, 1, 0},
      {"Hit:12/10-12c/", "hit", 1, 11, 1, 1},
  };
  for (const text_case& c : cases) {
    // Neither mark value is -1, so a match that failed to set *critical would show up below.
    int critical = -1;
    EXPECT_EQ(hit_text_matches(c.text, c.table, c.column, c.roll, &critical), c.matches)
        << c.text << " column " << c.column << " roll " << c.roll;
    if (c.matches) {
      EXPECT_EQ(critical, c.critical) << c.text << " roll " << c.roll;
    }
  }
}

// The call runs in a child process, since panic ends the program. The pattern also pins the file
// name, so a panic raised elsewhere would not pass.
TEST(HitText, TextWithoutColonIsABrokenContract) {
  int critical;
  EXPECT_EXIT(hit_text_matches("Hit 2/7/8", "hit", 1, 7, &critical), testing::ExitedWithCode(255),
              "^panic in .*hit_location.cc in line [0-9]+\n$");
}

// A location without texts takes those of the location it shares them with,
// and only when that one has some.
TEST(HitText, SharingPairs) {
  // "quad-tl" shares the right torso's texts with the turret; neither has any.
  design_row design = design_table[design_quad_tl];
  int critical = 0;
  EXPECT_EQ(find_hit_location(design, "hit", 1, 7, &critical), any_location);

  // A source later in location order than its target shows which answers.
  design.locations[loc_t].tables[0] = "Hit:9/6/2c,7";
  // The changes go into a local copy of the row, so the design table used by the other tests stays
  // as it is.
  design.locations[loc_t].table_count = 1;
  // The pair now runs from the turret to the right torso. Only the pair is replaced; its count
  // still comes from the copied row.
  design.table_alias = {.from = loc_t, .to = loc_rt};
  // Column 2 of the turret's text is "2c,7", so roll 2 matches with a critical mark. The right
  // torso answers because it comes first in location order and borrows that text.
  EXPECT_EQ(find_hit_location(design, "hit", 2, 2, &critical), loc_rt);
  EXPECT_EQ(critical, 1);

  // The target's own texts win over the source's.
  design.locations[loc_rt].tables[0] = "Hit:/5/";
  design.locations[loc_rt].table_count = 1;
  // Column 2 of "Hit:/5/" is empty, and having a text of its own stops the right torso from
  // borrowing. The search goes on to the turret, which still matches roll 2.
  EXPECT_EQ(find_hit_location(design, "hit", 2, 2, &critical), loc_t);
  EXPECT_EQ(find_hit_location(design, "hit", 1, 5, &critical), loc_rt);

  // Without a pair nothing is shared.
  design.locations[loc_rt].table_count = 0;
  // With its own text gone the right torso would borrow again, so the count is cleared to switch
  // the pair off. Roll 9 in column 0 is then found at the turret itself.
  design.table_alias_count = 0;
  EXPECT_EQ(find_hit_location(design, "hit", 0, 9, &critical), loc_t);
}

// With the tables of "mech" every roll of every table and column hits
// exactly one location.
TEST(HitText, MechTablesCoverEveryRollOnce) {
  // The texts are matched one by one instead of through find_hit_location, which stops at the
  // first match and would hide a second one. A sum of 0 is a gap in the tables, 2 or more an
  // overlap.
  const design_row& design = design_table[design_mech];
  struct {
    const char* name;
    int low;
    int high;
  } tables[] = {{"hit", 2, 12}, {"punch", 1, 6}, {"kick", 1, 6}};
  for (const auto& table : tables) {
    for (int column = 0; column < 3; ++column) {
      for (int roll = table.low; roll <= table.high; ++roll) {
        int matches = 0;
        for (int location = 0; location < location_count; ++location) {
          const location_record& record = design.locations[location];
          for (int i = 0; i < record.table_count; ++i) {
            int critical;
            matches += hit_text_matches(record.tables[i], table.name, column, roll, &critical);
          }
        }
        EXPECT_EQ(matches, 1) << table.name << " column " << column << " roll " << roll;
      }
    }
  }
}

// One scripted roll with its expected result. The dice list needs as many faces as the table
// rolls: two for hit_table, one for the others.
struct roll_case {
  int table;
  int direction;
  // An initializer_list only refers to its elements. They live as long as the cases array, because
  // the lists are written directly in its braces.
  std::initializer_list<int> dice;
  int location;
  int rear;
  int critical;
  const char* text;
};

TEST(HitLocation, RolledOnTheMechTables) {
  const roll_case cases[] = {
      {hit_table, attack_from_front, {1, 1}, loc_ct, 0, 1, "Center Torso (critical)"},
      {hit_table, attack_from_rear, {3, 4}, loc_ct, 1, 0, "Center Torso (rear)"},
      {hit_table, attack_from_rear, {1, 1}, loc_ct, 1, 1, "Center Torso (rear) (critical)"},
      {hit_table, attack_from_left, {1, 1}, loc_lt, 0, 1, "Left Torso (critical)"},
      {hit_table, attack_from_left, {2, 2}, loc_la, 0, 0, "Left Arm"},
      {hit_table, attack_from_right, {6, 6}, loc_h, 0, 0, "Head"},
      {hit_table, attack_from_right, {5, 6}, loc_ll, 0, 0, "Left Leg"},
      {punch_table, attack_from_right, {1}, loc_rt, 0, 0, "Right Torso"},
      {punch_table, attack_from_left, {1}, loc_lt, 0, 0, "Left Torso"},
      {punch_table, attack_from_front, {1}, loc_la, 0, 0, "Left Arm"},
      // Hit from behind, but on the only armour they have: no "(rear)".
      {punch_table, attack_from_rear, {6}, loc_h, 1, 0, "Head"},
      {hit_table, attack_from_rear, {2, 3}, loc_rl, 1, 0, "Right Leg"},
      {hit_table, attack_from_rear, {1, 2}, loc_ra, 1, 0, "Right Arm"},
      {kick_table, attack_from_front, {2}, loc_rl, 0, 0, "Right Leg"},
      {kick_table, attack_from_front, {5}, loc_ll, 0, 0, "Left Leg"},
      {kick_table, attack_from_left, {3}, loc_ll, 0, 0, "Left Leg"},
  };
  // One unit serves all the cases, since roll_hit_location takes it as const and cannot leave
  // damage behind.
  design_config unit = make_mech();
  for (const roll_case& c : cases) {
    scripted_random dice;
    dice.expect_dice(6, c.dice);
    hit_location hit = roll_hit_location(unit, c.table, c.direction);
    EXPECT_EQ(hit.location, c.location) << c.text;
    EXPECT_EQ(hit.rear, c.rear) << c.text;
    EXPECT_EQ(hit.critical, c.critical) << c.text;
    EXPECT_STREQ(hit.text.text, c.text);
  }
}

TEST(HitLocation, DesignTypesWithoutTextsMatchNothing) {
  // The casts give the braced list a single element type; the loop could not deduce one from the
  // enumerators mixed with -1.
  for (int type : {int(design_quad), int(design_vehicle), int(design_aerospace), int(design_quad_tl), -1}) {
    design_config unit = make_mech();
    unit.design_type = type;
    scripted_random dice;
    // Dice are scripted even though nothing can be hit, because the roll comes before the design
    // lookup.
    dice.expect_dice(6, {3, 4});
    hit_location hit = roll_hit_location(unit, hit_table, attack_from_front);
    EXPECT_EQ(hit.location, any_location) << type;
    EXPECT_STREQ(hit.text.text, "") << type;
  }
}

// Of the nine design types only the two-legged mech has hit texts.
TEST(HitLocation, OnlyTheMechTypeHasHitTexts) {
  // has_hit_texts also follows the sharing pair, so a type passes as empty only if the pair leads
  // to no texts either.
  for (int type = 0; type < design_count; ++type) {
    EXPECT_EQ(has_hit_texts(design_table[type]), type == design_mech ? 1 : 0) << design_table[type].name;
  }
}

// Each call breaks one code and keeps the other valid: table 3 lies past kick_table, and direction
// 3 is no single code. Directions are compared as whole values, so 3 is not read as front plus
// right.
TEST(HitLocation, UnknownTableOrDirectionIsABrokenContract) {
  design_config unit = make_mech();
  EXPECT_EXIT(roll_hit_location(unit, 3, attack_from_front), testing::ExitedWithCode(255),
              "^panic in .*hit_location.cc in line [0-9]+\n$");
  EXPECT_EXIT(roll_hit_location(unit, hit_table, 3), testing::ExitedWithCode(255),
              "^panic in .*hit_location.cc in line [0-9]+\n$");
}

}  // namespace
