/*
 * Turns a table code, an attack direction and a dice roll into a location by parsing the hit texts
 * of the design table. roll_hit_location maps the codes to a table name and a column, rolls, and
 * hands over to find_hit_location, which tries the texts in location order through
 * hit_text_matches. The texts are parsed again on every roll. Unknown codes and a text without a
 * colon end in panic.
 */
#include "unitrules/hit_location.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/dice.h"
#include "lib/error_core.h"
#include "tables/code_table.h"
#include "tables/location_table.h"
#include "unitrules/unit_locations.h"

namespace {

struct table_choice {
  const char* name;
  int dice;
};

table_choice choose_table(int table) {
  switch (table) {
    case punch_table:
      return {"punch", 1};
    case hit_table:
      return {"hit", 2};
    case kick_table:
      return {"kick", 1};
  }
  panic(__FILE__, __LINE__);
}

// Columns: 0 left side, 1 front and rear, 2 right side.
int column_of(int direction) {
  switch (direction) {
    case attack_from_front:
    case attack_from_rear:
      return 1;
    case attack_from_right:
      return 2;
    case attack_from_left:
      return 0;
  }
  panic(__FILE__, __LINE__);
}

// 1 when the entry (a roll or a range, with its "c" mark already removed)
// stands for the roll's key.
int entry_matches(string2 entry, int roll, const char* key) {
  // A range that covers the roll is replaced by the key, so the comparison below succeeds: "1-3"
  // becomes "2" for roll 2. Otherwise it keeps its dash and cannot equal a plain number.
  if (char* dash = std::strchr(entry.text, '-')) {
    int low = std::atoi(entry.text);
    int high = std::atoi(dash + 1);
    if (low <= roll && roll <= high) entry = string2(key);
  }
  return std::strcmp(entry.text, key) == 0;
}

// The texts of a location: its own, or those of the location it shares them
// with when it has none.
const location_record& table_source(const design_row& design, int location) {
  const location_record& own = design.locations[location];
  if (own.table_count > 0) return own;
  const location_pair& pair = design.table_alias;
  // Sharing goes one step only, and only in the direction from source to target. Without it the
  // empty record is returned, so the callers' loops simply find nothing.
  if (design.table_alias_count > 0 && pair.to == location && design.locations[pair.from].table_count > 0)
    return design.locations[pair.from];
  return own;
}

}  // namespace

int hit_text_matches(const char* text, const char* table_name, int column, int roll, int* critical) {
  const char* colon = std::strchr(text, ':');
  if (colon == nullptr) panic(__FILE__, __LINE__);
  string2 name = string2(text).substr(0, colon - text);
  if (!equal_ignoring_case(name.text, table_name)) return 0;
  const char* columns = colon + 1;
  // For "Hit:8/2c,7/8" and column 1 this skips one slash and stops at "2c,7/8"; the cut at the
  // next slash below leaves "2c,7".
  for (int i = 0; i < column; ++i) {
    columns = std::strchr(columns, '/');
    if (columns == nullptr) return 0;  // the text has no such column
    ++columns;
  }
  const char* end = std::strchr(columns, '/');
  string2 list = string2(columns).substr(0, end != nullptr ? end - columns : std::strlen(columns));
  char key[16];
  snprintf(key, sizeof key, "%d", roll);
  const char* start = list.text;
  for (;;) {
    const char* comma = std::strchr(start, ',');
    size_t length = comma != nullptr ? comma - start : std::strlen(start);
    // The length test keeps an empty entry, as in ",5,", from reading before its start. Such an
    // entry never equals the key, which has at least one character.
    int marked = length > 0 && start[length - 1] == 'c';
    string2 entry = string2(start).substr(0, length - marked);
    if (entry_matches(entry, roll, key)) {
      *critical = marked;
      return 1;
    }
    if (comma == nullptr) return 0;
    start = comma + 1;
  }
}

int find_hit_location(const design_row& design, const char* table_name, int column, int roll, int* critical) {
  for (int location = 0; location < location_count; ++location) {
    const location_record& source = table_source(design, location);
    for (int i = 0; i < source.table_count; ++i) {
      if (hit_text_matches(source.tables[i], table_name, column, roll, critical)) return location;
    }
  }
  return any_location;
}

int has_hit_texts(const design_row& design) {
  for (int location = 0; location < location_count; ++location) {
    if (table_source(design, location).table_count > 0) return 1;
  }
  return 0;
}

hit_location roll_hit_location(const design_config& unit, int table, int direction) {
  table_choice choice = choose_table(table);
  int column = column_of(direction);
  hit_location hit;
  hit.location = any_location;
  hit.rear = direction == attack_from_rear;
  hit.critical = 0;
  // Both codes are checked before the roll, but the design is looked up after it, so a unit
  // without a design row uses up dice too.
  int roll = roll_dice(choice.dice, 6);
  const design_row* design = design_row_of(unit);
  // A design type without hit texts has no location to hit.
  if (design == nullptr) return hit;
  hit.location = find_hit_location(*design, choice.name, column, roll, &hit.critical);
  if (hit.location == any_location) return hit;
  hit.text = string2(location_name(hit.location));
  // hit.rear keeps telling the direction even where the text gets no " (rear)".
  if (strikes_rear_armour(hit.rear, hit.location)) hit.text += " (rear)";
  if (hit.critical) hit.text += " (critical)";
  return hit;
}
