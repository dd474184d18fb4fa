#pragma once
// The weapon table: every weapon in an Inner Sphere and a Clan form, looked up
// by its code.  Designs and the game keep the row index, never the code.

#include "string2.h"
#include "tables/code_table.h"
#include "tables/table_list.h"
#include "tables/weapon_row.h"

// The rows, built at start-up from the row images (each availability record
// with its own copy of its group list).  Built on the first call, so that the
// table is complete whenever another static object asks for it.
const weapon_row* weapon_rows();

// The lookup over weapon_rows(): key code, mechlist code, type word "weapon".
extern const code_table<weapon_row> weapon_table;

namespace weapon_code {

int find(char** cursor, const char* separators);
string2 check(string2& result, int& index, char** cursor, const char* separators);
int find_string(string2 code);
string2 check_string(string2& result, int& index, string2 code);
void change_prefix(int& index, char letter);
// The first row whose mechlist code equals code (case ignored), moved to its
// bare form; -1 with "Unknown weapon" reported when no row carries it.
int find_base(string2 code);

}  // namespace weapon_code
