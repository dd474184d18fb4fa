#include "battlefield/map.h"

namespace {

void write_level(FILE* file, const map& sheet, int column, int row) {
  if (sheet.level[column][row] != 0) fprintf(file, "   level %d %02d%02d;\n", sheet.level[column][row], column, row);
}

}  // namespace

// Column by column, a run of hexes of one ground other than the default in
// one statement, followed by the levels of its hexes. A map without a default
// ground has no defaultground line; then every hex is written with its
// ground, so the text reads back to the same map. Entries without ground
// (row 0 of odd columns, which no statement needs to cover) get none. Roads
// are not written.
void map::write(FILE* file) {
  fprintf(file, "map %s {\n", block_name().text);
  if (default_ground != -1) fprintf(file, "   defaultground %s;\n", ground_table[default_ground].code);
  for (int c = 0; c < map_columns; ++c) {
    for (int r = 0; r < map_rows;) {
      int kind = ground[c][r];
      if (kind == default_ground || kind < 0) {
        write_level(file, *this, c, r);
        ++r;
        continue;
      }
      int last = r;
      while (last + 1 < map_rows && ground[c][last + 1] == kind) ++last;
      if (last == r) {
        fprintf(file, "   ground %s %02d%02d;\n", ground_table[kind].code, c, r);
      } else {
        fprintf(file, "   ground %s %02d%02d-%02d%02d;\n", ground_table[kind].code, c, r, c, last);
      }
      for (; r <= last; ++r) write_level(file, *this, c, r);
    }
  }
  fputs("}\n", file);
}
