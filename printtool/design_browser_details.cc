// The lines of the browser's detail window for one database entry.
#include <cstring>

#include "lib/list_code.h"
#include "lib/thousandths.h"
#include "printtool/design_browser.h"
#include "tables/design_table.h"
#include "tables/movement_table.h"
#include "tables/weapon_table.h"
#include "texts/multi_language_text.h"

namespace {

// Technology flag bits of an entry.
constexpr int tech_inner_sphere = 0x1;
constexpr int tech_clan = 0x4;
constexpr int tech_level_unknown = 0x10;
constexpr int tech_level_1 = 0x20;
constexpr int tech_level_2 = 0x40;
constexpr int tech_level_3 = 0x80;
constexpr int tech_unofficial = 0x100;

// Stays empty for a type outside the design table. The class word comes first, and the design's
// own name follows only if it differs: "mech" alone, but "mech/quad".
string2 type_line(const vokbaseentry& entry) {
  string2 line;
  if (entry.design_type < 0 || entry.design_type >= design_count) return line;
  const design_row& design = design_table[entry.design_type];
  const char* short_word = design_classes[design.design_class].short_word;
  line = "type: ";
  line += short_word;
  if (strcmp(design.name, short_word) != 0) {
    line += "/";
    line += design.name;
  }
  // The movement type is checked against its table before it is used as an index; outside it, the
  // brackets are left out.
  if (design.design_class == design_class_vehicle && entry.movement_type >= 0 &&
      entry.movement_type < movement_count) {
    line += " (";
    line += text_of(movement_table[entry.movement_type].text);
    line += ")";
  }
  return line;
}

// -1 marks a figure as absent, while 0 is a real value and is printed: walk 5, run 8 and jump 0
// give "5/8/0". Walk alone decides whether the three movement figures appear.
string2 figures_line(const vokbaseentry& entry) {
  string2 line;
  if (entry.tonnage != -1) {
    line += "tonnage: ";
    line += format_thousandths(entry.tonnage, 0);
    line += "  ";
  }
  if (entry.walk != -1) line.append_form("movement: %d/%d/%d  ", entry.walk, entry.run, entry.jump);
  if (entry.armor_points != -1) line.append_form("armor: %d", entry.armor_points);
  return line;
}

string2 values_line(const vokbaseentry& entry) {
  string2 line;
  if (entry.combat_value != -1) line.append_form("combatvalue: %d  ", entry.combat_value);
  if (entry.cost != -1) line.append_form("cost: %d cbills", entry.cost);
  return line;
}

// The highest level bit set wins, and the unknown bit adds its "?" after it: 0x157 with both tech
// bases, level 2 and unknown reads "clan/inner sphere  rulelevel: 2?".
string2 tech_line(int flags) {
  string2 line;
  if (flags == 0) return line;
  line = "tech: ";
  if (flags & tech_clan) line += "clan";
  if ((flags & tech_clan) && (flags & tech_inner_sphere)) line += "/";
  if (flags & tech_inner_sphere) line += "inner sphere";
  line += "  rulelevel: ";
  if (flags & tech_level_3) {
    line += "3";
  } else if (flags & tech_level_2) {
    line += "2";
  } else if (flags & tech_level_1) {
    line += "1";
  }
  if (flags & tech_level_unknown) line += "?";
  return line;
}

string2 status_line(const vokbaseentry& entry) {
  string2 line;
  // Without any flag set, a clear unofficial bit tells nothing, so no verdict is shown.
  if (entry.tech_flags != 0) {
    line = "official: ";
    line += (entry.tech_flags & tech_unofficial) ? "NO" : "yes";
    line += "  ";
  }
  if (entry.legal != -1) {
    line += "rule conform: ";
    line += entry.legal == 1 ? "yes" : "NO";
  }
  return line;
}

// The directories between the database directory and the file; nothing when
// the path has no directory below the database directory.
string2 source_directories_line(const char* path) {
  // The longer name is tried first, because "database" would also match an earlier directory whose
  // name contains it.
  const char* at = strstr(path, "database_mech");
  if (at == nullptr) at = strstr(path, "database");
  if (at == nullptr) return string2();
  const char* first = strchr(at, '/');
  if (first == nullptr) return string2();
  const char* after = first + 1;
  // Searched from behind the first slash, so "/x/database/p.mech" finds none and gives an empty
  // line. For "/x/database/one/two/ts-1.mech" the text between the two slashes is "one/two".
  const char* last = strrchr(after, '/');
  if (last == nullptr) return string2();
  string2 line("source: ");
  line += string2(after).substr(0, static_cast<unsigned>(last - after));
  return line;
}

}  // namespace

// The first six lines are added even when empty, so each keeps its row in the window and the
// armament starts on the seventh. An empty weapons text leaves the armament out, while "-" shows
// it as "none".
memarr<string2> entry_detail_lines(const vokbaseentry& entry) {
  memarr<string2> lines;
  lines.insert(-1) = type_line(entry);
  lines.insert(-1) = figures_line(entry);
  lines.insert(-1) = values_line(entry);
  lines.insert(-1) = tech_line(entry.tech_flags);
  lines.insert(-1) = status_line(entry);
  lines.insert(-1) = source_directories_line(entry.path);
  if (entry.weapons[0] != 0) {
    lines.insert(-1) = "armament:";
    if (strcmp(entry.weapons, "-") == 0) {
      lines.insert(-1) = "  none";
    } else {
      list_code items(entry.weapons);
      char item[512];
      while (items.next(item) != 0) {
        // Splits the item into count and code: for "2srm2" the pointer stops at "s", leaving "2"
        // as the count and "srm2" for the lookup.
        char* code = item;
        while (*code >= '0' && *code <= '9') ++code;
        string2 line("  ");
        line += string2(item).substr(0, static_cast<unsigned>(code - item));
        line += " ";
        int weapon = weapon_code::find(&code, "0");
        if (weapon >= 0) line += text_of(weapon_rows()[weapon].texts[text_name]);
        lines.insert(-1) = line;
      }
    }
  }
  return lines;
}
