#pragma once
// Test support: a game on one map of open ground at level 0 (map rows grow
// toward the south), with its visibility matrix kept N x N as mechs are
// added. Tests add hills and woods before they place the field.

#include "battlefield/battlefield_test_support.h"
#include "server/server_fixture.h"
#include "server/visibility.h"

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
};
