#include "printtool/import_mdesign.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "design/fixed_text.h"
#include "design/mech_design.h"
#include "lib/error_core.h"
#include "lib/text_helpers.h"
#include "printtool/import_support.h"
#include "tables/ammo_table.h"
#include "tables/equipment_table.h"
#include "tables/weapon_rules.h"
#include "tables/weapon_table.h"

namespace {

// The open file, the file kind and the records read, kept while one file is
// read.
import_file mec_file;
int mec_database_mode;
int mec_records_read;

// The engine of an image is a standard one: the first engine row.
constexpr int first_engine_row = 0;

// The image gives no heat sinks for the engine's own ten.
constexpr int engine_heat_sinks = 10;

// The rules such designs break. Three more names that go with them,
// "mech_heatsinks_engine", "mech_override_weight" and "mech_armor_waste",
// are no keys of the rule table, and the completion ends the program on a key
// it does not know: they are not listed, and whatever checks they might stand
// for stay on.
const char* const mdesign_overridden_rules =
    "mech_armor_maxima,mech_weight_match,weapon_ammo_needed,mech_jump_limit,mech_slot_maxima,ammo_weapon_needed";

// Ammunition of an ultra autocannon is written as the plain autocannon's.
struct ultra_ammo {
  const char* weapon;
  const char* written;
  const char* meant;
};
constexpr ultra_ammo ultra_ammo_fixes[] = {{"ac2u", "ac2", "ac2u"}, {"ac5u", "ac5", "ac5u"}};

// Every multi-byte value is read byte by byte: the rating lies unaligned.
int signed_byte(const unsigned char* image, int offset) { return static_cast<signed char>(image[offset]); }
int unsigned16(const unsigned char* image, int offset) { return image[offset] | image[offset + 1] << 8; }

enum image_result { image_design, image_no_design, image_message };

void split_name(const unsigned char* image, int length, design_names& names) {
  char name[mec_name_size + 1];
  memcpy(name, image + mec_name, static_cast<std::size_t>(length));
  name[length] = '\0';
  char* blank = strchr(name, ' ');
  if (blank != nullptr) {
    *blank = '\0';
    set_fixed_text(names.code, name);
    set_fixed_text(names.type, blank + 1);
  } else {
    set_fixed_text(names.type, name);
  }
  to_lower_in_place(names.code);
  to_lower_in_place(names.type);
}

void fix_ultra_ammunition(design_part& part, string2& message) {
  for (const ultra_ammo& fix : ultra_ammo_fixes) {
    bool carried = false;
    for (int w = 0; w < part.weapons.count; ++w) {
      if (strcmp(weapon_table.key_of(part.weapons[w].code), fix.weapon) == 0) carried = true;
    }
    if (!carried) continue;
    for (int a = 0; a < part.ammunition.count; ++a) {
      if (strcmp(ammo_table.key_of(part.ammunition[a].code), fix.written) != 0) continue;
      int meant = import_lookup(ammo_code::check, fix.meant, message);
      if (meant < 0) return;
      part.ammunition[a].code = meant;
    }
  }
}

// One slot entry of a block at the location; skip receives the further
// slots the item takes, which are not read again.
image_result read_slot(mech_design& design, const unsigned char* entry, int location, int& skip,
                       string2& message) {
  design_part& part = design.common_part;
  int tonnage = design.config.tonnage;
  int code = entry[0];
  const mec_element* element = find_mec_element(code);
  if (element == nullptr) {
    message.form("unknown element in .mec file %d \n", code);
    return image_message;
  }
  switch (element->kind) {
    case mec_weapon: {
      int index = import_lookup(weapon_code::check, element->name, message);
      if (index < 0) return image_message;
      int slots = weapon_code::slots(&weapon_table.row(index), tonnage);
      if (slots < 1) {
        message.form("no slots for weapon %s %d\n", element->name, tonnage);
        return image_message;
      }
      int mount = 0;
      if (entry[1] != 0) {
        mount = import_rear_mount(message);
        if (mount < 0) return image_message;
      }
      import_weapon(part, index, mount, location);
      skip = slots - 1;
      return image_design;
    }
    case mec_heat_sink:
      ++part.heat_sinks;
      part.heat_sink_locations.insert(-1).location = location;
      return image_design;
    case mec_equipment: {
      int index = import_lookup(equipment_code::check, element->name, message);
      if (index < 0) return image_message;
      int slots = equipment_code::slots(equipment_table[index], tonnage, 0);
      if (slots < 1) {
        message.form("no slots for equipment %s %d %d\n", element->name, tonnage, design.targeting_weight);
        return image_message;
      }
      import_equipment(part, index, location);
      skip = slots - 1;
      return image_design;
    }
    case mec_empty:
    case mec_no_counterpart:
      return image_design;
    case mec_ammunition: {
      const char* name = element->name;
      int partial_ton = 1;
      if (strncmp(name, "1/2", 3) == 0) {
        partial_ton = 2;
        name += 3;
      }
      int index = import_lookup(ammo_code::check, name, message);
      if (index < 0) return image_message;
      import_ammo(part, index, partial_ton, 0, location);
      return image_design;
    }
    case mec_no_design:
      return image_no_design;
  }
  panic(__FILE__, __LINE__);
}

// One design image into the design, which is emptied first.
image_result read_image(mech_design& design, const unsigned char* image, const char* file_name, int record,
                        string2& message) {
  design.reset();
  design_config& config = design.config;
  design_part& part = design.common_part;
  source_line& position = part.source_line;
  set_fixed_text(position.file_name, file_name);
  position.number = record;
  design_read_position = &position;
  config.current_part = &part;
  part.owner_config = &config;
  part.part_kind = part_common;

  // The stored length must not reach past the 25 name bytes.
  int name_length = signed_byte(image, mec_name_length);
  if (name_length < 0 || name_length > mec_name_size) {
    message.form("invalid name length %d in .mec file\n", name_length);
    return image_message;
  }
  split_name(image, name_length, config.names);

  int tons = signed_byte(image, mec_tonnage);
  if (tons < 0) {
    message.form("invalid tonnage %d in .mec file\n", tons);
    return image_message;
  }
  config.tonnage = tons * 1000;

  placed_component& engine = config.engines.insert(-1);
  engine.reset(first_engine_row);
  engine.value = unsigned16(image, mec_rating);

  for (int row = 0; row < mec_armour_rows; ++row) {
    int points = signed_byte(image, mec_armour + row);
    if (points < 0) {
      message.form("invalid armor %d in .mec file\n", points);
      return image_message;
    }
    const mec_armour_row& armour = mec_armour_map[row];
    config.armor.table[armour.location][armour.rear ? armor_rear_points : armor_front_points] = points;
  }

  part.heat_sinks = engine_heat_sinks;
  for (int block = 0; block < mec_slot_blocks; ++block) {
    const mec_armour_row& where = mec_armour_map[block];
    for (int slot = 0; slot < where.slots; ++slot) {
      const unsigned char* entry = image + mec_slots + (mec_block_entries * block + slot) * 2;
      int skip = 0;
      image_result result = read_slot(design, entry, where.location, skip, message);
      if (result != image_design) return result;
      slot += skip;
    }
  }

  fix_ultra_ammunition(part, message);
  if (message.text[0] != '\0') return image_message;
  import_part_settings(part, mdesign_overridden_rules);
  return image_design;
}

}  // namespace

int mech_design::import_mdesign(void** handle, const char* file_name, int* status, string2* message) {
  *message = string2();
  if (import_file::done(*handle)) return 0;
  // Messages about the file, before any record is read, name it too.
  set_fixed_text(common_part.source_line.file_name, file_name);
  design_read_position = &common_part.source_line;
  if (*handle == nullptr) {
    long size = 0;
    FILE* file = mec_file.open(file_name, handle, database_file_limit, &size);
    if (file == nullptr) {
      *message = mec_file.could_not_open(file_name);
      mec_file.end(handle, nullptr);
      return 1;
    }
    if (size != mec_image_size && size % mec_record_size != 0) {
      message->form("not a .mec or .dat file: %.2000s", file_name);
      mec_file.end(handle, file);
      return 1;
    }
    mec_database_mode = size != mec_image_size ? 1 : 0;
    mec_records_read = 0;
  }
  FILE* file = static_cast<FILE*>(*handle);
  *status = mec_database_mode;

  unsigned char record[mec_record_size];
  std::size_t record_size = mec_database_mode ? mec_record_size : mec_image_size;
  const unsigned char* image = mec_database_mode ? record + mec_record_image : record;
  for (;;) {
    std::size_t got = fread(record, 1, record_size, file);
    if (got != record_size) {
      // A short last record ends the file; a read error is told.
      const int unreadable = ferror(file) != 0 ? (errno != 0 ? errno : EIO) : 0;
      // Bytes of a record cut short (a file that grew while it was read).
      if (got > 0) input_passed_over = 1;
      mec_file.end(handle, file);
      if (unreadable == 0) return 0;
      message->form("could not read mechfile %.2000s: %s", file_name, read_failure(unreadable));
      return 1;
    }
    ++mec_records_read;
    // A flagged record is passed over: what it holds is in no output.
    if (mec_database_mode && (record[0] != 0 || record[1] != 0)) {
      input_passed_over = 1;
      continue;
    }
    switch (read_image(*this, image, file_name, mec_records_read, *message)) {
      case image_design:
        return 1;
      case image_no_design:
        reset();
        continue;
      case image_message:
        mec_file.end(handle, file);
        return 1;
    }
  }
}
