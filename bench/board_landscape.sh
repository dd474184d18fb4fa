# Writes to standard output a landscape "standart" of sheets of one map side
# by side, each sharing its first column with the last column of the one
# before, and with every hex of every sheet on fire and smoking when the
# third argument is 1 (a hex two sheets share named once):
#   write_strip_landscape SHEETS MAP BURNING
write_strip_landscape() {
  awk -v sheets="$1" -v name="$2" -v burning="$3" 'BEGIN {
    print "landscape standart {"
    printf "   map 1 %s;\n", name
    for (m = 2; m <= sheets; ++m) printf "   map %d %s 0000 on 1600,%d;\n", m, name, m - 1
    if (burning == 1) {
      for (m = 1; m <= sheets; ++m) {
        hexes = ""
        for (c = (m == 1 ? 0 : 1); c <= 16; ++c)
          for (r = (c % 2 == 1 ? 1 : 0); r <= 17; ++r) hexes = hexes sprintf(" %02d%02d,%d", c, r, m)
        print "   fire" hexes ";"
        print "   smoke 1" hexes ";"
      }
    }
    print "}"
  }'
}
