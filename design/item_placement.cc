// Placing the weapons, equipment and ammunition bins of a configuration into
// critical slots: the rules on how an item may be split over locations, the
// hand and arm rules of weapons, the placement kinds of equipment, and the
// slots given a location now or queued for the slot allocator.

#include <cstring>

#include "design/completion_shared.h"
#include "design/item_placement.h"
#include "design/mech_design.h"
#include "lib/error_core.h"
#include "string2.h"
#include "tables/actuator_tables.h"
#include "tables/ammo_table.h"
#include "tables/design_table.h"
#include "tables/direction_table.h"
#include "tables/equipment_table.h"
#include "tables/location_table.h"
#include "tables/rule_table.h"
#include "tables/weapon_rules.h"
#include "tables/weapon_table.h"
#include "texts/multi_language_text.h"

namespace {

// Split modes of an item (a weapon row's split flags).
constexpr int split_adjacent_mode = 0x1;
// Splits between centre torso and head, with all slots but one on one side.
constexpr int split_artemis_mode = 0x2;
// Skips the split checks altogether. place_equipment sets it for items whose locations come from
// their table row.
constexpr int split_free_mode = 0x4;

// Marks of an arm_row's flags.
constexpr int arm_no_lower_arm = 0x1;
// Compared with what a physical weapon asks for: some need a hand, others an arm without one.
constexpr int arm_has_hand = 0x2;

// Equipment row marks read here.
constexpr int equipment_not_in_pods = equipment_masc_mark;

// Location masks such as allowed and alternative_sides hold one bit per location index.
constexpr int bit(int location) { return 1 << location; }

// 1 when the mask has bits beyond the first `slots` positions.
bool hits_beyond(int hits, int slots) {
  // A shift by 32 or more is undefined, and a mask has no bits there to find. A negative count is
  // taken as zero, so any hit is then outside.
  if (slots >= 32) return false;
  if (slots < 0) slots = 0;
  return (static_cast<unsigned>(hits) >> slots) != 0;
}

int slot_mask(int slots) {
  // Three slots give 0b111; from 32 slots on the whole mask is set, because the shift would be
  // undefined.
  if (slots >= 32) return -1;
  return static_cast<int>((1u << slots) - 1u);
}

// Moves the bit at `from` to `to` (from < to); the bits between move down.
int move_bit(int bits, int from, int to) {
  // With bits 0b1010, from 1 and to 3, the moved bit is 1 and the two bits between are 0b10. They
  // go down to positions 1 and 2, the moved bit goes to 3, and the result is 0b1100. Bits below
  // from and above to keep their places.
  unsigned value = static_cast<unsigned>(bits);
  unsigned moved = (value >> from) & 1u;
  unsigned below = value & ((1u << from) - 1u);
  unsigned between = (value >> (from + 1)) & ((1u << (to - from)) - 1u);
  unsigned above = to + 1 < 32 ? value & ~((2u << to) - 1u) : 0u;
  return static_cast<int>(below | (between << from) | (moved << to) | above);
}

// The first "%s" of a text replaced by value, textually.
string2 fill_in(const char* text, const char* value) {
  const char* mark = strstr(text, "%s");
  if (mark == nullptr) return string2(text);
  string2 result;
  for (const char* p = text; p < mark; ++p) result += *p;
  result += string2(value);
  result += string2(mark + 2);
  return result;
}

}  // namespace

void copy_location_list(location_list& destination, const location_list& source) {
  destination = source;
}

int mech_design::arm_flags(int location) const {
  int row = config.arm_type[location];
  // Such an arm has no hand and no lower arm, so weapons that need a hand do not fit it, while the
  // lower arm rule lets it pass.
  if (row < 0 || row >= arm_count) return arm_no_lower_arm;  // no actuator set chosen yet
  return arm_table[row].flags;
}

// A design without parts counts as a pod design as well; otherwise the first part decides.
int mech_design::is_pod_design() const { return parts.count == 0 || parts[0].part_kind == part_pod; }

// Places the slots with a given location and queues the open ones. An item in one location goes as
// a block; a split item first passes the rules of its split mode, which may also fill in open
// locations and reorder the list. Bit i of ref.value is the hit on slot i, so list and bits must
// move together. where is the design's own list and receives the chosen locations.
int mech_design::assign_item_slots(placement_queue& queue, char* message, location_list& where,
                                   const void* item, int name_text, int slot_count, int number,
                                   int split_mode, int allowed, component_ref ref,
                                   int* split_override) {
  // Only a message names the item.
  auto name = [name_text] { return message_item_name(text_of(name_text)); };
  // An open location counts as one of its own here, so one given location plus open slots makes
  // two distinct ones and is treated as a split.
  int cnt[location_count] = {};
  int distinct = 0;
  for (int i = 0; i < where.count(); ++i) {
    if (cnt[where[i]]++ == 0) ++distinct;
  }
  if (where.count() > slot_count) {
    write_design_message(message, "weapon/equipment \"%s\" has only %d slots, not %d",
                         name().text, slot_count, where.count());
    return 2;
  }
  if (distinct <= 1) {
    // An item without any location gets one open entry, so that the queued placement has somewhere
    // to report its choice.
    if (where.count() == 0) where.add(any_location);
    int location = where[0];
    // One entry stands for all slots: a three-slot item given only "rt" goes there whole.
    if (location != any_location) {
      place_item(config, location, item, ref.kind, ref.index, ref.sub_index, ref.value, slot_count,
                 number, 1, slot_count, take_all_slots);
    } else {
      queue_placement(queue, item, ref.kind, ref.index, ref.sub_index, ref.value, slot_count,
                      number, 1, slot_count, &where.locations[0].location, ~allowed,
                      take_all_slots);
    }
    return 0;
  }

  const design_row& design = design_table[config.design_type];
  bool checks_splits = (split_mode & split_free_mode) == 0;
  // Two given locations plus open slots are still checked as a split in two. Three given ones, or
  // more, break the rule, and its override drops all further split checks, adjacency included.
  if (checks_splits && (distinct > 3 || (distinct == 3 && cnt[any_location] == 0))) {
    if (!rule_overridden(rule_weapeq_split_three)) {
      report_rule(message, rule_weapeq_split_three);
      return 2;
    }
    *split_override = 1;
    checks_splits = false;
  }
  if (checks_splits) {
    int loc1 = -1;
    int loc2 = -1;
    // Takes the first two given locations in index order. At least two distinct entries exist here
    // and only one of them can be the open one, so loc1 is always found.
    for (int location = 0; location < location_count; ++location) {
      if (location == any_location || cnt[location] == 0) continue;
      if (loc1 < 0) {
        loc1 = location;
      } else if (loc2 < 0) {
        loc2 = location;
      }
    }
    if (split_mode & split_adjacent_mode) {
      // Adjacent locations only: the check below.
    } else if (split_mode & split_artemis_mode) {
      // Without an override the slots must lie in the centre torso and head, either both given or
      // one given with the rest open, and the head may be named once at most.
      bool only_ct_h = true;
      for (int location = 0; location < location_count; ++location) {
        if (cnt[location] != 0 && location != loc_ct && location != loc_h &&
            location != any_location) {
          only_ct_h = false;
        }
      }
      bool with_open = cnt[any_location] != 0 && (cnt[loc_ct] != 0 || cnt[loc_h] != 0);
      bool both = cnt[loc_ct] != 0 && cnt[loc_h] != 0 && cnt[any_location] == 0;
      if (only_ct_h && (with_open || both) && cnt[loc_h] <= 1) {
        loc1 = loc_ct;
        loc2 = loc_h;
      } else if (rule_overridden(rule_artemis_split)) {
        *split_override = 1;
      } else {
        report_rule(message, rule_artemis_split);
        return 2;
      }
      int loc2_count = loc2 >= 0 ? cnt[loc2] : 0;
      // With one slot given on each side, the one named first becomes the main location. In {h,
      // ct, open} that is the head, which then also takes the open slot.
      if (cnt[loc1] == 1 && loc2_count == 1) {
        for (int i = 0; i < where.count(); ++i) {
          if (where[i] == loc1) break;
          if (where[i] == loc2) {
            loc2 = loc1;
            loc1 = where[i];
            break;
          }
        }
      } else if (cnt[loc1] == 1 && loc2_count > 1) {
        int swap = loc1;
        loc1 = loc2;
        loc2 = swap;
      }
      loc2_count = loc2 >= 0 ? cnt[loc2] : 0;
      // After the exchange, more than one slot in loc2 means both sides have several, which no
      // split into all but one and one can satisfy.
      if (loc2_count > 1) {
        write_design_message(message, "weapon/equipment \"%s\" can only be splitted %d:1",
                             name().text, slot_count - 1);
        return 2;
      }
      bool loc2_given = loc2_count == 1;
      // The first open entry becomes the lone slot if none was given, and the others join the main
      // location. {ct, open, open} turns into {ct, h, ct}, and the loop below makes it {ct, ct,
      // h}.
      for (int i = 0; i < where.count(); ++i) {
        if (where[i] != any_location) continue;
        where.locations[i].location = loc2_given || loc2 < 0 ? loc1 : loc2;
        loc2_given = true;
      }
      while (where.count() < slot_count) where.add(loc1);
      // The lone slot goes last, where the label names the fire control.
      for (int i = 0; i < where.count(); ++i) {
        if (where[i] != loc2) continue;
        int last = where.count() - 1;
        if (i != last) {
          where.locations.remove(i);
          where.add(loc2);
          where.hits = move_bit(where.hits, i, last);
          // The hits placed below come from ref.value, so its bits must follow the reordered list
          // just as where.hits does; otherwise a hit would show on another slot.
          ref.value = move_bit(ref.value, i, last);
        }
        break;
      }
    } else if (split_mode == 0) {
      // Such an item must stay in one location. With an override the split goes on to the
      // adjacency check like any other.
      if (!rule_overridden(rule_weapeq_split)) {
        report_rule(message, rule_weapeq_split, name().text);
        return 2;
      }
      *split_override = 1;
    } else {
      panic(__FILE_NAME__, __LINE__);
    }

    if (loc2 >= 0 && !design_code::adjacent(design, loc1, loc2)) {
      if (!rule_overridden(rule_weapeq_split_adjacent)) {
        report_rule(message, rule_weapeq_split_adjacent, location_table[loc1].code,
                    location_table[loc2].code);
        return 2;
      }
      *split_override = 1;
    }
    // Limits where open slots may go: to the two given locations, or, with only one given, to that
    // one and its neighbours. This affects queued slots only; given ones are placed where they
    // stand.
    int reach = bit(loc1);
    if (loc2 >= 0) {
      reach |= bit(loc2);
    } else {
      for (int location = 0; location < location_count; ++location) {
        if (word_in_list(location_table[location].code, design.locations[loc1].adjacent)) {
          reach |= bit(location);
        }
      }
    }
    allowed &= reach;
  }

  // Slots that share a location go in one call, even if they are not next to each other. For {ct,
  // rt, ct} the first pass takes group 0b101 and marks slots 0 and 2, the second takes slot 1, and
  // the third skips slot 2.
  unsigned placed = 0;
  for (int i = 0; i < slot_count; ++i) {
    if (i < 32 && (placed >> i) & 1u) continue;
    int location = i < where.count() ? where[i] : any_location;
    if (location != any_location) {
      int group = 0;
      int group_slots = 0;
      for (int j = i; j < where.count() && j - i < 32; ++j) {
        if (where[j] != location || ((placed >> j) & 1u)) continue;
        group |= 1 << (j - i);
        placed |= 1u << j;
        ++group_slots;
      }
      // The hits are shifted so that bit 0 is slot i, the same base as the group mask. In the
      // example above a hit on slot 2 gives 0b100 for the first group and 0 for the second.
      int group_hits = static_cast<int>(static_cast<unsigned>(ref.value) >> i) & group;
      place_item(config, location, item, ref.kind, ref.index, ref.sub_index + i, group_hits,
                 slot_count, number, i + 1, group_slots, group);
    } else {
      if (i >= where.count()) where.add(any_location);
      // Open slots are queued one at a time, each with its own hit and list entry, so they may end
      // up in different locations within the allowed mask.
      int hit = static_cast<int>((static_cast<unsigned>(ref.value) >> i) & 1u);
      queue_placement(queue, item, ref.kind, ref.index, ref.sub_index + i, hit, slot_count, number,
                      i + 1, 1, &where.locations[i].location, ~allowed, take_all_slots);
    }
  }
  return 0;
}

// Narrows one mask of allowed locations step by step, by the row's location rule, the hand and
// lower arm rules and the mounting direction, then hands the slots to assign_item_slots. Given
// locations are refused where they break a rule, while open ones are steered by the mask. A
// refusal writes the message and returns nonzero.
int mech_design::place_weapon(int index, char* message, placement_queue& queue) {
  weapon_item& weapon = config.weapons[index];
  const weapon_row& row = weapon_rows()[weapon.code];
  int slots = weapon_code::slots(&row, config.tonnage);
  int weight = weapon_code::weight(&row, config.tonnage);
  // place_equipment sizes some items by this sum, so it is complete only once all weapons have
  // gone through here.
  if (row.weapon_flags & weapon_targeting_computer) targeting_weight += weight;

  // A mode with an extra kind permits one more hit bit, however many such modes the row has. With
  // three slots bit 3 is then legal, but it is masked off before the slots are placed.
  int extra = 0;
  for (int m = 0; m < row.mode_count; ++m) {
    if (row.modes[m].extra_kind != 0) extra = 1;
  }
  if (hits_beyond(weapon.where.hits, slots + extra)) {
    write_design_message(message, "weapon \"%s\" has hit(s) out of its critical slots.",
                         message_item_name(text_of(row.texts[text_name])).text);
    return 2;
  }

  int allowed = -1;
  int override_used = 0;
  int result = check_location_rule(allowed, message, row.code, row.locations, row.location_rule,
                                   weapon.where, override_used);
  if (result != 0) return result;

  int arms[2] = {loc_ra, loc_la};
  bool in_arm[2];
  for (int a = 0; a < 2; ++a) in_arm[a] = count_location(arms[a], weapon.where) > 0;
  bool in_neither = !in_arm[0] && !in_arm[1];

  // Physical weapons that need a hand, and those that need an arm without one.
  for (int needs_hand = 1; needs_hand >= 0; --needs_hand) {
    int flag = needs_hand ? weapon_hand_needed : weapon_no_hand;
    int rule = needs_hand ? rule_mech_phyweap_hand : rule_mech_phyweap_nohand;
    if ((row.weapon_flags & flag) == 0) continue;
    for (int a = 0; a < 2; ++a) {
      // An arm fits when having a hand matches the need: a weapon that must not have one is
      // refused by an arm with a hand.
      bool fits = ((arm_flags(arms[a]) & arm_has_hand) != 0) == (needs_hand == 1);
      if (in_arm[a] && !fits && !rule_overridden(rule)) {
        report_rule(message, rule, row.code);
        return 2;
      }
    }
    if (in_neither) {
      // A mask still at -1 means the row's rule set no limit on locations, and then the weapon
      // must be given an arm by the design.
      if (allowed == -1) {
        write_design_message(message, "weapon with flag \"handneeded\" must be arm-mounted...");
        return 2;
      }
      int arms_fitting = 0;
      for (int a = 0; a < 2; ++a) {
        bool fits = ((arm_flags(arms[a]) & arm_has_hand) != 0) == (needs_hand == 1);
        if (fits || rule_overridden(rule)) arms_fitting |= bit(arms[a]);
      }
      // The mask is replaced, not narrowed: if only the right arm fits, that arm alone stays open.
      // If neither fits, it becomes 0 and excludes every location.
      allowed = arms_fitting;
    }
  }

  if ((row.weapon_flags & weapon_omni_no_lower_arm) && is_pod_design()) {
    for (int a = 0; a < 2; ++a) {
      bool lower_arm = (arm_flags(arms[a]) & arm_no_lower_arm) == 0;
      if (in_arm[a] && lower_arm && !rule_overridden(rule_mech_armactuators_omni)) {
        report_rule(message, rule_mech_armactuators_omni, row.code);
        return 100;
      }
      // With no arm given the weapon is not refused; the arms with a lower arm are just taken out
      // of the mask.
      if (in_neither && lower_arm && !rule_overridden(rule_mech_armactuators_omni)) {
        allowed &= ~bit(arms[a]);
      }
    }
  }

  memarr<int> locations;
  for (int i = 0; i < weapon.where.count(); ++i) locations.insert(-1) = weapon.where[i];
  int mount_mask = -1;
  char mount_message[design_message_size];
  mount_message[0] = '\0';
  if (direction_code::check_mount(direction_table[weapon.direction], mount_message,
                                  sizeof mount_message, locations, mount_mask)) {
    // The mount step of the walker refuses such weapons first; should one
    // still get here, it is refused the same way instead of ending the program.
    snprintf(message, design_message_size, "%s", fill_in(mount_message, row.code).text);
    return 2;
  }
  allowed &= mount_mask;

  // Weapons without slots leave only here, after the location rules and the targeting weight have
  // been dealt with.
  if (slots == 0) return 0;
  component_ref ref(component_weapon, index, 0, weapon.where.hits & slot_mask(slots));
  return assign_item_slots(queue, message, weapon.where, row.texts, row.texts[text_slot_label],
                           slots, weapon.same_place_number, row.split_flags, allowed, ref,
                           &weapon.split_override);
}

// Checks hits and usage rules, settles which locations the item uses, then places it according to
// its row's kind. The locations come from the design, from a list in the row, or from all
// locations that have slots. Slots and weight can depend on targeting_weight, so equipment follows
// the weapons. done and alternative_counter are used only by the alternative kind.
int mech_design::place_equipment(int index, char* message, placement_queue& queue, int* done,
                                 int* alternative_counter) {
  equipment_item& item = config.equipment[index];
  const equipment_row& row = equipment_table[item.code];
  // Only a message names the item.
  auto name = [&row] { return message_item_name(text_of(row.texts[1])); };
  int slots = equipment_code::slots(row, config.tonnage, targeting_weight);
  int weight = equipment_code::weight(row, config.tonnage, targeting_weight);
  int hits = item.where.hits;
  int outside = slots;
  if (slots == slots_by_caller) {
    // One slot in every location that has slots.
    outside = 0;
    for (int location = 0; location < location_count; ++location) {
      if (config.slots[location].capacity > 0) ++outside;
    }
  }
  if (hits_beyond(hits, outside)) {
    write_design_message(message, "equipment \"%s\" has hit(s) out of its critical slots.",
                         name().text);
    return 2;
  }

  if (row.kind == kind_once) {
    // Looking at later items is enough: of two equal items the earlier one finds the other.
    for (int later = index + 1; later < config.equipment.count; ++later) {
      if (config.equipment[later].code == item.code) {
        write_design_message(message, "equipment \"%s\" can't be used twice.", name().text);
        return 2;
      }
    }
  }
  if ((row.special & equipment_not_in_pods) && item.fixed == 0 &&
      !rule_overridden(rule_mech_pod_limits)) {
    report_rule(message, rule_mech_pod_limits, name().text);
    return 2;
  }

  int allowed = -1;
  int override_used = 0;
  int result = check_location_rule(allowed, message, row.code, row.locations, row.location_rule, item.where,
                                   override_used);
  if (result != 0) return result;

  // A single open entry counts as giving no location. This is read before the list is rebuilt
  // below, which would otherwise look like locations given by the design.
  bool gives_locations =
      item.where.count() > 1 || (item.where.count() == 1 && item.where[0] != any_location);
  // The table names where such items go; the slots follow its list, over
  // as many locations as it names.
  int split_mode = 0;
  if (row.required_locations[0] != '\0') {
    if (gives_locations) {
      write_design_message(message, "you cannot give mounting locations for \"%s\".", row.code);
      return 100;
    }
    item.where.locations.clear();
    list_code required(row.required_locations);
    char code[256];
    while (required.next(code)) {
      string2 unknown;
      int location = -1;
      location_code::check_string(unknown, location, code);
      // Unknown codes and locations without capacity are left out, so the item shrinks with the
      // design: three names of which two exist give two slots, and a hit of 0b100 is refused
      // below.
      if (location >= 0 && config.slots[location].capacity > 0) item.where.add(location);
    }
    slots = item.where.count();
    split_mode = split_free_mode;
    // Locations this design type lacks take no slots: nor can they be hit.
    if (hits_beyond(hits, slots)) {
      write_design_message(message, "equipment \"%s\" has hit(s) out of its critical slots.",
                           name().text);
      return 2;
    }
  }

  if (slots == slots_by_caller) {
    if (gives_locations) {
      write_design_message(message, "for equipment %s are no locations needed\n", row.code);
      return 100;
    }
    // k counts only locations with slots, so bit 1 of the hits belongs to the second such
    // location, whatever its index is.
    int k = 0;
    for (int location = 0; location < location_count; ++location) {
      if (config.slots[location].capacity <= 0) continue;
      location_list one;
      one.add(location);
      component_ref ref(component_equipment, index, k, (hits >> k) & 1);
      // Each location is passed as an item of one slot, so no split rule can apply.
      result = assign_item_slots(queue, message, one, row.texts, row.texts[1], 1, 0, 0, allowed, ref,
                                 &item.split_override);
      if (result != 0) return result;
      ++k;
    }
    return 0;
  }

  component_ref ref(component_equipment, index, 0, hits);
  switch (row.kind) {
    case kind_normal:
    case kind_once:
      // Items without slots have passed the checks and take no place.
      if (slots <= 0) return 0;
      return assign_item_slots(queue, message, item.where, row.texts, row.texts[1], slots, 0, split_mode,
                               allowed, ref, &item.split_override);
    // Places the item in a side torso chosen by the caller's counter: 0 is right, 1 is left and 2
    // is both; any other value places nothing. The weight and the sides are kept in the design for
    // later steps, and done tells the caller that such an item was met.
    case kind_alternative: {
      if ((row.special & equipment_case) == 0) panic(__FILE_NAME__, __LINE__);
      alternative_weight = weight;
      int side_slots = equipment_code::slots(row, config.tonnage, 0);
      int counter = *alternative_counter;
      if (counter == 0 || counter == 2) {
        place_item(config, loc_rt, row.texts, component_equipment, index, 0, hits, side_slots, 0,
                   1, side_slots, take_all_slots);
        // place_ammunition reads these bits to keep open bins on the sides covered here, so this
        // item has to be placed before the ammunition.
        alternative_sides |= bit(loc_rt);
      }
      if (counter == 1 || counter == 2) {
        place_item(config, loc_lt, row.texts, component_equipment, index, 0, hits, side_slots, 0,
                   1, side_slots, take_all_slots);
        alternative_sides |= bit(loc_lt);
      }
      *done = 1;
      return 0;
    }
    case kind_per_entry:
      // One slot per entry, each with its own hit bit. The entries bypass assign_item_slots and
      // with it the split rules.
      for (int k = 0; k < item.where.count(); ++k) {
        place_item(config, item.where[k], row.texts, component_equipment, index, k, (hits >> k) & 1,
                   item.where.count(), 0, k + 1, 1, take_all_slots);
      }
      return 0;
    case kind_no_slots:
      return 0;
    default:
      panic(__FILE_NAME__, __LINE__);
  }
}

// Checks the bin size for every style, then places the bin's single slot or queues it for a
// location.
int mech_design::place_ammunition(int index, char* message, placement_queue* queue, int style) {
  ammo_item& bin = config.ammunition[index];
  const ammo_row& row = ammo_rows()[bin.code];
  if (bin.partial_ton != 1) {
    // Whole tons pass, and halves pass if the row permits them. Other values, including the 0 of
    // bins given by a shot count, need the override.
    bool half_ton = bin.partial_ton == 2 && (row.ammo_flags & ammo_half_tons);
    if (!half_ton && !rule_overridden(rule_ammo_halftons)) {
      report_rule(message, rule_ammo_halftons, row.code);
      return 200;
    }
  }
  // For the other styles the size check is all there is; their bins take no slots here.
  if (style != 1 && style != 3) return 0;
  if (hits_beyond(bin.bin.hits, 1)) {
    write_design_message(message, "ammo \"%s\" has hit(s) out of its critical slots.", row.code);
    return 2;
  }
  if (bin.bin.location != any_location) {
    place_item(config, bin.bin.location, row.texts, component_ammunition, index, 0, bin.bin.hits,
               1, bin.number, 1, 1, take_all_slots);
    return 0;
  }
  if (queue == nullptr) {
    // Completions that queue nothing need every bin placed by the design.
    write_design_message(message, "ammo \"%s\" needs a location.", row.code);
    return 200;
  }
  // When an alternative item covers a side, every other location is excluded: with only the right
  // torso covered, an open bin can go nowhere else. Zero excludes nothing. Bins with a given
  // location are not bound by this.
  int excluded = alternative_sides != 0 ? ~alternative_sides : 0;
  queue_placement(*queue, row.texts, component_ammunition, index, 0, bin.bin.hits, 1, bin.number, 1,
                  1, &bin.bin.location, excluded, take_all_slots);
  return 0;
}
