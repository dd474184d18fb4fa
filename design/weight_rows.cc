// The weight table's rows of weapons, ammunition and equipment, and of the
// armour and internal structure: every row adds to the running weight, and
// only rows with the print flag reach the readouts, in the final pass.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "design/completion_shared.h"
#include "design/mech_design.h"
#include "design/weight_rows.h"
#include "readout/readout_numbers.h"
#include "lib/error_core.h"
#include "lib/mfile.h"
#include "string2.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/equipment_table.h"
#include "tables/location_table.h"
#include "tables/text_templates.h"
#include "tables/weapon_rules.h"
#include "tables/weapon_table.h"
#include "texts/multi_language_text.h"

namespace {

// Equipment row mark of jump equipment, printed after the rest.
constexpr int equipment_printed_last = equipment_jump;

// "%2d": a single digit gets a blank in front so that a column lines up.
string2 column_decimal(int value) {
  string2 text;
  if (value >= 0 && value <= 9) text += ' ';
  append_decimal(text, value);
  return text;
}

string2 upper_code(int location) {
  string2 code(location_table[location].code);
  for (char* p = code.text; *p != '\0'; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  }
  return code;
}

// The texts of a pod's item are in italics.
void italicize_if(bool pod, string2& text) {
  if (!pod || text.text[0] == '\0') return;
  string2 marked("<italic>");
  marked += text;
  marked += "</italic>";
  text = std::move(marked);
}

// Weight of a bin in thousandths; a bin given by its shots weighs its share of a ton.
int bin_weight(const ammo_item& bin) {
  if (bin.partial_ton != 0) return 1000 / bin.partial_ton;
  int per_ton = ammo_rows()[bin.code].shots_per_ton;
  return per_ton > 0 ? 1000 * bin.shots / per_ton : 0;
}

int bin_shots(const ammo_item& bin) {
  if (bin.partial_ton != 0) return ammo_rows()[bin.code].shots_per_ton / bin.partial_ton;
  return bin.shots;
}

// True when an item's fixed mark puts it outside the part being printed: any
// mark but 0 is the common part.
bool outside_part(int item_fixed, int fixed) { return (item_fixed != 0) != (fixed != 0); }

// Calls take(word) for each weapon code that the bin feeds.
template <class Take>
void for_each_fed_code(const ammo_item& bin, Take take) {
  const char* cursor = ammo_rows()[bin.code].feeds;
  std::size_t length = 0;
  while (const char* start = next_word_in_place(&cursor, &length)) take(std::string_view(start, length));
}

void check_style(int style) {
  if (style != style_walker && style != style_vehicle) panic(__FILE_NAME__, __LINE__);
}

// The critical slots of the item (kind, index) in each location, as the
// placement left them. Slots that a linked location took (a quad's right
// torso placed into its turret) count for the location the item names.
void item_slot_counts(const design_config& config, const location_list& where, int kind, int index,
                      int slots[location_count]) {
  for (int location = 0; location < location_count; ++location) {
    slots[location] = 0;
    for (int e = 0; e < config.slots[location].entries.count; ++e) {
      const component_ref& ref = config.slots[location].entries[e].ref;
      if (ref.kind == kind && ref.index == index) ++slots[location];
    }
  }
  for (int location = 0; location < location_count; ++location) {
    int target = config.slots[location].link;
    if (target < 0 || target >= location_count || count_location(location, where) == 0 ||
        count_location(target, where) != 0) {
      continue;
    }
    slots[location] += slots[target];
    slots[target] = 0;
  }
}

// The row of a weapon or an equipment item (kind, index): its name with
// the model and what follows it, where it sits and, for a walker, how many
// critical slots it takes there, its weight; the items of a pod in italics.
void add_item_row(mech_design& design, int print, const equipment_item& item, int kind, int index,
                  const char* name, const string2& tail, int weight, int style) {
  // Without a reader the row is its weight alone.
  if (print == 0 || !design.readout_on()) {
    return design.add_readout_row(print, "", weight, "", "", "");
  }
  string2 text(name);
  if (item.model[0] != '\0') {
    text += " (";
    mfile::append_outside_text(text, item.model);
    text += ')';
  }
  text += tail;
  int counts[location_count] = {};
  for (int i = 0; i < item.where.count(); ++i) ++counts[item.where[i]];
  string2 locations;
  string2 criticals;
  if (style == style_walker) {
    int slots[location_count];
    item_slot_counts(design.config, item.where, kind, index, slots);
    location_columns_text(counts, slots, locations, criticals, &item.where);
  } else {
    location_columns_text(counts, locations, criticals, &item.where);
    criticals = string2();
  }
  bool pod = item.fixed == 0;
  italicize_if(pod, text);
  italicize_if(pod, locations);
  italicize_if(pod, criticals);
  design.add_readout_row(print, text.text, weight, locations.text, criticals.text, "");
}

}  // namespace

printed_items::printed_items(const design_config& config) {
  // Where the weapons of each part are, by code: a bin beside a weapon of
  // its part that it feeds follows such a weapon alone.
  std::set<std::tuple<std::string_view, int, bool>> fed_places;
  for (int w = 0; w < config.weapons.count; ++w) {
    const weapon_item& weapon = config.weapons[w];
    const std::string_view code = weapon_rows()[weapon.code].code;
    for (int i = 0; i < weapon.where.count(); ++i) fed_places.emplace(code, weapon.where[i], weapon.fixed != 0);
  }
  for (int a = 0; a < config.ammunition.count; ++a) {
    const ammo_item& bin = config.ammunition[a];
    const int location = bin.bin.location;
    equal_bins[{bin.code, location, bin.fixed}].push_back(a);
    bool beside_a_fed_weapon = false;
    for_each_fed_code(bin, [&](std::string_view code) {
      beside_a_fed_weapon = beside_a_fed_weapon || fed_places.count({code, location, bin.fixed != 0}) != 0;
    });
    for_each_fed_code(bin, [&](std::string_view code) {
      if (beside_a_fed_weapon) {
        bins_beside[{code, location}].push_back(a);
      } else {
        bins_apart[code].push_back(a);
      }
    });
  }
}

void location_columns_text(const int counts[location_count], string2& locations,
                           string2& criticals, const location_list* order) {
  location_columns_text(counts, counts, locations, criticals, order);
}

void location_columns_text(const int entries[location_count], const int slots[location_count],
                           string2& locations, string2& criticals, const location_list* order) {
  bool listed[location_count] = {};
  bool first = true;
  auto add = [&](int location) {
    if (location < 0 || location >= location_count) return;
    if (listed[location] || (entries[location] == 0 && slots[location] == 0)) return;
    listed[location] = true;
    if (!first) {
      locations += '/';
      criticals += '/';
    }
    first = false;
    locations += upper_code(location);
    criticals += decimal_text(slots[location]);
  };
  if (order != nullptr) {
    for (int i = 0; i < order->count(); ++i) add((*order)[i]);
  }
  for (int location = 0; location < location_count; ++location) add(location);
}

int mech_design::common_rows_printed() const {
  bool pod_configurations = parts.count > 0 && parts[0].part_kind == part_pod;
  return current_part == -1 || !pod_configurations ? 1 : 0;
}

int mech_design::print_weapons_and_ammo(char* message, int style) {
  check_style(style);
  bool common = false;
  for (int i = 0; i < config.ammunition.count; ++i) {
    config.ammunition[i].printed = 0;
    if (config.ammunition[i].fixed != 0) common = true;
  }
  for (int i = 0; i < config.equipment.count; ++i) {
    config.equipment[i].number = 0;
    if (config.equipment[i].fixed != 0) common = true;
  }
  for (int i = 0; i < config.weapons.count; ++i) {
    config.weapons[i].number = 0;
    if (config.weapons[i].fixed != 0) common = true;
  }
  end_readout_table();
  begin_readout_table(weight_table_columns);

  printed_items printed(config);
  int print = common_rows_printed();
  if (common) {
    add_readout_row(print, " ", 0, "", "", "");
    if (style == style_walker) {
      add_readout_row(print, "<bold>Weapons and Ammo", 0, "Location", "Critical", "Tonnage</bold>");
    } else {
      add_readout_row(print, "<bold>Weapons and ammo", 0, "Location", "", "Tonnage</bold>");
    }
  }
  int result = print_items(message, print, 1, style, printed);
  if (result != 0) return result;

  if (current_part >= 0 && parts.count > 0 && parts[0].part_kind == part_pod) {
    string2 title("[configuration ");
    mfile::append_outside_text(title, config.names.configuration);
    title += ']';
    add_readout_row(1, title.text, 0, "", "", "");
    add_readout_row(1, "Weapons and Ammo", 0, "Location", style == style_walker ? "Critical" : "",
                    "Tonnage");
    result = print_items(message, 1, 0, style, printed);
    if (result != 0) return result;
  }

  for (int i = 0; i < config.ammunition.count; ++i) {
    if (config.ammunition[i].printed == 0) panic(__FILE_NAME__, __LINE__);
  }
  for (int i = 0; i < config.equipment.count; ++i) {
    if (config.equipment[i].number == 0) panic(__FILE_NAME__, __LINE__);
  }
  for (int i = 0; i < config.weapons.count; ++i) {
    if (config.weapons[i].number == 0) panic(__FILE_NAME__, __LINE__);
  }
  return 0;
}

int mech_design::print_items(char* message, int print, int fixed, int style, printed_items& printed) {
  for (int i = 0; i < config.weapons.count; ++i) {
    if (outside_part(config.weapons[i].fixed, fixed)) continue;
    int result = print_weapon_row(message, print, i, style, printed);
    if (result != 0) return result;
  }
  for (int i = 0; i < config.ammunition.count; ++i) {
    if (outside_part(config.ammunition[i].fixed, fixed) || config.ammunition[i].printed) continue;
    if (fixed == 1) {
      print_note("%s: %s %d\n", "not all ammo printed during weapon print", __FILE_NAME__, __LINE__);
    }
    print_ammo_row(print, i, style, printed);
  }
  if (fixed == 0) print_pod_heat_sinks(style);
  for (int pass = 0; pass < 3; ++pass) {
    for (int i = 0; i < config.equipment.count; ++i) {
      const equipment_item& item = config.equipment[i];
      if (outside_part(item.fixed, fixed) || item.number != 0) continue;
      const equipment_row& row = equipment_table[item.code];
      bool last = (row.special & equipment_printed_last) != 0;
      if (pass == 0 && (row.kind == 4 || last)) continue;
      if (pass == 1 && last) continue;
      print_equipment_row(print, i, style, printed);
    }
  }
  return 0;
}

void mech_design::print_pod_heat_sinks(int style) {
  const memarr<location_hit>& locations = config.heat_sink_locations;
  if (locations.count < config.base_heat_sink_locations) panic(__FILE_NAME__, __LINE__);
  int counts[location_count] = {};
  for (int k = config.base_heat_sink_locations; k < locations.count; ++k) {
    ++counts[locations[k].location];
  }
  const heatsinks_row& sink = heatsinks_table[config.heat_sink_type];
  for (int location = 0; location < location_count; ++location) {
    int count = counts[location];
    if (count == 0) continue;
    char name[256] = "";
    expand_plural(name, text_of(sink.texts[6]), count);
    string2 slots = style == style_walker ? decimal_text(count * sink.slots) : string2();
    add_readout_row(1, name, count * sink.weight, upper_code(location).text, slots.text, "");
  }
}

int mech_design::print_weapon_row(char* message, int print, int index, int style, printed_items& printed) {
  check_style(style);
  weapon_item& weapon = config.weapons[index];
  const weapon_row& row = weapon_rows()[weapon.code];
  if (row.weapon_flags & weapon_single_shot) {
    if (weapon.ammo == -1) {
      size_t length = strlen(row.code);
      if (length < 2 || strcmp(row.code + length - 2, "os") != 0) panic(__FILE_NAME__, __LINE__);
      weapon.ammo = ammo_code::find_string(string2(row.code).substr(0, length - 2));
    }
  } else if (weapon.ammo != -1) {
    write_design_message(message, "\"%s\" is not an one shot weapon.\n", row.code);
    return 2;
  }
  // The next number of its code.
  weapon.number = ++printed.weapons_numbered[weapon.code];

  string2 ammo;
  if (weapon.ammo != -1 && readout_on()) ammo = string2(" / ") + string2(text_of(ammo_rows()[weapon.ammo].texts[1]));
  add_item_row(*this, print, weapon, component_weapon, index, text_of(row.texts[text_name]), ammo,
               weapon_code::weight(&row, config.tonnage), style);

  // A bin follows the first weapon it feeds that shares its location; a
  // bin that shares no fed weapon's location (ammunition kept in a torso
  // for an arm's gun) follows the first weapon it feeds. In list order.
  std::vector<int> bins;
  auto take = [&bins](std::vector<int>& list) {
    bins.insert(bins.end(), list.begin(), list.end());
    list.clear();
  };
  const std::string_view code = row.code;
  if (auto apart = printed.bins_apart.find(code); apart != printed.bins_apart.end()) take(apart->second);
  const std::uint32_t places = location_bits(weapon.where);
  for (int location = 0; location < location_count; ++location) {
    if (((places >> location) & 1) == 0) continue;
    if (auto beside = printed.bins_beside.find({code, location}); beside != printed.bins_beside.end()) {
      take(beside->second);
    }
  }
  std::sort(bins.begin(), bins.end());
  for (int i : bins) {
    if (!config.ammunition[i].printed) print_ammo_row(print, i, style, printed);
  }
  return 0;
}

void mech_design::print_ammo_row(int print, int index, int style, printed_items& printed) {
  check_style(style);
  const ammo_item& first = config.ammunition[index];
  int weight = 0;
  int shots = 0;
  int bins = 0;
  for (int i : printed.equal_bins[{first.code, first.bin.location, first.fixed}]) {
    ammo_item& bin = config.ammunition[i];
    if (bin.printed) continue;
    weight += bin_weight(bin);
    shots += bin_shots(bin);
    ++bins;
    bin.printed = 1;
  }
  if (print == 0 || !readout_on()) {
    add_readout_row(print, "", weight, "", "", "");  // the weight counts all the same
    return;
  }
  const ammo_row& row = ammo_rows()[first.code];
  string2 name(text_of(row.texts[0]));
  name += ' ';
  append_decimal(name, shots);
  string2 criticals = style == style_walker ? decimal_text(bins) : string2();
  add_readout_row(print, name.text, weight, upper_code(first.bin.location).text, criticals.text,
                  "");
}

void mech_design::print_equipment_row(int print, int index, int style, printed_items& printed) {
  check_style(style);
  equipment_item& item = config.equipment[index];
  const equipment_row& row = equipment_table[item.code];
  item.number = ++printed.equipment_numbered[item.code];
  add_item_row(*this, print, item, component_equipment, index, text_of(row.texts[1]), string2(),
               equipment_code::weight(row, config.tonnage, targeting_weight), style);
}

void mech_design::print_armor_table(int print, int weight, int points, int mode) {
  const design_row& design = design_table[config.design_type];
  const placed_component& armor = config.armor;
  // Only the first row carries a weight; the others are for a reader alone.
  const bool read = print != 0 && readout_on();
  add_readout_row(print, "Armor", weight, "", read ? decimal_text(points).text : "", "");
  if (!read) return;
  add_readout_row(print, "", 0, "<italic>Internal</italic>", "<italic>Armor</italic>",
                  "<italic>Free</italic>");
  add_readout_row(print, "", 0, "<italic>Structure</italic>", "<italic>Factor</italic>",
                  "<italic>Space</italic>");

  auto free_text = [&](int location) {
    const location_slots& slots = config.slots[location];
    string2 text;
    if ((mode & armor_rear_on_fuselage) && location == loc_fl) {
      append_decimal(text, config.slots[loc_r].capacity - config.slots[loc_r].used);
      text += " (rear)";
    } else if (slots.capacity > 0) {
      append_decimal(text, slots.capacity - slots.used);
      text += '/';
      append_decimal(text, slots.capacity);
    }
    return text;
  };
  auto armor_text = [&](int location, int column) {
    int value = armor.table[location][column];
    if (column == armor_front_points && (mode & armor_cockpit_free_points) && location == loc_c) {
      string2 text("10+");
      append_decimal(text, value - 10);
      return text;
    }
    if (column == armor_rear_points) {
      string2 text = decimal_text(value);
      text += " (rear)";
      return text;
    }
    return column_decimal(value);
  };
  // The mark follows the location's name, so that the columns stay in line.
  auto assigned_mark = [&](int location, int column, int given) {
    if (armor.table[location][column] == armor.table[location][given]) return string2();
    return string2("   automaticly assigned");
  };
  auto same = [&](int a, int b) {
    for (int column : {armor_structure_points, armor_front_points, armor_rear_points,
                       armor_given_front, armor_given_rear}) {
      if (armor.table[a][column] != armor.table[b][column]) return false;
    }
    return strcmp(free_text(a).text, free_text(b).text) == 0;
  };

  bool shown[location_count] = {};
  for (int location = 0; location < location_count; ++location) {
    if (location == loc_any || shown[location] || design.locations[location].no_armor) continue;
    shown[location] = true;
    const location_row& row = location_table[location];
    string2 name("<quad>");
    name += text_of(row.text);
    int mirror = location_code::mirror(row);
    if (location_code::side(row) != 0 && mirror >= 0 && !shown[mirror] &&
        !design.locations[mirror].no_armor && same(location, mirror)) {
      // Left and right alike: one row for the pair, whichever side comes
      // first in the table (the right wing and front leg do).
      shown[mirror] = true;
      name = string2("<quad>Left/Right ");
      name += string2(location_code::name_without_side(row));
    }
    name += assigned_mark(location, armor_front_points, armor_given_front);
    add_readout_row(print, name.text, 0,
                    column_decimal(armor.table[location][armor_structure_points]).text,
                    armor_text(location, armor_front_points).text,
                    free_text(location).text);
    // A vehicle's turret carries no rear armour, though a walker's does.
    if ((row.flags & location_torso) && design.design_class == design_class_walker) {
      add_readout_row(print, assigned_mark(location, armor_rear_points, armor_given_rear).text, 0,
                      "", armor_text(location, armor_rear_points).text, "");
    }
  }
}
