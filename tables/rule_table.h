#pragma once
// The construction rules that design completion checks. Each rule has a key
// (what coded messages carry and what a design names to ignore the rule), a
// printf message whose arguments the reporting check gives, a short title,
// page references into the books and a severity. A rule's row index is the
// rule number the checks return.

#include <array>
#include <cstdarg>
#include <cstddef>
#include <initializer_list>

#include "string2.h"
#include "tables/book_table.h"
#include "tables/code_table.h"
#include "tables/table_list.h"

// Text ids of page references, one per book by book index; 0: the book does
// not state the rule.
using book_page_refs = std::array<int, book_count>;

struct rule_row {
  const char* key;
  const char* message;  // printf format of the rule's message
  book_page_refs page_refs;
  int severity;  // rule_severity
  const char* title;  // for rule listings, may be ""
};

enum rule_severity : int {
  severity_rule = 0,            // a violation makes the design illegal
  severity_generic = 1,         // stands for the class-specific rules <class>_<key>
  severity_warning = 2,         // waste or a missing partner; the design stays legal
  severity_class_rule = 3,      // reported under its generic key (the text after the first '_')
  severity_engine_size = 4,     // "engine_size" alone; reported as a warning
};

// Rule numbers.
enum rule_index : int {
  rule_ammo_halftons = 0,
  rule_ammo_partialtons = 1,
  rule_mech_armor_maxima = 2,
  rule_artemis_split = 3,
  rule_vehicle_heatsinks = 4,
  rule_mech_pod_limits = 5,
  rule_mech_armor_quatertons = 6,
  rule_mech_doubleengine_internalheatsinks = 7,
  rule_heatsinks_engine_internal = 8,
  rule_heatsinks_engine_minimum = 9,
  rule_weapeq_split = 10,
  rule_weapeq_split_three = 11,
  rule_weapeq_split_adjacent = 12,
  rule_none = 13,
  rule_artemis = 14,
  rule_centauran_jump = 15,
  rule_mech_armactuators = 16,
  rule_mech_coolant_location = 17,
  rule_mech_case_location = 18,
  rule_mech_jumpbooster_location = 19,
  rule_mech_jumpjet_location = 20,
  rule_armor_waste = 21,
  rule_mech_armactuators_omni = 22,
  rule_mech_phyweap_location = 23,
  rule_mech_phyweap_hand = 24,
  rule_mech_doubleheatsink_location = 25,
  rule_mech_apod_location = 26,
  rule_mech_jump_limit = 27,
  rule_mech_shield_location = 28,
  rule_mech_ama_location = 29,
  rule_mech_ramplate_location = 30,
  rule_aircraft_conventional_armor_maximum = 31,
  rule_mech_doubleengine_requirements = 32,
  rule_ammo_weapon_needed = 33,
  rule_weapon_ammo_needed = 34,
  rule_engine_waste = 35,
  rule_vehicle_engine_minimum = 36,
  rule_aircraft_cockpit_armor = 37,
  rule_mech_slot_maxima = 38,
  rule_vehicle_slot_maxima = 39,
  rule_aircraft_slot_maxima = 40,
  rule_slot_maxima = 41,
  rule_tonnage = 42,
  rule_mech_weight_match = 43,
  rule_vehicle_weight_match = 44,
  rule_aircraft_weight_match = 45,
  rule_vehicle_tonnage = 46,
  rule_aircraft_tonnage = 47,
  rule_mech_tonnage = 48,
  rule_weight_match = 49,
  rule_engine_size = 50,
  rule_mech_selfdestruct_location = 51,
  rule_weight_waste = 52,
  rule_design_incompatible = 53,
  rule_mech_phyweap_nohand = 54,
  rule_vehicle_rotor = 55,
  rule_vehicle_turret = 56,
  rule_istruct_size = 57,
  rule_armor_size = 58,
  rule_muscle_size = 59,
};

extern const rule_row rule_table[rule_count];

struct book_page_ref {
  int book;
  int text;
};

// The page references of a rule row from (book, text id) pairs.
constexpr book_page_refs page_refs(std::initializer_list<book_page_ref> refs) {
  book_page_refs all{};
  for (const book_page_ref& ref : refs) all[ref.book] = ref.text;
  return all;
}

namespace rule_code {

int find(char** cursor, const char* separators);
int find_string(string2 code);
string2 check(string2& result, int& index, char** cursor, const char* separators);

// Appends one coded message record of the rule to the terminated text in
// buffer (size bytes in all): ";;m:" and the formatted message, ";;t:" and
// "rule" or "warning", ";;r:" and the key (the generic key for a
// class-specific rule). No '|' is added. The message is cut so that the whole
// record fits; when not even the record without message text fits, nothing
// is appended.
void report(const rule_row& rule, char* buffer, std::size_t size, ...);
void vreport(const rule_row& rule, char* buffer, std::size_t size, va_list arguments);

}  // namespace rule_code
