/*
 * Gathers the items and values of one component statement and merges them into a design's common
 * part. While the statement is read, each location group turns the current template into a
 * finished item. merge_component then picks the destination by kind: item lists grow through
 * append_items, bounded text lists through room_in, and single values overwrite what an earlier
 * statement left. The item bound is checked twice, first against the statement's own count and
 * then against what the part already holds.
 */
#include "resource/parsed_component.h"

#include <cstring>

#include "design/design_limits.h"
#include "design/fixed_text.h"
#include "design/list_bounds.h"
#include "design/mech_design.h"
#include "lib/error_core.h"

// The number starts at 0 for heat sinks and at -1 for the other kinds. merge_component copies it
// without a check, so an arm setting or corrected tonnage that was not filled in reaches the part
// as -1.
parsed_component::parsed_component(int kind_, const parse_position& start_)
    : first_number(kind_ == statement_heat_sinks ? 0 : -1), kind(kind_), start(start_) {}

string2 too_many_items_message() { return string2().form("more than %d items", design_limits::items().high); }

// Weapons, ammunition and equipment count together against one bound. items_refused stays set
// after the first refusal, so later groups are turned away without a second error.
bool parsed_component::room_for_item(const parse_position& where) {
  if (item_count() < design_limits::items().high) return true;
  if (!items_refused) report_parse_message(where, too_many_items_message(), true);
  items_refused = true;
  return false;
}

void parsed_component::add_weapon(const location_list& group, const parse_position& where) {
  if (!room_for_item(where)) return;
  weapon_item& item = weapons.insert(-1);
  // The whole template is copied before the location is set; the other way round, the copy would
  // overwrite the group.
  item = weapon_template;
  item.where = group;
  // The modifiers read so far have now taken effect in an item, so warn_pending must not report
  // them.
  pending.clear();
}

void parsed_component::add_equipment(const location_list& group, const parse_position& where) {
  if (!room_for_item(where)) return;
  equipment_item& item = equipment.insert(-1);
  item = equipment_template;
  item.where = group;
  pending.clear();
}

bool parsed_component::add_bin(const location_hit& bin, const parse_position& where) {
  if (!room_for_item(where)) return false;
  ammo_item& item = ammunition.insert(-1);
  item = ammo_template;
  item.bin = bin;
  pending.clear();
  return true;
}

namespace {

// Room for one more entry in a list bounded as listed_entries(); an entry
// past the bound is refused at its statement.
template <typename Entry>
bool room_in(const memarr<Entry>& list, const char* what, const parse_position& where) {
  if (list.count < design_limits::listed_entries().high) return true;
  report_parse_message(where, more_than(design_limits::listed_entries(), what), true);
  return false;
}

int part_items(const design_part& part) { return part.weapons.count + part.ammunition.count + part.equipment.count; }

// The items of one statement go to the end of the part's list, the template
// in "any" when the statement named no location; each gets the mark. Those
// past the items a configuration may have are refused at the statement.
template <typename Item, typename Place>
void append_items(design_part& part, memarr<Item>& list, const parsed_component& statement, const memarr<Item>& items,
                  const Item& item_template, Place place) {
  int adding = items.count == 0 ? 1 : items.count;
  // The room is what the part has left over all three lists. With 3 places left and 5 items, one
  // error is reported and the first 3 go in; a part already past the bound gives a negative room,
  // which becomes 0.
  int room = design_limits::items().high - part_items(part);
  if (adding > room) {
    report_parse_message(statement.start, too_many_items_message(), true);
    adding = room > 0 ? room : 0;
  }
  // Marking starts here, so items the part already had keep the mark they carry.
  int first = list.count;
  for (int i = 0; i < items.count && i < adding; ++i) list.insert(-1) = items[i];
  // The assignment yields the stored item, so place changes the copy in the list and not the
  // template.
  if (items.count == 0 && adding > 0) place(list.insert(-1) = item_template);
  for (int i = first; i < list.count; ++i) list[i].fixed = 1;
}

void in_any(equipment_item& item) {
  item.where.clear();
  item.where.add(any_location);
}

void warn_pending(const parsed_component& statement) {
  for (int i = 0; i < statement.pending.count; ++i) {
    report_parse_message(statement.pending[i], "statement without function", false);
  }
}

}  // namespace

void merge_component(mech_design& design, parsed_component* statement) {
  design_part& part = design.common_part;
  const parsed_component& s = *statement;
  switch (s.kind) {
    case statement_heat_sinks:
      design.config.heat_sink_type = s.first_number;
      part.heat_sinks = s.second_number;
      part.heat_sink_model = s.text;
      part.heat_sink_locations = s.hits;
      break;
    case statement_ammunition:
      append_items(part, part.ammunition, s, s.ammunition, s.ammo_template,
                   [](ammo_item& bin) { bin.bin = location_hit(); });
      warn_pending(s);
      break;
    case statement_weapon:
      append_items(part, part.weapons, s, s.weapons, s.weapon_template, [](weapon_item& item) { in_any(item); });
      warn_pending(s);
      break;
    case statement_equipment:
      append_items(part, part.equipment, s, s.equipment, s.equipment_template,
                   [](equipment_item& item) { in_any(item); });
      warn_pending(s);
      break;
    case statement_com_system:
      part.com_system = s.text;
      break;
    case statement_tt_system:
      part.tt_system = s.text;
      break;
    case statement_battle_computer:
      part.battle_computer = s.text;
      break;
    case statement_source:
      if (room_in(part.sources, "source lines", s.start)) part.sources.insert(-1) = s.text;
      break;
    case statement_source_ref:
      part.source_ref = s.text;
      break;
    case statement_source_author:
      part.source_author = s.text;
      break;
    case statement_source_time:
      part.source_time = s.text;
      break;
    case statement_producer:
      if (room_in(part.producers, "producers", s.start)) part.producers.insert(-1) = s.text;
      break;
    case statement_arm:
      for (int i = 0; i < s.where.count(); ++i) {
        part.arm_change[s.where[i]] = s.first_number;
        part.arm_hits[s.where[i]] = s.where.hits;
      }
      break;
    case statement_leg:
      for (int i = 0; i < s.where.count(); ++i) part.leg_hits[s.where[i]] = s.where.hits;
      break;
    case statement_violates: {
      std::size_t room = sizeof part.override_rules - 1;
      std::size_t used = strlen(part.override_rules);
      // The comma counts only when rules are already there: 5 characters held and 4 new ones need
      // 5 + 1 + 4 = 10. The terminating NUL is already taken off room.
      std::size_t needed = used + (used > 0 ? 1 : 0) + strlen(s.text.text);
      if (needed > room) {
        string2 message;
        message.form("violated rules cut to %d characters", int(room));
        report_parse_message(s.start, message, false);
      }
      if (used > 0) append_fixed_text(part.override_rules, ",");
      append_fixed_text(part.override_rules, s.text.text);
      break;
    }
    case statement_corrected_tonnage:
      part.override_weight = s.first_number;
      break;
    case statement_available:
      if (room_in(part.availability, "availability entries", s.start)) {
        part.availability.insert(-1) = availability_entry(s.text.text, s.year, s.month, s.day, 0);
      }
      break;
    case statement_picture_url:
      if (room_in(part.picture_urls, "picture addresses", s.start)) part.picture_urls.insert(-1) = s.text;
      break;
    default:
      panic(__FILE__, __LINE__);
  }
  // s refers to this same object, so neither this function nor the caller may use the statement
  // after this.
  delete statement;
}
