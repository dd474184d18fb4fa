// The completion steps every design class shares: the rules the design
// ignores, ammunition replacements, ammunition and weapons that need each
// other, weapon combinations, what may be mounted on the design type, and
// the weight match with the summary line of a completed configuration.

#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "design/completion_shared.h"
#include "design/mech_design.h"
#include "lib/error_core.h"
#include "lib/thousandths.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/rule_table.h"
#include "tables/text_templates.h"
#include "tables/weapon_table.h"
#include "texts/multi_language_text.h"
#include "unitrules/unit_condition.h"

namespace {

// The "what" of a compatibility message: the row's name in the label.
string2 component_text(const char* label, int name_text) {
  // label is a format with exactly one %s, which takes the name.
  string2 text;
  text.form(label, message_item_name(text_of(name_text)).text);
  return text;
}

// The row codes of the configuration's weapons, each once.
std::unordered_set<std::string_view> weapon_codes(const memarr<weapon_item>& weapons) {
  // The set holds views into the weapon table's text, not copies, and compares them by content.
  std::unordered_set<std::string_view> codes;
  for (int w = 0; w < weapons.count; ++w) codes.emplace(weapon_rows()[weapons[w].code].code);
  return codes;
}

// Calls take(code) for every weapon code of the ammunition row's feed list.
template <class Take>
void for_each_fed_code(const ammo_row& ammo, Take take) {
  const char* cursor = ammo.feeds;
  // A row without a feed list feeds nothing, so take is not called at all.
  if (cursor == nullptr) return;
  std::size_t length = 0;
  while (const char* word = next_word_in_place(&cursor, &length)) take(std::string_view(word, length));
}

// 1 when some ammunition row feeds the weapon row. Asked for every weapon in
// every try of a completion, so the answers of all rows are worked out at
// the first question, in one pass over the ammunition rows' feed lists
// (a scan of every list per weapon asked took about a million instructions
// of every run of voKprint).
int ammo_table_feeds(int weapon) {
  // The static is filled once, on the first call, and kept for the rest of the run; a change to
  // either table after that would not be seen. The answers stand in the order of the weapon rows.
  static const std::vector<char> fed = [] {
    std::unordered_set<std::string_view> fed_codes;
    for (int a = 0; a < ammo_table.count(); ++a) {
      const char* cursor = ammo_rows()[a].feeds;
      if (cursor == nullptr) continue;
      std::size_t length = 0;
      while (const char* word = next_word_in_place(&cursor, &length)) fed_codes.emplace(word, length);
    }
    std::vector<char> answers(static_cast<std::size_t>(weapon_table.count()));
    for (int w = 0; w < weapon_table.count(); ++w)
      answers[static_cast<std::size_t>(w)] = fed_codes.contains(weapon_rows()[w].code) ? 1 : 0;
    return answers;
  }();
  // The row index is used unchecked, so it must lie within the weapon table.
  return fed[static_cast<std::size_t>(weapon)];
}

// Adding "b" to an empty list gives "b", adding it to "a" gives "a,b". The list must already be
// terminated within size; a word that does not fit is cut off without a report.
void append_with_comma(char* list, std::size_t size, const char* word) {
  std::size_t length = strlen(list);
  snprintf(list + length, size - length, "%s%s", length > 0 ? "," : "", word);
}

// The word by which the types turn the design type away (its class word, or
// its name for a design type not allowed), or NULL when they accept it.
const char* refusing_word(const unit_types& types, const design_row& type) {
  // The class is tested first, so a type refused on both counts is named by its class word.
  const char* class_word = design_class_word(type);
  if (!word_in_list(class_word, types.classes)) return class_word;
  // An empty only_designs sets no limit; without this test it would turn every design type away.
  if (types.only_designs[0] != '\0' && !word_in_list(type.name, types.only_designs)) return type.name;
  if (word_in_list(type.name, types.not_designs)) return type.name;
  return nullptr;
}

}  // namespace

// Returns 0 when the design type is accepted or the rule is overridden, 200 with the message
// reported otherwise. The override is asked about only after a refusal.
int mech_design::check_compatibility(char* message, const char* component,
                                     const unit_types& types) {
  const char* refused = refusing_word(types, design_table[config.design_type]);
  if (refused == nullptr || rule_overridden(rule_design_incompatible)) return 0;
  report_rule(message, rule_design_incompatible, component, refused);
  return 200;
}

// Rewrites the design's override list into the form for its class: a generic rule x becomes the
// class word, an underscore and x, while other rules are copied as they stand. Returns 0 at the
// first word that names no rule, leaving the list built up to there; the caller then ends the try
// with 200.
int mech_design::build_effective_overrides() {
  char* effective = config.effective_overrides;
  effective[0] = '\0';
  const char* class_word = design_class_word(design_table[config.design_type]);
  char* cursor = config.override_rules;
  char word[256];
  while (next_word(&cursor, word) != 0) {
    char* key = word;
    int rule = rule_code::find(&key, "0");
    if (rule < 0) return 0;
    if (rule_table[rule].severity == severity_generic) {
      char specific[600];
      snprintf(specific, sizeof specific, "%s_%s", class_word, word);
      append_with_comma(effective, sizeof config.effective_overrides, specific);
    } else {
      append_with_comma(effective, sizeof config.effective_overrides, word);
    }
  }
  return 1;
}

// Each pair changes only the first bin that matches, and the pairs work in order on the changed
// list. With bins A, B and the pairs A to B, then B to C, the first pair gives B, B and the second
// C, B. A pair that finds no bin fails the step, but the pairs before it stay applied.
int mech_design::replace_ammunition() {
  for (int r = 0; r < settings->replacements.count; ++r) {
    const ammo_replacement& pair = settings->replacements[r];
    int a = 0;
    while (a < config.ammunition.count && config.ammunition[a].code != pair.from) ++a;
    if (a == config.ammunition.count) {
      (this->*report)(1, "mech has no ammo %s to be replaced.\n", ammo_rows()[pair.from].code);
      return 0;
    }
    config.ammunition[a].code = pair.to;
  }
  return 1;
}

// Each bin against the set of the weapons' codes and each weapon against
// the set of the codes the bins feed, not every bin against every weapon.
int mech_design::check_ammo_pairing(char* message) {
  // Both sets are complete before any bin or weapon is judged, so the order of the rows in the
  // design does not matter. Bins are judged before weapons, and the first one without its partner
  // ends the check with 200.
  const std::unordered_set<std::string_view> weapons = weapon_codes(config.weapons);
  std::unordered_set<std::string_view> fed;
  for (int a = 0; a < config.ammunition.count; ++a) {
    // The views outlive this loop in the set, so they have to point into the table's feed lists
    // rather than into a passing buffer.
    for_each_fed_code(ammo_rows()[config.ammunition[a].code], [&fed](std::string_view code) { fed.insert(code); });
  }
  for (int a = 0; a < config.ammunition.count; ++a) {
    const ammo_row& ammo = ammo_rows()[config.ammunition[a].code];
    bool feeds_a_weapon = false;
    for_each_fed_code(ammo, [&](std::string_view code) { feeds_a_weapon = feeds_a_weapon || weapons.contains(code); });
    if (feeds_a_weapon) continue;
    // The override is asked about at the first bin without a weapon. If it holds, it covers the
    // remaining bins as well, so the loop ends and the weapons are still checked.
    if (rule_overridden(rule_ammo_weapon_needed)) break;
    report_rule(message, rule_ammo_weapon_needed, ammo.code);
    return 200;
  }
  for (int w = 0; w < config.weapons.count; ++w) {
    const char* code = weapon_rows()[config.weapons[w].code].code;
    // A weapon that no ammunition row feeds needs no bin. Any other must have its code among those
    // fed by the bins of this design.
    if (!ammo_table_feeds(config.weapons[w].code) || fed.contains(code)) continue;
    if (rule_overridden(rule_weapon_ammo_needed)) break;
    report_rule(message, rule_weapon_ammo_needed, code);
    return 200;
  }
  return 0;
}

// It is enough that one of two weapons lists the other. Unlike the other checks here, this one
// asks for no override, and it answers 2 instead of 200.
int mech_design::check_weapon_conflicts(char* message) {
  const std::unordered_set<std::string_view> present = weapon_codes(config.weapons);
  for (int w = 0; w < config.weapons.count; ++w) {
    const weapon_row& row = weapon_rows()[config.weapons[w].code];
    char* cursor = const_cast<char*>(row.conflicts);
    char word[256];
    while (next_word(&cursor, word) != 0) {
      // The set includes the weapon's own code, so a row that lists itself would conflict even
      // when mounted once.
      if (!present.contains(word)) continue;
      // A row that lists conflicts must also name the rule they break. The table is held to this
      // only when such a conflict is met.
      if (row.conflict_rule == rule_none) panic(__FILE__, __LINE__);
      report_rule(message, row.conflict_rule, row.code, word);
      return 2;
    }
  }
  return 0;
}

// Stops at the first component refused, so one message comes out even if several would be. A
// refusal that is overridden counts as 0 and the search goes on.
int mech_design::check_all_compatibility(char* message) {
  const design_row& type = design_table[config.design_type];
  // The component's text is only made for a message, when the types refuse
  // the design type.
  auto check = [&](const unit_types& types, const char* label, int name_text) {
    if (refusing_word(types, type) == nullptr) return 0;
    return check_compatibility(message, component_text(label, name_text).text, types);
  };
  for (int e = 0; e < config.engines.count; ++e) {
    const engine_row& row = engine_rows()[config.engines[e].type];
    if (check(row.unit_types, "engine (%s)", row.texts[1]) != 0) return 200;
  }
  const istruct_row& istruct = istruct_rows()[config.internal_structure.type];
  if (check(istruct.unit_types, "internal structure (%s)", istruct.texts[1]) != 0) return 200;
  const armor_row& armor = armor_rows()[config.armor.type];
  if (check(armor.unit_types, "armor (%s)", armor.texts[1]) != 0) return 200;
  const heatsinks_row& sinks = heatsinks_rows()[config.heat_sink_type];
  if (check(sinks.unit_types, "heatsinks (%s)", sinks.texts[1]) != 0) return 200;
  for (int w = 0; w < config.weapons.count; ++w) {
    const weapon_row& row = weapon_rows()[config.weapons[w].code];
    if (check(row.unit_types, "weapon (%s)", row.texts[1]) != 0) return 200;
  }
  for (int a = 0; a < config.ammunition.count; ++a) {
    const ammo_row& row = ammo_rows()[config.ammunition[a].code];
    if (check(row.unit_types, "ammo (%s)", row.texts[1]) != 0) return 200;
  }
  for (int q = 0; q < config.equipment.count; ++q) {
    const equipment_row& row = equipment_rows()[config.equipment[q].code];
    if (check(row.unit_types, "equipment (%s)", row.texts[1]) != 0) return 200;
  }
  return 0;
}

// The shared steps run from cheap preparation to the checks, then control passes to the class's
// own completion. Ammunition is replaced before pairing and compatibility are checked, so both
// judge the new bins. Any result but 0 ends the try and is handed up unchanged.
int mech_design::complete_common(char* message, int mode) {
  build_design_names(config.names, (mode & completion_pods_empty) != 0);
  // Emptied before the first check, so that the list does not keep overrides noted in an earlier
  // try.
  if (current_part >= 0) parts[current_part].used_overrides[0] = '\0';
  if (!build_effective_overrides()) return 200;
  if (!replace_ammunition()) return 200;
  // Bins and weapons are not paired while the pods are empty; conflicts and compatibility are
  // checked in either mode.
  if ((mode & completion_pods_empty) == 0) {
    int result = check_ammo_pairing(message);
    if (result != 0) return result;
  }
  int result = check_weapon_conflicts(message);
  if (result != 0) return result;
  result = check_all_compatibility(message);
  if (result != 0) return result;
  // The counts live in the configuration and would otherwise carry over from one try to the next.
  for (int& count : config.system_counts) count = 0;
  switch (design_table[config.design_type].design_class) {
    case design_class_walker:
      return complete_mech(message, mode);
    case design_class_vehicle:
      return complete_vehicle(message, mode);
    case design_class_aircraft:
      return complete_aircraft(message, mode);
    default:
      panic(__FILE__, __LINE__);
  }
}

// The text is formatted once and used twice, so standard error and completion_notes receive the
// same words. The arguments must match the format, as for printf.
void mech_design::print_note(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  string2 note;
  note.vform(format, arguments);
  va_end(arguments);
  fputs(note.text, stderr);
  completion_notes += note;
}

// Returns 100 for a design that is too heavy, 1 for one that wastes weight, and 0 when the weight
// is accepted. All weights are in thousandths of a ton.
int mech_design::check_weight_match(char* message, int mode) {
  const design_row& type = design_table[config.design_type];
  // An override weight of -1 means none is set; any other value replaces the tonnage as the limit.
  int tonnage = config.override_weight != -1 ? config.override_weight : config.tonnage;
  // Every row counts, printed or not: trial passes print nothing.
  int weight = running_weight;
  int tolerance = weight_tolerance;
  // The figures are written only into a report: every try ends here.
  auto report_weight = [&](int rule) {
    string2 weight_text = format_thousandths(weight, 0);
    string2 limit_text = format_thousandths(tonnage, 0);
    // With a tolerance the limit is shown as a range, the full tonnage first and the lowest
    // accepted weight after it.
    if (tolerance != 0) {
      limit_text = limit_text + string2("-") + format_thousandths(tonnage - tolerance, 0);
    }
    report_rule(message, rule, weight_text.text, limit_text.text);
  };
  // The tolerance gives nothing on this side: with a tonnage of 50000, a weight of 50001 is
  // already too much. An overridden excess goes on to the summary and returns 0.
  if (weight > tonnage) {
    char key[64];
    // The excess has a rule of its own for each design class, found by a name built from the class
    // word.
    snprintf(key, sizeof key, "%s_weight_match", design_class_word(type));
    int rule = rule_code::find_string(key);
    if (!rule_overridden(rule)) {
      report_weight(rule);
      return 100;
    }
  } else if (mode & completion_pods_empty) {
    // With the pods empty, spare weight is no waste; it is kept as the room the pods may fill.
    unused_weight = tonnage - weight;
  } else if (tonnage > weight + tolerance && !rule_overridden(rule_weight_waste)) {
    // With a tonnage of 50000 and a tolerance of 500, a weight of 49500 passes and 49499 is
    // reported.
    report_weight(rule_weight_waste);
    return 1;
  }
  update_operational_flag(config);
  if (output_enabled) write_summary_line(mode, tonnage, weight, tolerance);
  return 0;
}

// Builds the whole line in memory and writes it with one call, ending in a single newline, so each
// accepted configuration adds one line to standard error. Fields after the fixed columns start
// with a tab and are left out when there is nothing to show.
void mech_design::write_summary_line(int mode, int tonnage, int weight, int tolerance) {
  const output_channel& channel = settings->channels[channel_messages];
  if ((channel.flags & channel_active) == 0 || channel.writer == nullptr || settings->summary_lines == 0) return;
  const design_row& type = design_table[config.design_type];
  string2 line;
  // The division drops fractions of a ton, so 7500 prints as 7. The figure is the design's own
  // tonnage, even where an override weight set the limit.
  line.form("%c %3d ", type.letter, config.tonnage / 1000);
  line.append_form("%-35s", config.names.full_name);
  int tech = config.collect_tech_flags();
  // A design with both kinds of technology prints c/is.
  if (tech & tech_clan) line += 'c';
  if ((tech & tech_clan) && (tech & tech_inner_sphere)) line += '/';
  if (tech & tech_inner_sphere) line += "is";
  line += ' ';
  // Only the highest level present is printed.
  if (tech & tech_level_3) {
    line += '3';
  } else if (tech & tech_level_2) {
    line += '2';
  } else if (tech & tech_level_1) {
    line += '1';
  }
  if (tech & tech_unrated) line += '?';
  if (tech & tech_not_official) line += 'u';
  // Without overflow only the lowest bit of slot_state counts; with overflow the whole value picks
  // the sign, and a value outside 1 to 3 prints none.
  if (slot_overflow == 0) {
    line += (slot_state & 1) ? '#' : '=';
  } else if (slot_state == 3) {
    line += '+';
  } else if (slot_state == 2) {
    line += '-';
  } else if (slot_state == 1) {
    line += '|';
  }
  if (mode & completion_pods_empty) {
    line += "\tps: ";
    // The range runs from the least to the most that is left: a tonnage of 50000, a weight of
    // 40000 and a tolerance of 500 give 9500 and then 10000 thousandths.
    if (tolerance != 0) line.append_form("%s-", format_thousandths(tonnage - weight - tolerance, 0).text);
    line += format_thousandths(tonnage - weight, 0);
    if (type.design_class == design_class_walker) {
      int free = 0;
      for (const location_slots& slots : config.slots) {
        // Locations without capacity are passed over, so slots used there do not lower the sum.
        if (slots.capacity != 0) free += slots.capacity - slots.used;
      }
      if (free != 0) {
        // The overflow is added to the free slots and then shown as taken off: 5 free with an
        // overflow of 2 prints 7-2.
        line.append_form("\tslots: %d", free + slot_overflow);
        if (slot_overflow != 0) line.append_form("-%d", slot_overflow);
      }
    }
  } else if (combat_value != 0) {
    if (combat_value_valid) {
      line.append_form("\tcv: %d", combat_value);
    } else {
      line += "\tcv: ?";
    }
  }
  // Here -1 stands for a value that could not be given and prints a question mark, while 0 prints
  // no field.
  if (battle_value == -1) {
    line += "\tbpv: ?";
  } else if (battle_value != 0) {
    line.append_form("\tbpv: %d", battle_value);
  }
  // A total that is not valid prints no field; a valid total of 0 prints the question mark.
  if (costs_valid[4]) {
    if (costs[4] != 0) {
      line.append_form("\tcost: %d", costs[4]);
    } else {
      line += "\tcost: ?";
    }
  }
  line += '\n';
  fputs(line.text, stderr);
}
