/*
 * Holds the rows of the mounting directions and hands them out through direction_rows. The macros
 * stand for runs of neighbouring fields that many rows share, so each row spells out what sets it
 * apart. Designated initialisers must follow the order of the struct's fields, which fixes where
 * each macro may stand in a row. The mechlist_code need not be unique: front and c-front both have
 * "-".
 */
#include "tables/direction_table.h"

#include "tables/actuator_tables.h"
#include "tables/item_row_parts.h"
#include "texts/multi_language_text.h"

namespace {

// direction_code::arc takes the first pair that fits, and an empty location list fits any
// location. The catch-all must therefore stay last: ra gets front and right, la gets front and
// left, and a torso falls through to front alone. Placed first, it would hide both arms.
constexpr direction_arc front_arcs[3] = {{arc_front | arc_right, "ra"}, {arc_front | arc_left, "la"}, {arc_front, ""}};

// These four fields come just before mount_rule, so the macro has to stand directly in front of
// it.
#define PLAIN_MOUNT .slot_limit = -1, .hundredths_limit = -1, .base_weight = 0, .weight_flags = 0
#define NO_MOUNT_SLOTS .slot_systems = {0, 0}, .mount_slots = 0
// An array member cannot be initialised from another array, so the three pairs are copied one at a
// time. The arc_count must equal the number of pairs, because the search stops there.
#define FRONT_ARCS .arcs = {front_arcs[0], front_arcs[1], front_arcs[2]}, .arc_count = 3
#define REAR_ARCS .arcs = {{arc_rear, ""}}, .arc_count = 1
// With a count of 0, direction_code::arc finds no pair and panics for any location but the turret,
// so rows using this must not be asked for the arc of another location.
#define NO_ARCS .arcs = {}, .arc_count = 0
// A firepad weighs a ton plus a tenth of its weapons and takes two slots of
// torso linkage; each group of its weapons is limited to 6 slots.
#define FIREPAD .slot_limit = 6, .hundredths_limit = 14000, .base_weight = 1000, .weight_flags = 1, \
                .mount_rule = mount_side_torso, .slot_systems = {system_torsolinkage, system_torsolinkage}, .mount_slots = 2, \
                .flags = mount_needs_location | mount_no_split | mount_numbered_groups

// Shared by ofp and c-ofp, which copy it element by element; 0 marks a place without a text.
constexpr int ofp_texts[7] = {0, e_direction_ofp_name, e_direction_ofp_name, 0, e_direction_ofp_mark,
                              e_direction_ofp_name, e_direction_ofp_count};

}  // namespace

// Built on first use: the rows own copies of their group lists.
const direction_row* direction_rows() {
  // A local static is filled once, by the first call, even if several threads arrive together.
  // That also lets static initialisers elsewhere call this function without depending on the order
  // of initialisation.
  static const direction_row rows[direction_count] = {
    {.tech = 0x021, .availability_count = 0, .unit_types = everywhere, .code = "front", .texts = {},
     .sources = {}, .source_count = 0, .mechlist_code = "-", PLAIN_MOUNT, .mount_rule = mount_anywhere, NO_MOUNT_SLOTS,
     .flags = 0, FRONT_ARCS},
    {.tech = 0x021, .availability_count = 0, .unit_types = everywhere, .code = "rear",
     .texts = {0, 0, 0, 0, e_direction_rear_mark, 0, 0},
     .sources = {}, .source_count = 0, .mechlist_code = "*", PLAIN_MOUNT, .mount_rule = mount_anywhere, NO_MOUNT_SLOTS,
     .flags = 0, REAR_ARCS},
    {.tech = 0x044, .availability_count = 0, .unit_types = everywhere, .code = "c-front", .texts = {},
     .sources = {}, .source_count = 0, .mechlist_code = "-", PLAIN_MOUNT, .mount_rule = mount_anywhere, NO_MOUNT_SLOTS,
     .flags = 0, FRONT_ARCS},
    {.tech = 0x044, .availability_count = 0, .unit_types = everywhere, .code = "c-rear",
     .texts = {0, 0, 0, 0, e_direction_rear_mark, 0, 0},
     .sources = {}, .source_count = 0, .mechlist_code = "*", PLAIN_MOUNT, .mount_rule = mount_anywhere, NO_MOUNT_SLOTS,
     .flags = 0, REAR_ARCS},
    {.tech = 0x101, .availability_count = 0, .unit_types = everywhere, .code = "ofp",
     .texts = {ofp_texts[0], ofp_texts[1], ofp_texts[2], ofp_texts[3], ofp_texts[4], ofp_texts[5], ofp_texts[6]},
     .sources = {contributed(contribution_book, firepad_contributor, "1992")}, .source_count = 1, .mechlist_code = "", FIREPAD, NO_ARCS},
    {.tech = 0x021, .availability_count = 0, .unit_types = everywhere, .code = "flip",
     .texts = {0, e_direction_flip_name, e_direction_flip_name, 0, 0, e_direction_flip_name, e_direction_flip_count},
     .sources = {}, .source_count = 0, .mechlist_code = "", PLAIN_MOUNT, .mount_rule = mount_arm, NO_MOUNT_SLOTS,
     .flags = mount_needs_location | mount_no_split | mount_numbered_groups | mount_arms_flip | mount_claims_locations, NO_ARCS},
    {.tech = 0x024, .availability_count = 0, .unit_types = everywhere, .code = "c-flip",
     .texts = {0, e_direction_flip_name, e_direction_flip_name, 0, 0, e_direction_flip_name, e_direction_flip_count},
     .sources = {}, .source_count = 0, .mechlist_code = "", PLAIN_MOUNT, .mount_rule = mount_arm, NO_MOUNT_SLOTS,
     .flags = mount_needs_location | mount_no_split | mount_numbered_groups | mount_arms_flip | mount_claims_locations, NO_ARCS},
    {.tech = 0x101, .availability_count = 0, .unit_types = everywhere, .code = "torsoflip",
     .texts = {0, e_direction_torsoflip_name, e_direction_torsoflip_name, 0, 0, e_direction_torsoflip_name, e_direction_torsoflip_count},
     .sources = {page_in(torso_flip_book, "page 102")}, .source_count = 1, .mechlist_code = "ofp", PLAIN_MOUNT,
     .mount_rule = mount_side_torso_unless_unplaced, NO_MOUNT_SLOTS, .flags = mount_no_split, NO_ARCS},
    {.tech = 0x008, .availability_count = 0, .unit_types = everywhere, .code = "c-ofp",
     .texts = {ofp_texts[0], ofp_texts[1], ofp_texts[2], ofp_texts[3], ofp_texts[4], ofp_texts[5], ofp_texts[6]},
     .sources = {}, .source_count = 0, .mechlist_code = "", FIREPAD, NO_ARCS},
    {.tech = 0x008, .availability_count = 0, .unit_types = everywhere, .code = "c-torsoflip",
     .texts = {0, e_direction_torsoflip_name, e_direction_torsoflip_name, 0, 0, e_direction_torsoflip_name, e_direction_torsoflip_count},
     .sources = {}, .source_count = 0, .mechlist_code = "", PLAIN_MOUNT,
     .mount_rule = mount_side_torso_unless_unplaced, NO_MOUNT_SLOTS, .flags = mount_no_split, NO_ARCS},
  };
  // Callers borrow the array: each call returns the same pointer, and it must not be freed.
  return rows;
}
