// Special weapon mounts of walkers: each weapon's mount checked, mount
// groups formed and limited, the mount weight added and its slots placed.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

// The weapons' mount groups. A weapon that no earlier weapon of its mount
// overlaps starts a group, and every later weapon of the mount that overlaps
// it joins that group (a weapon may join several, or none: overlapping is
// not transitive). The weapons that start groups of one mount overlap no
// other, so a location of a mount has one starter at most, and a weapon
// joins the groups of its locations' starters.
struct mount_groups {
  std::vector<char> starts;              // per weapon: 1 when it starts a group
  std::vector<std::vector<int>> members;  // per starter: the group, itself first, in list order
  // Per mount: the weapons with a location, location by location.
  std::map<int, std::array<int, location_count>> holders_by_mount;
  std::array<int, location_count> holders{};  // the same for every mount

  // True when a weapon of another mount has a location of the mask.
  bool other_mount_in(int direction, int mask) const {
    const std::array<int, location_count>& own = holders_by_mount.at(direction);
    for (int location = 0; location < location_count; ++location) {
      if (((static_cast<unsigned>(mask) >> location) & 1u) && holders[location] > own[location]) return true;
    }
    return false;
  }
};

mount_groups form_mount_groups(const memarr<weapon_item>& weapons) {
  mount_groups groups;
  groups.starts.assign(weapons.count, 0);
  groups.members.resize(weapons.count);
  std::map<int, std::array<int, location_count>> starter_at;  // per mount: the starter in each location, or -1
  std::map<int, std::uint32_t> taken;                         // per mount: the locations of the weapons so far
  for (int u = 0; u < weapons.count; ++u) {
    const int direction = weapons[u].direction;
    const std::uint32_t places = location_bits(weapons[u].where);
    auto [entry, added] = starter_at.try_emplace(direction);
    std::array<int, location_count>& starter = entry->second;
    if (added) starter.fill(-1);
    std::array<int, location_count>& own = groups.holders_by_mount[direction];
    int joined[location_count];
    int joined_count = 0;
    for (int location = 0; location < location_count; ++location) {
      if (((places >> location) & 1) == 0) continue;
      ++own[location];
      ++groups.holders[location];
      int first = starter[location];
      if (first >= 0 && std::find(joined, joined + joined_count, first) == joined + joined_count) {
        joined[joined_count++] = first;
      }
    }
    std::uint32_t& earlier = taken[direction];
    const bool starts = (earlier & places) == 0;
    earlier |= places;
    if (starts) {
      groups.starts[u] = 1;
      groups.members[u].push_back(u);
      for (int location = 0; location < location_count; ++location) {
        if ((places >> location) & 1) starter[location] = u;
      }
    } else {
      for (int k = 0; k < joined_count; ++k) groups.members[joined[k]].push_back(u);
    }
  }
  return groups;
}

}  // namespace

int mech_design::place_weapon_mounts(char* message, placement_queue& queue) {
  const mount_groups groups = form_mount_groups(config.weapons);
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

    // A weapon in an earlier weapon's group starts none of its own.
    if (!groups.starts[w]) continue;

    int group_number = 0;
    if (mount.flags & mount_numbered_groups) group_number = ++groups_numbered;
    int group_weight = 0;
    int group_slots = 0;
    int group_hits = 0;
    for (int u : groups.members[w]) {
      weapon_item& member = config.weapons[u];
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

    if ((mount.flags & mount_claims_locations) && groups.other_mount_in(weapon.direction, claimed)) {
      write_design_message(message,
                           "if using direction \"%s\" all weapons in the appropriate locations must have this direction.",
                           mount.code);
      return mounts_bad;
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
