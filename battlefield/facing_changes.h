#pragma once
// How a falling unit's facing changes, and which of its sides takes the hit.
// Indexed by (new facing - old facing) mod 6.

// Side bits of a hit, as the hit-location rules take them.
inline constexpr int side_front = 1;
inline constexpr int side_right = 2;
inline constexpr int side_left = 4;
inline constexpr int side_rear = 8;

struct facing_change_row {
  const char* text;  // as the fall report words it
  int side_hit;      // side_front, side_right, side_left or side_rear
};

inline constexpr int facing_change_count = 6;

extern const facing_change_row facing_changes[facing_change_count];
