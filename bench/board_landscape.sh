# Landscapes of sheets of one map in one row, or laid out as a board, in rows of ACROSS
# sheets numbered from the west, the rows from the south: the sheets of a row
# each share their first column with the last column of the one before, and
# each row lies north of the one before, its bottom row next to that one's
# top row (the odd columns' hex between them lies on no sheet: open ground).
# No hex lies on more than two sheets, which sheets of two rows sharing a
# row of hexes would break wherever the seams of a row meet the other row.

# The sheets of a row of a board of SHEETS sheets as near a square as they
# make: the square root, rounded up.
#   board_across SHEETS
board_across() {
  awk -v sheets="$1" 'BEGIN { w = int(sqrt(sheets)); while (w * w < sheets) ++w; print w }'
}

# The map statements of the board:
#   write_board_maps SHEETS ACROSS MAP
write_board_maps() {
  awk -v sheets="$1" -v across="$2" -v name="$3" 'BEGIN {
    printf "   map 1 %s;\n", name
    for (m = 2; m <= sheets; ++m) {
      if ((m - 1) % across != 0) printf "   map %d %s 0000 on 1600,%d;\n", m, name, m - 1
      else printf "   map %d %s 0018 on 0000,%d;\n", m, name, m - across
    }
  }'
}

# Writes to standard output a landscape "standart" of such a board, with
# every hex of every sheet on fire and smoking when BURNING is 1 (a hex two
# sheets share named once):
#   write_board_landscape SHEETS ACROSS MAP BURNING
write_board_landscape() {
  echo "landscape standart {"
  write_board_maps "$1" "$2" "$3"
  if [ "$4" = 1 ]; then
    awk -v sheets="$1" -v across="$2" 'BEGIN {
      for (m = 1; m <= sheets; ++m) {
        hexes = ""
        for (c = ((m - 1) % across == 0 ? 0 : 1); c <= 16; ++c)
          for (r = (c % 2 == 1 ? 1 : 0); r <= 17; ++r) hexes = hexes sprintf(" %02d%02d,%d", c, r, m)
        print "   fire" hexes ";"
        print "   smoke 1" hexes ";"
      }
    }'
  fi
  echo "}"
}

# Writes to standard output a landscape "standart" of SHEETS sheets of the
# map "plain" side by side in one row, each sharing its first column with
# the last of the one before; fire on every hex, and smoke too unless SMOKE
# is 0, a shared hex named once:
#   write_row_landscape SHEETS SMOKE
write_row_landscape() {
  awk -v maps="$1" -v smoke="$2" 'BEGIN {
    print "landscape standart {"
    print "   map 1 plain;"
    for (m = 2; m <= maps; ++m) printf "   map %d plain 0000 on 1600,%d;\n", m, m - 1
    for (m = 1; m <= maps; ++m) {
      hexes = ""
      for (c = (m == 1 ? 0 : 1); c <= 16; ++c)
        for (r = (c % 2 == 1 ? 1 : 0); r <= 17; ++r) hexes = hexes sprintf(" %02d%02d,%d", c, r, m)
      print "   fire" hexes ";"
      if (smoke) print "   smoke 1" hexes ";"
    }
    print "}"
  }'
}

# Writes to standard output the maps grove1 .. grove<M>: light wood with a
# hill hex and a stand of heavy wood of its own each, so that no two are
# alike and every hex puts woods in the way of sight:
#   write_grove_maps M
write_grove_maps() {
  awk -v last="$1" 'BEGIN {
    for (k = 1; k <= last; ++k) {
      printf "map grove%d {\n   defaultground wood_l;\n", k
      printf "   level 1 %02d%02d;\n", 2 + k % 13, 2 + int(k / 13) % 14
      printf "   ground wood_h %02d%02d-%02d%02d;\n", 2 + int(k / 182) % 13, 3, 2 + int(k / 182) % 13, 6
      printf "   road 0801-0809-0816;\n}\n"
    }
  }'
}
