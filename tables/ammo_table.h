#pragma once
// The ammunition table: every kind of ammunition, looked up by its code.

#include "string2.h"
#include "tables/code_table.h"
#include "tables/damage_entry.h"
#include "tables/row_parts.h"
#include "tables/table_list.h"

// One way of firing an ammunition kind; combined with a weapon mode by the
// weapon rules.
struct ammo_mode {
    int cluster_kind;              // 0 none, 1 cluster roll, 2 cluster roll of the second kind
    int cluster_modifier;          // added to the weapon mode's
    const char* special;           // code list appended to the weapon mode's
    int extra_flag1;               // swarm missiles
    damage_entry damage[2];
    int damage_count;              // 1 or 2
    int to_hit;                    // added to the weapon mode's
    const char* to_hit_conditions; // code list naming the conditions of to_hit
    int extra_flag2;               // Streak "rs" missiles
    int missiles;                  // salvo size replacing the weapon mode's when not 0
    const char* mode_name;         // "normal", "damage" or "heat"
    const char* spare_text;
    int spare[2];
    int fire_start;                // -3: the weapon mode's fire start stands
};

// Guidance of a missile ammunition (read by the combat rules).
enum ammo_guidance : int {
    ammo_unguided = 0,
    ammo_artemis = 1,
    ammo_streak = 2,
    ammo_narc_homing = 3,  // the "n" rows
};

// Munition kinds, named after the code endings that carry them.
enum {
    munition_standard = 0,
    munition_vhe = 1,
    munition_armor_piercing = 2,
    munition_ax = 3,
    munition_cluster = 4,
    munition_fascam = 5,
    munition_flare = 6,
    munition_ftl = 7,
    munition_heat_seeking = 8,
    munition_homing = 9,
    munition_inferno = 10,
    munition_li = 11,
    munition_mpw = 12,
    munition_rs = 13,
    munition_scatter = 14,
    munition_smoke = 15,
    munition_ss = 16,
    munition_swarm = 17,
    munition_thunder = 18,
    munition_tandem_charge = 19,
    munition_x = 20,
};

// ammo_flags bits
constexpr int ammo_half_tons = 0x1;  // may be carried in half-ton bins
constexpr int ammo_generic = 0x2;    // stands for one of `alternatives`; no modes

// An ammunition mode that leaves the weapon mode's fire start as it is.
constexpr int ammo_keeps_fire_start = -3;

struct ammo_row {
    const char* mechlist_code;
    int shots_per_ton;
    int guidance;
    int munition;
    int tech;                 // tech_flag_bits
    availability_entry availability[6];
    int availability_count;
    ::unit_types unit_types;
    const char* code;
    int ammo_flags;
    const char* feeds;        // comma list of the weapon codes it feeds
    int cost_per_ton;         // C-Bills; -1 unknown
    ammo_mode modes[2];
    int mode_count;
    int explosion_damage;     // per remaining shot; -1 where no value is given
    source_ref sources[4];
    int source_count;
    const char* heat_scales;  // heat-scale names added to a design's scale
    int texts[7];
    const char* alternatives; // on the generic rows: the codes it stands for
    int last_word;
};

// The constant images the table is built from, in table order.
const ammo_row* ammo_row_images();

// The built table: a copy of every image (each availability record with its
// own group text), made on first use so that it is complete whenever another
// static object asks for it.
const ammo_row* ammo_rows();

// The lookup over ammo_rows(): key code, mechlist code, type word "ammo".
extern const code_table<ammo_row> ammo_table;

namespace ammo_code {
int find(char** cursor, const char* separators);
string2 check(string2& result, int& index, char** cursor, const char* separators);
int find_string(string2 code);
string2 check_string(string2& result, int& index, string2 code);
void change_prefix(int& index, char letter);
// The first row whose mechlist code is `code` (case ignored), in its bare
// form; an unknown code is reported as 'Unknown ammo "<code>"'.
int find_base(string2 code);
}  // namespace ammo_code
