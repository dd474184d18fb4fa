// The battlefield bundled in resources/, loaded the way the game server
// loads it: from bin/, through the index "../resources/content".

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "battlefield/feed_reference.h"
#include "battlefield/ground_table.h"
#include "battlefield/hex_line.h"
#include "battlefield/landscape.h"
#include "battlefield/line_of_sight.h"
#include "battlefield/map.h"
#include "battlefield/map_grid.h"
#include "battlefield/scenario.h"
#include "grammar.h"
#include "lib/logged_lines.h"
#include "lib/test_files.h"
#include "resource/parser.h"
#include "resource/resources.h"
#include "resource/scanner_input.h"

namespace {

struct index_entry {
  std::string kind;
  std::string name;
};

std::string source_dir() {
  const char* dir = getenv("VOK_SOURCE_DIR");
  return dir != nullptr ? dir : std::filesystem::path(__FILE__).parent_path().parent_path().string();
}

std::vector<index_entry> index_entries() {
  std::vector<index_entry> entries;
  std::istringstream lines(read_file(source_dir() + "/resources/content"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    index_entry entry;
    if (words >> entry.kind >> entry.name) entries.push_back(entry);
  }
  return entries;
}

// Runs in bin/ of the source tree, as the programs do.
class bundled : public testing::Test {
 protected:
  void SetUp() override {
    char buffer[4096];
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    saved_cwd = buffer;
    ASSERT_EQ(chdir((source_dir() + "/bin").c_str()), 0);
  }
  void TearDown() override { EXPECT_EQ(chdir(saved_cwd.c_str()), 0); }

  // Loads and returns what went to standard error.
  std::string load(const std::string& full_name, resource** slot) {
    testing::internal::CaptureStderr();
    EXPECT_STREQ(db.load(full_name.c_str(), slot, nullptr).text, "") << full_name;
    return testing::internal::GetCapturedStderr();
  }

  std::string saved_cwd;
  resource_database db;
};

TEST_F(bundled, every_index_entry_loads_without_a_message) {
  std::vector<index_entry> entries = index_entries();
  ASSERT_GE(entries.size(), 7u);
  for (const index_entry& entry : entries) {
    resource* loaded = nullptr;
    std::string printed = load(entry.kind + " " + entry.name, &loaded);
    ASSERT_NE(loaded, nullptr) << entry.name;
    // Landscapes log where their maps go; nothing else may be said.
    EXPECT_EQ(printed.find("warning"), std::string::npos) << printed;
    std::istringstream lines(logged_lines(printed));
    for (std::string line; std::getline(lines, line);) {
      EXPECT_TRUE(line.rfind("added : >", 0) == 0 || line.rfind("own: ", 0) == 0 || line.rfind("other: ", 0) == 0)
          << entry.name << ": " << line;
    }
  }
}

TEST_F(bundled, maps_are_varied_and_together_have_every_ground) {
  std::set<int> grounds_everywhere;
  int maps = 0;
  for (const index_entry& entry : index_entries()) {
    if (entry.kind != "map") continue;
    ++maps;
    resource* loaded = nullptr;
    load("map " + entry.name, &loaded);
    map* sheet = dynamic_cast<map*>(loaded);
    ASSERT_NE(sheet, nullptr);
    std::set<int> grounds, levels;
    int road_hexes = 0;
    for (int c = 0; c < map_columns; ++c) {
      for (int r = 0; r < map_rows; ++r) {
        if (!on_map(c, r)) continue;
        grounds.insert(sheet->ground[c][r]);
        levels.insert(sheet->level[c][r]);
        if (sheet->roads[c][r] != 0) ++road_hexes;
      }
    }
    EXPECT_GE(grounds.size(), 4u) << entry.name;
    EXPECT_GE(levels.size(), 2u) << entry.name;
    EXPECT_GE(road_hexes, 10) << entry.name;
    grounds_everywhere.insert(grounds.begin(), grounds.end());
  }
  EXPECT_GE(maps, 4);
  EXPECT_EQ(grounds_everywhere.size(), size_t(ground_count));
}

TEST_F(bundled, the_servers_landscape_and_the_block_of_four) {
  resource* loaded = nullptr;
  load("landscape standart", &loaded);
  landscape* standart = dynamic_cast<landscape*>(loaded);
  ASSERT_NE(standart, nullptr);
  ASSERT_GE(standart->placements.count, 2);
  EXPECT_NE(standart->placements[1].other_hex.map, -1);

  load("landscape fourfold", &loaded);
  landscape* block = dynamic_cast<landscape*>(loaded);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->placements.count, 4);
  std::set<std::pair<int, int>> offsets;
  int upside_down = 0;
  for (int i = 0; i < 4; ++i) {
    offsets.insert({block->placements[i].offset.x, block->placements[i].offset.y});
    if (block->placements[i].upside_down()) ++upside_down;
  }
  // Two rows of two; the southern row shares the northern's bottom row and
  // is set one and a half sheets east.
  std::set<std::pair<int, int>> two_rows = {{0, 0}, {16, 0}, {24, -17}, {40, -17}};
  EXPECT_EQ(offsets, two_rows);
  EXPECT_EQ(upside_down, 1);
}

// The display feed of each bundled landscape, made a column at a time, is
// that of its sorted hexes, line for line, before and after the game
// changes some of them.
TEST_F(bundled, the_feed_of_every_landscape_is_that_of_its_sorted_hexes) {
  for (const index_entry& entry : index_entries()) {
    if (entry.kind != "landscape") continue;
    SCOPED_TRACE(entry.name);
    resource* loaded = nullptr;
    load("landscape " + entry.name, &loaded);
    landscape* land = dynamic_cast<landscape*>(loaded);
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(joined_feed(*land), feed_by_sorted_positions(*land));
    hex_position burning(5, 5, land->placements[0].number);
    land->record_change(burning, change_fire, true, 0);
    land->record_change(burning, change_smoke, true, 2);
    land->convert_terrain({9, 9, land->placements.last().number});
    EXPECT_EQ(joined_feed(*land), feed_by_sorted_positions(*land));
  }
}

// Walks the six neighbours of every hex in the box around a landscape's
// maps. A hex off the landscape is a gap in it when landscape hexes lie
// directly north and south of it (a unit walking along its column could not
// cross it) or all around it. A hex in the corner where two rows of sheets
// are set off against each other has landscape on two diagonal sides only.
TEST_F(bundled, every_landscape_is_whole) {
  int landscapes = 0;
  for (const index_entry& entry : index_entries()) {
    if (entry.kind != "landscape") continue;
    ++landscapes;
    resource* loaded = nullptr;
    load("landscape " + entry.name, &loaded);
    const landscape* land = dynamic_cast<landscape*>(loaded);
    ASSERT_NE(land, nullptr) << entry.name;
    int low_x = 0, high_x = 0, low_y = 0, high_y = 0;
    for (int i = 0; i < land->placements.count; ++i) {
      const absolute_position& at = land->placements[i].offset;
      low_x = std::min(low_x, at.x - 1);
      high_x = std::max(high_x, at.x + map_columns);
      low_y = std::min(low_y, at.y - 1);
      high_y = std::max(high_y, at.y + map_rows);
    }
    std::string gaps;
    int hexes = 0;
    for (int x = low_x; x <= high_x; ++x) {
      for (int y = low_y; y <= high_y; ++y) {
        absolute_position here(x, y);
        if (land->covers(here)) {
          ++hexes;
          continue;
        }
        bool on_side[6];
        int sides = 0;
        for (int direction = 0; direction < 6; ++direction) {
          absolute_position next = here;
          on_side[direction] = next.step(direction, land);
          if (on_side[direction]) ++sides;
        }
        if ((on_side[0] && on_side[3]) || sides == 6) gaps += ' ' + std::to_string(x) + "/" + std::to_string(y);
      }
    }
    EXPECT_EQ(gaps, "") << entry.name;
    // At least a whole map less the border it may share with each other.
    EXPECT_GE(hexes, land->placements.count * (9 * 18 + 8 * 17 - 18)) << entry.name;
  }
  EXPECT_GE(landscapes, 2);
}

// Water lies in the ground with its surface at the level of its banks: a
// unit sees across a lake as across the plain, and the floor it wades on is
// the depth below. Every water hex of every bundled map keeps this toward
// each dry neighbour on its map.
TEST_F(bundled, water_surfaces_lie_at_the_level_of_their_banks) {
  int water_hexes = 0;
  for (const index_entry& entry : index_entries()) {
    if (entry.kind != "map") continue;
    resource* loaded = nullptr;
    load("map " + entry.name, &loaded);
    const map* sheet = dynamic_cast<map*>(loaded);
    ASSERT_NE(sheet, nullptr) << entry.name;
    for (int c = 0; c < map_columns; ++c) {
      for (int r = 0; r < map_rows; ++r) {
        int depth = ground_table[sheet->ground[c][r]].water_depth;
        if (!on_map(c, r) || depth == 0) continue;
        ++water_hexes;
        int surface = sheet->level[c][r] + depth;
        for (int direction = 0; direction < 6; ++direction) {
          hex_position bank(c, r, 0);
          if (!bank.step(direction, nullptr)) continue;
          if (ground_table[sheet->ground[bank.column][bank.row]].water_depth != 0) continue;
          EXPECT_EQ(sheet->level[bank.column][bank.row], surface)
              << entry.name << ": water " << hex_position(c, r, 0).to_text().text << ", bank "
              << bank.to_text().text;
        }
      }
    }
  }
  EXPECT_GT(water_hexes, 0);
}

// A line of sight on a loaded landscape between mechs standing on the two
// hexes, traced from the first to the second.
los_result sight(const landscape* land, const hex_position& from, const hex_position& to) {
  unit_placement a, b;
  a.position = from;
  b.position = to;
  hex_line line(land);
  line.trace(a, b);
  return analyse_line_of_sight(line, target_is_unit);
}

std::string view_lines(const los_half& view) {
  std::string text;
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < view.explanation[k].count; ++i) text += std::string(view.explanation[k][i].text) + "\n";
  }
  return text;
}

// An end's view as its readout shows it (lines, modifiers, tables, arcs),
// less the line that tells whether the line of sight is open either way:
// the second view analysed also says yes when only the first one sees.
std::string view_of(const los_half& half, const landscape* land) {
  std::string text = los_readout(half, land).text;
  size_t at = text.find("line of sight: ");
  if (at != std::string::npos) text.erase(at, text.find('\n', at) + 1 - at);
  return text;
}

// Each end's view is the same whichever end the line was traced from.
void expect_the_same_from_either_end(const landscape* land, const hex_position& a, const hex_position& b) {
  los_result there = sight(land, a, b), back = sight(land, b, a);
  std::string pair = std::string(a.to_text().text) + " and " + b.to_text().text;
  EXPECT_EQ(there.visible, back.visible) << pair;
  EXPECT_EQ(view_of(there.halves[1], land), view_of(back.halves[0], land)) << pair;
  EXPECT_EQ(view_of(there.halves[0], land), view_of(back.halves[1], land)) << pair;
}

// Whether one mech sees another does not depend on the end the line is
// traced from: on the server's landscape (the fen, and the ridge east of it
// on the second sheet) each end's view is the same traced either way. The
// line from 0816,2 to 1410,1 passes the ridge's crest at 0514,2 (level 2)
// touching it only at a corner: it is open; along column 05 the crest
// blocks.
TEST_F(bundled, sight_on_the_servers_landscape_is_the_same_traced_from_either_end) {
  resource* loaded = nullptr;
  load("landscape standart", &loaded);
  const landscape* land = dynamic_cast<landscape*>(loaded);
  ASSERT_NE(land, nullptr);
  struct {
    hex_position a, b;
    int visible;
    const char* lines;  // of the view from a
  } cases[] = {
      {{8, 16, 2}, {14, 10, 1}, 1, ""},
      {{5, 16, 2}, {5, 1, 2}, 0, "blocked by terrain level 2 (0514,2)\nblocked by terrain level 2 (0514,2)\n"},
  };
  for (const auto& c : cases) {
    los_result there = sight(land, c.a, c.b);
    EXPECT_EQ(there.visible, c.visible) << c.a.to_text().text;
    EXPECT_EQ(view_lines(there.halves[1]), c.lines) << c.a.to_text().text;
    expect_the_same_from_either_end(land, c.a, c.b);
  }

  std::vector<hex_position> hexes;
  for (int x = -1; x <= 3 * map_columns; ++x) {
    for (int y = -map_rows; y <= 2 * map_rows; ++y) {
      if (land->covers({x, y})) hexes.push_back(to_map_position({x, y}, land));
    }
  }
  ASSERT_GT(hexes.size(), 500u);
  std::mt19937 pick(816);
  std::uniform_int_distribution<size_t> any(0, hexes.size() - 1);
  for (int n = 0; n < 1000 && !HasFailure(); ++n) {
    expect_the_same_from_either_end(land, hexes[any(pick)], hexes[any(pick)]);
  }
}

// A bundled name must scan as one STRING of itself: a keyword or a code of a
// table would be read as something else.
bool scans_as_name(const std::string& name) {
  FILE* input = fmemopen(const_cast<char*>(name.data()), name.size(), "r");
  parse_line = parse_column = 1;
  scanner_context = 0;
  scanner_start(input);
  int token = yylex();
  bool is_name = token == STRING && name == yylval.text->text;
  if (token == STRING) delete yylval.text;
  bool alone = yylex() == 0;
  scanner_stop();
  fclose(input);
  return is_name && alone;
}

TEST_F(bundled, no_name_is_a_keyword_or_a_table_code) {
  std::vector<std::string> names;
  for (const index_entry& entry : index_entries()) {
    names.push_back(entry.name);
    if (entry.kind != "scenario") continue;
    resource* loaded = nullptr;
    load("scenario " + entry.name, &loaded);
    scenario* s = dynamic_cast<scenario*>(loaded);
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < s->teams.count; ++i) names.push_back(s->teams[i].name.text);
  }
  for (const std::string& name : names) EXPECT_TRUE(scans_as_name(name)) << name;
  // The check itself tells names from keywords and codes.
  EXPECT_FALSE(scans_as_name("landscape"));
  EXPECT_FALSE(scans_as_name("north"));
  EXPECT_FALSE(scans_as_name("rough"));
}

}  // namespace
