/*
 * Checks the design table both through its lookup functions and as raw data. The first tests pin
 * down adjacency and name lookup on chosen rows. The later ones walk all the rows, so a slip in a
 * location list, a diagram row or a dice table shows up as a failure that names the design, word
 * or roll concerned.
 */
#include "tables/design_table.h"

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "lib/error_core.h"
#include "tables/location_table.h"
#include "tables/table_test_helpers.h"

namespace {

// The opposite of the absent mark. Both fields are needed: the vehicle's rot has 0 slots but is
// armoured, so it exists.
bool exists(const design_row& design, int location) {
  const location_record& record = design.locations[location];
  return !(record.slots == 0 && record.no_armor == 1);
}

TEST(DesignTable, Adjacency) {
  const design_row& mech = design_table[design_mech];
  EXPECT_EQ(design_code::adjacent(mech, loc_h, loc_la), 1);
  EXPECT_EQ(design_code::adjacent(mech, loc_la, loc_h), 1);
  EXPECT_EQ(design_code::adjacent(mech, loc_ct, loc_la), 0);
  EXPECT_EQ(design_code::adjacent(mech, loc_la, loc_la), 0);
  EXPECT_EQ(design_code::adjacent(mech, loc_lt, loc_ll), 1);
  EXPECT_EQ(design_code::adjacent(design_table[design_quad_tl], loc_t, loc_rfl), 1);
  EXPECT_EQ(design_code::adjacent(mech, -1, loc_h), 0);
  // location_count is one past the last index, so this and the -1 above try both ends of the range
  // check.
  EXPECT_EQ(design_code::adjacent(mech, loc_h, location_count), 0);

  // One list naming the other location is not enough: both must.
  design_row one_sided = mech;
  one_sided.locations[loc_h].adjacent = "ra,la,ct,ll";
  EXPECT_EQ(design_code::adjacent(one_sided, loc_h, loc_ll), 0);
  EXPECT_EQ(design_code::adjacent(one_sided, loc_ll, loc_h), 0);
  // Now h names ll and ll names h, so the pair becomes adjacent.
  one_sided.locations[loc_ll].adjacent = "lt,h";
  EXPECT_EQ(design_code::adjacent(one_sided, loc_h, loc_ll), 1);
}

TEST(DesignTable, LookupAndClasses) {
  string2 message;
  int index = -1;
  // The table has "quad-tl"; the capitals show that the lookup ignores case.
  string2 text("Quad-TL");
  char* cursor = text.text;
  design_code::check(message, index, &cursor, nullptr);
  EXPECT_EQ(index, design_quad_tl);
  EXPECT_STREQ(message.text, "");
  text = "biped";
  // The cursor pointed into the earlier text, so it must be set again after the assignment.
  cursor = text.text;
  design_code::check(message, index, &cursor, nullptr);
  // A failed lookup overwrites the index, which still held design_quad_tl from the call before.
  EXPECT_EQ(index, -1);
  EXPECT_STREQ(message.text, "Unknown design \"biped\"\n");
  EXPECT_STREQ(design_class_word(design_table[design_lam]), "mech");
  EXPECT_STREQ(design_class_word(design_table[design_vehicle]), "vehicle");
  EXPECT_STREQ(design_class_word(design_table[design_aircraft]), "aircraft");
  EXPECT_FALSE(exists(design_table[design_quad], loc_ll));
  EXPECT_FALSE(exists(design_table[design_quad_tl], loc_rt));
  EXPECT_TRUE(exists(design_table[design_vehicle], loc_rot));
}

// Every list of a design type names locations that the type has.
TEST(DesignTable, ListsNameLocationsOfTheType) {
  for (int d = 0; d < design_count; ++d) {
    const design_row& design = design_table[d];
    SCOPED_TRACE(design.name);
    for (int l = 0; l < location_count; ++l) {
      const location_record& record = design.locations[l];
      // An absent location must carry no leftovers: a neighbour list or transfer target here would
      // mean that a row was only half edited.
      if (!exists(design, l)) {
        EXPECT_STREQ(record.adjacent, "");
        EXPECT_EQ(record.transfer, loc_any);
        continue;
      }
      each_word(record.adjacent, [&](const char* word) {
        int other = location_of(word);
        ASSERT_GE(other, 0) << word;
        EXPECT_TRUE(exists(design, other)) << location_table[l].code << " lists " << word;
        // A location that listed itself would count as adjacent to itself, as both lookups would
        // read the same list.
        EXPECT_NE(other, l);
      });
      each_word(record.dependent, [&](const char* word) {
        int other = location_of(word);
        ASSERT_GE(other, 0) << word;
        EXPECT_TRUE(exists(design, other)) << word;
      });
      EXPECT_TRUE(record.transfer == loc_any || exists(design, record.transfer)) << location_table[l].code;
    }
    for (const diagram_block& block : design.layout.blocks)
      for (int r = 0; r < block.row_count; ++r)
        each_word(block.rows[r], [&](const char* word) {
          // This return leaves the lambda only, so the walk goes on with the next word after a
          // gap.
          if (strcmp(word, "-") == 0) return;
          int other = location_of(word);
          ASSERT_GE(other, 0) << word;
          EXPECT_TRUE(exists(design, other)) << word;
        });
    if (design.table_alias_count == 1) {
      // Only the borrower has to exist. On quad-tl the lender rt is absent and t uses its tables.
      EXPECT_TRUE(exists(design, design.table_alias.to));
    }
  }
}

// Each column of the hit, punch and kick tables gives every result of its
// dice to exactly one location of the mech.
TEST(DesignTable, HitTablesCoverEveryRollOnce) {
  const design_row& mech = design_table[design_mech];
  const char* kinds[] = {"Hit", "Punch", "Kick"};
  for (int k = 0; k < 3; ++k) {
    for (int column = 0; column < 3; ++column) {
      // Indexed by the roll itself, so 13 entries reach up to 12, the highest sum of two dice.
      int seen[13] = {};
      for (int l = 0; l < location_count; ++l) {
        const location_record& record = mech.locations[l];
        if (record.table_count == 0) continue;
        ASSERT_EQ(record.table_count, 2);
        for (const char* table : record.tables) {
          // The parse cuts the text by writing terminators into it, so it works on a string2 and
          // not on the table's literal.
          string2 text(table);
          char* colon = strchr(text.text, ':');
          ASSERT_NE(colon, nullptr);
          *colon = '\0';
          if (strcmp(text.text, kinds[k]) != 0) continue;
          char* part = colon + 1;
          // Skips one slash per column: for column 1 of "Hit:8/2c,7/8" part moves to "2c,7/8", and
          // the cut below leaves "2c,7".
          for (int c = 0; c < column; ++c) {
            part = strchr(part, '/');
            ASSERT_NE(part, nullptr);
            ++part;
          }
          if (char* end = strchr(part, '/')) *end = '\0';
          each_word(part, [&](const char* word) {
            // atoi stops at the first character that is no digit, so "2c" counts as roll 2. "4-6"
            // gives from 4 and to 6, while "7" has no dash and stays a single roll.
            int from = atoi(word), to = from;
            if (const char* dash = strchr(word, '-')) to = atoi(dash + 1);
            for (int roll = from; roll <= to; ++roll) seen[roll]++;
          });
        }
      }
      // Hit tables are rolled with two dice, 2 to 12, and punch and kick tables with one, 1 to 6.
      int low = k == 0 ? 2 : 1, high = k == 0 ? 12 : 6;
      for (int roll = low; roll <= high; ++roll)
        EXPECT_EQ(seen[roll], 1) << kinds[k] << " column " << column << " roll " << roll;
    }
  }
  // The loop starts at 1 to pass over the mech, the one design that has dice tables of its own.
  for (int d = 1; d < design_count; ++d)
    for (int l = 0; l < location_count; ++l) EXPECT_EQ(design_table[d].locations[l].table_count, 0);
}

}  // namespace
