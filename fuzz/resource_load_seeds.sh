#!/bin/sh
# Seeds of the resource_load target in its framing (see resource_load_fuzz.cc):
# the bundled battlefield alone, and with each block-form design beside it,
# named in the index.
#   resource_load_seeds.sh <battlefield directory> <block design directory> <output directory>
set -eu
battlefield=$1
designs=$2
out=$3
rm -rf "$out"
mkdir -p "$out"

# A file ending in a line feed, so that a mark after it begins a line.
whole_lines() {
  sed -e '$a\' "$1"
}

# The battlefield's files, each behind its mark.
battlefield_files() {
  for part in "$battlefield"/*.map "$battlefield"/*.land "$battlefield"/*.scn; do
    printf '@@@ %s\n' "$(basename "$part")"
    whole_lines "$part"
  done
}

{ whole_lines "$battlefield/content"; battlefield_files; } >"$out/battlefield"
for design in "$designs"/*.zq; do
  file=$(basename "$design")
  # The first line is '<mech|omnimech> "<name>" {'; either is the resource "mech <name>".
  name=$(sed -n '1s/^[a-z]* "\([^"]*\)".*/\1/p' "$design")
  {
    whole_lines "$battlefield/content"
    printf 'mech %s %s\n' "$name" "$file"
    battlefield_files
    printf '@@@ %s\n' "$file"
    cat "$design"
  } >"$out/$file"
done
