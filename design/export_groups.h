#pragma once
// What the design writers share: the text of a hit mask, and which items,
// armour locations and actuator locations a writer puts into one statement.
// Every writer groups the same way, so the formats agree on what belongs
// together.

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

// 1 when no earlier item of the list belongs to the group of item index.
template <typename Item>
bool opens_group(const memarr<Item>& items, int index) {
  for (int i = 0; i < index; ++i) {
    if (same_group(items[i], items[index])) return false;
  }
  return true;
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
