// Keys of the base section that name structural components, engines, the
// design type and the movement type, and the armour points per location.

#include <cstring>

#include "design/oldvok_table_keys.h"
#include "design/oldvok_values.h"
#include "tables/code_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/engine_table.h"
#include "tables/location_table.h"
#include "tables/movement_table.h"
#include "texts/multi_language_text.h"

namespace oldvok {

namespace {

// Only the beginning is compared, so "fullx" also starts with "full"; the caller skips the word
// and has the rest read by the next step.
bool starts_with_word(const char* text, const char* word) {
  std::size_t length = strlen(word);
  return strlen(text) >= length && common_prefix_length_ignoring_case(text, word) >= static_cast<int>(length);
}

// The shape of the code tables' check functions: message, index found, cursor to advance, and the
// characters that may end the code. It lets component() serve several keys.
typedef string2 (*component_lookup)(string2&, int&, char**, const char*);

// [code] ["(" model ")"] ["[" hits "]"] [":" locations], then the end of the line.
int component(oldvok_statement& s, placed_component& c, component_lookup lookup, bool one_location,
              string2& message) {
  // The code may be left out if the value opens with one of the later groups; the type then stays
  // as it was. An empty value is not exempt and goes to the lookup.
  char first = *s.value;
  if (first != '(' && first != '[' && first != ':') {
    int index = -1;
    lookup(message, index, &s.value, "([:");
    if (failed(message)) return 1;
    c.type = index;
  }
  if (*s.value == '(') {
    message = read_model(&s.value, c.model);
    if (failed(message)) return 1;
  }
  if (*s.value == '[') {
    message = read_hit_mask(&s.value, &c.where.hits);
    if (failed(message)) return 1;
  }
  if (*s.value == ':') {
    ++s.value;
    if (one_location) {
      int index = -1;
      location_code::check(message, index, &s.value, nullptr);
      if (failed(message)) return 1;
      // The hits were read before the locations and live in the same list, so they are carried
      // across the clear. Clearing first makes the new location replace an earlier one instead of
      // joining it.
      int hits = c.where.hits;
      c.where.clear();
      c.where.hits = hits;
      c.where.add(index);
    } else {
      message = read_locations(&s.value, c.where, nullptr);
      if (failed(message)) return 1;
    }
  }
  // The return value is 1 on success and failure alike; callers learn the outcome from message.
  message = expect_end_of_line(&s.value);
  return 1;
}

// One group of armorpoints=: locations ":" front ["/" rear] ["[" a "/" b ["/" c] "]"].
string2 armor_group(oldvok_statement& s) {
  // The numbers and the rule on rear armour are checked before a row is written. After the
  // locations, "20/8[3/5/2]" means 20 front, 8 rear, 3 structure damage, 5 front damage and 2 rear
  // damage.
  placed_component& armor = s.design.config.armor;
  memarr<int> locations;
  string2 message;
  location_code::read_list(message, &s.value, locations, ":");
  if (failed(message)) return message;
  message = expect_design_char(&s.value, ':');
  if (failed(message)) return message;
  int front = 0, rear = 0, structure_damage = 0, front_damage = 0, rear_damage = 0;
  // Records that a rear number was written, not that it is above zero: "10/0" is refused for a
  // location without a rear just as "10/8" is.
  bool rear_given = false;
  message = read_design_number(&s.value, &front, design_limits::armor_points());
  if (failed(message)) return message;
  if (*s.value == '/') {
    ++s.value;
    rear_given = true;
    message = read_design_number(&s.value, &rear, design_limits::armor_points());
    if (failed(message)) return message;
  }
  if (*s.value == '[') {
    ++s.value;
    message = read_design_number(&s.value, &structure_damage, design_limits::armor_points());
    // Each step runs only if the one before succeeded, since it would otherwise overwrite the
    // first failure's message.
    if (!failed(message)) message = expect_design_char(&s.value, '/');
    if (!failed(message)) message = read_design_number(&s.value, &front_damage, design_limits::armor_points());
    if (failed(message)) return message;
    if (*s.value == '/') {
      ++s.value;
      rear_given = true;
      message = read_design_number(&s.value, &rear_damage, design_limits::armor_points());
      if (failed(message)) return message;
    }
    message = expect_design_char(&s.value, ']');
    if (failed(message)) return message;
  }
  // Either rear number, points or damage, triggers the check, and one location without the torso
  // flag refuses the whole group.
  if (rear_given) {
    for (int i = 0; i < locations.count; ++i) {
      if (!(location_table[locations[i]].flags & location_torso)) {
        return string2("can't give back armor to these locations");
      }
    }
  }
  for (int i = 0; i < locations.count; ++i) {
    int* row = armor.table[locations[i]];
    // A nonzero column means the location already has its values; a row of zeros counts as not
    // given. Rows are filled in this same loop, so a location listed twice in one group is caught
    // as well. The loop depends on the order of the armor_ column constants.
    for (int column = armor_front_points; column <= armor_structure_damage; ++column) {
      if (row[column] != 0) {
        message.form("second armor value for \"%s\"", text_of(location_table[locations[i]].text));
        return message;
      }
    }
    row[armor_front_points] = front;
    row[armor_rear_points] = rear;
    row[armor_structure_damage] = structure_damage;
    row[armor_front_damage] = front_damage;
    row[armor_rear_damage] = rear_damage;
  }
  return message;
}

}  // namespace

// Takes one of three forms: the word "full", a total weight in brackets, or groups of points per
// location separated by ';'.
int armorpoints(oldvok_statement& s, string2& message) {
  placed_component& armor = s.design.config.armor;
  if (starts_with_word(s.value, "full")) {
    s.value += 4;
    // full_armor is a marker kept in the field that otherwise takes the bracketed weight, so
    // readers of value must tell the two apart.
    armor.value = full_armor;
  } else if (*s.value == '[') {
    ++s.value;
    message = read_thousandths(&s.value, &armor.value, "]", design_limits::weight());
    if (failed(message)) return 1;
    ++s.value;  // the ']'
  } else {
    for (;;) {
      message = armor_group(s);
      if (failed(message)) return 1;
      // Groups before a failing one have already been written to the table and stay there.
      if (*s.value != ';') break;
      ++s.value;
    }
  }
  message = expect_end_of_line(&s.value);
  return 1;
}

int armor(oldvok_statement& s, string2& message) {
  return component(s, s.design.config.armor, armor_code::check, false, message);
}

int muscles(oldvok_statement& s, string2& message) {
  return component(s, s.design.config.muscles, muscles_code::check, false, message);
}

int internalstructure(oldvok_statement& s, string2& message) {
  return component(s, s.design.config.internal_structure, istruct_code::check, false, message);
}

// Unlike the keys above, this one passes true for one_location: a single location is read and it
// replaces the one held before.
int cockpit(oldvok_statement& s, string2& message) {
  return component(s, s.design.config.cockpit, cockpit_code::check, true, message);
}

// Each line adds another engine. It is inserted before anything is parsed, so a line that fails
// leaves a partly filled entry behind.
int engine(oldvok_statement& s, string2& message) {
  placed_component& e = s.design.config.engines.insert(-1);
  e.reset(0);
  // The number goes to one of three fields: "run8" sets run to 8, "walk5" sets walk to 5, and a
  // bare "250" sets value as the rating.
  if (starts_with_word(s.value, "run")) {
    s.value += 3;
    message = read_design_number(&s.value, &e.run, design_limits::movement_points());
  } else if (starts_with_word(s.value, "walk")) {
    s.value += 4;
    message = read_design_number(&s.value, &e.walk, design_limits::movement_points());
  } else {
    message = read_design_number(&s.value, &e.value, design_limits::engine_rating());
  }
  if (failed(message)) return 1;
  // The engine code is optional: if the number is followed by the end or by a later group, the
  // type stays as reset() left it.
  char next = *s.value;
  if (next != '\0' && next != '(' && next != '[' && next != ':') {
    int index = -1;
    engine_code::check(message, index, &s.value, "([:");
    if (failed(message)) return 1;
    e.type = index;
  }
  if (*s.value == '(') {
    message = read_model(&s.value, e.model);
    if (failed(message)) return 1;
  }
  if (*s.value == '[') {
    message = read_hit_mask(&s.value, &e.where.hits);
    if (failed(message)) return 1;
  }
  if (*s.value == ':') {
    // The increment steps over the ':' the first time and over a ';' afterwards. Each group gets a
    // location list of its own, so its hits stay apart from those of the other parts and from the
    // engine's own where.hits.
    do {
      ++s.value;
      location_list& part = e.parts.insert(-1);
      message = read_locations(&s.value, part, ";[");
      if (failed(message)) return 1;
      if (*s.value == '[') {
        message = read_hit_mask(&s.value, &part.hits);
        if (failed(message)) return 1;
      }
    } while (*s.value == ';');
  }
  message = expect_end_of_line(&s.value);
  return 1;
}

int design(oldvok_statement& s, string2& message) {
  int index = -1;
  design_code::check(message, index, &s.value, nullptr);
  if (failed(message)) return 1;
  // Stored only once the code is known, but before the end of the line is checked; trailing text
  // is reported with the type already changed.
  s.design.config.design_type = index;
  message = expect_end_of_line(&s.value);
  return 1;
}

// Works like design(): an unknown code leaves the movement type alone, while text after a known
// one is reported after the change.
int movement(oldvok_statement& s, string2& message) {
  int index = -1;
  movement_code::check(message, index, &s.value, nullptr);
  if (failed(message)) return 1;
  s.design.config.movement_type = index;
  message = expect_end_of_line(&s.value);
  return 1;
}

}  // namespace oldvok
