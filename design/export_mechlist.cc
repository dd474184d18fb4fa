#include "design/export_mechlist.h"

#include <cstring>
#include <string>

#include "design/mechlist_name.h"
#include "lib/error_core.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/direction_table.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/location_table.h"
#include "tables/sheet_series_table.h"
#include "tables/weapon_table.h"

void append_padded(string2& line, const char* text, int width) {
  line += string2(text);
  int length = static_cast<int>(strlen(text));
  for (int w = width; w >= length; --w) line += ' ';
}

namespace {

// Keeps the first room characters of text.
void keep_first(string2& text, int room) {
  if (static_cast<int>(strlen(text.text)) > room) text = text.substr(0, room);
}

bool bare_code_is(const char* code, const char* bare) { return equal_ignoring_case(strip_tech_prefix(code), bare); }

// What a line written as a design line leaves out of its design, with no
// note in the line: the list's importer reads back another design.
enum loss_kind { loss_name, loss_name_split, loss_equipment, loss_read_as_other, loss_ammunition, loss_artemis_mark };

struct loss_text {
  loss_kind kind;
  const char* text;  // follows "the line of <design> "; the items lost follow it
};

constexpr loss_text loss_texts[] = {
    {loss_name, "cuts its name to fit its column:"},
    {loss_name_split, "writes its name as one read back as another:"},
    {loss_equipment, "leaves out the equipment:"},
    {loss_read_as_other, "writes items under codes read back as others:"},
    {loss_ammunition, "writes the shots of ammunition it has no code for as the weapon's own:"},
    {loss_artemis_mark, "marks as Artemis the launchers without it:"},
};

struct loss {
  loss_kind kind = loss_name;
  // Where the item that carries the loss ends in the line: an armament cut
  // before it no longer holds it. 0 for a loss the line has wherever it is cut.
  int end = 0;
  string2 what{};
};

// The line being built. A step that meets what the format cannot express
// appends the error to the line and stops the building: the line is broken.
struct mechlist_line {
  const mech_design& design;
  const design_config& config;
  string2 text{};
  string2 note{};  // the "unreadable" note
  bool broken = false;
  string2 error{};  // what broke the line
  bool cut = false;
  // Where the armament starts, then where each of its items ends: the
  // places where an armament too long for the line may be cut.
  memarr<int> item_ends{};
  // Where the first Artemis launcher's item and the word that marks the
  // launchers as Artemis end, 0 without them.
  int first_artemis_end = 0;
  int artemis_end = 0;
  // Whether the line holds the word that marks its launchers as Artemis.
  bool artemis_written = false;
  memarr<loss> losses{};

  bool stop(const string2& why) {
    text += why;
    error = why;
    broken = true;
    return false;
  }
  bool stop(const char* error) { return stop(string2(error)); }
  void field(const string2& value, int width) { append_padded(text, value.text, width); }
  void item_done() { item_ends.insert(-1) = static_cast<int>(strlen(text.text)); }
  void lose(loss_kind kind, const string2& what, int end = 0) {
    loss& lost = losses.insert(-1);
    lost.kind = kind;
    lost.end = end;
    lost.what = what;
  }
};

const char* design_name(const design_config& config) {
  return config.design_type >= 0 && config.design_type < design_count ? design_table[config.design_type].name : "";
}

bool is_quad(const design_config& config) { return equal_ignoring_case(design_name(config), "quad"); }

void append_series(mechlist_line& line) {
  for (int s = 0; s < line.config.sources.count; ++s) {
    const char* books = line.config.sources[s].text();
    for (const sheet_series_row& row : sheet_series_table) {
      if (books != nullptr && equal_ignoring_case(books, row.books) && row.label[0] != '\0') {
        line.text.append_form("%s ", row.label);
        return;
      }
    }
  }
  line.text += string2("???? ");
}

// The name column is 17 wide and the column after it must stay blank: the
// list's reader takes a line by its columns. A quad's "*" takes the
// seventeenth place.
constexpr int name_width = 17;

void append_name(mechlist_line& line) {
  string2 name = string2(line.config.names.list_name);
  bool quad = is_quad(line.config);
  const int room = quad ? name_width - 1 : name_width;
  const bool cut = static_cast<int>(strlen(name.text)) > room;
  if (cut) {
    keep_first(name, room);
    line.lose(loss_name, string2().form("\"%s\"", name.text));
  }
  if (quad) name += '*';
  const int start = static_cast<int>(strlen(line.text.text));
  line.field(name, name_width);
  if (cut) return;
  // The reader splits the column into code, type and version by its blanks
  // and dashes and keeps no case: a name it splits otherwise is another.
  design_names read;
  parse_mechlist_name(line.text.text + start, read);
  const design_names& own = line.config.names;
  // A pod configuration's name follows the version, where the importer
  // looks for it.
  string2 version(own.version);
  if (own.configuration[0] != '\0') {
    if (version.text[0] != '\0') version += ' ';
    version += string2(own.configuration);
  }
  if (equal_ignoring_case(read.code, own.code) && equal_ignoring_case(read.type, own.type) &&
      equal_ignoring_case(read.version, version.text)) {
    return;
  }
  line.lose(loss_name_split, string2().form("\"%s\" (code \"%s\", type \"%s\", version \"%s\")",
                                            own.list_name, read.code, read.type, read.version));
}

bool append_body_and_tonnage(mechlist_line& line) {
  const design_config& config = line.config;
  const char* body = design_name(config);
  if (!equal_ignoring_case(body, "mech") && !equal_ignoring_case(body, "quad")) {
    return line.stop(string2().form(" // ERROR: Design (%s) unknown to mechlist", body));
  }
  string2 tons;
  tons.form("%d", config.tonnage / 1000);
  const char* structure = istruct_table[config.internal_structure.type].code;
  if (bare_code_is(structure, "endosteel")) {
    tons += '*';
  } else if (!bare_code_is(structure, "standard")) {
    return line.stop(string2().form(" // ERROR: Internal structure (%s) unknown to mechlist format", structure));
  }
  line.field(tons, 4);
  return true;
}

void append_value_and_cost(mechlist_line& line) {
  string2 value;
  value.form("%d", line.design.combat_value);
  if (line.design.combat_value == 0) value += '*';
  line.field(value, 4);
  line.field(string2("0*"), 3);
  string2 cost("0*");
  if (line.design.costs_valid[4]) cost.form("%d", line.design.costs[4]);
  line.field(cost, 8);
}

bool append_engine(mechlist_line& line) {
  const design_config& config = line.config;
  if (config.engines.count != 1) return line.stop(" // ERROR: More than one engine unknown to mechlist");
  const placed_component& engine = config.engines[0];
  const char* code = engine_table[engine.type].code;
  string2 rating;
  rating.form("%d", engine.value);
  if (bare_code_is(code, "xl")) {
    rating += '*';
  } else if (!bare_code_is(code, "fusion")) {
    return line.stop(string2().form(" // ERROR: Engine (%s) unknown to mechlist", code));
  }
  line.field(rating, 4);
  return true;
}

void append_movement(mechlist_line& line) {
  const design_config& config = line.config;
  string2 movement;
  movement.form("%d", config.walk);
  for (int e = 0; e < config.equipment.count; ++e) {
    if (bare_code_is(equipment_table[config.equipment[e].code].code, "masc")) {
      movement += '*';
      break;
    }
  }
  movement.append_form("/%d/%d", config.run, config.jump);
  line.field(movement, 9);
}

bool append_armor_total(mechlist_line& line) {
  const design_config& config = line.config;
  int total = config.override_armor_value;
  if (total == -1) {
    total = 0;
    for (int l = 0; l < location_count; ++l) {
      // "any" keeps the points the completion spread over the others.
      if (l == any_location) continue;
      total += config.armor.table[l][armor_front_points] + config.armor.table[l][armor_rear_points];
    }
  }
  const char* code = armor_table[config.armor.type].code;
  string2 text;
  text.form("%d", total);
  if (bare_code_is(code, "ferro-fibrous")) {
    text += '*';
  } else if (!bare_code_is(code, "standard")) {
    return line.stop(string2().form(" // ERROR: Armor (%s) unknown to mechlist", code));
  }
  line.field(text, 4);
  return true;
}

bool append_location_armor(mechlist_line& line) {
  const design_config& config = line.config;
  const design_row& type = design_table[config.design_type];
  auto bare = [&](int l) { return type.locations[l].no_armor == 1; };
  auto front = [&](int l) { return config.armor.table[l][armor_front_points]; };
  auto rear = [&](int l) { return config.armor.table[l][armor_rear_points]; };
  auto differ = [&](int a, int b) { return front(a) != front(b) || rear(a) != rear(b); };
  bool quad = is_quad(config);
  int left_arm = quad ? loc_lfl : loc_la, right_arm = quad ? loc_rfl : loc_ra;
  int left_leg = quad ? loc_lrl : loc_ll, right_leg = quad ? loc_rrl : loc_rl;

  if (bare(loc_h)) return line.stop(" // CRITICAL ERROR: No armor on head");
  line.field(string2().form("%d", front(loc_h)), 1);
  if (bare(loc_ct)) return line.stop(" // CRITICAL ERROR: No armor on center torso");
  line.field(string2().form("%d/%d", front(loc_ct), rear(loc_ct)), 5);
  if (bare(loc_lt) || bare(loc_rt)) return line.stop(" // CRITICAL ERROR: No armor on one or both side torso(s)");
  if (differ(loc_lt, loc_rt)) return line.stop(" // ERROR: Different armor values on side torsos unknown to mechlist");
  line.field(string2().form("%d/%d", front(loc_lt), rear(loc_lt)), 5);
  if (bare(left_arm) || bare(right_arm)) return line.stop(" // ERROR: No armor on one or both arm(s)/forward leg(s)");
  if (differ(left_arm, right_arm)) {
    return line.stop(" // ERROR: Different armor values on arms/forward legs unknown to mechlist");
  }
  line.field(string2().form("%d", front(left_arm)), 2);
  if (bare(left_leg) || bare(right_leg)) return line.stop(" // CRITICAL ERROR: No one onr or both leg(s)/rear leg(s)");
  if (differ(left_leg, right_leg)) {
    return line.stop(" // ERROR: Different armor values on legs/rear legs unknown to mechlist ");
  }
  line.field(string2().form("%d", front(left_leg)), 2);
  return true;
}

bool append_heat_sinks(mechlist_line& line) {
  const design_config& config = line.config;
  const heatsinks_row& kind = heatsinks_table[config.heat_sink_type];
  string2 capacity;
  capacity.form("%d", config.heat_sinks * kind.dissipation);
  if (bare_code_is(kind.code, "x2")) {
    capacity += '*';
  } else if (!bare_code_is(kind.code, "x1")) {
    return line.stop(string2().form(" // ERROR: Heatsink type (%s) unknown to mechlist", kind.code));
  }
  line.field(capacity, 2);
  return true;
}

// The ammunition code of an Artemis load without its 'a' behind the
// digits: the load of the plain launcher.
string2 without_artemis_mark(const char* code) {
  string2 text(code);
  char* c = text.text;
  while (*c != '\0' && !(*c >= '0' && *c <= '9')) ++c;
  while (*c >= '0' && *c <= '9') ++c;
  if (*c == 'a' || *c == 'A') memmove(c, c + 1, strlen(c));
  return text;
}

// Shots of a bin: what its part of a ton holds, or the count it was given.
int bin_shots(const ammo_item& bin) {
  if (bin.partial_ton == 0) return bin.shots;
  return ammo_table.row(bin.code).shots_per_ton / bin.partial_ton;
}

constexpr char artemis_word[] = " artemis";

// Whether the list's importer, told that the launchers carry Artemis, turns
// a launcher written under this code into one with Artemis: the row it
// reads the code as has a form with "a" behind its code.
bool read_back_with_artemis(const char* mechlist_code) {
  int read = weapon_table.find_base_quiet(string2(mechlist_code));
  if (read < 0) return false;
  string2 with_artemis(weapon_table.row(read).code);
  with_artemis += 'a';
  for (int row = 0; row < weapon_table.count(); ++row) {
    if (equal_ignoring_case(weapon_table.row(row).code, with_artemis.text)) return true;
  }
  return false;
}

// The row the list's reader takes a weapon's code for, when that is another
// than the weapon's own; -1 when it reads back as the weapon. Both rows are
// compared in the bare form the reader moves to.
int weapon_read_as_other(int own) {
  int read = weapon_table.find_base_quiet(string2(weapon_table.row(own).mechlist_code));
  if (read < 0) return -1;
  weapon_table.change_prefix(own, ' ');
  return read == own ? -1 : read;
}

bool append_weapons(mechlist_line& line, memarr<int>& used) {
  const design_config& config = line.config;
  bool artemis_seen = false;
  for (int w = 0; w < config.weapons.count; ++w) {
    const weapon_item& weapon = config.weapons[w];
    const weapon_row& own = weapon_table.row(weapon.code);
    const weapon_row* row = &own;
    int row_index = weapon.code;
    bool artemis = own.weapon_flags & weapon_artemis;
    if (artemis) {
      string2 plain(own.code);
      plain.text[strlen(plain.text) - 1] = '\0';
      int index = weapon_code::find_string(string2(plain.text));
      if (index < 0) return line.stop(string2().form(" // ERROR: Weapon (%s) unknown to mechlist", own.code));
      row = &weapon_table.row(index);
      row_index = index;
      artemis_seen = true;
    }
    if (row->mechlist_code[0] == '\0') {
      return line.stop(string2().form(" // ERROR: Weapon (%s) unknown to mechlist", row->code));
    }
    if (strcmp(row->mechlist_code, "-") != 0) line.text.append_form(" %s", row->mechlist_code);
    if (weapon.where.count() > 1) line.note.form(" // UNREADABLE: Weapon (%s) is splitted", row->code);
    const direction_row& mount = direction_table[weapon.direction];
    if (strcmp(mount.mechlist_code, "*") == 0) line.text += '*';
    // The shots are read back as those of the load the weapon's code names.
    string2 other_load;

    for (int b = 0; b < config.ammunition.count; ++b) {
      const ammo_item& bin = config.ammunition[b];
      const ammo_row& load = ammo_table.row(bin.code);
      if (used[b] || !word_in_list(own.code, load.feeds)) continue;
      if (artemis) {
        int plain = ammo_code::find_string(without_artemis_mark(load.code));
        if (plain < 0 || !equal_ignoring_case(ammo_table.row(plain).mechlist_code, row->mechlist_code)) continue;
      }
      int shots = 0;
      for (int later = b; later < config.ammunition.count; ++later) {
        if (used[later] || config.ammunition[later].code != bin.code) continue;
        shots += bin_shots(config.ammunition[later]);
        used[later] = 1;
      }
      line.text.append_form("(%d)", shots);
      // An Artemis launcher took only a load of its plain launcher's code.
      if (!artemis && !equal_ignoring_case(load.mechlist_code, row->mechlist_code)) other_load = string2(load.code);
      break;
    }

    if (mount.mechlist_code[0] == '\0') {
      return line.stop(string2().form(" // ERROR: Fire Direction (%s) unknown to mechlist", mount.code));
    }
    if (strcmp(mount.mechlist_code, "-") != 0 && strcmp(mount.mechlist_code, "*") != 0) {
      line.text.append_form(" %s", mount.mechlist_code);
    }
    line.item_done();
    const int end = line.item_ends[line.item_ends.count - 1];
    if (artemis && line.first_artemis_end == 0) line.first_artemis_end = end;
    if (other_load.text[0] != '\0') line.lose(loss_ammunition, other_load, end);
    if (strcmp(row->mechlist_code, "-") != 0) {
      if (int read = weapon_read_as_other(row_index); read >= 0) {
        line.lose(loss_read_as_other, string2().form("%s (as %s)", own.code, weapon_table.row(read).code), end);
      }
    }
    // Told only when the line holds the word that gives it Artemis.
    if (!artemis && read_back_with_artemis(row->mechlist_code)) line.lose(loss_artemis_mark, string2(row->code), end);
  }
  if (artemis_seen) {
    line.text += string2(artemis_word);
    line.artemis_end = static_cast<int>(strlen(line.text.text));
    line.artemis_written = true;
  }
  line.item_done();
  return true;
}

bool check_ammunition_taken(mechlist_line& line, const memarr<int>& used) {
  const memarr<ammo_item>& bins = line.config.ammunition;
  int first = 0;
  while (first < bins.count && used[first]) ++first;
  if (first == bins.count) return true;
  string2 error(" // ERROR: Ammo not printed:");
  for (int b = first; b < bins.count; ++b) {
    if (used[b]) continue;
    bool listed = false;
    for (int earlier = first; earlier < b && !listed; ++earlier) {
      listed = !used[earlier] && bins[earlier].code == bins[b].code;
    }
    if (listed) continue;
    const ammo_row& load = ammo_table.row(bins[b].code);
    error.append_form(" %s", load.code);
    if (load.mechlist_code[0] == '\0') error += string2(" (unknown)");
  }
  return line.stop(error);
}

// An item of the list: its mechlist code, nothing for "-", or the error.
bool append_item(mechlist_line& line, const char* mechlist_code, const char* error_format, const char* code) {
  if (mechlist_code == nullptr || mechlist_code[0] == '\0') return line.stop(string2().form(error_format, code));
  if (strcmp(mechlist_code, "-") != 0) line.text.append_form(" %s", mechlist_code);
  line.item_done();
  return true;
}

bool append_equipment(mechlist_line& line) {
  const memarr<equipment_item>& items = line.config.equipment;
  bool case_seen = false;
  for (int e = 0; e < items.count; ++e) {
    const equipment_row& row = equipment_table[items[e].code];
    if (row.special & equipment_case) {
      // Protection of several locations is one item of the list, read back
      // as one.
      if (case_seen) {
        line.lose(loss_equipment, string2(row.code));
        continue;
      }
      case_seen = true;
    }
    if (!append_item(line, row.mechlist_code, " // ERROR: Equipment (%s) unknown to mechlist", row.code)) return false;
    if (strcmp(row.mechlist_code, "-") != 0) {
      int read = equipment_code::find_base_quiet(string2(row.mechlist_code));
      int bare = items[e].code;
      equipment_code::change_prefix(bare, ' ');
      if (read >= 0) equipment_code::change_prefix(read, ' ');
      if (read >= 0 && read != bare) {
        line.lose(loss_read_as_other, string2().form("%s (as %s)", row.code, equipment_table[read].code),
                  line.item_ends[line.item_ends.count - 1]);
      }
    }
    // Jump jets are the jump points of the movement column and MASC its
    // mark, from which the importer makes them again; other equipment
    // without a code of its own is not in the line.
    if (strcmp(row.mechlist_code, "-") == 0 && (row.special & (equipment_jump | equipment_masc)) == 0) {
      line.lose(loss_equipment, string2(row.code));
    }
  }
  return true;
}

bool build(mechlist_line& line) {
  const design_config& config = line.config;
  append_series(line);
  append_name(line);
  if (!append_body_and_tonnage(line)) return false;
  append_value_and_cost(line);
  if (!append_engine(line)) return false;
  append_movement(line);
  if (!append_armor_total(line) || !append_location_armor(line) || !append_heat_sinks(line)) return false;
  line.item_done();
  memarr<int> used;
  for (int b = 0; b < config.ammunition.count; ++b) used.insert(-1) = 0;
  if (!append_weapons(line, used) || !check_ammunition_taken(line, used) || !append_equipment(line)) return false;
  const muscles_row& muscles = muscles_table[config.muscles.type];
  if (!append_item(line, muscles.mechlist_code, " // ERROR: Muscles (%s) unknown to mechlist", muscles.code)) {
    return false;
  }
  const cockpit_row& cockpit = cockpit_table[config.cockpit.type];
  return append_item(line, cockpit.mechlist_code, " // ERROR: Cockpit (%s) unknown to mechlist", cockpit.code);
}

void check_readable(mechlist_line& line) {
  if (line.note.text[0] != '\0') return;
  int flags = line.config.collect_tech_flags();
  if ((flags & tech_inner_sphere) && (flags & tech_clan)) {
    line.note = string2(" // UNREADABLE: Mixed clan/innere sphere technology");
  } else if (word_in_list("mech_slot_maxima", line.config.used_overrides)) {
    line.note = string2(" // UNREADABLE: Violates \"slot_maxima\"");
  } else if (word_in_list("mech_phyweap_hand", line.config.used_overrides)) {
    line.note = string2(" // UNREADABLE: Violates \"mech_phyweap_hand\"");
  }
}

// The importer takes no line longer than mechlist_longest_line. An armament
// too long for it is cut after its last whole item that leaves room for the
// line commented out with the note, and the note tells of the cut. The word
// that marks the launchers as Artemis stays while one of them is kept. A
// broken line is only ever written commented out, which the importer passes
// over.
void fit_armament(mechlist_line& line) {
  if (line.broken || static_cast<int>(strlen(line.text.text)) <= mechlist_longest_line) return;
  line.note = string2(" // UNREADABLE: Armament cut to fit the line");
  line.cut = true;
  const int artemis = line.artemis_end != 0 ? static_cast<int>(strlen(artemis_word)) : 0;
  int room = mechlist_longest_line - 1 - static_cast<int>(strlen(line.note.text)) - artemis;
  int keep = line.item_ends[0];
  for (int i = 1; i < line.item_ends.count && line.item_ends[i] <= room; ++i) keep = line.item_ends[i];
  keep_first(line.text, keep);
  if (keep < line.artemis_end) line.artemis_written = false;
  if (artemis != 0 && keep < line.artemis_end && keep >= line.first_artemis_end) {
    line.text += string2(artemis_word);
    line.artemis_written = true;
  }
}

// What the line, written as a design line, leaves out of its design: a
// message per kind of loss, with what it loses.
string2 losses_told(const mechlist_line& line) {
  const int written = static_cast<int>(strlen(line.text.text));
  string2 told;
  for (const loss_text& kind : loss_texts) {
    string2 items;
    for (int l = 0; l < line.losses.count; ++l) {
      const loss& lost = line.losses[l];
      if (lost.kind != kind.kind || lost.end > written) continue;
      if (lost.kind == loss_artemis_mark && !line.artemis_written) continue;
      items.append_form(" %s", lost.what.text);
    }
    if (items.text[0] == '\0') continue;
    told.append_form("mechlist: the line of %s %s%s\n", line.config.names.full_name, kind.text, items.text);
  }
  return told;
}

// The items of the armament written from column `from` on: its words.
int armament_words(const char* text, int from) {
  int words = 0;
  for (const char* c = text + from; *c != '\0'; ++c) {
    if (*c != ' ' && (c == text + from || c[-1] == ' ')) ++words;
  }
  return words;
}

}  // namespace

void mech_design::export_mechlist(mfile* list) {
  mechlist_line line{.design = *this, .config = config};
  if (build(line)) check_readable(line);
  const int words_before_cut = line.broken ? 0 : armament_words(line.text.text, line.item_ends[0]);
  fit_armament(line);
  const char* options = settings->channels[channel_design_list].sections;
  // Without a list the line is only kept.
  auto write = [&](const string2& text) {
    if (list != nullptr) list->print_raw("%s\n", text.text);
  };
  // What the list's importer cannot read back as this configuration (a line
  // not written, commented out, cut, written plain with a note of what its
  // columns cannot carry, or written plain without what it leaves out) is
  // told among the design's messages, and the design file is what still
  // holds it.
  string2 shortfall;
  string2 losses;
  std::string kept;
  if (line.broken) {
    if (word_in_list("broken", options)) {
      write(string2("#") + line.text);
      shortfall.form("the line of %s is written commented out:%s", config.names.full_name, line.error.text);
    } else {
      shortfall.form("no line is written for %s:%s", config.names.full_name, line.error.text);
    }
  } else if (line.note.text[0] != '\0' && word_in_list("readable", options)) {
    write(string2("#") + line.text + line.note);
    shortfall.form("the line of %s is written commented out:%s", config.names.full_name, line.note.text);
  } else {
    write(line.text);
    kept = line.text.text;
    if (line.cut) {
      shortfall.form("the line of %s is cut to fit: %d of its %d items are written", config.names.full_name,
                     armament_words(line.text.text, line.item_ends[0]), words_before_cut);
    } else if (line.note.text[0] != '\0') {
      shortfall.form("the line of %s cannot be read back as it is:%s", config.names.full_name, line.note.text);
    }
    losses = losses_told(line);
  }
  if (settings->kept_mechlist_lines != nullptr) settings->kept_mechlist_lines->push_back(kept);
  if (shortfall.text[0] != '\0') shortfall = string2("mechlist: ") + shortfall + string2("\n");
  shortfall += losses;
  if (shortfall.text[0] == '\0') return;
  output_not_whole = "mechlist";
  write_design_note(shortfall);
}
