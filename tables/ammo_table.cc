/*
 * Copies the constant row images into one static table at the first call of ammo_rows() and builds
 * the code lookups on it. ammo_table is handed the function itself, not its result, so
 * constructing it needs no finished rows. The ammo_code functions forward to ammo_table or to
 * prefix_forms.
 */
#include "tables/ammo_table.h"

#include "tables/code_index.h"
#include "tables/prefix_forms.h"

namespace {

// Every row is a copy of its image made with the row's own copy operation,
// so that each availability record owns its group text.
struct built_ammo_table {
    ammo_row rows[ammo_count];

    built_ammo_table() {
        const ammo_row* images = ammo_row_images();
        for (int i = 0; i < ammo_count; i++) rows[i] = images[i];
    }
};

}  // namespace

const ammo_row* ammo_rows() {
    static const built_ammo_table table;
    return table.rows;
}

const code_table<ammo_row> ammo_table(ammo_rows, ammo_count, &ammo_row::code, ammo_type_word,
                                      &ammo_row::mechlist_code);

int ammo_code::find(char** cursor, const char* separators) { return ammo_table.find(cursor, separators); }

string2 ammo_code::check(string2& result, int& index, char** cursor, const char* separators) {
    // Built from the table at the first check and reused by later ones, which works because the
    // rows are const.
    static const code_index rows_by_code(ammo_table);
    return ammo_table.check(result, index, cursor, separators, rows_by_code);
}

int ammo_code::find_string(string2 code) { return ammo_table.find_string(code); }

string2 ammo_code::check_string(string2& result, int& index, string2 code) {
    return ammo_table.check_string(result, index, code);
}

void ammo_code::change_prefix(int& index, char letter) {
    static const prefix_forms forms(ammo_table);
    forms.change(index, letter);
}

int ammo_code::find_base(string2 code) { return ammo_table.find_base(code); }
