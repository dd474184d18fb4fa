// The combat value section of a readout: one value per component row, each a
// plain integer product of the design's whole tons, counts and the figures
// of the code tables, with its formula, summed into combat_value. A row
// without a figure shows "?" and makes the result "not calculable".

#include "design/mech_design.h"
#include "design/readout_work.h"
#include "lib/error_core.h"
#include "readout/readout_numbers.h"
#include "readout/section_tables.h"
#include "readout/section_texts.h"
#include "tables/actuator_tables.h"
#include "tables/component_tables.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/movement_table.h"
#include "tables/weapon_rules.h"
#include "tables/weapon_table.h"

namespace {

const char* const cv_section = "combatvalue";

// The fixed value of add_cv_row for rows whose only figure is the factor: a
// missing factor then shows the x value and "?".
constexpr int factor_only = -2;

constexpr int gyroscope_factor = 2;
constexpr int control_factor = 4;
constexpr int power_amplifier_factor = 1;
constexpr int turret_factor = 4;

// The system table's two unnamed ints are the combat value factor and the
// fixed combat value of a system.
int system_factor(const system_row& row) { return row.spare[0]; }
int system_fixed(const system_row& row) { return row.spare[1]; }

string2 value_text(int value, int known) { return known ? decimal_text(value) : string2("?"); }

}  // namespace

void mech_design::add_cv_row(const char* name, int count, int x, int factor, int fixed) {
  if (factor >= 0 && fixed >= 0) panic(__FILE_NAME__, __LINE__);
  int value = count != 0 ? count : 1;
  if (factor >= 0) {
    value *= x * factor;
  } else if (fixed >= 0) {
    value *= fixed;
  } else {
    value = -1;
  }
  string2 formula;
  if (section_on(cv_section)) {
    if (count != 0) {
      append_decimal(formula, count);
      formula += '*';
    }
    if (factor >= 0) {
      append_decimal(formula, x);
      formula += '*';
      append_decimal(formula, factor);
    } else if (fixed >= 0) {
      append_decimal(formula, fixed);
    } else if (fixed == factor_only) {
      append_decimal(formula, x);
      formula += "*?";
    } else {
      formula += '?';
    }
  }
  add_cv_value_row(name, formula.text, value);
}

void mech_design::add_cv_value_row(const char* name, const char* formula, int value) {
  if (value < 0) combat_value_valid = 0;
  combat_value += value;
  section_row(*this, cv_section, [&]() -> const memarr<string2>& {
    return row_cells({name, formula, "=", value_text(value, value >= 0).text});
  });
}

void mech_design::print_combat_value(int design_class) {
  const design_config& c = config;
  combat_value = 0;
  combat_value_valid = 0;
  // Row names are made only for a reader; the values always.
  const bool shown = section_on(cv_section);
  auto name = [shown](auto make) { return shown ? make() : string2(); };
  if (design_class == 1 || design_class == 2) {
    combat_value_valid = 1;
    begin_section_table(cv_section, "0l;45c;57c;71r");
    section_table_row(cv_section, cells_of({"Component", "CV Value", "", "Component"}));
    section_table_row(cv_section, memarr<string2>());

    int tons = c.tonnage / 1000;
    if (design_class == 2) {
      const movement_row& movement = movement_table[c.movement_type];
      add_cv_row(name([&] { return with_text("Movement (%s)", movement.text); }).text, 0, tons, movement.cv_factor, factor_only);
      add_cv_row("Cockpit/Control Equipment", 0, tons, control_factor, factor_only);
    }
    const istruct_row& structure = istruct_table[c.internal_structure.type];
    // The armour component holds the structure points and armour points totals.
    add_cv_row(name([&] { return with_text("Internal Structure (%s)", structure.texts[readout_name_text]); }).text, 0, c.armor.run,
               structure.cv_value, factor_only);
    for (int i = 0; i < c.engines.count; ++i) {
      const engine_row& engine = engine_table[c.engines[i].type];
      add_cv_row(name([&] { return with_text("Engine (%s)", engine.texts[readout_name_text]); }).text, 0, tons, engine.cv_factor,
                 factor_only);
    }
    if (c.heat_sinks != 0) {
      const heatsinks_row& sinks = heatsinks_table[c.heat_sink_type];
      add_cv_row(name([&] { return with_text("Heat sinks (%s)", sinks.texts[readout_name_text]); }).text, c.heat_sinks, tons,
                 sinks.dissipation, factor_only);
    }
    if (design_class == 1) {
      add_cv_row("Gyroscope", 0, tons, gyroscope_factor, factor_only);
      const muscles_row& muscles = muscles_table[c.muscles.type];
      if (muscles.cv_value != 0) {
        add_cv_row(name([&] { return with_text("Muscles (%s)", muscles.texts[readout_name_text]); }).text, 0, tons, muscles.cv_value,
                   factor_only);
      }
    }
    const armor_row& armor = armor_table[c.armor.type];
    // The row's first figure is the walkers', the second the vehicles'.
    add_cv_row(name([&] { return with_text("Armor (%s)", armor.texts[readout_name_text]); }).text, 0, c.armor.walk,
               design_class == 1 ? armor.cv_class : armor.cv_value, factor_only);
    if (design_class == 2) {
      if (readout_work[work_power_amplifiers] != 0) {
        add_cv_row("Power Amplifier", 0, tons, power_amplifier_factor, factor_only);
      }
      if (readout_work[work_turret] != 0) add_cv_row("Turret", 0, tons, turret_factor, factor_only);
    }
    if (design_class == 1) {
      for (int s = 0; s < system_count; ++s) {
        const system_row& row = system_table[s];
        int count = c.system_counts[s];
        if (count == 0 || system_factor(row) == 0 || system_fixed(row) == 0) continue;
        add_cv_row(name([&] { return counted_text(row.slot_label, count); }).text, count, tons, system_factor(row), system_fixed(row));
      }
    }

    // Each weapon and equipment row once, at its last item, for all its items.
    for (int i = 0; i < c.weapons.count; ++i) {
      int code = c.weapons[i].code;
      int count = 0;
      bool last = true;
      for (int j = 0; j < c.weapons.count; ++j) {
        if (c.weapons[j].code != code) continue;
        ++count;
        if (j > i) last = false;
      }
      if (!last) continue;
      const weapon_row& row = weapon_table.row(code);
      char formula[256] = "";
      int heat_flag = design_class == 2 ? 1 : 0;
      int value = shown ? weapon_code::cv_formula(&row, count, c.tonnage, heat_flag, formula)
                        : weapon_code::cv_value(&row, count, c.tonnage, heat_flag);
      add_cv_value_row(name([&] { return counted_text(row.texts[text_readout_name], count); }).text, formula, value);
    }
    for (int i = 0; i < c.equipment.count; ++i) {
      int code = c.equipment[i].code;
      const equipment_row& row = equipment_table[code];
      int count = 0;
      bool last = true;
      for (int j = 0; j < c.equipment.count; ++j) {
        if (c.equipment[j].code != code) continue;
        // The row's count mode: 0 counts the items' slots, 1 the items.
        if (row.cv_term_count == 0) count += c.equipment[j].where.count();
        if (row.cv_term_count == 1) count += 1;
        if (j > i) last = false;
      }
      if (!last) continue;
      string2 formula;
      int value = equipment_code::cv_formula(row, count, c.tonnage, formula);
      add_cv_value_row(name([&] { return counted_text(row.texts[readout_name_text], count); }).text, formula.text, value);
    }

    if (shown) {
      section_table_row(cv_section, cells_of({"", "", "", "-----"}));
      section_table_row(cv_section, cells_of({"", "", "total", value_text(combat_value, combat_value_valid).text}));
      end_section_table(cv_section);
    }
  }

  if (readout_on()) {
    string2 result("<dt><bold>Combat Value:</bold> ");
    result += combat_value_valid ? value_text(combat_value, 1) : string2("not calculable");
    print_readout_row(result.text, 0, "", "", "");
  }
  if (current_part >= 0 && combat_value_valid) parts[current_part].combat_value = combat_value;
}
