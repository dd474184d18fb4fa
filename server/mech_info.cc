// The data sheet of an own mech: designation, speeds, heat, and the table of
// armour and internal structure per location with the hit critical slots.

#include "server/mech_info.h"

#include <cstring>

#include "design/completion_shared.h"
#include "lib/error_core.h"
#include "memarr.h"
#include "game/game_records.h"
#include "game/output.h"
#include "rules/heat.h"
#include "server/location_presence.h"
#include "tables/location_table.h"
#include "unitrules/unit_locations.h"

string2 damage_degree_word(int whole, int part) {
  if (whole == 0) panic(__FILE__, __LINE__);
  int percent = part * 100 / whole;
  if (percent < 10) return "none";
  if (percent < 40) return "light";
  if (percent < 70) return "medium";
  return "heavy";
}

namespace {

constexpr int sheet_columns = 4;
const char* const sheet_header[sheet_columns] = {"location", "armor", "internal", "rear"};
// Room kept after the items of every column but the last.
constexpr int column_room = 2;
// The caption of a critical line; the list behind it starts under the
// second column.
constexpr char critical_caption[] = "critical:  ";
constexpr int critical_caption_width = sizeof critical_caption - 1;

struct sheet_row {
  memarr<string2> items;
  string2 critical;  // the hit slots, "" for none
};

int text_length(const string2& text) { return static_cast<int>(strlen(text.text)); }

// " (light)" and so on for damaged points, nothing while the damage is slight,
// " (destroyed)" when none are left. Armour that was never there (a torso
// built without rear armour) was not destroyed: it gets no note.
string2 damage_note(int maximum, int damage) {
  if (maximum <= 0) return string2();
  if (maximum > damage) {
    string2 word = damage_degree_word(maximum, damage);
    return strcmp(word.text, "none") == 0 ? string2() : string2(" (") + word + ")";
  }
  return " (destroyed)";
}

string2 points_item(int maximum, int damage) {
  return string2().form("%d/%d", maximum - damage, maximum) + damage_note(maximum, damage);
}

string2 critical_line(const location_slots& slots) {
  string2 line;
  for (int i = 0; i < slots.entries.count; ++i) {
    const slot_entry& entry = slots.entries[i];
    if (entry.ref.value == 0) continue;
    if (line.at(0) != '\0') line += ", ";
    line += shown_slot_text(entry.label);
  }
  return line;
}

// The row of one location; false for a location its type lacks, and for a
// standing one without armour and internal structure (a vehicle's body).
bool location_row_of(const design_config& unit, int location, sheet_row& row) {
  const int* points = unit.armor.table[location];
  row.items.insert(-1) = location_name(location);
  row.critical = critical_line(unit.slots[location]);
  // Vehicles and aircraft have no flag for the locations their type lacks.
  if (type_lacks_location(unit, location)) return false;
  if (!location_intact(unit, location)) {
    row.items.insert(-1) = "destroyed";
    return true;
  }
  int structure = points[armor_structure_points];
  // Only walkers have internal structure everywhere; aircraft have none.
  if (structure <= 0 && points[armor_front_points] <= 0) return false;
  if (structure > 0 && structure <= points[armor_structure_damage]) panic(__FILE__, __LINE__);
  row.items.insert(-1) = points_item(points[armor_front_points], points[armor_front_damage]);
  row.items.insert(-1) = structure > 0 ? points_item(structure, points[armor_structure_damage]) : string2();
  if (location_has_flag(location, location_torso)) {
    row.items.insert(-1) = points_item(points[armor_rear_points], points[armor_rear_damage]);
  }
  return true;
}

memarr<sheet_row> location_table_rows(const design_config& unit) {
  memarr<sheet_row> rows;
  sheet_row& header = rows.insert(-1);
  for (const char* item : sheet_header) header.items.insert(-1) = item;
  for (int location = 0; location < location_count; ++location) {
    sheet_row row;
    if (location_row_of(unit, location, row)) rows.insert(-1) = row;
  }
  return rows;
}

void send_location_table(int mech_index) {
  memarr<sheet_row> rows = location_table_rows(game_mechs[mech_index].config);
  int widths[sheet_columns] = {};
  for (int r = 0; r < rows.count; ++r) {
    for (int c = 0; c < rows[r].items.count; ++c) {
      int length = text_length(rows[r].items[c]);
      if (length > widths[c]) widths[c] = length;
    }
  }
  for (int c = 0; c < sheet_columns - 1; ++c) widths[c] += column_room;
  int indent = widths[0] > critical_caption_width ? widths[0] - critical_caption_width : 0;
  for (int r = 0; r < rows.count; ++r) {
    string2 text;
    for (int c = 0; c < rows[r].items.count; ++c) {
      const string2& item = rows[r].items[c];
      text += item + string2(widths[c] - text_length(item), ' ');
    }
    text += "\n";
    if (rows[r].critical.at(0) != '\0') {
      text += string2(indent, ' ') + critical_caption + rows[r].critical + "\n";
    }
    send_to_mech_owner(mech_index, text);
  }
}

}  // namespace

void show_mechinfo(int, int mech_index) {
  const game_mech& mech = game_mechs[mech_index];
  const design_config& unit = mech.config;
  send_to_mech_owner(mech_index,
                     string2("mech \"") + owner_alias(mech_index) + "\" is a \"" + unit.names.full_name + "\".\n");
  send_to_mech_owner(mech_index, string2().form("speed: %d/%d/%d(%d)\n", unit.walk, unit.run, unit.jump, unit.torso_jump));
  send_to_mech_owner(mech_index, string2().form("speed now: %d/%d/%d(%d)\n", unit.current_walk, unit.movement_state,
                                                unit.working_jump, unit.working_torso_jump));
  string2 heat = string2().form("heatlevel: %d", unit.heat);
  int heat_at_end = calculate_heat(mech_index, heat_forecast);
  if (heat_at_end != unit.heat) heat.append_form(", at end: %d", heat_at_end);
  send_to_mech_owner(mech_index, heat + "\n");
  send_to_mech_owner(mech_index, "\narmor:\n");
  send_location_table(mech_index);
}
