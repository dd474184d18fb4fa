// The bound of the hexes a landscape's fire and smoke statements name, as a
// landscape file is read: fire and smoke count together, a statement on a
// hex that already has one of its kind replaces it and is not counted, and
// the first new hex past most_hex_statements is refused at its statement.

#include <gtest/gtest.h>

#include <string>

#include "battlefield/landscape.h"
#include "battlefield/map_grid.h"
#include "resource/resource_tree_fixture.h"

namespace {

// Enough sheets in a row for the hexes below, each hex of a sheet named
// once but those of its column 0, which lie under the column 16 of the
// sheet before, and of its row 0: `fire` for the first half of the bound,
// `smoke 2` for the rest, a hundred hexes a line. extra new hexes follow on a line of their own,
// after a line that names the first hex again.
struct statements_file {
  std::string text;
  int extra_line = 0;  // the line of the extra hexes
};

statements_file hexes_landscape(int extra) {
  const int per_sheet = (map_columns - 1) * (map_rows - 1);
  const int total = most_hex_statements + extra;
  const int sheets = (total + per_sheet - 1) / per_sheet;
  statements_file file;
  file.text = "landscape standart {\n   map 1 m;\n";
  for (int k = 2; k <= sheets; ++k)
    file.text += "   map " + std::to_string(k) + " m 0000 on 1600," + std::to_string(k - 1) + ";\n";
  int line = 1 + sheets;  // the last map's
  auto hex = [&](int i) {
    char text[32];
    snprintf(text, sizeof text, " %02d%02d,%d", i % per_sheet / (map_rows - 1) + 1, i % per_sheet % (map_rows - 1) + 1,
             i / per_sheet + 1);
    return std::string(text);
  };
  for (int first = 0; first < most_hex_statements; first += 100) {
    file.text += first < most_hex_statements / 2 ? "   fire" : "   smoke 2";
    for (int i = first; i < first + 100 && i < most_hex_statements; ++i) file.text += hex(i);
    file.text += ";\n";
    ++line;
  }
  file.text += "   fire" + hex(0) + ";\n";
  ++line;
  if (extra > 0) {
    file.text += "   fire";
    for (int i = most_hex_statements; i < total; ++i) file.text += hex(i);
    file.text += ";\n";
    file.extra_line = ++line;
  }
  file.text += "}\n";
  return file;
}

TEST_F(resource_tree, the_first_fire_or_smoke_hex_past_the_bound_is_refused_at_its_statement) {
  struct {
    const char* name;
    int extra;
  } cases[] = {{"at the bound, with a hex named again", 0}, {"one past it", 1}, {"two past it", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    statements_file file = hexes_landscape(c.extra);
    index("landscape standart standart.land\nmap m m.map\n");
    data_file("m.map", map_text("m"));
    data_file("standart.land", file.text);
    resource_database fresh;
    resource* land = nullptr;
    testing::internal::CaptureStderr();
    std::string said = fresh.load("landscape standart", &land, nullptr).text;
    testing::internal::GetCapturedStderr();
    if (c.extra == 0) {
      EXPECT_EQ(said, "");
    } else {
      // Once, at the first hex past the bound: the rest are dropped.
      EXPECT_EQ(said, "while loading resource \"landscape standart\":\n../resources/standart.land:" +
                          std::to_string(file.extra_line) + ".9 more than " + std::to_string(most_hex_statements) +
                          " fire and smoke hexes in a landscape\n");
    }
    auto* read = dynamic_cast<landscape*>(fresh.lock("landscape standart"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->changes.count, most_hex_statements);
  }
}

}  // namespace
