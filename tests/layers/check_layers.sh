#!/bin/sh
# The layers of the code: a source of a folder includes headers only of the
# folders below it (see the top-level CMakeLists.txt). Tests, fixtures and
# benchmarks may reach higher, to build their cases; the code may not.
#   check_layers.sh SOURCE_DIR
set -u
cd "$1" || exit 1

# folder: the folders its code may include from (besides itself and include/)
allowed() {
  case $1 in
    lib) echo "" ;;
    textmill) echo "lib" ;;
    texts) echo "lib" ;;
    tables) echo "lib texts" ;;
    battlefield) echo "lib texts tables" ;;
    design|readout|unitrules) echo "lib texts tables battlefield design readout unitrules" ;;
    resource) echo "lib texts tables battlefield design readout unitrules" ;;
    printtool) echo "lib texts tables battlefield design readout unitrules" ;;
    game) echo "lib texts tables battlefield design readout unitrules" ;;
    rules) echo "lib texts tables battlefield design readout unitrules game" ;;
    server) echo "lib texts tables battlefield design readout unitrules game rules resource" ;;
    starmap) echo "lib texts tables" ;;
    *) echo "?" ;;
  esac
}

status=0
checked=0
for dir in lib textmill texts tables battlefield design readout unitrules resource printtool game rules \
           server starmap; do
  ok=$(allowed "$dir")
  for file in "$dir"/*.cc "$dir"/*.h "$dir"/*.y "$dir"/*.l; do
    [ -e "$file" ] || continue
    case $file in
      *_test.cc|*fixture*.h|*test_support*.h|*_bench.cc) continue ;;
    esac
    checked=$((checked + 1))
    for target in $(sed -n 's|^#include "\([a-z_]*\)/[^"]*"|\1|p' "$file" | sort -u); do
      [ "$target" = "$dir" ] && continue
      case " $ok " in
        *" $target "*) ;;
        *) echo "$file includes a header of $target/, a layer that $dir/ may not call"; status=1 ;;
      esac
    done
  done
done
if [ "$checked" -lt 300 ]; then
  echo "only $checked sources found under $1: not the source tree?"
  exit 1
fi
exit $status
