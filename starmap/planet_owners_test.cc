#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "starmap/planet_table.h"
#include "tables/group_table.h"

namespace {

std::vector<std::string> codes_of(const owner_entry& e) {
  std::vector<std::string> codes;
  std::string text(e.owners);
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = text.find(',', start);
    codes.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return codes;
    start = comma + 1;
  }
}

// Every owner of every entry is a group of the group table (by its exact
// code, as the poster compares them) that exists at the entry's date; 35
// groups own planets.
TEST(PlanetOwners, AreGroupsThatExistAtTheEntryDate) {
  std::set<std::string> owners;
  for (int i = 0; i < planet_count; ++i) {
    const planet& p = planet_table[i];
    for (int k = 0; k < p.history_count; ++k) {
      const owner_entry& e = p.history[k];
      for (const std::string& code : codes_of(e)) {
        SCOPED_TRACE(std::string(p.name) + ": " + code);
        owners.insert(code);
        string2 message;
        int index = -2;
        char* cursor = const_cast<char*>(code.c_str());
        groups_code::check(message, index, &cursor, nullptr);
        ASSERT_GE(index, 0) << message.text;
        const group_row& g = group_table[index];
        EXPECT_STREQ(g.code, code.c_str());
        const long long date = owner_date_key(e.year, e.month, e.day);
        EXPECT_LE(owner_date_key(g.founded_year, g.founded_month, g.founded_day), date);
        if (g.ended_year != 0) {
          EXPECT_LT(date, owner_date_key(g.ended_year, g.ended_month, g.ended_day));
        }
      }
    }
  }
  EXPECT_EQ(owners.size(), 35u);
}

}  // namespace
