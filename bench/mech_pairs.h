#pragma once
// Mechs in pairs of two teams side by side, facing each other, the pairs
// spread over the maps of a landscape (columns 02 to 14, rows 03 to 15,
// hexes "CCRR,m"), so that every team sees a mech of another; and the
// set-up script that places them, run by one team.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace load {

// The hex of the k-th pair's first mech and the one beside it, to the north
// ("CCRR,m"), spread over the maps.
struct pair_hexes {
  std::string south;
  std::string north;
  std::string beyond_north;  // the next hex north of the northern one
  std::string beyond_south;
};

inline pair_hexes pair_at(int pair, int pairs, int maps) {
  int map = 1 + static_cast<int>(static_cast<long>(pair) * maps / pairs);
  int column = 2 + (pair * 5) % 13;
  int row = 4 + (pair * 3) % 10;
  auto hex = [&](int r) {
    char text[24];
    snprintf(text, sizeof text, "%02d%02d,%d", column, r, map);
    return std::string(text);
  };
  return {hex(row + 1), hex(row), hex(row - 1), hex(row + 2)};
}

// The mechs of a game in pairs over the maps: mech k of pair j is k = 2j
// (south) and 2j + 1 (north), of teams that differ.
struct mech_pairs {
  int mechs;
  int team_count;
  int maps;
  std::string design = "AG-4-d.mech";

  int pairs() const { return mechs / 2; }
  // The team (counted from 0) of mech k.
  int team_of(int k) const {
    int j = k / 2;
    return k % 2 == 0 ? j % team_count : (j + 1) % team_count;
  }
  // The line that places mech k ("m<k>"), facing its pair's other mech.
  std::string addmech_line(int k) const {
    pair_hexes hexes = pair_at(k / 2, pairs(), maps);
    return k % 2 == 0 ? "addmech m" + std::to_string(k) + " " + hexes.south + ":" + hexes.north + " " + design
                      : "addmech m" + std::to_string(k) + " " + hexes.north + ":" + hexes.south + " " + design;
  }
  // Writes the set-up script that places mechs 0 to count - 1, each line
  // naming its team as "team#<number>", the numbers of the teams in order;
  // false when the file cannot be written.
  bool write_script(const std::string& path, int count, const std::vector<int>& numbers) const {
    std::ofstream script(path);
    for (int k = 0; k < count; ++k) {
      script << "team#" << numbers[static_cast<size_t>(team_of(k))] << ":" << addmech_line(k) << "\n";
    }
    return static_cast<bool>(script.flush());
  }
};

}  // namespace load
