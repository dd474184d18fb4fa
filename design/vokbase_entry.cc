// One entry of the design database: filled from a completed configuration,
// shown as a line of a design list.

#include <cstring>

#include "design/fixed_text.h"
#include "design/vokbase.h"
#include "lib/files.h"
#include "lib/thousandths.h"
#include "tables/design_table.h"
#include "tables/movement_table.h"
#include "tables/weapon_table.h"

vokbaseentry::vokbaseentry()
    : file_time(0), tonnage(-1), design_type(-1), movement_type(-1), armor_points(-1), cost(-1),
      combat_value(-1), walk(-1), run(-1), jump(-1), tech_flags(0), legal(-1), mark(0) {
  name[0] = path[0] = family[0] = weapons[0] = '\0';
}

string2 weapon_list_text(const memarr<weapon_item>& weapons) {
  string2 list;
  int length = 0;
  for (int w = 0; w < weapons.count; ++w) {
    int code = weapons[w].code;
    bool seen = false;
    for (int e = 0; e < w && !seen; ++e) seen = weapons[e].code == code;
    if (seen) continue;
    int count = 0;
    for (int e = w; e < weapons.count; ++e) count += weapons[e].code == code ? 1 : 0;
    string2 item;
    item.form("%s%d%s", length > 0 ? "," : "", count, weapon_table.key_of(code));
    int item_length = static_cast<int>(strlen(item.text));
    // What does not fit the field is left out from the first item that does
    // not fit, so the list never names a weapon behind a missing one.
    if (length + item_length > vokbase_weapons_length) break;
    list += item;
    length += item_length;
  }
  return length > 0 ? list : string2("-");
}

void vokbaseentry::fill(const design_config& config) {
  set_fixed_text(name, config.names.list_name);
  set_fixed_text(family, config.names.family);
  set_fixed_text(weapons, weapon_list_text(config.weapons).text);
  tonnage = config.tonnage;
  design_type = config.design_type;
  movement_type = config.movement_type;
  // The armour component holds the configuration's total armour points
  // behind its value once the completion has spread them.
  armor_points = config.armor.walk;
  cost = config.cost;
  combat_value = config.combat_value;
  walk = config.walk;
  run = config.run;
  jump = config.jump;
  tech_flags = config.collect_tech_flags();
  legal = config.used_overrides[0] == '\0' ? 1 : 0;
}

namespace {

bool ends_with(const char* text, const string2& end) {
  std::size_t length = strlen(text);
  std::size_t end_length = strlen(end.text);
  return length >= end_length && strcmp(text + length - end_length, end.text) == 0;
}

string2 class_suffix(int design_class) { return string2(".") + string2(design_classes[design_class].short_word); }

// The first design class whose file suffix ends the path, -1 for none.
int class_of_path(const char* path) {
  for (int c = 0; c < design_class_count; ++c) {
    if (ends_with(path, class_suffix(c))) return c;
  }
  return -1;
}

string2 shown_name(const vokbaseentry& entry) {
  if (entry.name[0] != '\0') return string2(entry.name);
  string2 name(base_name(entry.path));
  int design_class = class_of_path(name.text);
  int length = static_cast<int>(strlen(name.text));
  if (design_class >= 0) length -= static_cast<int>(strlen(class_suffix(design_class).text));
  while (length > 0 && name.text[length - 1] == '_') --length;
  return name.substr(0, static_cast<unsigned>(length));
}

string2 type_text(const vokbaseentry& entry) {
  string2 text;
  if (entry.design_type >= 0 && entry.design_type < design_count) {
    const design_row& type = design_table[entry.design_type];
    text = string2(design_classes[type.design_class].short_word);
    if (strcmp(text.text, type.name) != 0) text.append_form("/%s", type.name);
    if (type.design_class == design_class_vehicle && entry.movement_type >= 0 && entry.movement_type < movement_count) {
      text.append_form("/%s", movement_table[entry.movement_type].name);
    }
    return text;
  }
  int design_class = class_of_path(entry.path);
  if (design_class < 0) return string2("?");
  return string2("?") + string2(design_classes[design_class].word) + string2("?");
}

// text padded with blanks or cut to exactly width characters.
string2 fitted(string2 text, int width) {
  int length = static_cast<int>(strlen(text.text));
  if (length >= width) return text.substr(0, static_cast<unsigned>(width < 0 ? 0 : width));
  return text + string2(width - length, ' ');
}

}  // namespace

string2 vokbaseentry::listing_line(int width) const {
  constexpr int weight_width = 3;
  string2 weight = tonnage == -1 ? string2("?") : format_thousandths(tonnage, 0);
  // A weight wider than its column (decimals, a thousand tons or more)
  // takes what it needs from the name column, so the line keeps its width.
  int overflow = static_cast<int>(strlen(weight.text)) - weight_width;
  int name_width = width - 44 - (overflow > 0 ? overflow : 0);
  string2 line = fitted(shown_name(*this), name_width < 0 ? 0 : name_width);
  line += string2(" ") + center_text(weight, weight_width) + string2(" ");
  line += center_text(type_text(*this), 24);
  if (combat_value < 0) {
    line += string2("     ?");
  } else {
    line.append_form(" %5d", combat_value);
  }
  if (cost < 0) {
    line += string2("        ?");
  } else {
    line.append_form(" %8d", cost);
  }
  return fitted(line, width);
}

int compare_entries_by_name(const void* first, const void* second) {
  const vokbaseentry* a = *static_cast<vokbaseentry* const*>(first);
  const vokbaseentry* b = *static_cast<vokbaseentry* const*>(second);
  const char* key_a = a->name[0] != '\0' ? a->name : base_name(a->path);
  const char* key_b = b->name[0] != '\0' ? b->name : base_name(b->path);
  return strcmp(key_a, key_b);
}
