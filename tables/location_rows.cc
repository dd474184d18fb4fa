/*
 * Defines the constant data behind the location codes: for each location its code, the text id of
 * its display name and its flag bits. The lookups, the side functions and the list writer read
 * these rows, and the row index serves as the location number. The rows therefore have to stay in
 * step with the location_index enumeration.
 */
#include "tables/location_table.h"
#include "texts/multi_language_text.h"

// Torso: torso | upper body. Arm: arm | limb | upper body. Leg: leg | limb |
// lower body.
constexpr int torso_flags = location_torso | location_upper_body;
// Combines to 0x04 | 0x08 | 0x10 = 0x1c.
constexpr int arm_flags = location_arm | location_limb | location_upper_body;
// Combines to 0x02 | 0x08 | 0x20 = 0x2a.
constexpr int leg_flags = location_leg | location_limb | location_lower_body;

// Position is meaning here: inserting or swapping rows renumbers locations, and the pairs do not
// all run left to right (rfl precedes lfl, rw precedes lw). A surplus row fails to compile, but a
// missing last one would leave a null code. constinit fixes the contents before any dynamic
// initialization runs.
constinit const location_row location_table[location_count] = {
    {.code = "h",   .text = e_location_h_name,   .flags = location_limb | location_upper_body},
    {.code = "ct",  .text = e_location_ct_name,  .flags = torso_flags},
    {.code = "lt",  .text = e_location_lt_name,  .flags = torso_flags},
    {.code = "rt",  .text = e_location_rt_name,  .flags = torso_flags},
    {.code = "la",  .text = e_location_la_name,  .flags = arm_flags},
    {.code = "ra",  .text = e_location_ra_name,  .flags = arm_flags},
    {.code = "ll",  .text = e_location_ll_name,  .flags = leg_flags},
    {.code = "rl",  .text = e_location_rl_name,  .flags = leg_flags},
    {.code = "rfl", .text = e_location_rfl_name, .flags = leg_flags},
    {.code = "lfl", .text = e_location_lfl_name, .flags = leg_flags},
    {.code = "rrl", .text = e_location_rrl_name, .flags = leg_flags},
    {.code = "lrl", .text = e_location_lrl_name, .flags = leg_flags},
    {.code = "f",   .text = e_location_f_name,   .flags = 0},
    {.code = "ls",  .text = e_location_ls_name,  .flags = 0},
    {.code = "rs",  .text = e_location_rs_name,  .flags = 0},
    {.code = "r",   .text = e_location_r_name,   .flags = 0},
    {.code = "t",   .text = e_location_t_name,   .flags = torso_flags},
    {.code = "b",   .text = e_location_b_name,   .flags = 0},
    {.code = "rot", .text = e_location_rot_name, .flags = 0},
    {.code = "any", .text = e_location_any_name, .flags = 0},
    {.code = "n",   .text = e_location_n_name,   .flags = 0},
    {.code = "rw",  .text = e_location_rw_name,  .flags = 0},
    {.code = "lw",  .text = e_location_lw_name,  .flags = 0},
    {.code = "c",   .text = e_location_c_name,   .flags = 0},
    {.code = "e",   .text = e_location_e_name,   .flags = 0},
    {.code = "fl",  .text = e_location_fl_name,  .flags = 0},
};
