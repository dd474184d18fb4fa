#pragma once
// Test support: a game on one map of open ground at level 0 (map rows grow
// toward the south), with its visibility matrix kept N x N as mechs are
// added. Tests add hills and woods before they place the field.

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "battlefield/battlefield_test_support.h"
#include "game/game_fixture.h"
#include "game/owner_text.h"
#include "game/visibility.h"

inline constexpr int north = 0, northeast = 1, southeast = 2, south = 3, southwest = 4, northwest = 5;

class field_game : public game_fixture {
 protected:
  map sheet;
  landscape land;

  void SetUp() override {
    game_fixture::SetUp();
    start_map(sheet, "field");
  }
  void ground(int kind, int column, int row) {
    apply_quietly(sheet, map_statement(map_ground, kind, column, row, column, row));
  }
  // Finishes the field; the game plays on it from now on.
  void place_field() {
    sheet.finish();
    add_maps(land, {placed_map(sheet, 1)});
    current_landscape = &land;
  }
  int mech_at(int owner, const char* name, int column, int row, int facing) {
    int index = add_mech(owner, name, {column, row, 1}, facing);
    add_visibility_for_new_mech();
    return index;
  }
  std::string place_of(int mech) { return game_mechs[mech].config.placement.to_text(&land).text; }

  // The test's ends of the teams' display sockets, by team index (-1: none).
  std::vector<int> displays;
  void TearDown() override {
    for (int fd : displays) {
      if (fd != -1) close(fd);
    }
    game_fixture::TearDown();
  }
  // Gives the team a display connection.
  void attach_display(int team_index) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    make_nonblocking(ends[0]);
    make_nonblocking(ends[1]);
    clients[team_index].channels[display_channel].fd = ends[0];
    displays.resize(teams.count, -1);
    displays[team_index] = ends[1];
  }
  std::string sent_to_display(int team_index) {
    flush_channel_fully(team_index, display_channel);
    return read_peer(displays[team_index]);
  }
};

// The working of a piloting roll with the given reason lines, its total and
// its 2d6 roll, as the pilot rule writes it without indent.
inline std::string piloting_roll_text(std::initializer_list<const char*> reasons, int total, int roll, bool success) {
  std::string indent(21, ' ');
  std::string text = "piloting skill roll:   5  base value\n" + indent;
  for (const char* reason : reasons) text += std::string(reason) + "\n" + indent;
  char line[80];
  snprintf(line, sizeof line, "%3d  total, dice roll: %d ", total, roll);
  return text + "---\n" + indent + line + (success ? "success\n" : "failed\n");
}
