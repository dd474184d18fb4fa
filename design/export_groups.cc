/*
 * Helps design writers join equal items into one line and put hits, armor and type lines into
 * text. The same_ functions decide whether two items or locations may share a line, and the opens_
 * functions whether a location is the first of its group, so a writer going up through the
 * locations can start each group once and gather the rest with same_. The group functions keep no
 * state and read only the design and the location table.
 */
#include "design/export_groups.h"

#include <cstring>

#include "lib/error_core.h"
#include "tables/design_table.h"
#include "tables/location_table.h"
#include "tables/movement_table.h"

// Writes set bits as slot numbers counted from 1: mask 0b10111 gives [1-3,5]. A zero mask gives an
// empty text without brackets.
string2 hit_list_text(int mask) {
  string2 text;
  if (mask == 0) return text;
  // Unsigned, so that a hit in slot 32, the sign bit, does not spread when shifted right.
  unsigned bits = static_cast<unsigned>(mask);
  text += '[';
  bool first = true;
  for (int slot = 0; slot < 32; ++slot) {
    if (!(bits >> slot & 1u)) continue;
    int last = slot;
    while (last + 1 < 32 && (bits >> (last + 1) & 1u)) ++last;
    if (!first) text += ',';
    first = false;
    // Only three or more slots in a row become a range; two are written as a pair, so 0b11 gives
    // [1,2].
    if (last - slot >= 2) {
      text.append_form("%d-%d", slot + 1, last + 1);
    } else {
      text.append_form("%d", slot + 1);
      if (last > slot) text.append_form(",%d", last + 1);
    }
    // Continues behind the run, which would otherwise be written again from its second slot.
    slot = last;
  }
  text += ']';
  return text;
}

memarr<int> location_numbers(const location_list& list) {
  memarr<int> numbers;
  for (int i = 0; i < list.count(); ++i) numbers.insert(-1) = list[i];
  return numbers;
}

// Where the weapons sit is not compared, so equal weapons in different locations can share a line.
bool same_group(const weapon_item& a, const weapon_item& b) {
  return a.code == b.code && a.direction == b.direction && a.direction_hits == b.direction_hits &&
         strcmp(a.model, b.model) == 0;
}

bool same_group(const ammo_item& a, const ammo_item& b) {
  return a.code == b.code && a.partial_ton == b.partial_ton && a.shots == b.shots;
}

bool same_group(const equipment_item& a, const equipment_item& b) {
  return a.code == b.code && strcmp(a.model, b.model) == 0 && a.tons == b.tons;
}

bool same_armor_row(const placed_component& armor, int a, int b) {
  // Torso locations have rear armor in their text and others do not, so equal numbers are not
  // enough to join the two kinds.
  if ((location_table[a].flags & location_torso) != (location_table[b].flags & location_torso)) return false;
  for (int column = armor_front_points; column < armor_column_count; ++column) {
    if (armor.table[a][column] != armor.table[b][column]) return false;
  }
  return true;
}

bool opens_armor_group(const placed_component& armor, int location) {
  if (armor.table[location][armor_front_points] == 0) return false;
  // An equal earlier row has the same nonzero front points, so its group has already been opened.
  for (int earlier = 0; earlier < location; ++earlier) {
    if (same_armor_row(armor, earlier, location)) return false;
  }
  return true;
}

namespace {
bool is_arm(int location) { return location_table[location].flags & location_arm; }
bool is_leg(int location) { return location_table[location].flags & location_leg; }
}  // namespace

bool same_arm(const design_part& part, int a, int b) {
  return is_arm(a) && is_arm(b) && part.arm_hits[a] == part.arm_hits[b] &&
         part.arm_change[a] == part.arm_change[b];
}

// An arm with neither hits nor a change has nothing to write and opens no group.
bool opens_arm_group(const design_part& part, int location) {
  if (!is_arm(location) || (part.arm_hits[location] == 0 && part.arm_change[location] == 0)) return false;
  for (int earlier = 0; earlier < location; ++earlier) {
    if (same_arm(part, earlier, location)) return false;
  }
  return true;
}

bool same_leg(const design_part& part, int a, int b) {
  return is_leg(a) && is_leg(b) && part.leg_hits[a] == part.leg_hits[b];
}

bool opens_leg_group(const design_part& part, int location) {
  if (!is_leg(location) || part.leg_hits[location] == 0) return false;
  for (int earlier = 0; earlier < location; ++earlier) {
    if (same_leg(part, earlier, location)) return false;
  }
  return true;
}

const char* location_code_text(int location) { return location_table[location].code; }

// With square brackets as the damage marks, a torso with 20 front, 7 rear, no structure damage, 3
// front damage and 1 rear damage gives 20/7[0/3/1]. Without damage the brackets are left out.
string2 armor_numbers(const placed_component& armor, int location, const char* damage_open,
                      const char* damage_close) {
  const int* row = armor.table[location];
  bool rear = location_table[location].flags & location_torso;
  string2 text;
  text.form("%d", row[armor_front_points]);
  if (rear && row[armor_rear_points] != 0) text.append_form("/%d", row[armor_rear_points]);
  if (row[armor_front_damage] != 0 || row[armor_rear_damage] != 0 || row[armor_structure_damage] != 0) {
    text.append_form("%s%d/%d", damage_open, row[armor_structure_damage], row[armor_front_damage]);
    if (rear && row[armor_rear_damage] != 0) text.append_form("/%d", row[armor_rear_damage]);
    text += string2(damage_close);
  }
  return text;
}

bool component_given(const placed_component& component) {
  // Type 0 is a real table row, so a component of that type still counts as given when it has a
  // location, a model or hits.
  return component.type != 0 || component.where.count() > 0 || component.model.text[0] != '\0' ||
         component.where.hits != 0;
}

const char* written_design_type(const design_config& config) {
  // Null means that no type line is needed. Type 0 is treated like an index outside the table.
  if (config.design_type <= 0 || config.design_type >= design_count || !config.several_types) return nullptr;
  return design_table[config.design_type].name;
}

void write_class_lines(const design_config& config, FILE* file, const char* movement_open,
                       const char* movement_close, const char* vtol_line) {
  // An index outside the table becomes -1, which matches no class and ends in the error branch
  // instead of reading past the table.
  int design_class = config.design_type >= 0 && config.design_type < design_count
                         ? design_table[config.design_type].design_class
                         : -1;
  switch (design_class) {
    case design_class_walker:
      break;
    case design_class_vehicle:
      // Movement type 1 is left out of the text, so a reader has to take it as the default.
      if (config.movement_type != 1) {
        fprintf(file, "%s%s%s", movement_open, movement_table[config.movement_type].name, movement_close);
      }
      break;
    case design_class_aircraft:
      if (config.start_mode != 0) fputs(vtol_line, file);
      break;
    default:
      error_hook(1, "this design is not yet implemented for completion.\n");
  }
}
