#pragma once
// Test support for the completion steps: a design of a real design type as
// the completion has it when items are placed (slot capacities from the
// type, the actuator sets chosen, one configuration being completed), and
// readable summaries of filled slots and queued parts.

#include <string>

#include "design/completion_shared.h"
#include "design/mech_design.h"
#include "lib/error_core.h"
#include "tables/actuator_tables.h"
#include "tables/ammo_table.h"
#include "tables/design_table.h"
#include "tables/equipment_table.h"
#include "tables/location_table.h"
#include "tables/weapon_table.h"

inline int weapon_row_of(const char* code) { return weapon_code::find_string(code); }
inline int ammo_row_of(const char* code) { return ammo_code::find_string(code); }
inline int equipment_row_of(const char* code) {
  string2 unknown;
  char text[64];
  snprintf(text, sizeof text, "%s", code);
  char* cursor = text;
  int index = -1;
  equipment_code::check(unknown, index, &cursor, "");
  return index;
}

// Location list from codes: "ra,any,ct".
inline location_list locations_of(const char* codes) {
  location_list list;
  std::string all(codes);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find(',', start);
    if (end == std::string::npos) end = all.size();
    std::string code = all.substr(start, end - start);
    for (int l = 0; l < location_count; ++l) {
      if (code == location_table[l].code) list.add(l);
    }
    start = end + 1;
  }
  return list;
}

// A design whose single configuration (part kind 2) is being completed, so
// that used overrides are recorded; walkers get a right arm with a hand and
// a left arm without one.
class placement_design : public mech_design {
 public:
  explicit placement_design(int type, int tonnage = 50000, int part_kind = part_single) {
    config.design_type = type;
    config.tonnage = tonnage;
    config.round_mode = 1;
    const design_row& row = design_table[type];
    for (int l = 0; l < location_count; ++l) {
      config.slots[l].capacity = row.locations[l].slots;
      config.slots[l].intact = 1;
    }
    config.arm_type[loc_ra] = complete_arm;
    config.arm_type[loc_la] = arm_code::find_count(4);
    design_part& part = parts.insert(-1);
    part.part_kind = part_kind;
    current_part = 0;
    message[0] = '\0';
  }

  void override_rules(const char* keys) {
    snprintf(config.effective_overrides, sizeof config.effective_overrides, "%s", keys);
  }
  const char* used() { return parts[0].used_overrides; }

  weapon_item& add_weapon(const char* code, const char* where, int fixed = 1) {
    weapon_item& weapon = config.weapons.insert(-1);
    weapon.code = weapon_row_of(code);
    weapon.where = locations_of(where);
    weapon.fixed = fixed;
    return weapon;
  }
  equipment_item& add_equipment(const char* code, const char* where, int fixed = 1) {
    equipment_item& item = config.equipment.insert(-1);
    item.code = equipment_row_of(code);
    item.where = locations_of(where);
    item.fixed = fixed;
    return item;
  }
  ammo_item& add_ammo(const char* code, int location, int partial_ton = 1, int fixed = 1) {
    ammo_item& bin = config.ammunition.insert(-1);
    bin.code = ammo_row_of(code);
    bin.bin.location = location;
    bin.partial_ton = partial_ton;
    bin.fixed = fixed;
    return bin;
  }

  // "ra=2 rt=1": slots filled per location, in location order.
  std::string placed() const {
    std::string text;
    for (int l = 0; l < location_count; ++l) {
      if (config.slots[l].entries.count == 0) continue;
      if (!text.empty()) text += " ";
      text += std::string(location_table[l].code) + "=" + std::to_string(config.slots[l].entries.count);
    }
    return text;
  }
  // The labels of a location's slots, joined by '|'.
  std::string labels(int location) const {
    std::string text;
    for (int i = 0; i < config.slots[location].entries.count; ++i) {
      if (i > 0) text += "|";
      text += config.slots[location].entries[i].label;
    }
    return text;
  }
  // "1[ra,rt] 4[*]": per queued part its slots and the locations it may take.
  std::string queued() const {
    std::string text;
    for (int i = 0; i < queue.count; ++i) {
      if (!text.empty()) text += " ";
      text += std::to_string(queue[i].slots) + "[";
      if (queue[i].excluded == 0) {
        text += "*";
      } else {
        bool first = true;
        for (int l = 0; l < location_count; ++l) {
          if (queue[i].excluded & (1 << l)) continue;
          if (!first) text += ",";
          first = false;
          text += location_table[l].code;
        }
      }
      text += "]";
    }
    return text;
  }

  placement_queue queue;
  char message[design_message_size];
};
