/*
 * Pins the compiled-in planet table to known totals and extremes, then tests the owner search on
 * small hand-made histories. The table tests walk the rows and count what they see, so a changed
 * row can shift a total here and needs the expected number changed with it. They also record
 * irregularities that the searches must cope with: histories out of date order and names that
 * occur twice.
 */
#include "starmap/planet_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

std::string lowered(const char* text) {
  std::string s(text);
  // tolower is undefined for negative char values, hence the cast to unsigned char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// ------------------------------------------------------ the table's shape --

TEST(PlanetTable, HasItsRowCountAndHistoryCounts) {
  ASSERT_EQ(planet_count, 2085);
  // One slot per possible history_count, 0 to 4.
  int with[5] = {};
  for (int i = 0; i < planet_count; ++i) {
    const planet& p = planet_table[i];
    // These two checks must be fatal, because the count is used below as an index into the five
    // slots.
    ASSERT_GE(p.history_count, 0) << p.name;
    ASSERT_LE(p.history_count, planet::history_capacity) << p.name;
    EXPECT_EQ(p.capacity, 4) << p.name;
    ++with[p.history_count];
  }
  // The five numbers add up to the 2085 rows, so moving a row from one history length to another
  // changes two of them.
  EXPECT_EQ(with[0], 3);
  EXPECT_EQ(with[1], 1693);
  EXPECT_EQ(with[2], 258);
  EXPECT_EQ(with[3], 128);
  EXPECT_EQ(with[4], 3);
}

TEST(PlanetTable, PositionsSpanTheMapAndUnplacedRowsLieAtZero) {
  int unplaced = 0;
  // Starting values far outside the map, so the first placed row replaces all four.
  double min_x = 1e9, max_x = -1e9, min_y = 1e9, max_y = -1e9;
  for (int i = 0; i < planet_count; ++i) {
    const planet& p = planet_table[i];
    ASSERT_TRUE(p.no_position == 0 || p.no_position == 1) << p.name;
    if (p.no_position) {
      ++unplaced;
      EXPECT_EQ(p.x, 0.0) << p.name;
      EXPECT_EQ(p.y, 0.0) << p.name;
      // Skipped so that the placeholder zeros never enter the extremes.
      continue;
    }
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
  EXPECT_EQ(unplaced, 30);
  // Exact comparison works because the extremes are copied from the table, not computed, and the
  // literals convert to the same doubles.
  EXPECT_EQ(min_x, -539.1);
  EXPECT_EQ(max_x, 657.47);
  EXPECT_EQ(min_y, -473.09);
  EXPECT_EQ(max_y, 504.91);
}

TEST(PlanetTable, OwnerEntriesHaveTheirDatesAndSharedOwners) {
  int first_year = 9999, last_year = 0, shared = 0;
  std::set<int> months;
  for (int i = 0; i < planet_count; ++i) {
    const planet& p = planet_table[i];
    for (int k = 0; k < p.history_count; ++k) {
      const owner_entry& e = p.history[k];
      first_year = std::min(first_year, e.year);
      last_year = std::max(last_year, e.year);
      months.insert(e.month);
      EXPECT_EQ(e.day, 0) << p.name;
      EXPECT_GE(e.month, 0) << p.name;
      EXPECT_LE(e.month, 12) << p.name;
      // Counts entries rather than planets: a planet with two shared entries adds 2.
      if (std::strchr(e.owners, ',')) ++shared;
    }
  }
  EXPECT_EQ(first_year, 3025);
  EXPECT_EQ(last_year, 3055);
  EXPECT_EQ(months.size(), 13u);  // 0 and each of the twelve months
  EXPECT_EQ(shared, 11);
}

// These rows are why find_owner_entry compares every entry instead of stopping at the first later
// one.
TEST(PlanetTable, FiveHistoriesAreOutOfDateOrder) {
  int unsorted = 0;
  for (int i = 0; i < planet_count; ++i) {
    const planet& p = planet_table[i];
    for (int k = 1; k < p.history_count; ++k) {
      const owner_entry &a = p.history[k - 1], &b = p.history[k];
      // Strictly less, so two neighbouring entries of the same date do not count as out of order.
      if (owner_date_key(b.year, b.month, b.day) < owner_date_key(a.year, a.month, a.day)) {
        ++unsorted;
        // One count per planet, however many of its entries are misplaced.
        break;
      }
    }
  }
  EXPECT_EQ(unsorted, 5);
}

TEST(PlanetTable, NamesAreShortMostlySortedWithElevenDuplicates) {
  std::map<std::string, int> seen;
  int alternative = 0, out_of_order = 0;
  for (int i = 0; i < planet_count; ++i) {
    const planet& p = planet_table[i];
    ASSERT_NE(p.name, nullptr);
    EXPECT_GT(std::strlen(p.name), 0u);
    EXPECT_LE(std::strlen(p.name), 20u) << p.name;
    // A planet list separates names by commas; a name must not hold one.
    EXPECT_EQ(std::strchr(p.name, ','), nullptr) << p.name;
    // Keyed by the lowered name, since find_planet ignores case and would treat two spellings
    // differing only in case as one name.
    ++seen[lowered(p.name)];
    if (p.alternative_name) ++alternative;
    // Compares neighbours only; equal names side by side are in order.
    if (i > 0 && lowered(planet_table[i - 1].name) > lowered(p.name)) ++out_of_order;
  }
  int twice = 0;
  for (const auto& [name, n] : seen) {
    EXPECT_LE(n, 2) << name;
    if (n == 2) ++twice;
  }
  EXPECT_EQ(twice, 11);
  EXPECT_EQ(alternative, 16);
  // Not strictly sorted, but nearly so.
  EXPECT_GT(out_of_order, 0);
  // With 2085 rows the limit is 41, so at most 40 descents pass.
  EXPECT_LT(out_of_order, planet_count / 50);
}

// -------------------------------------------------------- owner at a date --

TEST(FindOwnerEntry, PicksTheLatestEntryNotAfterTheDate) {
  // Deliberately unsorted, with c and d sharing a date, so that taking the last match or relying
  // on stored order would fail.
  const owner_entry history[] = {
      {.owners = "a", .year = 3030, .month = 5, .day = 0},
      {.owners = "b", .year = 3025, .month = 0, .day = 0},
      {.owners = "c", .year = 3040, .month = 0, .day = 0},
      {.owners = "d", .year = 3040, .month = 0, .day = 0},
      {.owners = "e", .year = 3040, .month = 2, .day = 14},
  };
  // The expected value is an index into history. For 3040, 2, 13 the key is 30400213: e at
  // 30400214 is still too late, c and d tie at 30400000, and c wins with index 2.
  struct {
    int year, month, day, expected;
  } cases[] = {
      {3024, 12, 31, -1},  // before every entry
      {3025, 0, 0, 1},     // the date of an entry holds
      {3029, 12, 0, 1},
      {3030, 0, 0, 1},  // month 0 comes before month 5 of the same year
      {3030, 5, 0, 0},
      {3030, 5, 1, 0},
      {3040, 0, 0, 2},  // two entries of one date: the first
      {3040, 2, 13, 2},
      {3040, 2, 14, 4},
      {3099, 0, 0, 4},
      {2147483647, 2147483647, 2147483647, 4},  // the largest date a statement can give
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find_owner_entry(history, 5, c.year, c.month, c.day), c.expected)
        << c.year << "," << c.month << "," << c.day;
  }
}

TEST(FindOwnerEntry, CountsOnlyTheValidEntries) {
  const owner_entry history[] = {
      {.owners = "a", .year = 3025, .month = 0, .day = 0},
      {.owners = "b", .year = 3030, .month = 0, .day = 0},
  };
  // The second entry would hold in 3050, but a count of 1 hides it.
  EXPECT_EQ(find_owner_entry(history, 1, 3050, 0, 0), 0);
  EXPECT_EQ(find_owner_entry(history, 0, 3050, 0, 0), -1);
  planet empty{.name = "Nowhere", .alternative_name = nullptr, .history = {history[0], history[1]},
               .history_count = 0, .no_position = 0, .x = 0, .y = 0, .capacity = 4};
  EXPECT_EQ(empty.owner_at(3050, 0, 0), -1);
  // Raising the count alone brings the second entry, already stored, into the search.
  empty.history_count = 2;
  EXPECT_EQ(empty.owner_at(3050, 0, 0), 1);
}

}  // namespace
