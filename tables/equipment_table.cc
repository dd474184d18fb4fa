/*
 * Computes weight, slots, cost, combat value and point value of an equipment row for a given unit,
 * and looks rows up by code. A weight or slot field of zero or more is the value itself; a
 * negative one selects a formula over the unit's tonnage or the kilograms of the weapons served.
 * Cost and point value can build on the weight, so a change there reaches them too. A formula code
 * or cost kind without a case ends in panic.
 */
#include "tables/equipment_table.h"
#include "tables/code_index.h"
#include "tables/prefix_forms.h"

#include <climits>

#include "lib/error_core.h"

namespace {

// Whole count of `per` tons in t, rounded up from `threshold` tons of remainder.
int rounded_share(int tons, int per, int threshold) { return tons / per + (tons % per >= threshold ? 1 : 0); }

// Whole tons (or slots) of the served weapons, one per begun 5 tons.
int served_share(int served) { return served <= 0 ? 0 : (served + 4999) / 5000; }

// Callers multiply in long long first, so the clamp sees the true product and not an int that has
// already overflowed.
int saturated(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

int equipment_code::weight(const equipment_row& row, int tonnage, int served) {
  if (row.weight >= 0) return row.weight;
  int tons = tonnage / 1000;
  switch (row.weight) {
    case weight_per_20_tons:
      // The threshold rounds to the nearest count: 70 tons are 3 with 10 left, which makes 4,
      // while 69 tons leave 9 and stay at 3.
      return rounded_share(tons, 20, 10) * 1000;
    case weight_per_25_tons:
      return rounded_share(tons, 25, 12) * 1000;
    case weight_by_tonnage_class:
      return tons <= 55 ? 500 : tons <= 85 ? 1000 : 2000;
    case weight_by_served_weapons:
      return served_share(served) * 1000;
    case weight_fifth_of_unit:
      return tonnage / 5;
    case weight_30_percent_of_unit:
      return saturated(static_cast<long long>(tonnage) * 30 / 100);
    case weight_2_per_15_tons:
      return rounded_share(tons, 15, 7) * 2000;
  }
  panic(__FILE__, __LINE__);
}

int equipment_code::slots(const equipment_row& row, int tonnage, int served) {
  if (row.slots >= 0) return row.slots;
  int tons = tonnage / 1000;
  // Slot codes are numbered apart from weight codes: -3 means served weapons here but tonnage
  // class in the weight switch, so the two sets must not be mixed.
  switch (row.slots) {
    case slots_per_20_tons:
      return rounded_share(tons, 20, 10);
    case slots_per_25_tons:
      return rounded_share(tons, 25, 12);
    case slots_by_served_weapons:
      return served_share(served);
    case slots_per_15_tons:
      return rounded_share(tons, 15, 7);
    case slots_by_caller:
      return slots_by_caller;
  }
  panic(__FILE__, __LINE__);
}

int equipment_code::cost_formula(const equipment_row& row, int count, int tonnage, int served, int factor,
                                 string2& text) {
  int tons = tonnage / 1000;
  long long base = 0;
  switch (row.cost_kind) {
    case cost_per_item:
      text.form("%d", count);
      base = count;
      break;
    case cost_per_tonnage_and_squared_count:
      text.form("%d*%d^2", tons, count);
      base = static_cast<long long>(tons) * count * count;
      break;
    case cost_per_weight_and_factor: {
      int w = weight(row, tonnage, served);
      text.form("%d*%d*%.2f", count, factor, w / 1000.0);
      // Dividing last keeps half tons: 3 * 1500 / 1000 is 4, where whole tons first would give 3.
      base = static_cast<long long>(count) * factor * w / 1000;
      break;
    }
    case cost_per_weight: {
      int w = weight(row, tonnage, served);
      text.form("%d*%.2f", count, w / 1000.0);
      base = static_cast<long long>(count) * w / 1000;
      break;
    }
    default:
      panic(__FILE__, __LINE__);
  }
  // The quantity is already in the text, so an unknown price reads like "1?".
  if (row.cost < 0) {
    text += "?";
    return -1;
  }
  text.append_form("*%d", row.cost);
  return saturated(base * row.cost);
}

int equipment_code::cv_formula(const equipment_row& row, int count, int tonnage, string2& text) {
  // With count 0 the text is only appended to, so old contents must be cleared first.
  text = "";
  if (count != 0) text.form("%d*", count);
  int times = count != 0 ? count : 1;
  if (row.cv_term_count != 0) {
    text.append_form("%d", row.cv_term);
    return saturated(static_cast<long long>(row.cv_term) * times);
  }
  if (row.cv_per_ton >= 0) {
    int tons = tonnage / 1000;
    text.append_form("%d*%d", tons, row.cv_per_ton);
    return saturated(static_cast<long long>(tons) * row.cv_per_ton * times);
  }
  text += "?";
  return -1;
}

int equipment_code::bpv(const equipment_row& row, int count, int tonnage) {
  int value = row.bpv;
  // A per-ton value replaces any negative code, so a row whose code must reach the caller keeps
  // bpv_per_ton negative. Served weight is passed as 0, so an item weighed by its weapons counts
  // as 0 tons.
  if (row.bpv < 0 && row.bpv_per_ton >= 0)
    value = static_cast<int>(weight(row, tonnage, 0) / 1000.0 * row.bpv_per_ton);
  if (value >= 0 && count != 0) value = saturated(static_cast<long long>(value) * count);
  return value;
}

namespace {
constexpr code_table<equipment_row> equipment_lookup(equipment_rows, equipment_count, &equipment_row::code,
                                                     equipment_type_word, &equipment_row::mechlist_code);
}  // namespace

int equipment_code::find(char** cursor, const char* separators) {
  return equipment_lookup.find(cursor, separators);
}
string2 equipment_code::check(string2& result, int& index, char** cursor, const char* separators) {
  // Built on the first call and kept, so later checks reuse the index.
  static const code_index rows_by_code(equipment_lookup);
  return equipment_lookup.check(result, index, cursor, separators, rows_by_code);
}
int equipment_code::find_base_quiet(string2 code) { return equipment_lookup.find_base_quiet(code); }
void equipment_code::change_prefix(int& index, char letter) {
  static const prefix_forms forms(equipment_lookup);
  forms.change(index, letter);
}
