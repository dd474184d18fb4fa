/*
 * Binds two constant lookup tables, ground rows matched on their code and direction rows matched
 * on their name, to the check functions the scanner calls; each passes its arguments and the
 * result straight through.
 */
#include "battlefield/keyword_lookups.h"

#include "battlefield/ground_table.h"
#include "battlefield/map_directions.h"
#include "tables/code_table.h"
#include "tables/table_list.h"

namespace {

constexpr code_table<ground_row> ground_lookup([]() -> const ground_row* { return ground_table; },
                                               ground_count, &ground_row::code, ground_type_word);
// Nothing here converts the index, so it has to come out of the table as the direction number
// itself.
constexpr code_table<mapdir_row> mapdir_lookup([]() -> const mapdir_row* { return map_directions; },
                                               mapdir_count, &mapdir_row::name, mapdir_type_word);

}  // namespace

string2 ground_code::check(string2& result, int& index, char** cursor, const char* separators) {
  return ground_lookup.check(result, index, cursor, separators);
}

string2 mapdir_code::check(string2& result, int& index, char** cursor, const char* separators) {
  return mapdir_lookup.check(result, index, cursor, separators);
}
