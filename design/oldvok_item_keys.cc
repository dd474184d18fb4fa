// Keys of every section: weapons, ammunition, heat sinks, actuators,
// equipment, overridden rules and sources.

#include <cstring>

#include "design/fixed_text.h"
#include "design/oldvok_table_keys.h"
#include "design/oldvok_values.h"
#include "lib/list_code.h"
#include "tables/ammo_table.h"
#include "tables/book_table.h"
#include "tables/code_table.h"
#include "tables/component_tables.h"
#include "tables/direction_table.h"
#include "tables/equipment_table.h"
#include "tables/location_table.h"
#include "tables/rule_table.h"
#include "tables/table_list.h"
#include "tables/weapon_table.h"
#include "texts/multi_language_text.h"

namespace oldvok {

namespace {

// The precision caps the quoted rest at 2000 characters, however long the line is.
string2 syntax_error(const char* rest) {
  string2 message;
  message.form("syntax error %.2000s", rest);
  return message;
}

const char* location_name(int location) { return text_of(location_table[location].text); }

// The groups of an item line: without any, no_group makes the one item;
// otherwise the first group follows ':' and each further one ';', and group
// reads one. Then the end of the line.
template <typename NoGroup, typename Group>
int read_groups(oldvok_statement& s, string2& message, NoGroup no_group, Group group) {
  // An empty rest is a complete statement, and a character other than ':' is an error before an
  // item is made. group must stop at ';' or the end: anything else leaves the loop and is left to
  // expect_end_of_line.
  if (*s.value == '\0') {
    no_group();
    return 1;
  }
  if (*s.value != ':') {
    message = syntax_error(s.value);
    return 1;
  }
  do {
    // Steps over the ':' on the first pass and over the ';' on later ones.
    ++s.value;
    message = group();
    if (failed(message)) return 1;
  } while (*s.value == ';');
  message = expect_end_of_line(&s.value);
  return 1;
}

}  // namespace

// What stands before the ':' applies to every group; each group then makes a weapon of its own.
// Within a group the order is fixed: locations, ammunition in parentheses, hits, then a direction
// with its hits.
int weapon(oldvok_statement& s, string2& message) {
  int code = -1;
  weapon_code::check(message, code, &s.value, ":/(");
  if (failed(message)) return 1;
  // Held locally because no item exists yet: the model is read once and copied into each weapon
  // the line makes.
  char model[256] = "";
  if (*s.value == '(') {
    message = read_model(&s.value, model, sizeof model);
    if (failed(message)) return 1;
  }
  int direction = 0;
  int direction_hits = 0;
  if (*s.value == '/') {
    ++s.value;
    direction_code::check(message, direction, &s.value, ":[");
    if (failed(message)) return 1;
    message = read_optional_hit_mask(&s.value, &direction_hits);
    if (failed(message)) return 1;
  }
  // Starts every weapon from the line's common values. The returned reference is used only until
  // the next insert into the list.
  auto add = [&]() -> weapon_item& {
    weapon_item& w = s.part.weapons.insert(-1);
    w.code = code;
    set_fixed_text(w.model, model);
    w.direction = direction;
    w.direction_hits = direction_hits;
    w.fixed = s.part.part_kind;
    return w;
  };
  // A line without groups still yields one weapon, placed at any_location.
  return read_groups(
      s, message, [&]() { add().where.add(any_location); },
      [&]() {
        weapon_item& w = add();
        string2 result = read_locations(&s.value, w.where, ";/[(");
        if (failed(result)) return result;
        if (*s.value == '(') {
          ++s.value;
          ammo_code::check(result, w.ammo, &s.value, ")");
          if (failed(result)) return result;
        }
        result = read_optional_hit_mask(&s.value, &w.where.hits);
        // Without a '/' the group is finished and the weapon keeps the line's direction and
        // direction hits.
        if (failed(result) || *s.value != '/') return result;
        ++s.value;
        // Overwrites the direction of this weapon only; the next group starts again from the
        // line's.
        direction_code::check(result, w.direction, &s.value, ";[");
        if (failed(result)) return result;
        return read_optional_hit_mask(&s.value, &w.direction_hits);
      });
}

// The amount comes first and is optional: "1/2" gives partial_ton 2 and no shots, "20" gives 20
// shots and partial_ton 0, and no number leaves partial_ton at 1.
int ammo(oldvok_statement& s, string2& message) {
  int partial_ton = 1;
  int shots = 0;
  // Tested before the plain number, which would take the 1 as a shot count and stop at the '/'.
  // The second character is looked at only if the first is '1', so an empty value is not read past
  // its end.
  if (s.value[0] == '1' && s.value[1] == '/') {
    s.value += 2;
    message = read_design_number(&s.value, &partial_ton, design_limits::partial_ton());
    if (failed(message)) return 1;
  } else if (*s.value >= '0' && *s.value <= '9') {
    message = read_design_number(&s.value, &shots, design_limits::shots());
    if (failed(message)) return 1;
    // Zero here tells that the amount is the count in shots, not a fraction of a ton.
    partial_ton = 0;
  }
  int code = -1;
  // ":0": up to ':' or the end, leaving the ':' for the groups
  ammo_code::check(message, code, &s.value, ":0");
  if (failed(message)) return 1;
  auto add = [&]() -> ammo_item& {
    ammo_item& a = s.part.ammunition.insert(-1);
    a.code = code;
    a.partial_ton = partial_ton;
    a.shots = shots;
    a.fixed = s.part.part_kind;
    return a;
  };
  return read_groups(
      s, message, [&]() { add(); },
      [&]() {
        ammo_item& a = add();
        string2 result;
        // A group names a single location, not a list: two groups make two items, each with the
        // full amount given at the start of the line.
        location_code::check(result, a.bin.location, &s.value, ";/[");
        if (failed(result)) return result;
        if (*s.value == '/') {
          ++s.value;
          result = read_design_number(&s.value, &a.shots_used, design_limits::shots_fired());
          if (failed(result)) return result;
        }
        if (*s.value == '[') {
          ++s.value;
          // The brackets must be empty, as a bin is either hit or not: "[]" sets hits to 1, while
          // a mask inside is a syntax error.
          if (*s.value != ']') return syntax_error(s.value);
          ++s.value;
          a.bin.hits = 1;
        }
        return result;
      });
}

int heatsinks(oldvok_statement& s, string2& message) {
  message = read_design_number(&s.value, &s.part.heat_sinks, design_limits::heat_sinks());
  if (failed(message)) return 1;
  if (*s.value != ':' && *s.value != '\0') {
    // The type is kept once in the design's config, not per part, so a pod may state a count and
    // locations but no type.
    if (s.part.part_kind == part_pod) {
      message = string2("can't change heatsink type in pod");
      return 1;
    }
    int type = -1;
    // ":0": up to ':' or the end, leaving the ':' for the locations
    heatsinks_code::check(message, type, &s.value, ":0");
    if (failed(message)) return 1;
    s.design.config.heat_sink_type = type;
  }
  if (*s.value == ':') {
    do {
      ++s.value;
      int location = -1;
      location_code::check(message, location, &s.value, ";[");
      if (failed(message)) return 1;
      // "any" cannot be placed: refused here rather than lost later
      if (location == any_location) {
        message = string2("heatsinks need a location other than \"any\"");
        return 1;
      }
      // Each group appends an entry, so a location named twice has two entries, each with its own
      // hits.
      location_hit& hit = s.part.heat_sink_locations.insert(-1);
      hit.location = location;
      message = read_optional_hit_mask(&s.value, &hit.hits);
      if (failed(message)) return 1;
    } while (*s.value == ';');
  }
  message = expect_end_of_line(&s.value);
  return 1;
}

// Reads the complete line before storing, so a syntax error changes no leg.
int leg(oldvok_statement& s, string2& message) {
  memarr<int> locations;
  location_code::read_list(message, &s.value, locations, ":");
  if (failed(message)) return 1;
  message = expect_design_char(&s.value, ':');
  if (failed(message)) return 1;
  int mask = 0;
  message = read_hit_mask(&s.value, &mask);  // the '[' is required
  if (!failed(message)) message = expect_end_of_line(&s.value);
  if (failed(message)) return 1;
  for (int i = 0; i < locations.count; ++i) {
    int l = locations[i];
    if (!(location_table[l].flags & location_leg)) {
      message.form("%s is not a leg.", location_name(l));
      return 1;
    }
    // Zero stands for "no value yet". Because the loop stores as it goes, this also catches a leg
    // listed twice in the same line.
    if (s.part.leg_hits[l] != 0) {
      message.form("already given value for leg %s.", location_name(l));
      return 1;
    }
    s.part.leg_hits[l] = mask;
  }
  return 1;
}

int arm(oldvok_statement& s, string2& message) {
  memarr<int> locations;
  location_code::read_list(message, &s.value, locations, ":");
  if (failed(message)) return 1;
  message = expect_design_char(&s.value, ':');
  if (failed(message)) return 1;
  int change = 0;
  int mask = 0;
  // The comparison takes in the whole rest of the line, so nothing may follow the word, not even
  // hits, and this branch needs no end check.
  if (equal_ignoring_case(s.value, "dynamic")) {
    change = arm_dynamic;
  } else {
    // The sign is taken off by hand and the size is read against 0 to the upper limit, then
    // negated: "-2" is read as 2 and stored as -2. After a '-' a number is required, so that case
    // goes to the number reader even if no digit follows.
    bool negative = *s.value == '-';
    if (negative) ++s.value;
    if (negative || (*s.value >= '0' && *s.value <= '9')) {
      message = read_design_number(&s.value, &change, {0, design_limits::arm_change().high});
      if (failed(message)) return 1;
      if (negative) change = -change;
    }
    // Change and hits are each optional; without a number the change stays 0.
    message = read_optional_hit_mask(&s.value, &mask);
    if (!failed(message)) message = expect_end_of_line(&s.value);
    if (failed(message)) return 1;
  }
  for (int i = 0; i < locations.count; ++i) {
    int l = locations[i];
    if (!(location_table[l].flags & location_arm)) {
      message.form("%s is not an arm.", location_name(l));
      return 1;
    }
    if (s.part.arm_hits[l] != 0) {
      message.form("already given value for arm %s.", location_name(l));
      return 1;
    }
    s.part.arm_hits[l] = mask;
    s.part.arm_change[l] = change;
  }
  // Every arm must keep a row of the arm table, with the common part's
  // change beneath a pod's.
  const design_part& common = s.design.common_part;
  // Runs after the loop because it judges the values just stored. For a line of the common part
  // there is no pod to add, hence the null.
  message = arm_changes_fault(common, &s.part == &common ? nullptr : &s.part);
  return 1;
}

int equipment(oldvok_statement& s, string2& message) {
  int code = -1;
  equipment_code::check(message, code, &s.value, ":([");
  if (failed(message)) return 1;
  char model[256] = "";
  if (*s.value == '(') {
    message = read_model(&s.value, model, sizeof model);
    if (failed(message)) return 1;
  }
  int tons = 0;
  if (*s.value == '[') {
    ++s.value;
    message = read_thousandths(&s.value, &tons, "]", design_limits::weight());
    if (failed(message)) return 1;
    ++s.value;
  }
  // The weight belongs to the line, not to each group: the first item gets it and the others get
  // 0, so adding up the items counts it once.
  bool first = true;
  auto add = [&]() -> equipment_item& {
    equipment_item& e = s.part.equipment.insert(-1);
    e.code = code;
    set_fixed_text(e.model, model);
    e.tons = first ? tons : 0;
    e.fixed = s.part.part_kind;
    first = false;
    return e;
  };
  return read_groups(
      s, message, [&]() { add().where.add(any_location); },
      [&]() {
        equipment_item& e = add();
        string2 result;
        // A group may be without locations, as in a ':' directly followed by the end; the item
        // then has an empty location list.
        if (*s.value != '[' && *s.value != ';' && *s.value != '\0') {
          result = read_locations(&s.value, e.where, "[;");
          if (failed(result)) return result;
        }
        result = read_optional_hit_mask(&s.value, &e.where.hits);
        // An item of no location has no slots to be hit; both formats would
        // write its hits where they mean something else (the old one as its
        // weight).
        if (!failed(result) && e.where.count() == 0 && e.where.hits != 0) result = "hits given without a location";
        return result;
      });
}

// Reads keys separated by ',' or ';' and adds them to one comma-separated text, in the table's
// spelling instead of the line's. Keys before a failing one stay added.
int override_rule(oldvok_statement& s, string2& message) {
  for (;;) {
    char* start = s.value;
    int index = -1;
    rule_code::check(message, index, &s.value, ",;");
    if (failed(message)) return 1;
    if (rule_table[index].severity == severity_class_rule ||
        rule_table[index].severity == severity_engine_size) {
      // Rules of these two severities can't be overridden and are reported like an unknown code.
      // The saved start lets the message quote the key as the line wrote it.
      string2 key = string2(start).substr(0, static_cast<unsigned>(s.value - start));
      message = unknown_code_message(rule_type_word, key.text);
      return 1;
    }
    const char* key = rule_table[index].key;
    std::size_t used = strlen(s.part.override_rules);
    // Counts the separating comma and keeps a byte for the terminator: with 10 characters held, a
    // key of 5 needs 16 plus that byte. Checking first means a key is added whole or not at all.
    if (used + (used > 0 ? 1 : 0) + strlen(key) > sizeof s.part.override_rules - 1) {
      message = string2("too many rules overridden");
      return 1;
    }
    if (used > 0) append_fixed_text(s.part.override_rules, ",");
    append_fixed_text(s.part.override_rules, key);
    if (*s.value != ',' && *s.value != ';') break;
    ++s.value;
  }
  message = expect_end_of_line(&s.value);
  return 1;
}

// The loop only validates: each item must be a known book, and its index is dropped. The list is
// stored as one entry after the last item passes, so a bad item leaves the sources unchanged.
int source(oldvok_statement& s, string2& message) {
  list_code books(s.value);
  char item[256];
  for (int got = books.next(item); got != 0; got = books.next(item)) {
    // An item too long for the buffer is reported as an unknown book without being looked up.
    if (got == item_too_long) {
      message = unknown_code_message(book_type_word, item);
      return 1;
    }
    char* cursor = item;
    int index = -1;
    book_code::check(message, index, &cursor, nullptr);
    if (failed(message)) return 1;
  }
  s.part.sources.insert(-1) = books;
  return 1;
}

}  // namespace oldvok
