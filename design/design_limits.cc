/*
 * Sets the lowest and highest value for each kind of number in a design. Some bounds are fixed;
 * others follow from the heaviest tonnage or the largest shot count found in the tables, so new
 * table rows can widen them without a change here.
 */
#include "design/design_limits.h"

#include "tables/ammo_table.h"
#include "tables/design_table.h"
#include "tables/table_list.h"

namespace design_limits {

namespace {

constexpr int standard_points_per_ton = 16;
constexpr int free_engine_heat_sinks = 10;
constexpr int arm_rows = 5;
constexpr int most_slots_of_a_location = 12;

// Both maxima depend on the constant tables alone: each is found on first
// use and kept, as the reader asks for them on nearly every line.
int heaviest_tons() {
  static const int heaviest = [] {
    int most = 0;
    for (const design_row& row : design_table)
      if (row.max_tonnage > most) most = row.max_tonnage;
    return most;
  }();
  return heaviest;
}

int most_shots_per_ton() {
  static const int most_shots = [] {
    // Starts at 1 so that the ranges beginning at 1 cannot end below their start.
    int most = 1;
    for (int i = 0; i < ammo_table.count(); ++i)
      if (ammo_table.row(i).shots_per_ton > most) most = ammo_table.row(i).shots_per_ton;
    return most;
  }();
  return most_shots;
}

}  // namespace

// Weights count thousandths of a ton, so a heaviest type of 100 tons would give 100000.
number_range weight() { return {0, heaviest_tons() * 1000}; }
number_range heat_sinks() { return {0, heaviest_tons() + free_engine_heat_sinks}; }
number_range armor_points() { return {0, heaviest_tons() * 2 * standard_points_per_ton}; }
// Four steps lead from arm5 down to arm1 or back, hence -4 to 4.
number_range arm_change() { return {-(arm_rows - 1), arm_rows - 1}; }
number_range subversion() { return {0, 200}; }
number_range shots() { return {1, most_shots_per_ton()}; }
number_range shots_fired() { return {0, most_shots_per_ton()}; }
// The value n stands for a 1/n ton bin, so it goes no higher than the most shots a ton holds.
number_range partial_ton() { return {1, most_shots_per_ton()}; }
number_range skill() { return {0, 10}; }
number_range engine_rating() { return {0, 9999}; }
number_range movement_points() { return {0, 99}; }
// The bound is twelve items for each location, and the ranges for configurations and listed
// entries reuse it.
number_range items() { return {0, design_location_count * most_slots_of_a_location}; }
number_range configurations() { return items(); }
number_range engines() { return {0, engine_count}; }
number_range listed_entries() { return items(); }
number_range year() { return {0, 9999}; }
// 0 is accepted besides the months 1 to 12, and likewise for the day.
number_range month() { return {0, 12}; }
number_range day() { return {0, 31}; }

}  // namespace design_limits
