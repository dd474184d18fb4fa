#include "tables/sheet_lines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tables/location_table.h"

namespace {

bool exists(const design_row& design, int location) {
  const location_record& record = design.locations[location];
  return !(record.slots == 0 && record.no_armor == 1);
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

// Who a line claims: table name and column -> the rolls it names.
void claim(const std::string& line, int location, std::map<std::string, std::map<int, std::vector<int>>>& owners,
           const std::string& type) {
  size_t colon = line.find(':');
  ASSERT_NE(colon, std::string::npos) << type << ": " << line;
  std::vector<std::string> columns = split(line.substr(colon + 1), '/');
  ASSERT_EQ(columns.size(), 3u) << type << ": " << line;
  for (int column = 0; column < 3; ++column) {
    if (columns[column].empty()) continue;
    for (std::string entry : split(columns[column], ',')) {
      if (!entry.empty() && entry.back() == 'c') entry.pop_back();
      size_t dash = entry.find('-');
      int low = std::atoi(entry.c_str());
      int high = dash == std::string::npos ? low : std::atoi(entry.c_str() + dash + 1);
      for (int roll = low; roll <= high; ++roll)
        owners[line.substr(0, colon) + " column " + std::to_string(column)][roll].push_back(location);
    }
  }
}

// Every walker type's sheet tells, for each table it prints and each side,
// exactly one location for every roll: a hit roll of 2 to 12, a punch or
// kick roll of 1 to 6. Every location it has shows two lines.
TEST(SheetLines, EveryRollOfEveryWalkerTableNamesOneLocation) {
  for (const design_row& type : design_table) {
    if (type.design_class != design_class_walker) continue;
    SCOPED_TRACE(type.name);
    std::map<std::string, std::map<int, std::vector<int>>> owners;
    for (int location = 0; location < location_count; ++location) {
      if (!exists(type, location)) continue;
      sheet_lines lines = sheet_lines_of(type, location);
      ASSERT_EQ(lines.count, 2) << location_table[location].code;
      for (int i = 0; i < lines.count; ++i) claim(lines.lines[i], location, owners, type.name);
    }
    ASSERT_EQ(owners.count("Hit column 1"), 1u);
    for (const auto& [table, rolls] : owners) {
      int low = table.rfind("Hit", 0) == 0 ? 2 : 1, high = low == 2 ? 12 : 6;
      for (int roll = low; roll <= high; ++roll) {
        auto found = rolls.find(roll);
        ASSERT_NE(found, rolls.end()) << table << " roll " << roll;
        EXPECT_EQ(found->second.size(), 1u) << table << " roll " << roll;
      }
      EXPECT_EQ(rolls.begin()->first, low) << table;
      EXPECT_EQ(rolls.rbegin()->first, high) << table;
    }
  }
}

TEST(SheetLines, WhereTheLinesComeFrom) {
  const design_row& mech = design_table[design_mech];
  struct {
    int type, location;
    const char* hit;
  } cases[] = {
      {design_mech, loc_la, "Hit:4,5/10,11/10"},      // its own
      {design_lam, loc_ct, "Hit:8/2c,7/8"},           // the two-legged walker's
      {design_quad, loc_lfl, "Hit:4,5/10,11/10"},     // the front leg stands for the arm
      {design_quad, loc_rrl, "Hit:11/5/3,6"},         // the rear leg for the leg
      {design_quad_tl, loc_t, "Hit:9/6/2c,7"},        // the turret borrows the right torso's
      {design_quad_tr, loc_t, "Hit:2c,7/8/9"},        // and the left torso's
      {design_centaur, loc_ra, "Hit:10/3,4/4,5"},
      {design_centaur, loc_lrl, "Hit:3//"},
  };
  for (const auto& c : cases) {
    sheet_lines lines = sheet_lines_of(design_table[c.type], c.location);
    ASSERT_EQ(lines.count, 2) << c.type << " " << c.location;
    EXPECT_STREQ(lines.lines[0], c.hit) << c.type << " " << c.location;
  }
  EXPECT_EQ(sheet_lines_of(mech, loc_la).lines, mech.locations[loc_la].tables);
  EXPECT_EQ(sheet_lines_of(design_table[design_vehicle], loc_f).count, 0);
}

}  // namespace
