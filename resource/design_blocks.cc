/*
 * Turns the parsed pieces of a design block into a mech_design and checks the numbers written in
 * it. The two finish functions set the resource name, the name texts and the link state, and call
 * the design's own finish last. The checking functions report a bad value at the place it was
 * written and hand back a usable one, so reading can go on after the error. set_block_text deletes
 * the text it is given, so a resource name must be built from a header before that header is
 * stored.
 */
#include "resource/design_blocks.h"

#include <cstring>

#include "design/mech_design.h"
#include "lib/thousandths.h"
#include "tables/ammo_table.h"
#include "tables/equipment_table.h"
#include "tables/weapon_table.h"

namespace {

constexpr int hit_slot_count = 32;

void range_error(const parse_position& where, const string2& value, const string2& low, const string2& high) {
  // The true makes this an error; the cut in set_block_text passes false for a warning.
  report_parse_message(where, value + " is out of range (" + low + " to " + high + ")", true);
}

string2 whole(int value) {
  string2 text;
  text.form("%d", value);
  return text;
}

}  // namespace

mech_design* finish_mech_block(mech_design* design, string2* header, const parse_position& where, int omni) {
  design->name = string2("mech ") + normalize_resource_name(*header);
  set_block_text(design->config.names.type, header, where);
  design->link_state = link_complete;
  if (omni) design->config.omni = 1;
  design->finish();
  return design;
}

mech_design* finish_configuration_block(mech_design* design, string2* configuration,
                                        const parse_position& configuration_at, string2* base,
                                        const parse_position& base_at) {
  design->name = string2("mech ") + normalize_resource_name(*base) + "-" + normalize_resource_name(*configuration);
  set_block_text(design->config.names.configuration, configuration, configuration_at);
  set_block_text(design->config.names.full_name, base, base_at);
  design->link_state = link_configuration;
  // Completion tells pod items from the common ones by the mark.
  design_part& part = design->common_part;
  for (int i = 0; i < part.weapons.count; ++i) part.weapons[i].fixed = 0;
  for (int i = 0; i < part.ammunition.count; ++i) part.ammunition[i].fixed = 0;
  for (int i = 0; i < part.equipment.count; ++i) part.equipment[i].fixed = 0;
  design->finish();
  return design;
}

void set_block_text(char* field, std::size_t size, string2* text, const parse_position& where) {
  std::size_t length = strlen(text->text);
  // One byte is kept for the terminator: a field of 256 bytes takes 255 characters without a
  // warning, and a text of 300 is cut to 255.
  if (length > size - 1) {
    string2 message;
    message.form("text cut to %d characters", int(size - 1));
    report_parse_message(where, message, false);
    length = size - 1;
  }
  memcpy(field, text->text, length);
  field[length] = '\0';
  delete text;
}

int checked_number(int value, number_range range, const parse_position& where) {
  if (value >= range.low && value <= range.high) return value;
  range_error(where, whole(value), whole(range.low), whole(range.high));
  // The low end need not be 0: a partialton of 0, with the range 1 to 200, is reported and becomes
  // 1.
  return range.low;
}

int checked_tonnage(double tons, const parse_position& where) {
  number_range range = design_limits::weight();
  // Compared as tons first, so that no number is too large to convert.
  if (tons >= 0 && tons * 1000 <= range.high) {
    // The limits are in thousandths, so 37.5 tons is compared as 37500.
    int thousandths = to_thousandths(tons);
    if (thousandths >= range.low && thousandths <= range.high) return thousandths;
  }
  string2 written;
  written.form("%g", tons);
  range_error(where, written, format_thousandths(range.low, 0), format_thousandths(range.high, 0));
  return 0;
}

int hit_slots(int first, int last, const parse_position& where) {
  // Both ends are checked before any shift, which keeps the shift below between 0 and 31. The
  // first end is tested first, so 33-40 reports 33.
  for (int slot : {first, last}) {
    if (slot < 1 || slot > hit_slot_count) {
      range_error(where, "hit slot " + whole(slot), whole(1), whole(hit_slot_count));
      return 0;
    }
  }
  if (last < first) {
    report_parse_message(where, "hit slots " + whole(first) + "-" + whole(last) + " run backwards", true);
    return 0;
  }
  unsigned mask = 0;
  // Slot n is bit n - 1: slots 3 to 4 give 0b0100 | 0b1000 = 0b1100. The shift is unsigned because
  // slot 32 sets the top bit.
  for (int slot = first; slot <= last; ++slot) mask |= 1u << (slot - 1);
  return static_cast<int>(mask);
}

int repeat_count(int count, const parse_position& where) {
  if (count <= 0) return 0;
  // No statement adds more items than a configuration may have.
  int most_repeats = design_limits::items().high;
  if (count > most_repeats) {
    range_error(where, "repeat count " + whole(count), whole(0), whole(most_repeats));
    return 0;
  }
  return count;
}

void store_armor_line(placed_component& points, const location_list& locations, const number_group& numbers,
                      const number_group& damage) {
  // The order of the cells follows the order of writing: 20/8 puts 20 in front and 8 in rear, and
  // damage 1/2/3 goes to structure, front and rear. A count may not exceed the length of its
  // array, 2 for points and 3 for damage.
  static const int point_cells[] = {armor_front_points, armor_rear_points};
  static const int damage_cells[] = {armor_structure_damage, armor_front_damage, armor_rear_damage};
  for (int i = 0; i < locations.count(); ++i) {
    int* row = points.table[locations[i]];
    for (int n = 0; n < numbers.count; ++n) row[point_cells[n]] = numbers.value[n];
    for (int n = 0; n < damage.count; ++n) row[damage_cells[n]] = damage.value[n];
  }
}

void read_items_as_clan(design_part& part) {
  for (int i = 0; i < part.weapons.count; ++i) weapon_code::change_prefix(part.weapons[i].code, 'c');
  for (int i = 0; i < part.ammunition.count; ++i) ammo_code::change_prefix(part.ammunition[i].code, 'c');
  // An equipment statement whose code did not parse leaves its items without
  // one (-1): they have no Clan row, and the design's check refuses them.
  for (int i = 0; i < part.equipment.count; ++i) {
    if (part.equipment[i].code >= 0) equipment_code::change_prefix(part.equipment[i].code, 'c');
  }
}
