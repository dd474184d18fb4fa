#pragma once
// The numbers and texts computed from a weapon row: missile cluster hits,
// weight, slots and damage of weapons sized by the unit's mass, the attack
// values of one shot, the record sheet's weapon columns, and the combat and
// point values.  Masses are kilograms; -1 means the mass is not known.

#include "lib/list_code.h"
#include "memarr.h"
#include "string2.h"
#include "tables/row_parts.h"
#include "tables/weapon_row.h"

struct ammo_row;

// Missiles that hit, by salvo size (row) and 2d6 roll (column roll - 2).  The
// last column equals the salvo size and identifies the row.
constexpr int cluster_hits_rows = 7;
constexpr int cluster_hits_columns = 11;
extern const int cluster_hits_table[cluster_hits_rows][cluster_hits_columns];

// The record sheet's weapon table: one title per column of
// weapon_code::sheet_columns, and two titles spanning several columns.
constexpr int sheet_column_count = 19;
extern const char* const sheet_weapon_headers[sheet_column_count];
struct sheet_spanning_header {
    int first_column;
    int last_column;
    const char* title;
};
extern const sheet_spanning_header sheet_spanning_headers[2];

// What one shot of a weapon mode (with an ammunition mode or without) does at
// one distance.
struct attack_values {
    int cluster_size;      // 0 or 1: no cluster roll
    int cluster_modifier;
    list_code special;
    int cluster_kind;
    valarr<damage_entry> entries;  // the entries whose band covers the distance
};

namespace weapon_code {

int cluster_hits(int salvo, int roll);

int weight(const weapon_row* row, int mass);
int slots(const weapon_row* row, int mass);
// The damage value, or damage_one_die / damage_two_dice as they are.
int damage(const damage_entry& entry, int mass);
// The damage as text: the number, or the formula or dice when the value
// cannot be computed.
void damage_text(const damage_entry& entry, char* buffer, int mass);

// water: 0 normal fire, 1 under water.  ammo may be NULL.
void attack_values(struct attack_values& result, const weapon_row* row, int mode, const ammo_row* ammo,
                   int ammo_mode, int water, int distance);

// The text of one record-sheet column (0..18) of a weapon line, one line per
// group of damage entries; returns the number of lines, or -1 for the
// columns 0 and 3 which the record sheet writes itself.  A mass below 1 is
// unknown.  The buffer must be large enough for the text.
int sheet_columns(const weapon_row* row, char* buffer, int mode, int mass, const ammo_row* ammo, int ammo_mode,
                  int column, code_printer printer);
// Every column of one weapon line at once, in texts[0..18] and lines[0..18]
// as sheet_columns gives them one by one (the columns 0 and 3 empty, -1
// lines); the set-up shared by the columns is made once.
void sheet_all_columns(const weapon_row* row, string2* texts, int* lines, int mode, int mass, const ammo_row* ammo,
                       int ammo_mode, code_printer printer);

// The combat value of count such weapons (-1 when not known), with its
// formula written to buffer; heat_flag adds the heat term of non-energy
// weapons.
int cv_formula(const weapon_row* row, int count, int mass, int heat_flag, char* buffer);
// The same combat value without its formula, for a readout nobody reads.
int cv_value(const weapon_row* row, int count, int mass, int heat_flag);

// The point value of count such weapons, negative when not known.
int bpv(const weapon_row* row, int count, int mass);

}  // namespace weapon_code
