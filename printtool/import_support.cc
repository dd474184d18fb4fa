/*
 * Carries the open file, failed lookups and new part items through an import. An importer calls
 * open once per file, reads through the handle and then calls end, after which done holds for that
 * handle. The stream is remembered in open_ as well as in the handle, so the two have to change
 * together. A lookup gives a row, or -1 with the report in message, and callers stop on the
 * negative value.
 */
#include "printtool/import_support.h"

#include <cstdio>

#include "design/fixed_text.h"
#include "lib/error_core.h"
#include "lib/input_file.h"
#include "tables/direction_table.h"
#include "tables/location_table.h"

namespace {
// Left in the handle once a file is done.
char file_done;
}  // namespace

FILE* import_file::open(const char* file_name, void** handle, long long limit, long* size) {
  if (open_ != nullptr) fclose(open_);
  input_file opened;
  // The stream is taken out of the local input_file, so from here it is closed by end or by the
  // next open.
  open_ = opened.open(file_name, limit) ? opened.release_stream() : nullptr;
  if (open_ != nullptr && size != nullptr) *size = static_cast<long>(opened.size());
  refusal_ = opened.missing() ? string2() : opened.reason();
  *handle = open_;
  return open_;
}

string2 import_file::could_not_open(const char* file_name) const {
  string2 message;
  message.form("could not open mechfile %.2000s", file_name);
  if (refusal_.text[0] != '\0') message += string2(": ") + refusal_;
  return message;
}

void import_file::end(void** handle, FILE* file) {
  if (file != nullptr) fclose(file);
  // Cleared along with the close, as the next open would otherwise close the same stream a second
  // time.
  open_ = nullptr;
  *handle = &file_done;
}

bool import_file::done(void* handle) { return handle == &file_done; }

int import_lookup(import_code_check check, const char* code, string2& message) {
  string2 text(code);
  char* cursor = text.text;
  int index = -1;
  // index stays -1 unless check sets a row, and its report lands in message.
  check(message, index, &cursor, "0");
  if (index >= 0) return index;
  return import_unknown(message, message);
}

int import_unknown(const string2& report, string2& message) {
  // import_lookup passes one string as both arguments, so the report is copied before message is
  // written.
  string2 text = report;
  error_hook(1, "%s", text.text);
  message = text;
  return -1;
}

int import_rear_mount(string2& message) { return import_lookup(direction_code::check, "rear", message); }

void import_weapon(design_part& part, int code, int mount, int location) {
  weapon_item& weapon = part.weapons.insert(-1);
  weapon.code = code;
  weapon.fixed = 1;
  weapon.direction = mount;
  weapon.where.add(location);
}

void import_equipment(design_part& part, int code, int location) {
  equipment_item& item = part.equipment.insert(-1);
  item.code = code;
  item.fixed = 1;
  item.where.add(location);
}

void import_ammo(design_part& part, int code, int partial_ton, int shots, int location) {
  ammo_item& bin = part.ammunition.insert(-1);
  bin.code = code;
  bin.partial_ton = partial_ton;
  bin.fixed = 1;
  bin.shots = shots;
  bin.bin.location = location;
}

void import_part_settings(design_part& part, const char* overridden_rules) {
  part.arm_change[loc_la] = arm_dynamic;
  part.arm_change[loc_ra] = arm_dynamic;
  set_fixed_text(part.override_rules, overridden_rules);
}

