#include "printtool/design_browser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/exact_stderr.h"
#include "printtool/pty_harness.h"
#include "tables/design_table.h"
#include "tables/weapon_table.h"
#include "texts/multi_language_text.h"

namespace {

vokbaseentry entry_named(const char* name, const char* path) {
  vokbaseentry entry;
  strcpy(entry.name, name);
  strcpy(entry.path, path);
  return entry;
}

std::string joined(const memarr<string2>& lines) {
  std::string text;
  for (int i = 0; i < lines.count; ++i) text += std::string(lines[i].text) + "\n";
  return text;
}

std::string weapon_name(const char* code) {
  return text_of(weapon_rows()[weapon_code::find_string(code)].texts[text_name]);
}

TEST(BrowserDetails, LinesOfAnEntry) {
  vokbaseentry unknown = entry_named("", "/games/database_mech/clan/heavy/a.mech");
  vokbaseentry full = entry_named("Tester TS-1", "/x/database/one/two/ts-1.mech");
  full.design_type = design_mech;
  full.tonnage = 55500;
  full.walk = 5;
  full.run = 8;
  full.jump = 0;
  full.armor_points = 169;
  full.combat_value = 1234;
  full.cost = 4888390;
  full.tech_flags = 0x21;
  full.legal = 1;
  strcpy(full.weapons, "2srm2,1ac10");
  vokbaseentry mixed = entry_named("M", "/designs/m.mech");
  mixed.design_type = design_quad;
  mixed.tech_flags = 0x4 | 0x1 | 0x40 | 0x10 | 0x100;
  mixed.legal = 0;
  strcpy(mixed.weapons, "-");
  vokbaseentry no_path_below = entry_named("P", "/x/database/p.mech");

  EXPECT_EQ(joined(entry_detail_lines(unknown)), "\n\n\n\n\nsource: clan/heavy\n");
  EXPECT_EQ(joined(entry_detail_lines(full)),
            "type: mech\n"
            "tonnage: 55.5  movement: 5/8/0  armor: 169\n"
            "combatvalue: 1234  cost: 4888390 cbills\n"
            "tech: inner sphere  rulelevel: 1\n"
            "official: yes  rule conform: yes\n"
            "source: one/two\n"
            "armament:\n"
            "  2 " + weapon_name("srm2") + "\n"
            "  1 " + weapon_name("ac10") + "\n");
  EXPECT_EQ(joined(entry_detail_lines(mixed)),
            "type: mech/quad\n\n\n"
            "tech: clan/inner sphere  rulelevel: 2?\n"
            "official: NO  rule conform: NO\n"
            "\n"
            "armament:\n"
            "  none\n");
  EXPECT_EQ(joined(entry_detail_lines(no_path_below)), "\n\n\n\n\n\n");
}

TEST(BrowserDetails, VehiclesNameTheirMovementType) {
  vokbaseentry vehicle = entry_named("V", "/v.vehicle");
  vehicle.design_type = design_vehicle;
  vehicle.movement_type = 0;
  std::string first = entry_detail_lines(vehicle)[0].text;
  EXPECT_EQ(first.rfind("type: vehicle (", 0), 0u) << first;
  EXPECT_EQ(first.back(), ')');
}

TEST(BrowserDeath, UnknownWeaponCodeEndsTheProgram) {
  vokbaseentry entry = entry_named("W", "/w.mech");
  strcpy(entry.weapons, "1nosuchgun");
  EXPECT_EXIT(entry_detail_lines(entry), testing::ExitedWithCode(1), "Unknown weapon");
}

TEST(ListingRows, GuardedLikeTheArrayTemplate) {
  listing_rows rows;
  rows.append(std::string(300, 'x').c_str());
  EXPECT_EQ(strlen(rows[0].text), 259u);  // cut to the row
  EXPECT_EXIT(rows[1], testing::KilledBySignal(SIGABRT), exact_stderr("cannot access element 1 of 1\n"));
}

// --- the browser on a terminal -----------------------------------------

constexpr int columns = 80;
constexpr int lines_on_screen = 24;

// What a re-read of a file gives: two designs, or none.
memarr<design_config> two_designs(const char*) {
  memarr<design_config> configs;
  for (const char* name : {"Zulu ZU-1", "Alpha AL-1"}) {
    design_config& config = configs.insert(-1);
    strcpy(config.names.list_name, name);
    config.tonnage = 40000;
    config.design_type = design_mech;
  }
  return configs;
}

memarr<design_config> no_designs(const char*) { return memarr<design_config>(); }

struct browser_run {
  pty_result raw;
  test_screen shown;
  std::string report;
};

// Starts the browser on a database of the given entries; the keys are typed
// once the terminal is in raw mode. Afterwards the child reports the entry
// names in database order.
browser_run run_browser(std::vector<vokbaseentry> entries, std::vector<typed_piece> keys,
                        design_loader load = two_designs, int rows = lines_on_screen) {
  browser_run run{{}, test_screen(columns, rows), ""};
  run.raw = run_in_pty(
      [&] {
        vokbase database("browser-test-vokbase-never-written", 0, 1);
        for (const vokbaseentry& e : entries) database.entries.insert(-1) = e;
        fputs("ready\n", stderr);
        browse_design_database(database, load);
        fputs("left:", stderr);
        for (int i = 0; i < database.entries.count; ++i) fprintf(stderr, " %s", database.entries[i].name);
        fputs("\n", stderr);
        // Nothing of the test reaches a file.
        database.entries.clear();
      },
      keys, "voktest", columns, rows);
  run.shown.feed(run.raw.terminal);
  size_t at = run.raw.errors.find("left:");
  run.report = at == std::string::npos ? "" : run.raw.errors.substr(at);
  return run;
}

// The keys typed, each after the browser is up (its title is written once
// the screen exists) and with a pause between, so that every key is one read.
std::vector<typed_piece> typed(std::initializer_list<const char*> keys) {
  std::vector<typed_piece> pieces;
  bool first = true;
  for (const char* key : keys) {
    pieces.push_back({first ? 300 : 150, key, first ? "lines cols" : ""});
    first = false;
  }
  return pieces;
}

// The screen as it stood before the last key (the test's "q") was typed.
test_screen screen_before_leaving(const browser_run& run, int rows = lines_on_screen) {
  test_screen shown(columns, rows);
  shown.feed(run.raw.terminal.substr(0, run.raw.terminal_before_piece.back()));
  return shown;
}

TEST(Browser, AnEmptyDatabaseOpensAnEmptyListAndLeavesOnQ) {
  browser_run run = run_browser({}, typed({"v", "\r", "Q", "q"}));
  EXPECT_EQ(run.report, "left:\n");
  EXPECT_TRUE(WIFEXITED(run.raw.status) && WEXITSTATUS(run.raw.status) == 0);
  EXPECT_TRUE(run.raw.mode_after.c_lflag & ICANON);
  test_screen before = screen_before_leaving(run);
  EXPECT_EQ(before.row_text(0).substr(0, 9), "vaVivuvur");
  EXPECT_NE(run.raw.terminal.find("sorting..."), std::string::npos);
}

TEST(Browser, RowsInNameOrderAndTheDetailWindow) {
  vokbaseentry c = entry_named("Charlie CH-3", "/d/c.mech");
  c.tonnage = 75000;
  c.design_type = design_mech;
  strcpy(c.weapons, "-");
  browser_run run = run_browser({c, entry_named("Bravo BR-2", "/d/b.mech"), entry_named("Alpha AL-1", "/d/a.mech")},
                                typed({"\033OB", "\033OB", "v", "q"}));
  EXPECT_EQ(run.report, "left: Alpha AL-1 Bravo BR-2 Charlie CH-3\n");
  test_screen before = screen_before_leaving(run);
  EXPECT_EQ(before.row_text(2).substr(1, 10), "Alpha AL-1");
  EXPECT_EQ(before.row_text(3).substr(1, 10), "Bravo BR-2");
  EXPECT_EQ(before.row_text(4).substr(1, 12), "Charlie CH-3");
  // Charlie is selected after two steps down, and highlighted.
  EXPECT_TRUE(before.at(1, 4).reverse);
  EXPECT_FALSE(before.at(1, 3).reverse);
  // On 24 rows both places of the 21-row window cover the selection, and
  // three rows cannot scroll: the window stays at the top of the right edge.
  int left = columns - 44;
  EXPECT_EQ(before.at(left, 1).c, 'l');
  EXPECT_EQ(before.at(columns - 1, 21).c, 'j');
  // Its lines are Charlie's, one per row inside the frame.
  EXPECT_EQ(before.row_text(2).substr(left + 1, 42), "type: mech" + std::string(32, ' '));
  EXPECT_EQ(before.row_text(3).substr(left + 1, 12), "tonnage: 75 ");
  EXPECT_EQ(before.row_text(8).substr(left + 1, 9), "armament:");
  EXPECT_EQ(before.row_text(9).substr(left + 1, 6), "  none");
}

TEST(Browser, TheDetailWindowMovesOutOfTheSelectionsWay) {
  // A tall screen: the window's two places are rows 1-21 and 29-49.
  std::vector<vokbaseentry> entries;
  for (int i = 0; i < 60; ++i) {
    char name[32];
    snprintf(name, sizeof name, "Entry %02d", i);
    entries.push_back(entry_named(name, "/d/e.mech"));
  }
  // Three rows down the selection stands on screen row 5, so "v" opens the
  // window at the bottom; 27 rows further it would stand under it (row 32),
  // so the window goes to the top.
  std::vector<typed_piece> keys = typed({"\033OB", "\033OB", "\033OB", "v"});
  browser_run opened = run_browser(entries, [&] {
    std::vector<typed_piece> k = keys;
    k.push_back({150, "q"});
    return k;
  }(), two_designs, 50);
  test_screen at_open = screen_before_leaving(opened, 50);
  int left = columns - 44;
  EXPECT_EQ(at_open.at(left, 29).c, 'l');
  EXPECT_EQ(at_open.at(left, 49).c, 'm');

  for (int i = 0; i < 27; ++i) keys.push_back({120, "\033OB"});
  keys.push_back({150, "q"});
  browser_run moved = run_browser(entries, keys, two_designs, 50);
  test_screen before = screen_before_leaving(moved, 50);
  EXPECT_EQ(before.at(left, 1).c, 'l');
  EXPECT_EQ(before.at(left, 21).c, 'm');
  EXPECT_EQ(before.row_text(32).substr(1, 8), "Entry 30");
  EXPECT_TRUE(before.at(1, 32).reverse);
}

TEST(Browser, EnterReadsTheFileAgainAndSelectsItsFirstDesign) {
  vokbaseentry old = entry_named("Mike MK-1", "/no/such/dir/m.mech");
  browser_run run = run_browser({entry_named("Kilo KI-1", "/d/k.mech"), old, entry_named("Yankee YA-1", "/d/y.mech")},
                                typed({"\033OB", "\r", "q"}));
  // The file's old entry is gone; its two designs are in name order.
  EXPECT_EQ(run.report, "left: Alpha AL-1 Kilo KI-1 Yankee YA-1 Zulu ZU-1\n");
  test_screen before = screen_before_leaving(run);
  // The first configuration the file gave (Zulu) holds the selection.
  EXPECT_EQ(before.row_text(5).substr(1, 9), "Zulu ZU-1");
  EXPECT_TRUE(before.at(1, 5).reverse);
  EXPECT_FALSE(before.at(1, 2).reverse);
}

TEST(Browser, ARereadThatLeavesNoEntrySelectsNothing) {
  browser_run run = run_browser({entry_named("Kilo KI-1", "/d/k.mech"), entry_named("Mike MK-1", "/d/m.mech")},
                                typed({"\r", "v", "\033OB", "q"}), no_designs);
  EXPECT_EQ(run.report, "left: Mike MK-1\n");
  EXPECT_TRUE(WIFEXITED(run.raw.status) && WEXITSTATUS(run.raw.status) == 0);
}

TEST(Browser, WaysOutRestoreTheTerminal) {
  vokbaseentry armed = entry_named("Kilo KI-1", "/d/k.mech");
  strcpy(armed.weapons, "1nosuchgun");
  struct {
    const char* what;
    std::vector<typed_piece> keys;
    int status;
    const char* message;
  } cases[] = {
      {"x", typed({"x"}), 0, "left:"},
      // The detail window needs the weapon's name: the code tables end the
      // program while the terminal is raw.
      {"unknown weapon code", typed({"v"}), 1, "Unknown weapon \"nosuchgun\""},
  };
  for (const auto& c : cases) {
    browser_run run = run_browser({armed}, c.keys);
    EXPECT_TRUE(WIFEXITED(run.raw.status) && WEXITSTATUS(run.raw.status) == c.status) << c.what;
    EXPECT_NE(run.raw.errors.find(c.message), std::string::npos) << c.what << ": " << run.raw.errors;
    EXPECT_TRUE(run.raw.mode_after.c_lflag & ICANON) << c.what;
    EXPECT_TRUE(run.raw.mode_after.c_iflag & ICRNL) << c.what;
    EXPECT_TRUE(run.raw.mode_after.c_oflag & OPOST) << c.what;
    // Keypad mode and attributes off on the way out.
    EXPECT_NE(run.raw.terminal.find("\033[?1l\033>\033[m"), std::string::npos) << c.what;
  }
}

TEST(Browser, DetailLinesAreCutAtTheWindowsEdge) {
  // A source path wider than the window and more weapon kinds than rows.
  vokbaseentry wide = entry_named("Wide WI-1", "");
  std::string path = "/d/database_mech/" + std::string(60, 's') + "/w.mech";
  strcpy(wide.path, path.c_str());
  std::string weapons;
  for (int i = 0; i < 25; ++i) weapons += std::string(weapons.empty() ? "" : ",") + std::to_string(i + 1) + "ml";
  strcpy(wide.weapons, weapons.c_str());
  browser_run run = run_browser({wide}, {{300, "v", "lines cols"}, {1000, "q"}});
  EXPECT_TRUE(WIFEXITED(run.raw.status) && WEXITSTATUS(run.raw.status) == 0);
  test_screen before = screen_before_leaving(run);
  // The selection on the first row puts the window at the bottom: rows 3
  // to 23. Its frame stands whole: the source row ends at the right border,
  // and the armament stops at the last row above the bottom one.
  int left = columns - 44;
  EXPECT_EQ(before.at(left, 3).c, 'l');
  EXPECT_EQ(before.row_text(9).substr(left + 1, 43), "source: " + std::string(34, 's') + "x");
  for (int row = 4; row <= 22; ++row) EXPECT_EQ(before.at(columns - 1, row).c, 'x') << row;
  EXPECT_EQ(before.row_text(22).substr(left + 1, 6), "  12 M");
  EXPECT_EQ(before.at(left, 23).c, 'm');
  EXPECT_EQ(before.at(columns - 1, 23).c, 'j');
}

TEST(Browser, EndOfInputLeavesTheBrowser) {
  pty_result r = run_in_pty(
      [] {
        vokbase database("browser-test-vokbase-never-written", 0, 1);
        close(0);
        browse_design_database(database, no_designs);
        fputs("left\n", stderr);
      },
      {});
  EXPECT_NE(r.errors.find("left\n"), std::string::npos);
  EXPECT_TRUE(r.mode_after.c_lflag & ICANON);
}

}  // namespace
