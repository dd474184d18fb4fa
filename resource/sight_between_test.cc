// The sight between two placements walked from the ends (sight_between)
// against the whole line traced hex by hex and analysed: on the bundled
// landscapes, on a strip of bundled sheets, some upside down, and on a stair
// of them, on both sides of the length traced whole, with smoke
// and burnt ground on it, every field of the answer is the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "battlefield/hex_geometry.h"
#include "battlefield/hex_line.h"
#include "battlefield/landscape.h"
#include "battlefield/line_of_sight.h"
#include "lib/test_files.h"
#include "resource/resource_tree_fixture.h"

namespace {

std::string source_dir() {
  const char* dir = getenv("VOK_SOURCE_DIR");
  return std::filesystem::absolute(dir != nullptr ? dir : std::filesystem::path(__FILE__).parent_path().parent_path())
      .string();
}

const char* const sheets[] = {"fenmoor", "ashridge", "millford", "stonefield"};

std::string texts_of(const memarr<string2>& lines) {
  std::string text;
  for (int i = 0; i < lines.count; ++i) text += std::string(lines[i].text) + "|";
  return text;
}

// Every field of an answer, as one text.
std::string described(const los_result& r, const landscape* land) {
  std::string text = "visible " + std::to_string(r.visible) + " distance " + std::to_string(r.distance) + "\n";
  for (const los_half& h : r.halves) {
    for (int k = 0; k < 2; ++k) {
      text += std::to_string(h.tohit_modifier[k]) + " " + std::to_string(h.hit_table[k]) + " " +
              std::to_string(h.traced_through[k]) + " " + std::to_string(h.firing_arcs[k]) + " " +
              texts_of(h.explanation[k]) + "\n";
    }
    text += std::to_string(h.hit_column) + " " + std::to_string(h.in_forward_arc) + " " + h.kick_refusal.text + "/" +
            h.punch_refusal.text + "/" + h.club_refusal.text + "/" + h.push_refusal.text + " " +
            std::to_string(h.kick_table) + std::to_string(h.punch_table) + std::to_string(h.club_table) + " " +
            std::to_string(h.seen_so_far) + "\n" + los_readout(h, land).text + "\n";
  }
  return text;
}

// Traces the line between a and b whole and asks the same of the walk that
// skips: the two answers must be alike. Gives the whole trace's answer.
los_result expect_walked_as_whole(hex_line& whole, hex_line& walked, const unit_placement& a, const unit_placement& b,
                                  int kind, const landscape* land) {
  whole.trace(a, b);
  los_result traced = analyse_line_of_sight(whole, kind);
  std::string pair = std::string(a.position.to_text().text) + " to " + b.position.to_text().text;
  EXPECT_EQ(described(sight_between(walked, a, b, kind, 0), land), described(traced, land)) << pair << " kind " << kind;
  return traced;
}

class sight_between_units : public resource_tree {
 protected:
  // The bundled sheets, and a strip of count of them side by side, every
  // third upside down.
  void SetUp() override {
    std::string source = source_dir();  // before the run moves to its directory
    resource_tree::SetUp();
    std::string entries;
    for (const char* name : sheets) {
      data_file(std::string(name) + ".map", read_file(source + "/resources/" + name + ".map"));
      entries += std::string("map ") + name + " " + name + ".map\n";
    }
    for (const char* name : {"standart", "fourfold"}) {
      data_file(std::string(name) + ".land", read_file(source + "/resources/" + name + ".land"));
      entries += std::string("landscape ") + name + " " + name + ".land\n";
    }
    std::string strip = "landscape strip {\n map 1 fenmoor;\n";
    // A sheet turned has its 1617 where its 0000 would lie, and its 0017
    // where its 1600 would.
    for (int k = 2; k <= strip_sheets; ++k) {
      std::string sheet = sheets[k % 4], on = std::to_string(k - 1);
      std::string east_edge = (k - 1) % 3 == 0 ? "0017," : "1600,";
      strip += " map " + std::to_string(k) + " " + sheet +
               (k % 3 == 0 ? " upsidedown 1617 on " : " 0000 on ") + east_edge + on + ";\n";
    }
    data_file("strip.land", strip + "}\n");
    // A stair of stair_sheets sheets: two placed east of the one before,
    // sharing its border column, then one on its bottom right corner, so
    // that lines run across corners, both kinds of sheet edge and the gaps
    // between the sheets, as far as some hundred hex steps.
    std::string stair = "landscape stair {\n map 1 fenmoor;\n";
    for (int k = 2; k <= stair_sheets; ++k) {
      stair += " map " + std::to_string(k) + " " + sheets[k % 4] + " 0000 on " + (k % 3 == 0 ? "1617," : "1600,") +
              std::to_string(k - 1) + ";\n";
    }
    data_file("stair.land", stair + "}\n");
    // A board of open sheets, raised sheets, sheets of deep water (both
    // open ground on their shared border columns) and a few of the fen, where open lines run far over tiles with nothing in
    // the way.
    const char* const plains[][2] = {{"open", "defaultground normal;"},
                                     {"raised", "defaultground normal; level 1 0100-1517;"},
                                     {"pond", "defaultground normal; ground water2 0100-1517; level -2 0100-1517;"},
                                     {"lane", "defaultground normal; level 2 0800;"},
                                     {"grove", "defaultground normal; ground wood_l 0800;"},
                                     {"westford", "defaultground normal; ground water1 0208; ground wood_l 1008;"},
                                     {"eastford", "defaultground normal; ground water1 1408; ground wood_h 0808 1008;"}};
    for (const auto& plain : plains) {
      data_file(std::string(plain[0]) + ".map", std::string("map ") + plain[0] + " { " + plain[1] + " }\n");
      entries += std::string("map ") + plain[0] + " " + plain[0] + ".map\n";
    }
    std::string board = "landscape board {\n map 1 open;\n";
    for (int k = 2; k <= board_across * board_down; ++k) {
      board += " map " + std::to_string(k) + " " + board_sheet(k) +
               ((k - 1) % board_across != 0 ? " 0000 on 1600," + std::to_string(k - 1)
                                            : " 0018 on 0000," + std::to_string(k - board_across)) +
               ";\n";
    }
    data_file("board.land", board + "}\n");
    // Boards of fen sheets and of open sheets laid out as the bound's board
    // is (bench/board_landscape.sh): rows of sheets sharing their border
    // columns, each row north of the one before.
    data_file("fens.land", board_of("fens", fens_across, fens_down, "fenmoor"));
    data_file("plain.land", board_of("plain", plain_across, plain_down, "open"));
    // Rows of open sheets each bare but for one hex on its top row: a hill
    // on one, light woods on the next.
    data_file("lanes.land", board_of("lanes", lanes_across, lanes_down, "lane", "grove"));
    // A row of three dry sheets with a ford on the middle row of the first
    // and of the last: a light wood on the first sheet, some way east of its
    // ford, and two heavy woods beside the last sheet's ford.
    data_file("fords.land",
              "landscape fords {\n map 1 westford;\n map 2 open 0000 on 1600,1;\n map 3 eastford 0000 on 1600,2;\n}\n");
    // A row of the hill sheet, every other one upside down where the one
    // the right way up would lie (its hill then on the bottom row): the
    // same sheet at the same place within the tiles, but for which way up.
    std::string turned = "landscape turned {\n map 1 lane;\n";
    for (int k = 2; k <= turned_sheets; ++k) {
      turned += " map " + std::to_string(k) + " lane" + (k % 2 == 0 ? " upsidedown 1617" : " 0000") + " on " +
                (k % 2 == 0 ? "1600," : "0017,") + std::to_string(k - 1) + ";\n";
    }
    data_file("turned.land", turned + "}\n");
    index(entries +
          "landscape strip strip.land\nlandscape stair stair.land\nlandscape board board.land\n"
          "landscape fens fens.land\nlandscape plain plain.land\nlandscape lanes lanes.land\n"
          "landscape fords fords.land\nlandscape turned turned.land\n");
  }

  // Sheets of one map, or of two by turns (odd and even numbers).
  static std::string board_of(const char* name, int across, int down, const char* sheet, const char* even = nullptr) {
    std::string board = std::string("landscape ") + name + " {\n map 1 " + sheet + ";\n";
    for (int k = 2; k <= across * down; ++k) {
      board += " map " + std::to_string(k) + " " + (even != nullptr && k % 2 == 0 ? even : sheet) +
               ((k - 1) % across != 0 ? " 0000 on 1600," + std::to_string(k - 1)
                                      : " 0018 on 0000," + std::to_string(k - across)) +
               ";\n";
    }
    return board + "}\n";
  }

  landscape* loaded(const char* name) {
    resource* land = nullptr;
    EXPECT_EQ(load(name, &land), "") << name;
    return dynamic_cast<landscape*>(land);
  }

  // Every covered hex of the landscape, by map position.
  static std::vector<hex_position> hexes_of(const landscape* land) {
    std::vector<hex_position> hexes;
    for (int i = 0; i < land->placements.count; ++i) {
      for (int column = 0; column <= 16; ++column) {
        for (int row = 0; row <= 17; ++row) {
          hex_position hex(column, row, land->placements[i].number);
          if (land->contains_hex(hex)) hexes.push_back(land->own_spelling(hex));
        }
      }
    }
    return hexes;
  }

  // Pairs drawn from the hexes, each end with a facing, a twist and a
  // chance to lie prone: the answers of both ways agree, toward a unit and
  // toward a hex. Answers how many pairs had a long line (more than two
  // groups) that saw, and how many one that did not.
  // A facing, prone one time in four, a torso twisted or not, and with
  // turrets a turret turned one time in four.
  static void draw_stance(unit_placement& placement, std::mt19937& pick, bool turrets) {
    std::uniform_int_distribution<int> facing(0, 5), chance(0, 3);
    placement.facing = facing(pick);
    placement.prone = chance(pick) == 0 ? 1 : 0;
    placement.torso_twist = placement.prone ? 0 : chance(pick) % 3 - 1;
    placement.turret_facing = turrets && chance(pick) == 0 ? facing(pick) : -1;
  }

  std::pair<int, int> expect_same(const landscape* land, const std::vector<hex_position>& hexes, int pairs,
                                  unsigned seed) {
    std::mt19937 pick(seed);
    std::uniform_int_distribution<size_t> any(0, hexes.size() - 1);
    hex_line whole(land), walked(land);
    int seeing = 0, blind = 0;
    for (int n = 0; n < pairs && !HasFailure(); ++n) {
      unit_placement a, b;
      a.position = hexes[any(pick)];
      b.position = hexes[any(pick)];
      for (unit_placement* p : {&a, &b}) draw_stance(*p, pick, true);
      for (int kind : {target_is_unit, target_is_hex}) {
        los_result traced = expect_walked_as_whole(whole, walked, a, b, kind, land);
        if (whole.groups.count > 2 && kind == target_is_unit) ++(traced.visible ? seeing : blind);
      }
    }
    return {seeing, blind};
  }

  // The sheets of the board, in rows of board_across: mostly open, a raised
  // and a pond sheet in every row, and a sheet of the fen now and then.
  static const char* board_sheet(int k) {
    if (k % 11 == 0) return "fenmoor";
    if (k % 4 == 2) return "raised";
    if (k % 7 == 3) return "pond";
    return "open";
  }

  static constexpr int fens_across = 8;
  static constexpr int fens_down = 6;
  static constexpr int plain_across = 8;
  static constexpr int plain_down = 7;
  static constexpr int lanes_across = 8;
  static constexpr int lanes_down = 2;
  static constexpr int board_across = 9;
  static constexpr int board_down = 7;
  static constexpr int strip_sheets = 24;
  static constexpr int stair_sheets = 30;
  static constexpr int turned_sheets = 6;
};

TEST_F(sight_between_units, agrees_with_the_whole_trace_on_the_bundled_landscapes) {
  for (const char* name : {"landscape standart", "landscape fourfold"}) {
    const landscape* land = loaded(name);
    ASSERT_NE(land, nullptr);
    auto [seeing, blind] = expect_same(land, hexes_of(land), 1500, 82);
    // Both kinds of answer were compared, many times.
    EXPECT_GT(seeing, 100) << name;
    EXPECT_GT(blind, 100) << name;
  }
}

// Across many sheets most lines close early and pass the rest at once;
// those along the open border rows and through the lake (where a way under
// water stays open) run far. Smoke and flooded ground laid on the open rows
// later count as the maps' own hexes do.
TEST_F(sight_between_units, agrees_with_the_whole_trace_across_a_strip_of_sheets_as_it_changes) {
  landscape* land = loaded("landscape strip");
  ASSERT_NE(land, nullptr);
  ASSERT_EQ(land->placements.count, strip_sheets);
  std::vector<hex_position> hexes = hexes_of(land);
  // Half of the ends on the open rows along the strip's borders and in the
  // lake, where lines run far.
  std::vector<hex_position> far_reaching;
  for (const hex_position& hex : hexes) {
    if (hex.row <= 1 || hex.row >= 16 || (hex.row >= 5 && hex.row <= 8)) far_reaching.push_back(hex);
  }
  hexes.insert(hexes.end(), far_reaching.begin(), far_reaching.end());
  auto [seeing, blind] = expect_same(land, hexes, 1500, 81);
  EXPECT_GT(seeing, 100);
  EXPECT_GT(blind, 100);

  std::mt19937 pick(7);
  std::uniform_int_distribution<int> sheet(1, strip_sheets), column(0, 16), open_row(0, 1);
  for (int n = 0; n < 40; ++n) {
    hex_position hex(column(pick), n % 2 == 0 ? open_row(pick) : 16, sheet(pick));
    if (!land->contains_hex(hex)) continue;
    land->record_change(hex, n % 4 == 1 ? change_ground : change_smoke, true, n % 4 == 1 ? 1 : 3);
  }
  expect_same(land, hexes, 1500, 83);
}

// On both sides of the length up to which a line is traced whole (64 hex
// steps), the sight as the server finds it (whole up to 64 steps, walked
// beyond) is the sight of the whole trace: pairs drawn around that length
// and far beyond it on a stair of sheets, before and after smoke and
// flooded ground are laid on it.
TEST_F(sight_between_units, agrees_with_the_whole_trace_around_the_length_traced_whole_on_a_stair_of_sheets) {
  landscape* land = loaded("landscape stair");
  ASSERT_NE(land, nullptr);
  ASSERT_EQ(land->placements.count, stair_sheets);
  std::vector<hex_position> hexes = hexes_of(land);
  std::mt19937 pick(64);
  std::uniform_int_distribution<size_t> any(0, hexes.size() - 1);
  hex_line whole(land), walked(land);
  for (int round = 0; round < 2 && !HasFailure(); ++round) {
    int near_seeing = 0, near_blind = 0, far_seeing = 0, far_blind = 0;
    for (int n = 0; n < 12000 && !HasFailure(); ++n) {
      unit_placement a, b;
      a.position = hexes[any(pick)];
      b.position = hexes[any(pick)];
      for (unit_placement* p : {&a, &b}) draw_stance(*p, pick, false);
      whole.trace(a, b);
      los_result traced = analyse_line_of_sight(whole, target_is_unit);
      bool near = traced.distance >= 60 && traced.distance <= 68;
      if (!near && n % 8 != 0) continue;
      for (int kind : {target_is_unit, target_is_hex}) {
        if (kind == target_is_hex) {
          whole.trace(a, b);
          traced = analyse_line_of_sight(whole, kind);
        }
        std::string pair = std::string(a.position.to_text().text) + " to " + b.position.to_text().text + " at " +
                           std::to_string(traced.distance);
        EXPECT_EQ(described(sight_between(walked, a, b, kind), land), described(traced, land)) << pair << " kind " << kind;
        EXPECT_EQ(described(sight_between(walked, a, b, kind, 0), land), described(traced, land)) << pair << " kind " << kind;
        if (kind != target_is_unit) continue;
        if (near) ++(traced.visible ? near_seeing : near_blind);
        else if (traced.distance > 68) ++(traced.visible ? far_seeing : far_blind);
      }
    }
    EXPECT_GT(near_seeing, 20) << round;
    EXPECT_GT(near_blind, 100) << round;
    EXPECT_GT(far_seeing, 5) << round;
    EXPECT_GT(far_blind, 100) << round;
    // Smoke and flooded ground on every fifth hex of the open border rows.
    for (size_t i = 0; i < hexes.size(); i += 5) {
      const hex_position& hex = hexes[i];
      if (hex.row > 1 && hex.row < 16) continue;
      land->record_change(hex, i % 2 == 0 ? change_smoke : change_ground, true, i % 2 == 0 ? 3 : 1);
    }
  }
}

}  // namespace

namespace {

// Over tiles where nothing stands in the way an open line passes whole
// stretches at once: the answers stay those of the whole trace, between
// units on open, raised and flooded sheets (where a way under water stays
// open), before and after smoke, woods and water are laid on the open
// sheets, and on raised sheets where the line runs low.
TEST_F(sight_between_units, agrees_with_the_whole_trace_over_open_tiles_as_smoke_and_water_are_laid) {
  landscape* land = loaded("landscape board");
  ASSERT_NE(land, nullptr);
  ASSERT_EQ(land->placements.count, board_across * board_down);
  std::vector<hex_position> hexes = hexes_of(land), ends;
  // Ends mostly on the raised and flooded sheets, whose lines need the
  // levels and the water of the tiles they pass.
  for (const hex_position& hex : hexes) {
    std::string sheet = board_sheet(hex.map);
    if (sheet == "raised" || sheet == "pond" || hex.column % 5 == 0) ends.push_back(hex);
  }

  // A long open line over open sheets is not looked at hex by hex: from the
  // west edge of the first row to its east edge, on open sheets only.
  hex_line walked(land);
  unit_placement west, east;
  west.position = hex_position(2, 8, 1);
  east.position = hex_position(14, 8, 9);
  long long asked = sight_questions();
  los_result open_line = sight_between(walked, west, east, target_is_unit, 0);
  EXPECT_EQ(open_line.visible, 1);
  EXPECT_LT(sight_questions() - asked, open_line.distance / 2);

  std::mt19937 pick(16);
  std::uniform_int_distribution<size_t> any(0, hexes.size() - 1);
  for (int round = 0; round < 3 && !HasFailure(); ++round) {
    auto [seeing, blind] = expect_same(land, ends, 2500, 90 + round);
    EXPECT_GT(seeing, 100) << round;
    EXPECT_GT(blind, 100) << round;
    // Smoke of each height, light woods and deep water on hexes of the open
    // and raised sheets, a few more each round.
    for (int n = 0; n < 30; ++n) {
      const hex_position& hex = hexes[any(pick)];
      if (std::string(board_sheet(hex.map)) == "fenmoor") continue;
      int kind = n % 3;
      if (kind == 0) land->record_change(hex, change_smoke, true, 1 + n % 4);
      if (kind == 1) land->record_change(hex, change_ground, true, 1 + n % 6);
      if (kind == 2) land->record_change(hex, change_fire, true, 0);
    }
  }
  // The line over the open sheets is closed by smoke laid on it later.
  for (int row = 5; row <= 11; ++row) {
    for (int column : {8, 9}) land->record_change(hex_position(column, row, 5), change_smoke, true, 2);
  }
  EXPECT_EQ(sight_between(walked, west, east, target_is_unit, 0).visible, 0);
}

// On a board of fen sheets, whose every sheet holds woods, a hill and a
// lake, lines run open for many sheets along the rows the woods and the
// hill leave free, and under water from lake to lake; the second direction
// of such a line walks only what the first found between the ends'
// neighbours. Every answer is the whole trace's, toward a unit and toward
// a hex, for ends drawn anywhere and on the free rows, standing and prone.
TEST_F(sight_between_units, agrees_with_the_whole_trace_over_a_board_of_fen_sheets) {
  landscape* land = loaded("landscape fens");
  ASSERT_NE(land, nullptr);
  ASSERT_EQ(land->placements.count, fens_across * fens_down);
  std::vector<hex_position> hexes = hexes_of(land), ends = hexes;
  for (const hex_position& hex : hexes) {
    bool free_row = hex.row <= 1 || (hex.row >= 6 && hex.row <= 9) || hex.row >= 13;
    bool in_lake = hex.column >= 3 && hex.column <= 6 && hex.row >= 5 && hex.row <= 9;
    if (free_row) ends.insert(ends.end(), 3, hex);
    if (in_lake) ends.push_back(hex);
  }
  std::mt19937 pick(8);
  std::uniform_int_distribution<size_t> any(0, ends.size() - 1);
  hex_line whole(land), walked(land);
  int far_seeing = 0, far_blind = 0;
  for (int n = 0; n < 3000 && !HasFailure(); ++n) {
    unit_placement a, b;
    a.position = ends[any(pick)];
    b.position = ends[any(pick)];
    for (unit_placement* p : {&a, &b}) draw_stance(*p, pick, false);
    for (int kind : {target_is_unit, target_is_hex}) {
      los_result traced = expect_walked_as_whole(whole, walked, a, b, kind, land);
      if (kind == target_is_unit && traced.distance > 64) ++(traced.visible ? far_seeing : far_blind);
    }
  }
  // Lines that stay open over many sheets, and lines closed far out.
  EXPECT_GT(far_seeing, 100);
  EXPECT_GT(far_blind, 500);
}

// An open line is passed a stretch at a time only where every tile that
// any hex of the stretch's groups lies on can change nothing of it: smoke
// on single hexes at the edges of the tiles (16 positions a side, counted
// from 0) of a board of open sheets, and lines through each of those hexes
// and just beside it at every angle, far out on both sides, over tiles
// that hold nothing but it. Every answer names the smoke the whole trace
// meets.
TEST_F(sight_between_units, meets_smoke_on_single_hexes_at_the_edges_of_the_tiles_it_passes) {
  landscape* land = loaded("landscape plain");
  ASSERT_NE(land, nullptr);
  std::vector<hex_position> hexes = hexes_of(land);
  auto on_edge = [](int position) { return (position & 15) == 0 || (position & 15) == 15; };
  std::mt19937 pick(15);
  std::uniform_int_distribution<size_t> any(0, hexes.size() - 1);
  std::vector<absolute_position> smoked;
  for (int n = 0; n < 20000 && smoked.size() < 16; ++n) {
    absolute_position at = land->absolute_of(hexes[any(pick)]);
    bool apart = true;
    for (const absolute_position& other : smoked) apart = apart && hex_distance(at, other) > 16;
    if (!apart || !on_edge(at.x) || !on_edge(at.y)) continue;
    land->record_change(at, change_smoke, true, 2);
    smoked.push_back(at);
  }
  ASSERT_EQ(smoked.size(), 16u);
  auto placed = [&](const absolute_position& at, unit_placement& placement) {
    placement.position = land->nearest_map_position(at);
    return land->covers(at);
  };
  hex_line whole(land), walked(land);
  int met = 0;
  for (const absolute_position& smoke : smoked) {
    for (int n = 0; n < 150 && !HasFailure(); ++n) {
      // The other end mirrored through the smoke's centre (an even step of
      // columns keeps the half row of odd columns), then moved a row aside
      // one time in three.
      absolute_position from = land->absolute_of(hexes[any(pick)]);
      if ((from.x - smoke.x) % 2 != 0) ++from.x;
      absolute_position to(2 * smoke.x - from.x, 2 * smoke.y - from.y + (n % 3 == 0 ? 0 : n % 3 == 1 ? 1 : -1));
      unit_placement a, b;
      if (!placed(from, a) || !placed(to, b) || hex_distance(from, to) < 40) continue;
      for (int kind : {target_is_unit, target_is_hex}) {
        los_result traced = expect_walked_as_whole(whole, walked, a, b, kind, land);
        if (kind == target_is_unit && texts_of(traced.halves[1].explanation[0]).find("smoke") != std::string::npos) ++met;
      }
    }
  }
  EXPECT_GT(met, 300);
}

// One hill or wood on a sheet's top row closes the lines that run over it,
// and no other: a line along the middle of a row of such sheets, beside
// the hills and woods, passes the tiles it runs over at once, as over open
// ground, and a line along their top row meets the first of them. Every
// answer, for ends anywhere on the board, is the whole trace's.
TEST_F(sight_between_units, passes_beside_single_hills_and_woods_and_meets_them_on_their_row) {
  landscape* land = loaded("landscape lanes");
  ASSERT_NE(land, nullptr);
  ASSERT_EQ(land->placements.count, lanes_across * lanes_down);
  hex_line walked(land);
  unit_placement west, east;
  west.position = hex_position(2, 8, 1);
  east.position = hex_position(14, 8, lanes_across);
  long long asked = sight_questions();
  los_result beside = sight_between(walked, west, east, target_is_unit, 0);
  EXPECT_EQ(beside.visible, 1);
  EXPECT_LT(sight_questions() - asked, beside.distance / 2);

  west.position = hex_position(2, 0, 1);
  east.position = hex_position(14, 0, lanes_across);
  hex_line whole(land);
  whole.trace(west, east);
  los_result over = sight_between(walked, west, east, target_is_unit, 0);
  EXPECT_EQ(over.visible, 0);
  EXPECT_EQ(described(over, land), described(analyse_line_of_sight(whole, target_is_unit), land));
  EXPECT_NE(texts_of(over.halves[1].explanation[0]).find("blocked by terrain level 2 (0800,1)"), std::string::npos)
      << texts_of(over.halves[1].explanation[0]);

  auto [seeing, blind] = expect_same(land, hexes_of(land), 3000, 83);
  EXPECT_GT(seeing, 300);
  EXPECT_GT(blind, 100);
}

// Units wading in fords on dry ground keep a way under water open along a
// line whose woods close it in the air: the eastern unit's walk, closed by
// the two heavy woods beside its ford, passes the rest of the line for the
// way under water alone, the light wood on the first sheet included. The
// western unit's walk meets that light wood before the heavy woods, so it
// must walk the line itself rather than what the other walk kept.
TEST_F(sight_between_units, a_line_closed_in_the_air_with_a_way_under_water_is_walked_again_the_other_way) {
  landscape* land = loaded("landscape fords");
  ASSERT_NE(land, nullptr);
  unit_placement west, east;
  west.position = hex_position(2, 8, 1);
  east.position = hex_position(14, 8, 3);
  hex_line whole(land), walked(land);
  for (int kind : {target_is_unit, target_is_hex}) {
    whole.trace(west, east);
    los_result traced = analyse_line_of_sight(whole, kind);
    EXPECT_EQ(described(sight_between(walked, west, east, kind, 0), land), described(traced, land)) << kind;
  }
  whole.trace(west, east);
  los_result traced = analyse_line_of_sight(whole, target_is_unit);
  // Both ways closed in the air and open under water.
  for (const los_half& half : traced.halves) {
    EXPECT_EQ(half.traced_through[0], traced_nowhere);
    EXPECT_EQ(half.traced_through[1], traced_through_water);
  }
  // halves[1]: the western unit attacks the eastern one.
  std::string western = texts_of(traced.halves[1].explanation[0]);
  EXPECT_NE(western.find("light wood (1008,1)"), std::string::npos) << western;
  EXPECT_NE(western.find("heavy wood (0808,3)"), std::string::npos) << western;
}

// The same sheet upside down beside itself the right way up, both at the
// same place within the tiles: what the tiles hold of each follows which way
// up it lies. A line along the bottom row of the sheets the right way up
// meets the hills of the turned ones there (a turned sheet's 0800 lies at
// the bottom); every answer is the whole trace's.
TEST_F(sight_between_units, tells_a_sheet_upside_down_from_the_same_sheet_the_right_way_up) {
  landscape* land = loaded("landscape turned");
  ASSERT_NE(land, nullptr);
  ASSERT_EQ(land->placements.count, turned_sheets);
  // The fixture's point: every sheet lies at the same place within its tiles.
  for (int i = 1; i < turned_sheets; ++i) {
    EXPECT_EQ(land->placements[i].offset.x & 15, land->placements[0].offset.x & 15) << i;
    EXPECT_EQ(land->placements[i].offset.y & 15, land->placements[0].offset.y & 15) << i;
    EXPECT_EQ((land->placements[i].flags & placement_upside_down) != 0, i % 2 == 1) << i;
  }
  hex_line whole(land), walked(land);
  struct {
    const char* name;
    hex_position west, east;
    const char* blocked_at;  // the hill that closes the line
  } lines[] = {
      {"over the second sheet's bottom row", hex_position(2, 17, 1), hex_position(14, 17, 3), "(0800,2)"},
      {"over the fourth sheet's bottom row", hex_position(2, 17, 3), hex_position(14, 17, 5), "(0800,4)"},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.name);
    unit_placement west, east;
    west.position = line.west;
    east.position = line.east;
    whole.trace(west, east);
    los_result traced = analyse_line_of_sight(whole, target_is_unit);
    los_result walked_answer = sight_between(walked, west, east, target_is_unit, 0);
    EXPECT_EQ(traced.visible, 0);
    EXPECT_NE(texts_of(traced.halves[1].explanation[0]).find(line.blocked_at), std::string::npos)
        << texts_of(traced.halves[1].explanation[0]);
    EXPECT_EQ(described(walked_answer, land), described(traced, land));
  }
  // Half of the ends on the rows of the hills, where lines close.
  std::vector<hex_position> hexes = hexes_of(land), on_hill_rows;
  for (const hex_position& hex : hexes) {
    if (hex.row <= 1 || hex.row >= 16) on_hill_rows.push_back(hex);
  }
  hexes.insert(hexes.end(), on_hill_rows.begin(), on_hill_rows.end());
  auto [seeing, blind] = expect_same(land, hexes, 3000, 84);
  EXPECT_GT(seeing, 300);
  EXPECT_GT(blind, 50);
}

}  // namespace

// A line that skims a border between two rows of tiles is passed a piece at
// a time; the tiles of the row it has not yet reached are looked at only
// with the next piece, while those of the row it leaves are looked at with
// their hexes far ahead along the line. Smoke in the row ahead just past
// where the line crosses, and smoke in the row behind only farther on: a
// hex found beyond the piece looked at is not yet the first the line meets,
// and every answer names the smoke the whole trace meets first.
TEST_F(sight_between_units, meets_smoke_just_over_a_border_of_tiles_before_smoke_found_farther_along) {
  landscape* land = loaded("landscape plain");
  ASSERT_NE(land, nullptr);
  std::vector<hex_position> hexes = hexes_of(land);
  int x_low = INT_MAX, x_high = INT_MIN, y_low = INT_MAX, y_high = INT_MIN;
  for (const hex_position& hex : hexes) {
    absolute_position at = land->absolute_of(hex);
    x_low = std::min(x_low, at.x), x_high = std::max(x_high, at.x);
    y_low = std::min(y_low, at.y), y_high = std::max(y_high, at.y);
  }
  // A border of tile rows near the middle of the board (rows y0 - 1 and y0
  // lie in different tiles), and a column c well east of the west edge.
  int y0 = ((y_low + y_high) / 2) & ~15, c = x_low + 48;
  ASSERT_GT(y0 - 4, y_low);
  ASSERT_LT(x_low + 40, x_high - 40);
  for (int x = c; x < c + 6; ++x) land->record_change(absolute_position(x, y0), change_smoke, true, 2);
  for (int x = c + 6; x < c + 40 && x <= x_high; ++x)
    land->record_change(absolute_position(x, y0 - 1), change_smoke, true, 2);
  std::mt19937 pick(82);
  std::uniform_int_distribution<int> west(x_low, c - 8), east(c + 20, x_high), row(y0 - 2, y0 + 1);
  hex_line whole(land), walked(land);
  int met = 0;
  for (int n = 0; n < 1500 && !HasFailure(); ++n) {
    absolute_position from(west(pick), row(pick)), to(east(pick), row(pick));
    if (n % 2 == 1) std::swap(from, to);
    if (!land->covers(from) || !land->covers(to)) continue;
    unit_placement a, b;
    a.position = land->nearest_map_position(from);
    b.position = land->nearest_map_position(to);
    for (int kind : {target_is_unit, target_is_hex}) {
      los_result traced = expect_walked_as_whole(whole, walked, a, b, kind, land);
      if (kind == target_is_unit && texts_of(traced.halves[1].explanation[0]).find("smoke") != std::string::npos) ++met;
    }
  }
  EXPECT_GT(met, 300);
}
