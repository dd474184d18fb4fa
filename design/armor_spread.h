#pragma once
// Spreading the armour points a design leaves to its locations: one point
// per location and visit, centre torso first, until none is left, taking
// points away front first when there are too many.

#include <functional>

#include "design/placed_component.h"
#include "tables/location_table.h"

inline constexpr int spread_fine = 0;
inline constexpr int spread_refused = 1;

// Spreads to_spread points (takes them away when it is negative) over the
// armoured locations, which are in index order; free is each location's
// room below its maximum (-1 for no maximum) and shrinks as points land.
// When every location is full, beyond_maxima() tells whether the maxima may
// be passed (it is asked only then: asking marks the rule as used), and the
// points go on round, marking each location they pass its maximum in.
// spread_refused with the message written when the points cannot all be
// placed or taken away.
int spread_armor_points(int (&table)[location_count][armor_column_count], int (&free)[location_count],
                        const int* armoured, int armoured_count, int to_spread,
                        const std::function<bool()>& beyond_maxima, char* message);
