/*
 * Works out what hits on a cockpit do to weapon fire and life support, and turns component codes
 * into row indexes. Each table gets a constexpr lookup that is given the row function rather than
 * the rows, so it can be set up before they are built. The check and find functions forward to
 * that lookup, and change_prefix goes through a prefix_forms object made from it. An index set by
 * check must be tested for -1 before it subscripts a table.
 */
#include "tables/component_tables.h"

#include "tables/actuator_tables.h"
#include "tables/location_table.h"
#include "tables/prefix_forms.h"
#include "texts/multi_language_text.h"

namespace {

// The callers ask only for pairs below slot_system_count, so higher bits in hits have no effect.
bool is_hit(int hits, int pair) { return (hits >> pair) & 1; }

}  // namespace

int cockpit_code::fire_modifiers(const cockpit_row& cockpit, int hits, memarr<int>& modifiers,
                                 memarr<string2>& lines) {
  // Kept by system and not by pair, because two pairs can hold the same system.
  bool contributed[system_count] = {};
  for (int i = 0; i < cockpit.slot_system_count; ++i) {
    if (!is_hit(hits, i)) continue;
    const cockpit_slot& pair = cockpit.slot_systems[i];
    const system_row& system = system_table[pair.system];
    // Life support and cockpit slots end here, so they are never marked as contributing and cannot
    // stop the unit from firing.
    if (system.effect_kind != effect_fire || system.effect_value == 0) continue;
    // With both sensor pairs hit, hits of 3 give one modifier of 2 and not two, and the line names
    // the location of the first pair.
    if ((system.flags & system_counts_once) && contributed[pair.system]) continue;
    contributed[pair.system] = true;
    modifiers.insert(-1) = system.effect_value;
    lines.insert(-1) = system_modifier_line(system.effect_value, "damaged", pair.system, pair.location);
  }
  for (int s = 0; s < system_count; ++s) {
    // Without the contributed test, a needed system that the cockpit lacks would count as fully
    // hit, because no pair would clear all_hit.
    if (!contributed[s] || !(system_table[s].flags & system_needed_to_fire)) continue;
    bool all_hit = true;
    for (int i = 0; i < cockpit.slot_system_count; ++i)
      if (cockpit.slot_systems[i].system == s && !is_hit(hits, i)) all_hit = false;
    if (all_hit) {
      string2& line = lines.insert(-1);
      line.form("mech has no working \"%s\".", text_of(system_table[s].texts[1]));
      // What was added so far stays in the arrays, so lines has gained one more entry than
      // modifiers.
      return 0;
    }
  }
  return 1;
}

int cockpit_code::marked_system_hit(const cockpit_row& cockpit, int hits) {
  for (int i = 0; i < cockpit.slot_system_count; ++i)
    if (is_hit(hits, i) && (system_table[cockpit.slot_systems[i].system].flags & system_life_support))
      return 1;
  return 0;
}

namespace {
constexpr code_table<armor_row> armor_lookup(armor_rows, armor_count, &armor_row::code, armor_type_word);
}  // namespace

int armor_code::find(char** cursor, const char* separators) { return armor_lookup.find(cursor, separators); }
string2 armor_code::check(string2& result, int& index, char** cursor, const char* separators) {
  return armor_lookup.check(result, index, cursor, separators);
}
void armor_code::change_prefix(int& index, char letter) {
  // Made once, at the first call; it stays valid because the rows never change.
  static const prefix_forms forms(armor_lookup);
  forms.change(index, letter);
}

namespace {
constexpr code_table<istruct_row> istruct_lookup(istruct_rows, istruct_count, &istruct_row::code,
                                                 istruct_type_word);
}  // namespace

int istruct_code::find(char** cursor, const char* separators) {
  return istruct_lookup.find(cursor, separators);
}
string2 istruct_code::check(string2& result, int& index, char** cursor, const char* separators) {
  return istruct_lookup.check(result, index, cursor, separators);
}
void istruct_code::change_prefix(int& index, char letter) {
  static const prefix_forms forms(istruct_lookup);
  forms.change(index, letter);
}

namespace {
// The extra member lets a row be found by its mechlist_code too, so "-" leads to standard.
constexpr code_table<muscles_row> muscles_lookup(muscles_rows, muscles_count, &muscles_row::code,
                                                 muscles_type_word, &muscles_row::mechlist_code);
}  // namespace

string2 muscles_code::check(string2& result, int& index, char** cursor, const char* separators) {
  return muscles_lookup.check(result, index, cursor, separators);
}
int muscles_code::find_base_quiet(string2 code) { return muscles_lookup.find_base_quiet(code); }
void muscles_code::change_prefix(int& index, char letter) {
  static const prefix_forms forms(muscles_lookup);
  forms.change(index, letter);
}

namespace {
constexpr code_table<heatsinks_row> heatsinks_lookup(heatsinks_rows, heatsinks_count, &heatsinks_row::code,
                                                     heatsinks_type_word);
}  // namespace

int heatsinks_code::find(char** cursor, const char* separators) {
  return heatsinks_lookup.find(cursor, separators);
}
string2 heatsinks_code::check(string2& result, int& index, char** cursor, const char* separators) {
  return heatsinks_lookup.check(result, index, cursor, separators);
}
void heatsinks_code::change_prefix(int& index, char letter) {
  static const prefix_forms forms(heatsinks_lookup);
  forms.change(index, letter);
}

namespace {
constexpr code_table<cockpit_row> cockpit_lookup(cockpit_rows, cockpit_count, &cockpit_row::code,
                                                 cockpit_type_word, &cockpit_row::mechlist_code);
}  // namespace

string2 cockpit_code::check(string2& result, int& index, char** cursor, const char* separators) {
  return cockpit_lookup.check(result, index, cursor, separators);
}
int cockpit_code::find_base_quiet(string2 code) { return cockpit_lookup.find_base_quiet(code); }
void cockpit_code::change_prefix(int& index, char letter) {
  static const prefix_forms forms(cockpit_lookup);
  forms.change(index, letter);
}
