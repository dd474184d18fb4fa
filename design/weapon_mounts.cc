// Special weapon mounts of walkers: each weapon's mount checked, mount
// groups formed and limited, the mount weight added and its slots placed.

#include <cstdio>
#include <string>

#include "design/completion_shared.h"
#include "design/mech_design.h"
#include "lib/error_core.h"
#include "tables/actuator_tables.h"
#include "tables/direction_table.h"
#include "tables/location_table.h"
#include "tables/weapon_table.h"
#include "tables/weapon_rules.h"
#include "texts/multi_language_text.h"

namespace {

constexpr int mounts_fine = 0;
constexpr int mounts_bad = 2;
constexpr int mounts_rule_broken = 100;

constexpr int component_mount = 6;
constexpr int max_mount_slots = 2;

}  // namespace

int mech_design::place_weapon_mounts(char* message, placement_queue& queue) {
  int groups_numbered = 0;
  for (int w = 0; w < config.weapons.count; ++w) {
    weapon_item& weapon = config.weapons[w];
    const direction_row& mount = direction_table[weapon.direction];
    if ((mount.flags & mount_no_split) && weapon.where.count() > 1) {
      write_design_message(message, "weapons with direction \"%s\" cannot be split.", mount.code);
      return mounts_bad;
    }
    if (mount.flags & mount_needs_location) {
      bool unplaced = weapon.where.count() == 0;
      for (int i = 0; i < weapon.where.count(); ++i) {
        if (weapon.where[i] == any_location) unplaced = true;
      }
      if (unplaced) {
        write_design_message(message, "weapons with direction \"%s\" cannot have \"%s\" as location.", mount.code,
                             location_table[any_location].code);
        return mounts_bad;
      }
    }
    if (mount.flags & mount_arms_flip) {
      for (int arm : {loc_ra, loc_la}) {
        if ((arm_table[config.arm_type[arm]].flags & arm_can_flip) == 0) {
          write_design_message(message, "direction \"%s\" need arms which can flip to the back.", mount.code);
          return mounts_bad;
        }
      }
    }

    bool in_earlier_group = false;
    for (int e = 0; e < w && !in_earlier_group; ++e) {
      in_earlier_group = config.weapons[e].direction == weapon.direction &&
                         location_lists_overlap(config.weapons[e].where, weapon.where);
    }
    if (in_earlier_group) continue;

    int group_number = 0;
    if (mount.flags & mount_numbered_groups) group_number = ++groups_numbered;
    int group_weight = 0;
    int group_slots = 0;
    int group_hits = 0;
    for (int u = w; u < config.weapons.count; ++u) {
      weapon_item& member = config.weapons[u];
      if (member.direction != weapon.direction) continue;
      if (u != w && !location_lists_overlap(member.where, weapon.where)) continue;
      const weapon_row* row = &weapon_rows()[member.code];
      group_weight += weapon_code::weight(row, config.tonnage);
      group_slots += weapon_code::slots(row, config.tonnage);
      group_hits |= member.direction_hits;
      if (mount.flags & mount_numbered_groups) member.sheet_order = group_number;
    }
    if (mount.slot_limit != -1 && mount.slot_limit < group_slots) {
      write_design_message(message, "weapons with direction \"%s\" are limited to %d slots (%d used).", mount.code,
                           mount.slot_limit, group_slots);
      return mounts_bad;
    }
    if (mount.hundredths_limit != -1 && mount.hundredths_limit < group_weight) {
      write_design_message(message, "weapons with direction \"%s\" are limited to %d.%02d slots (%d.%02d used).",
                           mount.code, mount.hundredths_limit / 100, mount.hundredths_limit % 100,
                           group_weight / 100, group_weight % 100);
      return mounts_bad;
    }
    int extra_weight = mount.base_weight;
    if (mount.weight_flags & 1) extra_weight += group_weight / 10;

    memarr<int> locations;
    for (int i = 0; i < weapon.where.count(); ++i) locations.insert(-1) = weapon.where[i];
    int claimed = 0;
    int mount_location = any_location;
    char found[design_message_size] = "";
    if (direction_code::check_mount(mount, found, sizeof found, locations, claimed, &mount_location) == 1) {
      // The mount's message leaves a place for the weapon; the weapon's code
      // is put there as text, never read as a format.
      std::string text = found;
      std::size_t place = text.find("%s");
      if (place != std::string::npos) text.replace(place, 2, weapon_rows()[weapon.code].code);
      snprintf(message, design_message_size, "%s", text.c_str());
      return mounts_rule_broken;
    }

    if (mount.flags & mount_claims_locations) {
      for (int u = 0; u < config.weapons.count; ++u) {
        const weapon_item& other = config.weapons[u];
        for (int i = 0; i < other.where.count(); ++i) {
          int location = other.where[i];
          if (location < 0 || location >= 32 || ((static_cast<unsigned>(claimed) >> location) & 1u) == 0) {
            continue;
          }
          if (other.direction != weapon.direction) {
            write_design_message(message,
                                 "if using direction \"%s\" all weapons in the appropriate locations must have this direction.",
                                 mount.code);
            return mounts_bad;
          }
          break;
        }
      }
    }

    if (mount.mount_slots < 0 || mount.mount_slots > max_mount_slots) panic(__FILE_NAME__, __LINE__);
    if ((static_cast<unsigned>(group_hits) >> mount.mount_slots) != 0) {
      write_design_message(message, "illegal hit in direction \"%s\"", mount.code);
      return mounts_bad;
    }
    for (int k = 0; k < mount.mount_slots; ++k) {
      const system_row& system = system_table[mount.slot_systems[k]];
      int hit = (group_hits >> k) & 1;
      if (mount_location == any_location) {
        queue_placement(queue, system.texts, component_mount, w, 0, hit, 1, 0, 1, 1, nullptr, 0, take_all_slots);
      } else {
        place_item(config, mount_location, system.texts, component_mount, w, 0, hit, 1, 0, 1, 1, take_all_slots);
      }
    }
    if (extra_weight != 0) add_readout_row(common_rows_printed(), text_of(mount.texts[4]), extra_weight, "", "", "");
  }
  return mounts_fine;
}
