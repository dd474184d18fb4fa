#pragma once
// Test support: a landscape of four maps, two by two, built in code. Map 1
// lies at the origin, map 2 east of it, map 3 north of it and map 4 north of
// map 2; neighbouring maps share their border row or column.

#include "battlefield/battlefield_test_support.h"

struct two_by_two {
  map sheets[4];
  landscape land;

  two_by_two() {
    const char* names[] = {"southwest", "southeast", "northwest", "northeast"};
    for (int i = 0; i < 4; ++i) start_map(sheets[i], names[i]);
  }

  // Finishes the maps (statements go in before) and places them.
  void place() {
    for (map& sheet : sheets) sheet.finish();
    add_maps(land, {
                       placed_map(sheets[0], 1),
                       placed_map(sheets[1], 2, 0, {0, 0, 2}, {16, 0, 1}),
                       placed_map(sheets[2], 3, 0, {0, 17, 3}, {0, 0, 1}),
                       placed_map(sheets[3], 4, 0, {0, 17, 4}, {0, 0, 2}),
                   });
  }

  // Every hex of the landscape once, as absolute positions.
  memarr<absolute_position> all_hexes() const {
    memarr<absolute_position> hexes;
    for (int x = -1; x <= 2 * map_columns; ++x) {
      for (int y = -1; y <= 2 * map_rows; ++y) {
        if (land.covers({x, y})) hexes.insert(-1) = absolute_position(x, y);
      }
    }
    return hexes;
  }
};
