// The general information that opens a readout, in the manner of a technical
// data sheet: mass, chassis, power plant, speeds, jump capacity, armour,
// armament, makers and systems, then type, technology base and tonnage in a
// second column. Missing descriptive data prints "(unknown)" or "None" and
// clears bit 0 of slot_state, which the completion reports.

#include <cstring>
#include <string>

#include "design/mech_design.h"
#include "lib/error_core.h"
#include "lib/list_code.h"
#include "lib/thousandths.h"
#include "readout/readout_numbers.h"
#include "tables/design_table.h"
#include "tables/equipment_table.h"
#include "tables/movement_table.h"
#include "tables/row_parts.h"
#include "tables/weapon_table.h"
#include "texts/multi_language_text.h"

namespace {

// Speeds are movement points times 10.8 km/h, kept in tenths.
constexpr int tenths_kph_per_point = 108;
constexpr int meters_per_jump_point = 30;

// Null and the empty text count alike as missing.
bool is_empty(const char* text) { return text == nullptr || text[0] == '\0'; }

// An omni design, or the base alone: no part, or a first part that is a pod.
bool is_omni(const mech_design& design) {
  // The count is tested first, so parts[0] is read only when there is one.
  return design.parts.count == 0 || design.parts[0].part_kind == part_pod;
}

// The items of a comma list of alternatives.
memarr<string2> alternatives(const char* value) {
  memarr<string2> items;
  // Without a comma or a tab the text is one item, its leading blanks left
  // out, as the list reading takes it; most values are.
  if (strpbrk(value, ",\t") == nullptr) {
    while (*value == ' ') ++value;
    // A text of blanks alone gives an empty list, for which print_entry writes no row.
    if (*value != '\0') items.insert(-1) = string2(value);
    return items;
  }
  list_code list(value);
  // No item can be longer than the whole value, so one buffer of that length plus the terminator
  // serves for all of them.
  std::string item(strlen(value) + 1, '\0');
  while (list.next(item.data(), item.size()) != 0) items.insert(-1) = string2(item.c_str());
  return items;
}

// One labelled entry; suffix is markup that closes the last item's row.
void print_entry(mech_design& design, const char* title, const char* value, const char* prefix,
                 int force_list, const char* suffix) {
  if (!design.readout_on()) return;
  memarr<string2> items = alternatives(is_empty(value) ? "(unknown)" : value);
  // A given prefix, even an empty one, leaves the title plain.
  string2 head(prefix);
  // With the prefix "<dl>" and the title "2" the head becomes "<dl><dt>2 "; with a null prefix the
  // title is bold.
  head += prefix ? "<dt>" : "<dt><bold>";
  head += title;
  head += prefix ? " " : "</bold> ";
  // A single value is printed in line. force_list sends it through the table form as well, which
  // the armament entries use.
  if (items.count < 2 && force_list == 0) {
    for (int i = 0; i < items.count; ++i) {
      design.print_outside_text_row(head.text, items[i].text, i == items.count - 1 ? suffix : "");
    }
    return;
  }
  for (int i = 0; i < items.count; ++i) {
    // The tab block is opened once with the first item and closed once with the last, so the tags
    // stay paired for lists of one item too.
    if (i == 0) head += "<tabbegtex><tabtex>";
    string2 after;
    if (i == items.count - 1) {
      after += suffix;
      after += "<tabendtex>";
    }
    design.print_outside_text_row(i == 0 ? head.text : "<tabtex>or ", items[i].text, after.text);
  }
}

// For lines whose tags are written here. Texts taken from the design go through the middle
// argument of print_outside_text_row instead, where they are not read as markup.
void print_line(mech_design& design, const string2& line) {
  design.print_readout_row(line.text, 0, "", "", "");
}

// Integer arithmetic keeps the one decimal exact: 8 points are 864 tenths, printed as 86.4.
string2 speed_row(const char* title, int points, const string2& suffix) {
  int tenths = points * tenths_kph_per_point;
  string2 row("<dt><bold>");
  row += title;
  row += "</bold> ";
  append_decimal(row, tenths / 10);
  row += '.';
  append_decimal(row, tenths % 10);
  row += " kph";
  row += suffix;
  return row;
}

}  // namespace

void mech_design::print_info_line(const char* title, const char* value, const char* prefix,
                                  int force_list) {
  // No suffix here; the armament list calls print_entry itself because its last entry must also
  // close the list.
  print_entry(*this, title, value, prefix, force_list, "");
}

// design_class selects the lines: 1 prints chassis, speeds and jump data, 2 has the movement type
// in place of the chassis, 3 has frame and engine without speeds. Printing and the status are
// worked out in the same walk, and the status tests stay outside the conditions on shown, so a
// pass without a reader gives the same slot_state.
void mech_design::print_info(int design_class) {
  design_config& c = config;
  // Without a reader only slot_state is worked out; the texts are left out.
  const bool shown = readout_on();
  if (shown) print_outside_text_row("<TITLE:", to_upper(string2(c.names.full_name)).text, ">");
  // The configurations of an omni design show only their title.
  if (current_part != -1 && is_omni(*this)) return;

  // Set after the return above, so printing a configuration of an omni design leaves the status as
  // it was. From here on it can only fall to 0.
  slot_state = 1;
  string2 mass = shown ? format_thousandths(c.tonnage, 0) : string2();
  string2 line;
  // The "<dl>" opened here stays open until the "</dl>" ahead of the second column.
  if (shown) print_line(*this, (string2("<dl><dt><bold>Mass:</bold> ") += mass) += " tons");

  // Vehicles get no frame title, so a missing model there is neither shown nor counted against the
  // status.
  const char* frame_title = design_class == 1 ? "Chassis:" : design_class == 3 ? "Frame:" : nullptr;
  if (frame_title != nullptr) {
    print_info_line(frame_title, c.internal_structure.model.text);
    if (is_empty(c.internal_structure.model.text)) slot_state = 0;
  }
  if (design_class == 2 && shown) {
    print_line(*this, line.form("<dt><bold>movement type:</bold> %s",
                                text_of(movement_table[c.movement_type].text)));
  }

  for (int i = 0; i < c.engines.count; ++i) {
    const char* title = "";
    // Further engines keep the empty title and read as a continuation of the first.
    if (i == 0) {
      if (design_class == 1 || design_class == 2) {
        title = "Power Plant:";
      } else if (design_class == 3) {
        title = "Engine:";
      } else {
        // Reached only when there is an engine to print; a design without engines passes with any
        // class.
        panic(__FILE_NAME__, __LINE__);
      }
    }
    print_info_line(title, c.engines[i].model.text);
    if (is_empty(c.engines[i].model.text)) slot_state = 0;
  }

  if ((design_class == 1 || design_class == 2) && shown) {
    print_line(*this, speed_row("Crusing Speed:", c.walk, string2()));
    string2 masc;
    for (int i = 0; i < c.equipment.count; ++i) {
      if (equipment_table[c.equipment[i].code].special & equipment_masc) {
        // Twice the walking speed, rounded to whole kph by adding 5 tenths: walk 3 gives (648 + 5)
        // / 10 = 65. form sets the text anew, so several such items leave one suffix.
        masc.form(", w/MASC %d kph", (c.walk * 2 * tenths_kph_per_point + 5) / 10);
      }
    }
    print_line(*this, speed_row(design_class == 1 ? "Maximum Speed:" : "Flank Speed:", c.run, masc));
  }
  if (design_class == 1 || design_class == 2) {
    memarr<string2> makes;
    for (int i = 0; i < c.equipment.count; ++i) {
      const equipment_item& item = c.equipment[i];
      if (!(equipment_table[item.code].special & equipment_jump) || is_empty(item.model)) continue;
      bool seen = false;
      // Equal makes are kept once, at the place of their first item; items without a make were
      // skipped above.
      for (int k = 0; k < makes.count && !seen; ++k) seen = strcmp(makes[k].text, item.model) == 0;
      if (!seen) makes.insert(-1) = string2(item.model);
    }
    // One named make is enough for the whole set of jump jets, and a design that cannot jump needs
    // none.
    if (c.jump > 0 && makes.count == 0) slot_state = 0;
    if (shown) {
      string2 joined;
      // The comma makes print_entry show different makes as alternatives joined by "or". With no
      // make the text is empty and prints as "(unknown)".
      for (int k = 0; k < makes.count; ++k) joined += (k > 0 ? string2(",") : string2()) + makes[k];
      print_info_line("Jump Jets:", c.jump > 0 ? joined.text : "None");
      string2 capacity("None");
      if (c.jump > 0) capacity.form("%d meters", c.jump * meters_per_jump_point);
      print_line(*this, line.form("<dl><dt><bold>Jump Capacity:</bold> %s</dl>", capacity.text));
    }
  }

  print_info_line("Armor:", c.armor.model.text);
  if (is_empty(c.armor.model.text)) slot_state = 0;

  int flags = c.collect_tech_flags();
  bool mixed = (flags & tech_inner_sphere) && (flags & tech_clan);
  bool fixed_design = parts.count > 0 && parts[0].part_kind != part_pod;
  // A fixed design without weapons has no armament heading; an omni design keeps it, because its
  // pod space is listed below it.
  if (c.weapons.count > 0 || !fixed_design) {
    if (shown) print_line(*this, string2("<dt><bold>Armament:</bold>"));
    memarr<string2> texts;
    memarr<int> counts;
    for (int i = 0; i < c.weapons.count; ++i) {
      const weapon_item& weapon = c.weapons[i];
      const weapon_row& row = weapon_table.row(weapon.code);
      bool no_make = is_empty(weapon.model);
      // Designators and physical weapons without a make are passed over before the status is
      // touched, so they do not count as missing data.
      if (no_make && (row.weapon_class == weapon_class_designator ||
                      row.weapon_class == weapon_class_physical)) {
        continue;
      }
      if (no_make) slot_state = 0;
      if (!shown) continue;
      string2 text(weapon.model);
      if (no_make) {
        // The base is named only in a mixed design, where weapons of both bases can share a table
        // name.
        text = string2(mixed && (row.tech & tech_clan) ? "Clan " : "") +
               string2(text_of(row.texts[text_name]));
      }
      // texts and counts run in parallel. A search that ends at texts.count means a new text,
      // whose counter starts at 0 and is raised below like the others.
      int k = 0;
      while (k < texts.count && strcmp(texts[k].text, text.text) != 0) ++k;
      if (k == texts.count) {
        texts.insert(-1) = text;
        counts.insert(-1) = 0;
      }
      ++counts[k];
    }
    for (int k = 0; k < texts.count; ++k) {
      // The count serves as the title. A prefix that is not null keeps it plain, and the list is
      // opened by the first entry and closed by the last.
      print_entry(*this, decimal_text(counts[k]).text, texts[k].text, k == 0 ? "<dl>" : "", 1,
                  k == texts.count - 1 ? "</dl>" : "");
    }
    if (is_omni(*this) && shown) {
      string2 pod = format_thousandths(unused_weight, 0);
      print_line(*this, line.form("  %s tons of pod space available", pod.text));
    }
  }

  if (c.producers.count == 0) slot_state = 0;
  if (shown) {
    string2 makers;
    for (int i = 0; i < c.producers.count; ++i) {
      // Joined by "; " and printed without splitting, since a maker's name may hold a comma, as in
      // "Hollis, Inc.".
      makers += (i > 0 ? string2("; ") : string2()) + c.producers[i];
    }
    if (c.producers.count == 0) makers = string2("(unknown)");
    print_outside_text_row("<dt><bold>Manufacturer:</bold> ", makers.text, "");
  }

  print_info_line("Communications Systems:", c.com_system.text);
  if (is_empty(c.com_system.text)) slot_state = 0;
  // Optional: when absent it has no line and does not clear the status.
  if (!is_empty(c.battle_computer.text)) print_info_line("Battle Computer:", c.battle_computer.text);
  print_info_line("Targeting and Tracking Systems:", c.tt_system.text);
  if (is_empty(c.tt_system.text)) slot_state = 0;

  // Stands before the return, so a design without a technology base stops a pass without a reader
  // too.
  if (!(flags & tech_inner_sphere) && !(flags & tech_clan)) panic(__FILE_NAME__, __LINE__);
  if (!shown) return;
  print_line(*this, string2("</dl>"));
  print_line(*this, string2("<nextcolumn>"));
  print_outside_text_row("Type: <bold>", c.names.full_name, "</bold>");

  string2 base("Technology Base: ");
  if (mixed) {
    base += string2("Mixed");
  } else if (flags & tech_inner_sphere) {
    base += string2("Inner Sphere");
  } else if (flags & tech_clan) {
    base += string2("Clan");
  } else {
    panic(__FILE_NAME__, __LINE__);
  }
  // The suffix is for purely Clan omni designs, and the word comes from the design type's table
  // row, not from the design_class argument.
  if (!(flags & tech_inner_sphere) && is_omni(*this)) {
    int type_class = design_table[c.design_type].design_class;
    if (type_class == design_class_walker) base += string2(" OmniMech");
    if (type_class == design_class_aircraft) base += string2(" OmniFighter");
  }
  print_line(*this, base);
  print_line(*this, string2("Tonnage: ") += mass);
}
