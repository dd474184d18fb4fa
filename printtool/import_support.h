#pragma once
// What the two importers of foreign design files share: code lookups whose
// unknown codes end the program as the code tables report them, and the
// settings every imported design gets because such designs are not built to
// this system's construction rules.

#include <cstdio>

#include "design/design_part.h"
#include "string2.h"

// A table's checking lookup (weapon_code::check and its kin).
typedef string2 (*import_code_check)(string2& result, int& index, char** cursor, const char* separators);

// The row of the whole text code. An unknown code is reported through
// error_hook at level 1 with the table's message, which ends the program;
// should an installed hook return instead (the game server's, a fuzz
// target's), the same text comes back in message and the result is -1, so
// the reader stops with it.
int import_lookup(import_code_check check, const char* code, string2& message);

// Reports a lookup's unknown-code text the same way: through error_hook,
// and should the hook return, as the message; -1.
int import_unknown(const string2& report, string2& message);

// The mount of a rear-mounted weapon.
int import_rear_mount(string2& message);

// The items an importer adds to a part: fixed in the design, at one
// location (any_location when the file does not place it).
void import_weapon(design_part& part, int code, int mount, int location);
void import_equipment(design_part& part, int code, int location);
// shots 0: the bin holds what its part of a ton holds; partial_ton 0 with
// the shots given.
void import_ammo(design_part& part, int code, int partial_ton, int shots, int location);

// Both arms of the part left to the completion ("dynamic"), and the rules
// the design may break set to exactly the given list.
void import_part_settings(design_part& part, const char* overridden_rules);
