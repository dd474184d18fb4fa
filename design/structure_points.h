#pragma once
// Internal structure points of walker locations by tonnage.

// Columns of a row.
struct structure_points_row {
  int centre_torso;
  int side_torso;
  int arm;
  int leg;
};

inline constexpr int structure_points_min_tons = 10;
inline constexpr int structure_points_max_tons = 100;
inline constexpr int structure_points_step = 5;
inline constexpr int structure_points_rows = 19;

// Row (tons - 10) / 5 for 10, 15, ..., 100 tons.
extern const structure_points_row istruct_points_table[structure_points_rows];
