/*
 * Finds design types by name through a shared lookup over design_table, and answers whether two
 * locations of a design touch by asking each one's list for the other's code.
 */
#include "tables/design_table.h"

#include "lib/error_core.h"
#include "tables/location_table.h"

int design_code::adjacent(const design_row& design, int a, int b) {
  // An index of -1 or 26 answers 0 here, before either array is read.
  if (a < 0 || a >= design_location_count || b < 0 || b >= design_location_count) return 0;
  return word_in_list(location_table[b].code, design.locations[a].adjacent) &&
         word_in_list(location_table[a].code, design.locations[b].adjacent);
}

const char* design_class_word(const design_row& design) { return design_classes[design.design_class].word; }

namespace {
constexpr code_table<design_row> design_lookup([]() -> const design_row* { return design_table; },
                                               design_count, &design_row::name, design_type_word);
}  // namespace

string2 design_code::check(string2& result, int& index, char** cursor, const char* separators) {
  return design_lookup.check(result, index, cursor, separators);
}
