// One line of the mechlist into a configuration and its part: the columns,
// the name, and the armament words.

#include <cerrno>
#include <cstring>

#include "design/design_limits.h"
#include "design/export_mechlist.h"
#include "design/fixed_text.h"
#include "design/oldvok_values.h"
#include "lib/cursor.h"
#include "lib/error_core.h"
#include "lib/files.h"
#include "lib/text_helpers.h"
#include "printtool/import_mechlist.h"
#include "printtool/import_support.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/direction_table.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/location_table.h"
#include "tables/weapon_table.h"

namespace {

// The reader takes at most this much of a line, no more than the writer
// writes; a longer design line is an error.
constexpr int longest_line = mechlist_longest_line;
// Shorter lines are no design lines.
constexpr int shortest_design_line = 92;
// Columns that separate the fields of a design line.
constexpr int separator_columns[] = {4, 22, 27, 32, 36, 45, 50, 60, 65, 67, 73, 79, 82, 85, 89};

// Jump points beyond any walker's: each is one jump jet item, so the value
// is refused rather than made into that many items.
constexpr int most_jump_points = 99;

constexpr int name_column = 5;
constexpr int words_column = 90;

const char* const mechlist_overridden_rules =
    "ammo_halftons,weight_match,mech_armor_maxima,armor_waste,weight_waste,engine_waste,mech_jump_limit,"
    "mech_armactuators";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The field's text with a position that never leaves it.
struct field_cursor {
  const char* at;
  const char* end;

  bool inside() const { return at < end; }
  bool on(char c) const { return inside() && *at == c; }
  bool take(char c) {
    if (!on(c)) return false;
    ++at;
    return true;
  }
  void skip_blanks() {
    while (on(' ')) ++at;
  }
  // Digits while inside the field; false without one when one is required.
  bool number(int& value, bool digit_first) {
    value = 0;
    if (digit_first && !(inside() && is_digit(*at))) return false;
    for (; inside() && is_digit(*at); ++at) value = value * 10 + (*at - '0');
    return true;
  }
  bool mark(int* flag) {
    *flag = take('*') ? 1 : 0;
    return true;
  }
  // The rest of a field: blanks to its end.
  bool ends() {
    skip_blanks();
    return at == end;
  }
};

// Types 2 to 4 after any leading blanks: "0*" or a number, possibly none.
int number_or_open(field_cursor& f) {
  field_cursor open = f;
  if (open.take('0') && open.take('*') && open.ends()) return 0;
  int value = 0;
  f.number(value, false);
  return f.ends() ? value : -1;
}

}  // namespace

int parse_mechlist_field(const char* start, int width, int type, int* flag) {
  field_cursor f{start, start + width};
  int value = 0;
  switch (type) {
    case mechlist_number_mark:
      if (flag == nullptr) panic(__FILE__, __LINE__);
      *flag = 0;
      return f.number(value, true) && f.mark(flag) && f.ends() ? value : -1;
    case mechlist_number_or_open:
      return number_or_open(f);
    case mechlist_padded_number:
    case mechlist_padded_amount:
      f.skip_blanks();
      return number_or_open(f);
    case mechlist_movement: {
      if (flag == nullptr) panic(__FILE__, __LINE__);
      *flag = 0;
      int walk = 0, run = 0;
      bool valid = f.number(walk, true) && f.mark(flag) && f.take('/') && f.number(run, true) && f.take('/') &&
                   f.number(value, true) && f.ends();
      return valid ? value : -1;
    }
    case mechlist_number:
      return f.number(value, true) && f.ends() ? value : -1;
    case mechlist_front_rear: {
      int rear = 0;
      bool valid = f.number(value, true) && f.take('/') && f.number(rear, true) && f.ends();
      return valid ? value * 65536 + rear : -1;
    }
  }
  panic(__FILE__, __LINE__);
}

int is_pod_line(const design_names& names) {
  const char* version = names.version;
  if (names.code[0] != '\0' || version[0] == '\0') return 0;
  std::size_t length = strlen(version);
  if (length <= strlen("primary") && strncmp(version, "primary", length) == 0) return 1;
  if (length == 1) return 1;
  return strcmp(version, "widowmaker") == 0 || strcmp(version, "pryde") == 0;
}

int same_base_design(const design_config& a, const design_config& b) {
  if (strcmp(a.names.type, b.names.type) != 0) return 0;
  if (memcmp(a.armor.table, b.armor.table, sizeof a.armor.table) != 0) return 0;
  if (a.engines.count != b.engines.count) return 0;
  for (int e = 0; e < a.engines.count; ++e) {
    if (a.engines[e].type != b.engines[e].type || a.engines[e].value != b.engines[e].value) return 0;
  }
  return a.armor.type == b.armor.type && a.internal_structure.type == b.internal_structure.type &&
         a.muscles.type == b.muscles.type && a.heat_sink_type == b.heat_sink_type && a.tonnage == b.tonnage &&
         a.cockpit.type == b.cockpit.type;
}

namespace {

// The figures of a design line, each -1 when its column is malformed.
struct mechlist_fields {
  int tons, endo_steel;
  int rating, xl;
  int jump, masc;
  int armour_total, ferro_fibrous;
  int head, centre, torso, arms, legs;
  int heat_sinks, double_sinks;
  int checked[3];

  bool valid() const {
    int values[] = {tons,   rating, jump, armour_total, head,       centre,     torso,
                    arms,   legs,   heat_sinks,       checked[0], checked[1], checked[2]};
    for (int v : values) {
      if (v < 0) return false;
    }
    return true;
  }
};

mechlist_fields read_fields(const char* line) {
  mechlist_fields f{};
  f.tons = parse_mechlist_field(line + 23, 4, mechlist_number_mark, &f.endo_steel);
  f.checked[0] = parse_mechlist_field(line + 28, 4, mechlist_number_or_open, nullptr);
  f.checked[1] = parse_mechlist_field(line + 33, 3, mechlist_padded_number, nullptr);
  f.checked[2] = parse_mechlist_field(line + 37, 8, mechlist_padded_amount, nullptr);
  f.rating = parse_mechlist_field(line + 46, 4, mechlist_number_mark, &f.xl);
  char movement[10];
  memcpy(movement, line + 51, 9);
  movement[9] = '\0';
  f.jump = parse_mechlist_field(movement, 9, mechlist_movement, &f.masc);
  f.armour_total = parse_mechlist_field(line + 61, 4, mechlist_number_mark, &f.ferro_fibrous);
  f.head = parse_mechlist_field(line + 66, 1, mechlist_number, nullptr);
  f.centre = parse_mechlist_field(line + 68, 5, mechlist_front_rear, nullptr);
  f.torso = parse_mechlist_field(line + 74, 5, mechlist_front_rear, nullptr);
  f.arms = parse_mechlist_field(line + 80, 2, mechlist_number, nullptr);
  f.legs = parse_mechlist_field(line + 83, 2, mechlist_number, nullptr);
  f.heat_sinks = parse_mechlist_field(line + 86, 3, mechlist_number_mark, &f.double_sinks);
  return f;
}

bool is_design_line(const char* line) {
  if (strlen(line) < shortest_design_line || line[0] == '#') return false;
  for (int column : separator_columns) {
    if (line[column] != ' ') return false;
  }
  return true;
}

void cut_line_end(char* line) {
  std::size_t length = strlen(line);
  while (length > 0 && strchr("\r\n\t ", line[length - 1]) != nullptr) line[--length] = '\0';
}

// One physical line into the record's text: at most longest_line
// characters are kept, the rest is passed over so that a long line stays
// one line, and the line end is not counted. false at the end of the file,
// or where a read failed (`failed` holds its reason then).
struct line_read {
  bool too_long = false;
  bool nul = false;
  bool unended = false;  // the file ended within the line
  int failed = 0;
};

bool read_list_line(FILE* file, char* buffer, line_read& read) {
  read = line_read();
  bounded_line line;
  errno = 0;
  // The buffer holds what an earlier line left behind it: ended here, a
  // message of a failed read shows what was read of its line, not the rest
  // of an earlier line.
  buffer[0] = '\0';
  bool got = read_bounded_line(file, buffer, longest_line + 1, line);
  // A read that failed, also within a line, leaves no line.
  if (ferror(file)) {
    read.failed = errno != 0 ? errno : EIO;
    return false;
  }
  if (!got) return false;
  read.too_long = line.length > static_cast<std::size_t>(longest_line);
  read.nul = line.nul;
  read.unended = !line.ended;
  return true;
}

bool apply_fields(const mechlist_fields& f, int four_legged, design_config& config, design_part& part,
                  string2& message) {
  if (f.jump > most_jump_points) {
    message.form("%d is out of range (0 to %d)", f.jump, most_jump_points);
    return false;
  }
  config.tonnage = f.tons * 1000;
  if (f.endo_steel) {
    config.internal_structure.type = import_lookup(istruct_code::check, "endosteel", message);
    if (config.internal_structure.type < 0) return false;
  }
  placed_component& engine = config.engines.insert(-1);
  engine.reset(0);  // the first row, the standard fusion engine
  if (f.xl) {
    engine.type = import_lookup(engine_code::check, "xl", message);
    if (engine.type < 0) return false;
  }
  engine.value = f.rating;
  if (f.jump > 0) {
    int jets = import_lookup(equipment_code::check, "jumpjets", message);
    if (jets < 0) return false;
    for (int j = 0; j < f.jump; ++j) import_equipment(part, jets, any_location);
  }
  if (f.masc) {
    int masc = import_lookup(equipment_code::check, "masc", message);
    if (masc < 0) return false;
    import_equipment(part, masc, any_location);
  }
  if (f.ferro_fibrous) {
    config.armor.type = import_lookup(armor_code::check, "ferro-fibrous", message);
    if (config.armor.type < 0) return false;
  }
  auto armour = [&](int location, int front, int rear) {
    config.armor.table[location][armor_front_points] = front;
    config.armor.table[location][armor_rear_points] = rear;
  };
  armour(loc_h, f.head, 0);
  armour(loc_ct, f.centre >> 16, f.centre & 0xffff);
  armour(loc_lt, f.torso >> 16, f.torso & 0xffff);
  armour(loc_rt, f.torso >> 16, f.torso & 0xffff);
  if (four_legged) {
    // The list marks only this body plan so. Left to the type search, the
    // four legs would fit a type with arms as well, and the design would
    // come back as one the list cannot hold.
    config.design_type = import_lookup(design_code::check, "quad", message);
    if (config.design_type < 0) return false;
  }
  armour(four_legged ? loc_lfl : loc_la, f.arms, 0);
  armour(four_legged ? loc_rfl : loc_ra, f.arms, 0);
  armour(four_legged ? loc_lrl : loc_ll, f.legs, 0);
  armour(four_legged ? loc_rrl : loc_rl, f.legs, 0);
  part.heat_sinks = f.heat_sinks;
  if (f.double_sinks) {
    config.heat_sink_type = import_lookup(heatsinks_code::check, "x2", message);
    if (config.heat_sink_type < 0) return false;
    part.heat_sinks /= 2;
  }
  return true;
}

// The level of the reader's own reports: they end the program, unless the
// settings ask to go on after errors.
int report_level(const mech_design& design) { return design.settings->reader_mode == 0 ? 1 : -1; }

// A weapon word: name ["*"] ["(" shots ")"].
bool add_weapon(mech_design& design, const string2& word, design_part& part, string2& message) {
  string2 name = word;
  int shots = 0;
  if (char* paren = strchr(name.text, '('); paren != nullptr) {
    char* cursor = paren + 1;
    if (!is_digit(*cursor)) {
      // The parse cursor's report, as the reader's message: the driver
      // gives it with the line and the file.
      message.form("digit expected (%s)\n", cursor);
      return false;
    }
    // The count is checked as the old design format checks it: a bin can
    // hold no more than a ton of the lightest ammunition.
    string2 range = read_design_number(&cursor, &shots, number_range{0, design_limits::shots().high});
    if (range.text[0] != '\0') {
      message.form("error with ammo: %s: %s\n", word.text, range.text);
      return false;
    }
    if (cursor[0] != ')' || cursor[1] != '\0') {
      (design.*design.report)(report_level(design), "error with ammo: %s\n", word.text);
    }
    *paren = '\0';
  }
  int mount = 0;
  std::size_t length = strlen(name.text);
  if (length > 0 && name.text[length - 1] == '*') {
    name.text[length - 1] = '\0';
    mount = import_rear_mount(message);
    if (mount < 0) return false;
  }
  int code = weapon_table.find_base_quiet(name);
  if (code < 0) code = import_unknown(weapon_table.unknown_message(name.text), message);
  if (code < 0) return false;
  import_weapon(part, code, mount, any_location);
  if (shots > 0) {
    int ammo = ammo_table.find_base_quiet(name);
    if (ammo < 0) ammo = import_unknown(ammo_table.unknown_message(name.text), message);
    if (ammo < 0) return false;
    import_ammo(part, ammo, 0, shots, any_location);
  }
  return true;
}

// The last row whose code is the given code with "a" behind it, or -1.
template <typename Table>
int artemis_row(const Table& table, int index) {
  string2 wanted(table.key_of(index));
  wanted += 'a';
  int found = -1;
  for (int row = 0; row < table.count(); ++row) {
    if (equal_ignoring_case(table.key_of(row), wanted.text)) found = row;
  }
  return found;
}

void apply_artemis(design_part& part) {
  for (int w = 0; w < part.weapons.count; ++w) {
    int row = artemis_row(weapon_table, part.weapons[w].code);
    if (row >= 0) part.weapons[w].code = row;
  }
  for (int a = 0; a < part.ammunition.count; ++a) {
    int row = artemis_row(ammo_table, part.ammunition[a].code);
    if (row >= 0) part.ammunition[a].code = row;
  }
}

bool read_words(mech_design& design, const char* words, design_config& config, design_part& part,
                string2& message) {
  bool artemis = false;
  for (const char* at = words; *at != '\0';) {
    if (*at == ' ') {
      ++at;
      continue;
    }
    const char* end = strchr(at, ' ');
    if (end == nullptr) end = at + strlen(at);
    string2 word = string2(at).substr(0, static_cast<unsigned>(end - at));
    at = end;

    if (int code = equipment_code::find_base_quiet(word); code >= 0) {
      import_equipment(part, code, any_location);
    } else if (int muscles = muscles_code::find_base_quiet(word); muscles >= 0) {
      config.muscles.type = muscles;
    } else if (int mount = direction_code::find_base_quiet(word); mount >= 0) {
      int w = 0;
      while (w < part.weapons.count && part.weapons[w].direction != 0) ++w;
      if (w < part.weapons.count) {
        part.weapons[w].direction = mount;
      } else {
        (design.*design.report)(report_level(design), "no weapon for direction found\n");
      }
    } else if (int cockpit = cockpit_code::find_base_quiet(word); cockpit >= 0) {
      config.cockpit.type = cockpit;
    } else if (equal_ignoring_case(word.text, "artemis")) {
      artemis = true;
    } else if (!add_weapon(design, word, part, message)) {
      return false;
    }
  }
  if (artemis) apply_artemis(part);
  return true;
}

}  // namespace

int parse_mechlist_line(mech_design& design, FILE*& file, source_line& record, design_config& config,
                        design_part& part, string2& message) {
  // Every line that is passed over is emptied, so the next one is read.
  for (;; record.line[0] = '\0') {
    if (record.line[0] == '\0') {
      if (file == nullptr) return 0;
      ++record.number;
      line_read read;
      if (!read_list_line(file, record.line, read)) {
        fclose(file);
        file = nullptr;
        if (read.failed == 0) return 0;
        // What could not be read is no end of the list.
        message.form("the file could not be read on: %s", read_failure(read.failed));
        return 1;
      }
      if (read.nul) {
        message = string2("NUL byte in line");
        return 1;
      }
      if (read.too_long && record.line[0] != '#') {
        message.form("line longer than %d characters", longest_line);
        return 1;
      }
      // The writer ends every line: a list whose last line has no end was
      // cut short, and what is left of the line may read as another design.
      if (read.unended && record.line[0] != '#' && record.line[strspn(record.line, " \t\r")] != '\0') {
        message = string2("line without its end: the list is cut short");
        return 1;
      }
    }
    cut_line_end(record.line);
    // A line passed over that holds anything is part of the file that no
    // design read carries.
    if (!is_design_line(record.line)) {
      if (record.line[0] != '\0') design.input_passed_over = 1;
      continue;
    }
    mechlist_fields fields = read_fields(record.line);
    if (!fields.valid()) {
      design.input_passed_over = 1;
      continue;
    }

    int four_legged = parse_mechlist_name(record.line + name_column, config.names);
    if (!apply_fields(fields, four_legged, config, part, message)) return 1;
    if (!read_words(design, record.line + words_column, config, part, message)) return 1;
    import_part_settings(part, mechlist_overridden_rules);
    return 1;
  }
}
