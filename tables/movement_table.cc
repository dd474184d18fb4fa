/*
 * Finds movements by name and works out their suspension factor. A row either carries a fixed
 * factor or selects one of three band tables, indexed by tonnage.
 */
#include "tables/movement_table.h"

namespace {

// Suspension factors by tonnage band, (tons - 1) / 10.
constexpr int hover_bands[] = {40, 85, 130, 175, 235};
constexpr int hydrofoil_bands[] = {60, 105, 150, 195, 255, 300, 345, 390, 435, 480};
constexpr int vtol_bands[] = {50, 95, 140};

template <int N>
int band_value(const int (&bands)[N], int tons) {
  // Needed because integer division truncates toward zero: 0 tons would give -1 / 10 = 0 and
  // wrongly pick the first band.
  if (tons < 1) return -1;
  // 10 tons gives band 0 and 11 gives band 1; for hover, 51 gives band 5, past its five entries,
  // hence -1.
  int band = (tons - 1) / 10;
  return band < N ? bands[band] : -1;
}

}  // namespace

int movement_code::suspension_factor(const movement_row& row, int tons) {
  switch (row.suspension) {
    case -1:
      return band_value(hover_bands, tons);
    case -2:
      return band_value(hydrofoil_bands, tons);
    case -3:
      return band_value(vtol_bands, tons);
    default:
      // A negative selector without a table, such as -4, also yields -1.
      return row.suspension >= 0 ? row.suspension : -1;
  }
}

namespace {
constexpr code_table<movement_row> movement_lookup([]() -> const movement_row* { return movement_table; },
                                                   movement_count, &movement_row::name, movement_type_word);
}  // namespace

int movement_code::find(char** cursor, const char* separators) {
  return movement_lookup.find(cursor, separators);
}

string2 movement_code::check(string2& result, int& index, char** cursor, const char* separators) {
  return movement_lookup.check(result, index, cursor, separators);
}
