/*
 * Copies the row images into one static table on first use and serves the lookups by code from it.
 * The weapon_code functions pass their arguments on to a code_table over those rows; two of them
 * first build a helper from that table and keep it for later calls.
 */
#include "tables/weapon_table.h"

#include "tables/code_index.h"
#include "tables/prefix_forms.h"
#include "tables/weapon_rows.h"

namespace {

// The table proper: a copy of every row image, made once.
struct built_weapon_table {
    weapon_row rows[weapon_count];

    built_weapon_table() {
        const weapon_row* images = weapon_row_images();
        for (int i = 0; i < weapon_count; ++i) rows[i] = images[i];
    }
};

}  // namespace

const weapon_row* weapon_rows() {
    static const built_weapon_table table;
    return table.rows;
}

// Takes the function weapon_rows itself rather than its result, so the code_table can fetch the
// rows when it needs them.
const code_table<weapon_row> weapon_table(weapon_rows, weapon_count, &weapon_row::code, weapon_type_word,
                                          &weapon_row::mechlist_code);

namespace weapon_code {

int find(char** cursor, const char* separators) { return weapon_table.find(cursor, separators); }

string2 check(string2& result, int& index, char** cursor, const char* separators) {
    static const code_index rows_by_code(weapon_table);
    return weapon_table.check(result, index, cursor, separators, rows_by_code);
}

int find_string(string2 code) { return weapon_table.find_string(code); }

string2 check_string(string2& result, int& index, string2 code) {
    return weapon_table.check_string(result, index, code);
}

void change_prefix(int& index, char letter) {
    static const prefix_forms forms(weapon_table);
    forms.change(index, letter);
}

int find_base(string2 code) { return weapon_table.find_base(code); }

}  // namespace weapon_code
