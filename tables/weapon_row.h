#pragma once

#include "tables/damage_entry.h"
#include "tables/row_parts.h"
#include "tables/table_list.h"

// One weapon of the weapon table: construction data (weight, slots, cost,
// point values, technology, availability, mounting limits) and up to two
// firing modes.  Every int is 32 bits; the field order is the row layout.

enum weapon_class_code : int {
    weapon_class_energy = 0,
    weapon_class_ballistic = 1,
    weapon_class_missile = 2,
    weapon_class_artillery = 3,
    weapon_class_designator = 4,
    weapon_class_physical = 5,
    weapon_class_anti_missile = 6,
};

enum weapon_guidance : int {
    weapon_guidance_none = 0,
    weapon_guidance_artemis = 1,
    weapon_guidance_streak = 2,
};

// Formula codes of weight and slots.
enum weapon_size_code : int {
    size_per_begun_15_tons = -1,  // one ton (slot) per full or begun 15 tons of the unit
    size_per_full_20_tons = -2,   // one ton per full 20 tons (weight only)
};

enum weapon_split_flag : int {
    split_over_locations = 0x1,  // may be split over several locations
    split_artemis = 0x2,         // fire-control slot may lie apart from the launcher
};

enum weapon_flag : int {
    weapon_targeting_computer = 0x01,
    weapon_omni_no_lower_arm = 0x02,
    weapon_hand_needed = 0x04,
    weapon_single_shot = 0x08,
    weapon_no_hand = 0x10,
    weapon_artemis = 0x20,
};

// Indexes of weapon_texts.
enum weapon_text : int {
    text_slot_label = 0,
    text_name = 1,
    text_short_name = 2,
    text_name_again = 3,
    text_unused = 4,
    text_readout_name = 5,
    text_count_name = 6,
};

// One firing mode.
struct weapon_mode {
    int reserved0 = 0;
    int cluster_modifier;
    const char* special;
    int reserved1 = 0;
    damage_entry damage[1];
    int damage_count;  // 1: own damage; 0: the damage comes from the ammunition
    int to_hit;
    const char* to_hit_conditions;
    int reserved2 = 0;
    range_bands ranges;
    range_bands water_ranges;
    int heat;
    int reserved3 = 0;
    int shots;          // shots per firing, 0 = one
    int ammo_use;       // record-sheet ammunition column; -1 = "d6*2"
    int terrain_flags;  // 0x1: too weak to clear woods
    int missiles;       // salvo size, 0 = no salvo
    const char* mode_name;
    const char* extra_text;
    int extra_kind;
    int extra_value;
    int fire_start;  // -1: cannot start fires
};

struct weapon_row {
    const char* mechlist_code;
    int weapon_class;
    int guidance;
    weapon_mode modes[2];
    int mode_count;
    int reserved;
    int weight;          // kg, or a weapon_size_code
    int slots;           // or size_per_begun_15_tons
    int vehicle_slots;
    int cv_terms[2];
    int cv_term_count;
    int cv_per_ton;      // used when cv_term_count is 0; -1 = unknown
    int bpv;             // -1 = unknown
    int bpv_extra;       // tenths of a point added once per weapon
    int bpv_per_ton;     // used when bpv is negative; negative = none
    int split_flags;
    int weapon_flags;
    int tech;            // tech_flag_bits
    availability_entry availability[6];
    int availability_count;
    struct unit_types unit_types;
    const char* code;
    int cost;            // C-Bills, -1 = unknown
    int cost_per_ton;    // C-Bills per ton for weight-formula weapons, -1 = none
    int conflict_rule;
    const char* conflicts;
    int texts[7];
    const char* locations;
    int location_rule;
    source_ref sources[4];
    int source_count;
};
