#pragma once
// What the design writers share: the text of a hit mask, and which items,
// armour locations and actuator locations a writer puts into one statement.
// Every writer groups the same way, so the formats agree on what belongs
// together.

#include <cstdio>

#include "design/design_config.h"
#include "memarr.h"
#include "string2.h"

// "[1,3-5]": the hit slots from 1, runs of three or more as first-last;
// the empty text for an empty mask.
string2 hit_list_text(int mask);

// The location numbers of a list, in order (for location_code::write_list).
memarr<int> location_numbers(const location_list& list);

// Items of one statement. Weapons: code, mount, mount hits and model.
// Bins: code, partial ton and shot count. Equipment: code, model and tons.
bool same_group(const weapon_item& a, const weapon_item& b);
bool same_group(const ammo_item& a, const ammo_item& b);
bool same_group(const equipment_item& a, const equipment_item& b);

// A statement holds a run of consecutive items of one group, so that the
// items read back in the order the design lists them: the order decides
// the readout's lines, the mechlist line and figures that pair weapons
// with ammunition. Item index opens a statement unless the item before it
// belongs to the same group; group_end is one past the statement's last item.
template <typename Item>
bool opens_group(const memarr<Item>& items, int index) {
  return index == 0 || !same_group(items[index - 1], items[index]);
}

template <typename Item>
int group_end(const memarr<Item>& items, int first) {
  int end = first + 1;
  while (end < items.count && same_group(items[first], items[end])) ++end;
  return end;
}

// Armour points: two locations share a line when their front and rear
// armour, damage and working values (table columns 1 to 9) and their rear
// side agree. A location with front armour opens a line unless an earlier
// location shares it.
bool same_armor_row(const placed_component& armor, int a, int b);
bool opens_armor_group(const placed_component& armor, int location);

// Actuators: arm locations with the same hits and change, leg locations
// with the same hits, share a statement; locations without either are left
// out.
bool opens_arm_group(const design_part& part, int location);
bool same_arm(const design_part& part, int a, int b);
bool opens_leg_group(const design_part& part, int location);
bool same_leg(const design_part& part, int a, int b);

// The codes of location first and of every later location same(first, j)
// holds for, each followed by after, with between before all but the first.
template <typename Same>
string2 group_codes(int first, Same same, const char* between, const char* after);

// The numbers of an armour line: front, "/rear" where the location has a
// rear side with armour, and the damage (structure/front[/rear]) between
// damage_open and damage_close when there is any.
string2 armor_numbers(const placed_component& armor, int location, const char* damage_open,
                      const char* damage_close);

// 1 when a structural component differs from a new one (type row 0, no
// model, no locations, no hits) and so has to be written.
bool component_given(const placed_component& component);

// The writers print every code as the design holds it: a bare code reads
// back as the Inner Sphere row and a "c-" code as the Clan row, so a Clan
// design written with bare codes could read back as Inner Sphere, and its
// export again would differ.
inline constexpr code_printer export_code_printer = keep_tech_prefix;

// The name of the design type to write, or null: a design that names no
// type gets the first one that completes, mech before the others, so the
// type is written whenever another one than mech fits as well.
const char* written_design_type(const design_config& config);

// The lines a design class adds: the movement of a vehicle that does not
// move on wheels (its name between movement_open and movement_close) and
// the vertical start of an aircraft. A design of no class is reported
// through error_hook.
void write_class_lines(const design_config& config, FILE* file, const char* movement_open,
                       const char* movement_close, const char* vtol_line);

// Template definitions.
const char* location_code_text(int location);

template <typename Same>
string2 group_codes(int first, Same same, const char* between, const char* after) {
  string2 codes;
  for (int j = first; j < location_count; ++j) {
    if (!same(first, j)) continue;
    if (j != first) codes += string2(between);
    codes += string2(location_code_text(j)) + string2(after);
  }
  return codes;
}
