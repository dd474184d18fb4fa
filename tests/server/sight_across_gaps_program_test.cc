// Lines of sight across the corners of a landscape's rectangle that no
// sheet covers: the bundled four-sheet landscape (two rows of two, set off
// so that the north-east and south-west corners are empty) and two plain
// sheets corner to corner. Every command that traces a line, and the ends
// of the phases that trace, are played across each empty corner; the
// server answers and stays. A gap between the sheets is open ground, so on
// plain sheets every such line is open; between sheets of low ground it
// stands above the mechs on either side and closes every line across it.

#include <gmock/gmock.h>

#include "tests/server/game_harness.h"

namespace {

using testing::HasSubstr;

// One empty corner as a game meets it: a mech of team A and one of team B
// whose line crosses it, each facing the other, a hex beyond the corner
// seen from A's mech, and a hex inside the corner in the spelling of a map.
struct corner {
  const char* name;
  const char* a_mech;
  const char* a_place;
  const char* b_mech;
  const char* b_place;
  const char* b_hex;         // where B's mech stands, as the spotting lists it
  const char* target_hex;    // beyond the corner, seen from A's mech
  const char* b_target_hex;  // beyond the corner, seen from B's mech
  const char* gap_hex;       // in the corner
};

// A landscape named "standart" in the server's tree: the bundled maps, a
// plain map, and the text given.
void use_landscape(server_process& server, const std::string& text) {
  std::string resources = server.tree() + "/resources";
  ASSERT_EQ(unlink(resources.c_str()), 0);
  ASSERT_EQ(mkdir(resources.c_str(), 0755), 0);
  std::ofstream content(resources + "/content");
  content << "landscape standart standart.land\nmap plain plain.map\n";
  for (const char* sheet : {"millford", "stonefield", "fenmoor", "ashridge"}) {
    content << "map " << sheet << " " << sheet << ".map\n";
    std::string bundled = source_dir() + "/resources/" + sheet + ".map";
    ASSERT_EQ(symlink(bundled.c_str(), (resources + "/" + sheet + ".map").c_str()), 0);
  }
  std::ofstream(resources + "/plain.map") << "map plain { defaultground normal; }\n";
  content << "map low low.map\n";
  std::ofstream(resources + "/low.map") << "map low { defaultground normal; level -2 0000-1617; }\n";
  std::ofstream(resources + "/standart.land") << text;
}

// The bundled four-sheet landscape under the name the server loads.
std::string fourfold_text() {
  std::ifstream file(source_dir() + "/resources/fourfold.land");
  std::stringstream text;
  text << file.rdbuf();
  std::string land = text.str();
  size_t at = land.find("landscape fourfold");
  EXPECT_NE(at, std::string::npos);
  return land.replace(at, std::string("landscape fourfold").size(), "landscape standart");
}

// The alias under which a spotting text lists the mech on the hex; empty
// when it is not listed.
std::string alias_at(const std::string& text, const std::string& hex) {
  size_t at = text.find(" at " + hex + " ");
  if (at == std::string::npos) return "";
  size_t start = text.rfind('\n', at);
  return text.substr(start + 1, at - start - 1);
}

// What the player reads after the line, without the prompt.
std::string says(line_client& player, const std::string& line, const std::string& prompt) {
  player.send_text(line + "\n");
  std::string text = player.read_until("\n" + prompt);
  return text.substr(0, text.size() - prompt.size() - 1);
}

// Plays one turn up to the end of the weapon fire across each corner, with
// every command that traces: the end of movement (spotting every pair),
// los, tohit and tohitdetail at the mech and at a hex, fire at both and
// the end of the fire phase (which finds who sees a hex set on fire); and
// the questions about a hex inside the corner. open: every line across a
// corner is open (plain sheets); on the bundled sheets a mech may stand in
// water, from where it sees no mech on the ground.
void play_across(server_process& server, const std::vector<corner>& corners, bool open) {
  server.start();
  line_client a(4000);
  a.read_until("add>> ");
  line_client b(4000);
  b.read_until("add>> ");
  a.read_until("add>> ");
  for (const corner& c : corners) {
    EXPECT_THAT(says(a, std::string("addmech ") + c.a_mech + " " + c.a_place + " AG-4-d.mech", "add>> "),
                HasSubstr("appears on the battlefield")) << c.name;
    EXPECT_THAT(says(b, std::string("addmech ") + c.b_mech + " " + c.b_place + " AG-4-d.mech", "add>> "),
                HasSubstr("appears on the battlefield")) << c.name;
  }
  // The questions about a hex in the corner are refused.
  for (const corner& c : corners) {
    std::string gap = c.gap_hex;
    EXPECT_THAT(says(a, "hexinfo " + gap, "add>> "), HasSubstr("is not on the battlefield")) << c.name;
    char north[16];  // the hex north of it, in the same spelling
    snprintf(north, sizeof north, "%s%02d%s", gap.substr(0, 2).c_str(), std::stoi(gap.substr(2, 2)) - 1,
             gap.substr(4).c_str());
    EXPECT_THAT(says(a, "addmech stray " + gap + ":" + north + " AG-4-d.mech", "add>> "),
                HasSubstr("is not on the battlefield"))
        << c.name;
  }
  says(a, "ready", "add> ");
  b.read_until("add>> ");
  says(b, "ready", "move>> ");
  a.read_until("move>> ");

  // Steps into the corner are refused; a turn on the spot is done, and the
  // end of movement traces from the new facing.
  struct {
    const char* row;
    std::string (*line)(const corner&);
    const char* said;
  } movement_rows[] = {
      {"walk into the corner", [](const corner& c) { return std::string(c.a_mech) + ": movemech " + c.gap_hex; },
       "movement canceled.\n"},
      {"jump into the corner",
       [](const corner& c) { return std::string(c.a_mech) + ": movemech j" + c.gap_hex + ":" + c.gap_hex; },
       "movement canceled.\n"},
      {"turn", [](const corner& c) { return std::string(c.a_mech) + ": movemech l r"; }, "new position: "},
  };
  for (const corner& c : corners) {
    for (const auto& row : movement_rows) {
      EXPECT_THAT(says(a, row.line(c), "move>> "), HasSubstr(row.said)) << c.name << ": " << row.row;
      EXPECT_TRUE(server.running()) << c.name << ": " << row.row;
    }
  }

  // The end of movement traces every pair.
  says(a, "ready", "move> ");
  b.read_until("move>> ");
  b.send_text("ready\n");
  std::string spotted_by_a = a.read_until("\nfire>> ");
  b.read_until("\nfire>> ");
  ASSERT_TRUE(server.running()) << server.log();
  EXPECT_THAT(spotted_by_a, HasSubstr("you spot the following mechs:\n"));

  for (const corner& c : corners) {
    // A's team spots B's mech across each corner: the questions at it need
    // the name the team knows it by, and a corner without one fails here
    // rather than leave them out.
    std::string alias = alias_at(spotted_by_a, c.b_hex);
    EXPECT_NE(alias, "") << c.name << ": " << spotted_by_a;
    std::string mech = std::string(c.a_mech) + ": ";
    EXPECT_THAT(says(a, mech + "los " + alias, "fire>> "), HasSubstr(open ? "line of sight: yes" : "line of sight: "))
        << c.name;
    EXPECT_THAT(says(a, mech + "tohit " + alias, "fire>> "), HasSubstr("\"" + alias + "\"")) << c.name;
    EXPECT_THAT(says(a, mech + "tohitdetail " + alias, "fire>> "), HasSubstr(alias)) << c.name;
    EXPECT_THAT(says(a, mech + "fire " + alias + " ml-1", "fire>> "), HasSubstr(alias)) << c.name;
    std::string hex = c.target_hex;
    EXPECT_THAT(says(a, mech + "tohit fire" + hex, "fire>> "), HasSubstr(hex)) << c.name;
    EXPECT_THAT(says(a, mech + "tohitdetail clear" + hex, "fire>> "), HasSubstr(hex)) << c.name;
    EXPECT_THAT(says(a, mech + "fire fire" + hex + " ppc", "fire>> "), HasSubstr(hex)) << c.name;
    says(a, mech + "firedetail", "fire>> ");
    EXPECT_THAT(says(a, mech + "tohit fire" + c.gap_hex, "fire>> "), HasSubstr("lies outside its map")) << c.name;
    EXPECT_TRUE(server.running()) << c.name;
  }

  for (const corner& c : corners) {
    std::string hex = c.b_target_hex;
    EXPECT_THAT(says(b, std::string(c.b_mech) + ": tohit fire" + hex, "fire>> "), HasSubstr(hex)) << c.name;
    EXPECT_THAT(says(b, std::string(c.b_mech) + ": fire fire" + hex + " ppc", "fire>> "), HasSubstr(hex)) << c.name;
    EXPECT_TRUE(server.running()) << c.name;
  }

  // Fire at hexes is resolved with a look from every mech at the hex.
  says(a, "ready", "fire> ");
  b.read_until("fire>> ");
  b.send_text("ready\n");
  a.read_until("\nphys>> ", 20000ms);
  b.read_until("\nphys>> ", 20000ms);
  EXPECT_TRUE(server.running()) << server.log();
  EXPECT_THAT(server.log(), testing::Not(HasSubstr("panic")));
}

TEST(sight_across_gaps, the_bundled_four_sheet_landscape) {
  server_process server;
  use_landscape(server, fourfold_text());
  // The sheets: 1 at x 0..16 and 2 at 16..32 north (y 0..17), 3 at 24..40
  // and 4 at 40..56 south (y -17..0); the corners x 33..56 north and x
  // 0..23 south are empty.
  play_across(server,
              {
                  {"north-east", "hawk", "0808,2:0909,2", "kite", "0808,4:0708,4", "0808,4", "0809,4", "0805,2",
                   "1815,2"},
                  // From the south-east sheet at 0116,1, as players first met it.
                  {"south-west", "swallow", "0808,1:0909,1", "swift", "0809,3:0910,3", "0809,3", "0808,3",
                   "0116,1", "1025,1"},
              },
              false);
}

TEST(sight_across_gaps, two_plain_sheets_corner_to_corner) {
  server_process server;
  use_landscape(server, "landscape standart {\n   map 1 plain;\n   map 2 plain 0000 on 1617,1;\n}\n");
  // Sheet 1 at x 0..16, y 0..17; sheet 2 at x 16..32, y -17..0; the
  // corners x 17..32 north and x 0..15 south are empty.
  play_across(server,
              {
                  {"north", "hawk", "1203,1:1304,1", "kite", "1203,2:1103,2", "1203,2", "1204,2", "1204,1",
                   "2408,1"},
                  {"south", "swallow", "0415,1:0516,1", "swift", "0414,2:0314,2", "0414,2", "0413,2", "0416,1",
                   "0825,1"},
              },
              true);
}

// Sheets whose ground lies at level -2 on both sides of a gap three hexes
// wide: sheet 1 at x 0..16 and sheet 3 at x 20..36, both on rows 0..17,
// with sheet 2 corner to corner with sheet 1 to hold sheet 3 in place. The
// gap is open ground at level 0, above the heads of the mechs standing on
// either side, so it closes every line across it; the first blocking hex is
// named in the numbering of the sheet it lies next to.
TEST(sight_across_gaps, low_sheets_either_side_of_a_wide_gap) {
  server_process server;
  use_landscape(server,
                "landscape standart {\n   map 1 low;\n   map 2 low 0000 on 1617,1;\n"
                "   map 3 low 0017 on 0400,2;\n}\n");
  server.start();
  line_client a(4000);
  a.read_until("add>> ");
  line_client b(4000);
  b.read_until("add>> ");
  a.read_until("add>> ");
  EXPECT_THAT(says(a, "addmech hawk 1508,1:1608,1 AG-4-d.mech", "add>> "), HasSubstr("appears on the battlefield"));
  EXPECT_THAT(says(b, "addmech kite 0108,3:0008,3 AG-4-d.mech", "add>> "), HasSubstr("appears on the battlefield"));
  // The landscape is as drawn: low ground up to both edges, nothing between.
  EXPECT_EQ(says(a, "hexinfo 1608,1", "add>> "), "Hex 1608,1 is \"normal\" terrain of level -2.\n");
  EXPECT_EQ(says(a, "hexinfo 0008,3", "add>> "), "Hex 0008,3 is \"normal\" terrain of level -2.\n");
  EXPECT_EQ(says(a, "hexinfo 1808,1", "add>> "), "hex 1808,1 is not on the battlefield.\n");
  says(a, "ready", "add> ");
  b.read_until("add>> ");
  says(b, "ready", "move>> ");
  a.read_until("move>> ");
  says(a, "ready", "move> ");
  b.read_until("move>> ");
  b.send_text("ready\n");
  // The end of movement spots neither mech from the other side.
  std::string spotted_by_a = a.read_until("\nfire>> ");
  std::string spotted_by_b = b.read_until("\nfire>> ");
  EXPECT_THAT(spotted_by_a, HasSubstr("you spot the following mechs:\nnone\n"));
  EXPECT_THAT(spotted_by_b, HasSubstr("you spot the following mechs:\nnone\n"));

  // The lines at the hexes the mechs stand on, and at one further in, each
  // way: closed by the gap hex next to the attacker's own sheet.
  struct {
    line_client& player;
    const char* line;
    const char* blocked;
  } rows[] = {
      {a, "hawk: tohitdetail clear0108,3",
       "hawk: weapon \"ppc\" can't shoot at hex \"0108,3\" to clear: blocked by terrain level 0 (1708,1)\n"},
      {a, "hawk: tohitdetail clear0208,3",
       "hawk: weapon \"ppc\" can't shoot at hex \"0208,3\" to clear: blocked by terrain level 0 (1708,1)\n"},
      {b, "kite: tohitdetail clear1508,1",
       "kite: weapon \"ppc\" can't shoot at hex \"1508,1\" to clear: blocked by terrain level 0 (-108,3)\n"},
      {b, "kite: tohitdetail clear1408,1",
       "kite: weapon \"ppc\" can't shoot at hex \"1408,1\" to clear: blocked by terrain level 0 (-108,3)\n"},
  };
  for (const auto& row : rows) {
    std::string said = says(row.player, row.line, "fire>> ");
    EXPECT_THAT(said, HasSubstr(row.blocked)) << row.line;
    EXPECT_THAT(said, testing::Not(HasSubstr(" can shoot "))) << row.line;
  }
  EXPECT_TRUE(server.running()) << server.log();
  EXPECT_THAT(server.log(), testing::Not(HasSubstr("panic")));
}

}  // namespace
