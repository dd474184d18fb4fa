/*
 * Holds the partial heat scales as constant data, to be merged into a full scale by heat_scale or
 * looked up by name. Each effect gives the heat level where it starts, its kind and its value. The
 * count is written by hand and must match the number of effects listed. Rows that share a kind,
 * such as "standard" and "tsm", cannot be joined in one scale. The order of the rows is fixed by a
 * test that compares them by position.
 */
#include "tables/heat_scale.h"

// Heat levels at which each part of a design starts to suffer.
const heatscale_row heatscale_rows[heatscale_count] = {
    {.effects = {{5, heat_movement, -1}, {10, heat_movement, -2}, {15, heat_movement, -3},
                 {20, heat_movement, -4}, {25, heat_movement, -5}},
     .count = 5,
     .name = "standard"},
    // triple-strength muscles gain a point when warm before heat slows them
    {.effects = {{5, heat_movement, -1}, {9, heat_movement, +1}, {10, heat_movement, 0},
                 {15, heat_movement, -1}, {20, heat_movement, -2}, {25, heat_movement, -3}},
     .count = 6,
     .name = "tsm"},
    {.effects = {{8, heat_to_hit, 1}, {13, heat_to_hit, 2}, {17, heat_to_hit, 3},
                 {24, heat_to_hit, 4}, {14, heat_shutdown, 4}, {18, heat_shutdown, 6},
                 {22, heat_shutdown, 8}, {26, heat_shutdown, 10}, {30, heat_shutdown, 13}},
     .count = 9,
     .name = "mech"},
    {.effects = {{19, heat_ammo_explosion, 4}, {23, heat_ammo_explosion, 6},
                 {28, heat_ammo_explosion, 8}},
     .count = 3,
     .name = "ammo"},
    {.effects = {{10, heat_inferno_explosion, 4}, {14, heat_inferno_explosion, 6},
                 {19, heat_inferno_explosion, 8}, {23, heat_inferno_explosion, 10},
                 {28, heat_inferno_explosion, 12}},
     .count = 5,
     .name = "inferno"},
    {.effects = {{15, heat_pilot_no_support, 1}, {25, heat_pilot_no_support, 2}},
     .count = 2,
     .name = "cockpit"},
    {.effects = {{15, heat_pilot_damage, 1}, {25, heat_pilot_damage, 2}},
     .count = 2,
     .name = "nocockpit"},
    // a cockpit in the torso sits next to the engine
    {.effects = {{5, heat_pilot_no_support, 1}, {10, heat_pilot_no_support, 2},
                 {15, heat_pilot_no_support, 3}, {20, heat_pilot_no_support, 4},
                 {25, heat_pilot_no_support, 5}, {30, heat_pilot_no_support, 6}},
     .count = 6,
     .name = "torsocockpit"},
    {.effects = {}, .count = 0, .name = "none"},
};

// The pointer carries no length, so a caller must stop at heatscale_count rows. The table lives as
// long as the program and is not to be freed.
const heatscale_row* heatscale_table_rows() { return heatscale_rows; }
