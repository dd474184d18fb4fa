#include "resource/word_lookup.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "grammar.h"
#include "string2.h"
#include "battlefield/keyword_lookups.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/direction_table.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/group_table.h"
#include "tables/location_table.h"
#include "tables/rule_table.h"
#include "tables/weapon_table.h"

namespace {

using table_check = string2 (*)(string2& result, int& index, char** cursor, const char* separators);

struct word_table {
  int token;
  table_check check;
};

// Searched in this order after the context's table; the first holding the
// code gives the token.
const word_table word_tables[] = {
  {.token = TAB_GROUND,    .check = ground_code::check},
  {.token = TAB_DESIGN,    .check = design_code::check},
  {.token = TAB_LOC,       .check = location_code::check},
  {.token = TAB_ENGINE,    .check = engine_code::check},
  {.token = TAB_ISTRUCT,   .check = istruct_code::check},
  {.token = TAB_MUSCLES,   .check = muscles_code::check},
  {.token = TAB_HEATSINK,  .check = heatsinks_code::check},
  {.token = TAB_ARMOR,     .check = armor_code::check},
  {.token = TAB_DIR,       .check = direction_code::check},
  {.token = TAB_AMMO,      .check = ammo_code::check},
  {.token = TAB_EQUIPMENT, .check = equipment_code::check},
  {.token = TAB_RULE,      .check = rule_code::check},
  {.token = TAB_GROUP,     .check = groups_code::check},
  {.token = TAB_COCKPIT,   .check = cockpit_code::check},
  {.token = TAB_MAPDIR,    .check = mapdir_code::check},
};

// Only searched first, and only while the grammar asks for them.
const word_table context_tables[] = {
  {.token = TAB_WEAPON, .check = weapon_code::check},
  {.token = TAB_GROUP,  .check = groups_code::check},
};

constexpr size_t longest_looked_up = 255;

bool holds(const word_table& table, const char* word, int& index) {
  // The whole word is the code (no separators); words hold no backslash.
  string2 copy(word);
  char* cursor = copy.text;
  string2 message;
  table.check(message, index, &cursor, nullptr);
  return index >= 0;
}

int search_tables(const char* word, int context, int& index) {
  for (const word_table& table : context_tables) {
    if (table.token == context && holds(table, word, index)) return table.token;
  }
  for (const word_table& table : word_tables) {
    if (holds(table, word, index)) return table.token;
  }
  index = -1;
  return STRING;
}

// The tables never change, so a word's answer in a context is worked out
// once: a file names the same few codes again and again, and a search
// passes every table. Up to so many words are remembered, so that a file of
// ever new words does not grow it without end.
struct found_word {
  int token;
  int index;
};
constexpr size_t remembered_words = 1 << 16;

}  // namespace

int look_up_word(const char* word, int context, int& index) {
  index = -1;
  size_t length = strlen(word);
  if (length > longest_looked_up) return STRING;
  static std::unordered_map<std::string, found_word> answers;
  // The context, then the word: a word holds no NUL.
  std::string key(reinterpret_cast<const char*>(&context), sizeof context);
  key.append(word, length);
  auto known = answers.find(key);
  if (known != answers.end()) {
    index = known->second.index;
    return known->second.token;
  }
  int token = search_tables(word, context, index);
  if (answers.size() < remembered_words) answers.emplace(std::move(key), found_word{token, index});
  return token;
}

int table_row(const char* word, int token) {
  if (strlen(word) > longest_looked_up) return -1;
  int index = -1;
  for (const word_table& table : context_tables) {
    if (table.token == token && holds(table, word, index)) return index;
  }
  for (const word_table& table : word_tables) {
    if (table.token == token && holds(table, word, index)) return index;
  }
  return -1;
}
