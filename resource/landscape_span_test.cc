// The bound of a landscape's span, as a landscape file is read: the map
// that takes it past most_landscape_span columns or rows is refused at its
// statement, the later ones are dropped, and the landscape does not load.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battlefield/landscape.h"
#include "battlefield/map_grid.h"
#include "resource/resource_tree_fixture.h"

namespace {

// Sheets of one map, each placed from the one before by a reference hex of
// the new sheet's own grid laid on the 0000 of that one: "CC00" moves the
// new sheet CC columns west, "00RR" RR rows north. Steps of at most 98
// reach the distance given from the first sheet, so that the landscape
// spans that many columns (or rows) and the sheets' own width (or height).
std::string spread_landscape(bool columns, int distance) {
  std::string text = "landscape standart {\n   map 1 m;\n";
  int number = 1;
  for (int left = distance; left > 0;) {
    int step = left > 98 ? 98 : left;
    left -= step;
    char own[8];
    snprintf(own, sizeof own, columns ? "%02d00" : "00%02d", step);
    ++number;
    text += "   map " + std::to_string(number) + " m " + own + " on 0000," + std::to_string(number - 1) + ";\n";
  }
  return text;
}

int lines_of(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

TEST_F(resource_tree, a_landscape_past_its_span_is_refused_at_the_map_that_passes_it) {
  struct {
    const char* name;
    bool columns;
    int span;
    const char* passed;  // nullptr: within the bound
  } cases[] = {
      {"columns at the bound", true, most_landscape_span, nullptr},
      {"one column past it", true, most_landscape_span + 1, "columns"},
      {"rows at the bound", false, most_landscape_span, nullptr},
      {"one row past it", false, most_landscape_span + 1, "rows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A sheet's own extent: 16 columns from its first to its last, 17 rows.
    std::string text = spread_landscape(c.columns, c.span - (c.columns ? map_columns - 1 : map_rows - 1));
    const int last_placed = lines_of(text);
    // A map within the bound (laid on the first) after one past it is
    // dropped without a word.
    text += "   map 1000 m 0000 on 0000,1;\n}\n";
    index("landscape standart standart.land\nmap m m.map\n");
    data_file("m.map", map_text("m"));
    data_file("standart.land", text);
    resource_database fresh;
    resource* land = nullptr;
    testing::internal::CaptureStderr();
    std::string said = fresh.load("landscape standart", &land, nullptr).text;
    testing::internal::GetCapturedStderr();
    // The maps of the spread, one a line after the block's first, and the
    // one laid on the first.
    const int maps = last_placed - 1 + 1;
    if (c.passed == nullptr) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(said, "while loading resource \"landscape standart\":\n../resources/standart.land:" +
                          std::to_string(last_placed) + ".4 the landscape would span more than " +
                          std::to_string(most_landscape_span) + " " + c.passed + "\n");
    }
    // What the block was read into: past the bound, without the map that
    // passed it and the one after.
    auto* read = dynamic_cast<landscape*>(fresh.lock("landscape standart"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->placements.count, c.passed == nullptr ? maps : maps - 2);
  }
}

}  // namespace
