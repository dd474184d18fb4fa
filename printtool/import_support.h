#pragma once
// What the two importers of foreign design files share: code lookups whose
// unknown codes end the program as the code tables report them, and the
// settings every imported design gets because such designs are not built to
// this system's construction rules.

#include <cstdio>

#include "design/design_part.h"
#include "lib/input_file.h"
#include "string2.h"

// A table's checking lookup (weapon_code::check and its kin).
typedef string2 (*import_code_check)(string2& result, int& index, char** cursor, const char* separators);

// The file an importer reads, between its calls. The caller keeps it in its
// handle, but the design reading driver may stop before the end of a file
// (a design whose completion fails under settings that go on after errors)
// and has no way to tell the reader; so the importer keeps the file too, and
// the file left open that way is closed when the importer opens its next
// file. One file at a time per importer, as the importers' other state.
class import_file {
 public:
  // The first call of a file: closes the file a stopped read left open,
  // then opens this one for reading when it is a regular file of at most
  // limit bytes (input_file.h; size, when given, receives its size).
  // nullptr when it cannot be opened or is refused.
  FILE* open(const char* file_name, void** handle, long long limit, long* size = nullptr);
  // The message for a file that open did not give: "could not open
  // mechfile <name>", and why, unless the file is not there.
  string2 could_not_open(const char* file_name) const;
  // The file is done: closed (file may already be closed and nullptr), and
  // the handle left so that a further call ends at once.
  void end(void** handle, FILE* file);
  // Whether the handle is that of a file that is done.
  static bool done(void* handle);

 private:
  FILE* open_ = nullptr;
  string2 refusal_;
};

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
