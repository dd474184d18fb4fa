// The cost section: every component priced in C-Bills with the formula of
// its price, in stages (structure, weapons and equipment, conversion,
// omnimech conversion, final cost), and the result lines.

#include <climits>
#include <cstring>

#include "design/readout_work.h"
#include "lib/thousandths.h"
#include "readout/readout_numbers.h"
#include "readout/section_tables.h"
#include "readout/section_texts.h"
#include "tables/actuator_tables.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/movement_table.h"
#include "tables/text_templates.h"
#include "tables/weapon_rules.h"
#include "tables/weapon_table.h"
#include "texts/multi_language_text.h"

namespace {

// Prices a design stage by stage, each row adding to the sum of the stage that is current.
// print_cost clears the sums, then moves through the stages with set_cost_stage, which closes the
// old stage and opens the next; a row added while no stage is open panics. Later stages calculate
// with the sums of earlier ones, so their order matters. A negative price means unknown: it marks
// its stage incomplete, and that carries over into each later stage that uses the sum. Amounts are
// computed even when no channel lists the section.
constexpr const char* section = "cost";

// The values from 0 up index costs, costs_valid and stage_titles, so they must stay in step with
// all three. While stage_none is current, no row may be added.
enum cost_stage {
  stage_none = -1,
  stage_structure = 0,
  stage_weapons = 1,
  stage_conversion = 2,
  stage_omni_conversion = 3,
  stage_final = 4,
};

// costs_valid values of a stage.
enum cost_stage_state { stage_incomplete = 0, stage_empty = 1, stage_complete = 2 };

// Design classes as the completions number them.
enum cost_design_class { class_mech = 1, class_vehicle = 2, class_aircraft = 3 };

// Indexed by cost_stage, so the order must match the enum.
constexpr const char* const stage_titles[] = {
    "Structure Cost:", "Weapons and Equipment Cost:", "Lam Conversion Cost:", "Omnimech Conversion Cost:",
    "Final Cost:",
};

// A price that an int cannot hold is as unknown as a missing one.
int fitted(long long amount) { return amount > INT_MAX || amount < INT_MIN ? -1 : static_cast<int>(amount); }

// amount + 0.5 with the fraction cut off.
int rounded(double amount) {
  // The range is checked while the amount is still a double, because converting an out-of-range
  // double to int is undefined. An amount that does not fit becomes -1, the mark for unknown.
  double cut = amount + 0.5;
  if (cut >= static_cast<double>(INT_MAX) || cut <= static_cast<double>(INT_MIN)) return -1;
  return static_cast<int>(cut);
}

// The price of a weight in thousandths of a ton at a price per ton.
int weight_price(int weight, int per_ton) { return rounded(weight / 1000.0 * per_ton); }

// Any negative amount prints as "?", not just -1.
string2 cost_text(int cost) { return cost < 0 ? string2("?") : decimal_text(cost); }

// Row names are texts only while the section is written (shown).
string2 plural_name(bool shown, int text, int count) {
  // Without a reader the name stays empty, which saves the text lookup; the price does not depend
  // on it.
  if (!shown) return string2();
  char name[256];
  expand_plural(name, text_of(text), count);
  return string2(name);
}

// Puts the kind in parentheses behind the label, and like plural_name gives an empty text when
// nothing is written.
string2 with_kind(bool shown, const char* label, int text) {
  if (!shown) return string2();
  string2 name(label);
  name += " (";
  name += text_of(text);
  name += ')';
  return name;
}

// A stage sum as a term of a later formula: "?" for an incomplete stage.
string2 sum_term(const mech_design& design, int stage) {
  // The state has to be asked first, because the sum of an incomplete stage is still a number, but
  // a meaningless one.
  return design.costs_valid[stage] == stage_incomplete ? string2("?") : cost_text(design.costs[stage]);
}

// An empty stage is not missing: it simply counts as 0.
bool stage_missing(const mech_design& design, int stage) { return design.costs_valid[stage] == stage_incomplete; }

// Index of the last item with the same code as item i, so that each kind is
// priced once, at its last item, with the count of all its items.
template <typename Item>
bool last_of_kind(const memarr<Item>& items, int i, int& count) {
  // The count covers the whole list even when the answer is false. For the codes A, B, A, item 0
  // gets count 2 and false, item 1 gets 1 and true, item 2 gets 2 and true, so A is priced once,
  // after B.
  count = 0;
  int last = -1;
  for (int j = 0; j < items.count; ++j) {
    if (items[j].code != items[i].code) continue;
    ++count;
    last = j;
  }
  return last == i;
}

// Adds value to the sum of the current stage and writes its row to the
// channels that list the section. The formula is made only for them, once;
// only its escaped form depends on the channel's format. A formula is
// arithmetic, not markup: "^" of a squared count must reach TeX as a
// character.
template <typename Formula>
void add_priced_row(mech_design& design, const char* name, int value, Formula formula_of_row) {
  // Rows carry no stage of their own; they go to whichever one is current.
  const int stage = design.cost_state;
  if (stage < stage_structure || stage > stage_final) panic(__FILE_NAME__, __LINE__);
  // Added in long long so that a sum beyond int is noticed instead of wrapping.
  long long sum = static_cast<long long>(design.costs[stage]) + value;
  // Incomplete is final for the stage: a later row with a known price does not repair it. A row
  // worth 0 is enough to turn an empty stage into a complete one.
  if (value < 0 || sum > INT_MAX || sum < INT_MIN) {
    design.costs_valid[stage] = stage_incomplete;
  } else if (design.costs_valid[stage] != stage_incomplete) {
    design.costs_valid[stage] = stage_complete;
  }
  // Kept within int even after an overflow; the state already says that the sum is not to be used.
  design.costs[stage] = sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
  string2 formula;
  memarr<string2>* cells = nullptr;
  for_section_writers(design, section, [&](mfile& writer) {
    // Runs for the first writer only; later writers reuse the cells and replace just the formula,
    // escaped for their own format. With no writer the formula is never made.
    if (cells == nullptr) {
      formula = formula_of_row();
      cells = &design.row_cells({name, "", "=", cost_text(value).text});
    }
    (*cells)[1] = writer.escape(formula.text);
    writer.table_row(*cells);
  });
}

}  // namespace

// Multiplies the base by the other terms and then divides. A 0 for multiplier, tonnage, factor or
// divisor leaves that term out instead of making the price 0. A base of 5000 with 55 tons, factor
// 275 and divisor 75 gives 75625000/75, cut to 1008333, and reads "(5000*275*55)/75".
void mech_design::add_cost_row(const char* name, int base, int multiplier, int tonnage, int factor, int divisor) {
  int tons = tonnage / 1000;
  long long value = base;
  bool overflow = false;
  for (int by : {multiplier, tons, factor}) {
    // After the first overflow the remaining factors are skipped, and the wrapped value is
    // discarded below.
    if (by != 0) overflow = overflow || __builtin_mul_overflow(value, by, &value);
  }
  if (divisor != 0 && !overflow) value /= divisor;
  // A negative base is an unknown price, so whatever it was multiplied into is replaced by -1.
  int shown = base < 0 || overflow ? -1 : fitted(value);

  add_priced_row(*this, name, shown, [&] {
    string2 formula;
    if (multiplier != 0) {
      append_decimal(formula, multiplier);
      formula += '*';
    }
    if (divisor != 0) formula += '(';
    // Without a factor the tons stand before the base, as in "55*2000"; with one they follow it at
    // the end.
    if (tons != 0 && factor == 0) {
      append_decimal(formula, tons);
      formula += '*';
    }
    if (base < 0) {
      formula += '?';
    } else {
      append_decimal(formula, base);
    }
    if (factor != 0 && tons != 0) {
      formula += '*';
      append_decimal(formula, factor);
      formula += '*';
      append_decimal(formula, tons);
    }
    if (divisor != 0) {
      formula += ")/";
      append_decimal(formula, divisor);
    }
    return formula;
  });
}

// For prices the caller has already worked out: the formula is shown as given and not checked
// against the value. Pass a negative value for an unknown price.
void mech_design::add_cost_value_row(const char* name, int value, const char* formula) {
  add_priced_row(*this, name, value, [formula] { return string2(formula); });
}

// Closes the current stage, then opens the given one. Only the structure and weapons stages end in
// a sum line; the others pass straight on.
void mech_design::set_cost_stage(int stage) {
  if (cost_state == stage_structure || cost_state == stage_weapons) {
    int state = costs_valid[cost_state];
    int sum = costs[cost_state];
    bool shown = section_on(section);
    if (shown && (state == stage_incomplete || sum != 0)) section_table_row(section, cells_of({"", "", "", "--------"}));
    if (state == stage_incomplete) {
      if (shown) section_table_row(section, cells_of({"", "", "sum", "?"}));
    } else if (sum == 0 && state == stage_empty) {
      // This row still belongs to the stage being closed, since cost_state has not changed yet,
      // and it turns that stage from empty to complete.
      add_cost_value_row("none", 0, "");
    } else if (shown) {
      section_table_row(section, cells_of({"", "", "sum", cost_text(sum).text}));
    }
  }
  if (stage < stage_none || stage > stage_final) panic(__FILE_NAME__, __LINE__);
  // Must come after the closing rows above, which would otherwise be added to the new stage.
  cost_state = stage;
  print_section_text(section, string2(stage == stage_none ? "</pre>" : stage_titles[stage]));
}

// Leaves the results in costs and costs_valid. The weights in readout_work have to be worked out
// beforehand, as they are only read here.
void mech_design::print_cost(int design_class) {
  if (design_class < class_mech || design_class > class_aircraft) panic(__FILE_NAME__, __LINE__);
  const design_config& c = config;
  const bool mech = design_class == class_mech;
  const bool vehicle = design_class == class_vehicle;
  const bool aircraft = design_class == class_aircraft;
  const bool space = word_in_list("space", design_table[c.design_type].features);
  const int tons = c.tonnage / 1000;
  // The ratings of all engines together, needed for the gyroscope and for equipment formulas.
  int ratings = 0;
  for (int i = 0; i < c.engines.count; ++i) ratings += c.engines[i].value;

  // Reset before the first set_cost_stage, so that a stage left over from an earlier run is not
  // closed again.
  cost_state = stage_none;
  for (int i = 0; i < 5; ++i) {
    costs[i] = 0;
    costs_valid[i] = stage_empty;
  }
  const bool shown = section_on(section);
  if (shown) {
    begin_section_table(section, "0l;45c;59c;71r");
    section_table_row(section, cells_of({"Component", "Cost Value", "", "Compontent"}));
    section_table_row(section, memarr<string2>());
  }

  // An equipment row priced by its own formula.
  auto equipment_row_cost = [&](const equipment_row& row, int count) {
    string2 formula;
    // The call yields both the value and its formula, so the text is made here even when it is not
    // shown.
    int value = equipment_code::cost_formula(row, count, c.tonnage, targeting_weight, ratings, formula);
    add_cost_value_row(plural_name(shown, row.texts[5], count).text, value, formula.text);
  };
  // A row priced by a weight in thousandths of a ton.
  auto weight_row = [&](const char* name, int weight, int per_ton) {
    string2 formula = shown ? cost_text(per_ton) + string2("*") + format_thousandths(weight, 0) : string2();
    // A negative price per ton is passed on as -1, since multiplying it by a zero weight would
    // look like a known price of 0. A weight of 10500 at 10000 per ton costs 105000.
    add_cost_value_row(name, per_ton < 0 ? -1 : weight_price(weight, per_ton), formula.text);
  };

  set_cost_stage(stage_structure);
  if (mech) {
    const cockpit_row& cockpit = cockpit_table[c.cockpit.type];
    add_cost_row(with_kind(shown, "Cockpit", cockpit.text).text, cockpit.cost, 0, 0, 0, 0);
    add_cost_row("Life Support", cockpit.life_support_cost, 0, 0, 0, 0);
    add_cost_row("Sensors", 2000, 0, c.tonnage, 0, 0);
    const muscles_row& muscles = muscles_table[c.muscles.type];
    add_cost_row(with_kind(shown, "Musculature", muscles.texts[5]).text, muscles.cost_per_ton, 0, c.tonnage, 0, 0);
    const istruct_row& structure = istruct_table[c.internal_structure.type];
    add_cost_row(with_kind(shown, "Internal Structure", structure.texts[5]).text, structure.cost_per_ton, 0, c.tonnage, 0,
                 0);
    for (int s = 0; s < design_system_count; ++s) {
      int count = c.system_counts[s];
      if (count == 0) continue;
      const system_row& system = system_table[s];
      string2 name = plural_name(shown, system.slot_label, count);
      // A fixed price takes precedence over one per ton, and a system with neither gets no row. A
      // negative price per ton does get one, showing "?".
      if (system.cost > 0) {
        add_cost_row(name.text, system.cost, count, 0, 0, 0);
      } else if (system.cost_per_ton != 0) {
        add_cost_row(name.text, system.cost_per_ton, count, c.tonnage, 0, 0);
      }
    }
  } else if (aircraft) {
    // The larger of a tenth of the tonnage, cut to a whole number, and the walk value: 65 tons
    // with walk 7 compares 6 with 7 and takes 7.
    int size = tons / 10 > c.walk ? tons / 10 : c.walk;
    if (space) {
      add_cost_row("Cockpit", 200000, 0, 0, 0, 0);
      add_cost_row("Life Support", 50000, 0, 0, 0, 0);
      add_cost_row("Sensors", 2000, 0, c.tonnage, 0, 0);
      add_cost_row("Structure", 50000, size, 0, 0, 0);
    } else {
      add_cost_row("Avionics", 4000, 0, c.tonnage, 0, 0);
      add_cost_row("Structure", 4000, size, 0, 0, 0);
    }
  }
  for (int i = 0; i < c.engines.count; ++i) {
    const engine_row& engine = engine_table[c.engines[i].type];
    add_cost_row(with_kind(shown, "Engine", engine.texts[5]).text, engine.cost_factor, 0, c.tonnage, c.engines[i].value,
                 engine.cost_divisor);
  }
  if (vehicle) {
    weight_row("Control Components", readout_work[work_control], 10000);
    weight_row(with_kind(shown, "Internal Structure", istruct_table[c.internal_structure.type].texts[5]).text,
               readout_work[work_vehicle_structure], 10000);
  }
  if (mech) {
    // Rounds up to full hundreds: a rating of 275 counts as 3 and costs 900000, 300 is also 3, and
    // 301 is 4.
    int gyroscope = (ratings + 99) / 100;
    add_cost_row("Gyroscope", 300000, gyroscope, 0, 0, 0);
  }
  const heatsinks_row& sinks = heatsinks_table[c.heat_sink_type];
  // Sinks that come free with the engines are taken off first: 12 sinks with 10 free leave 2 to
  // pay for. If the engines supply as many or more, the count is 0 or less and the row is left
  // out.
  int priced_sinks = c.heat_sinks;
  if (sinks.engine_sinks_free) {
    for (int i = 0; i < c.engines.count; ++i) priced_sinks -= engine_table[c.engines[i].type].free_heatsinks;
  }
  if (priced_sinks > 0) add_cost_row(with_kind(shown, "Heat Sinks", sinks.texts[5]).text, sinks.cost, priced_sinks, 0, 0, 0);
  weight_row(with_kind(shown, "Armor", armor_table[c.armor.type].texts[5]).text, readout_work[work_armor],
             armor_table[c.armor.type].cost_per_ton);
  if (mech) {
    for (int i = 0; i < c.equipment.count; ++i) {
      int count;
      if (!last_of_kind(c.equipment, i, count)) continue;
      const equipment_row& row = equipment_table[c.equipment[i].code];
      // The weapons stage skips exactly these kinds for a mech, so the two tests must stay
      // opposites or a kind is priced twice or not at all.
      if (row.special & equipment_structure_priced) equipment_row_cost(row, count);
    }
  }
  if (vehicle) {
    if (readout_work[work_power_amplifiers] != 0)
      weight_row("Power Amplifiers", readout_work[work_power_amplifiers], 20000);
    if (readout_work[work_turret] != 0) weight_row("Turret", readout_work[work_turret], 5000);
    const movement_row& movement = movement_table[c.movement_type];
    // Both figures must be set; a movement type lacking either one gets no lift row.
    if (movement.lift_percent != 0 && movement.motive_cost != 0)
      weight_row("Lift Equipment", readout_work[work_lift], movement.motive_cost);
  }

  // Closes the structure stage, so its sum is fixed from here on and the conversions can build on
  // it.
  set_cost_stage(stage_weapons);
  for (int i = 0; i < c.weapons.count; ++i) {
    int count;
    if (!last_of_kind(c.weapons, i, count)) continue;
    const weapon_row& row = weapon_table.row(c.weapons[i].code);
    string2 name = plural_name(shown, row.texts[text_readout_name], count);
    int times = 1;
    // The load is read from the last weapon of the kind and decides the price for the whole group.
    int ammo = c.weapons[i].ammo;
    // The index is tested before the table lookup, so a weapon with a negative one is priced
    // alone. A load whose code equals the weapon's own does not double the price.
    if ((row.weapon_flags & weapon_single_shot) && ammo >= 0 && strcmp(ammo_table.row(ammo).code, row.code) != 0) {
      // A one-shot launcher is bought together with its load.
      if (shown) name += string2(" / ") + string2(text_of(ammo_table.row(ammo).texts[1]));
      times = 2;
    }
    // A negative price per ton means the weapon is sold by the piece. An unknown piece price is
    // handed on as it is, so that doubling does not touch the mark.
    if (row.cost_per_ton < 0) {
      add_cost_row(name.text, row.cost < 0 ? row.cost : fitted(static_cast<long long>(times) * row.cost), count, 0, 0,
                   0);
    } else {
      int weight = weapon_code::weight(&row, c.tonnage);
      string2 formula;
      if (shown) formula.form("%d*%d*%s", count, times * row.cost_per_ton, format_thousandths(weight, 0).text);
      // Two weapons of 1.5 tons at 1000 per ton cost 3000. Rounding happens once, on the whole
      // product.
      add_cost_value_row(name.text, rounded(weight / 1000.0 * count * row.cost_per_ton * times), formula.text);
    }
  }
  // Adds up the ammunition alone for the reload line. One unknown price sets it to -1, and the
  // test for reload >= 0 keeps it there.
  long long reload = 0;
  for (int i = 0; i < c.ammunition.count; ++i) {
    int count;
    if (!last_of_kind(c.ammunition, i, count)) continue;
    const ammo_row& row = ammo_table.row(c.ammunition[i].code);
    add_cost_row(plural_name(shown, row.texts[5], count).text, row.cost_per_ton, count, 0, 0, 0);
    if (reload >= 0) reload = row.cost_per_ton < 0 ? -1 : reload + static_cast<long long>(count) * row.cost_per_ton;
  }
  // Mechs priced their structure kinds with the structure; the other
  // classes price every kind here.
  for (int i = 0; i < c.equipment.count; ++i) {
    int count;
    if (!last_of_kind(c.equipment, i, count)) continue;
    const equipment_row& row = equipment_table[c.equipment[i].code];
    if (!mech || (row.special & equipment_structure_priced) == 0) equipment_row_cost(row, count);
  }

  if (mech) {
    set_cost_stage(stage_conversion);
    if (word_in_list("conversion", design_table[c.design_type].features)) {
      string2 name = shown ? string2("(") + sum_term(*this, stage_weapons) + string2("+") +
                                 sum_term(*this, stage_structure) + string2(")*.75")
                           : string2();
      bool missing = stage_missing(*this, stage_weapons) || stage_missing(*this, stage_structure);
      // Added as doubles, because two sums that each fit an int may not fit together.
      int value = missing ? -1 : rounded(0.75 * (static_cast<double>(costs[stage_weapons]) + costs[stage_structure]));
      add_cost_value_row(name.text, value, "");
    } else {
      // A row worth 0 marks the stage complete, so the final cost can still be calculated.
      add_cost_value_row("not neccessary", 0, "");
    }
  }
  if (mech || (aircraft && space)) {
    set_cost_stage(stage_omni_conversion);
    // The surcharge applies when there are no parts or the first one is a pod. A mech pays a
    // quarter of both earlier sums, a space aircraft three quarters of its structure alone.
    if (parts.count == 0 || parts[0].part_kind == part_pod) {
      string2 name;
      long long value;
      bool missing = stage_missing(*this, stage_structure);
      if (mech) {
        if (shown) {
          name = string2("(") + sum_term(*this, stage_weapons) + string2("+") + sum_term(*this, stage_structure) +
                 string2(")");
          name.append_form("*.%d", 25);
        }
        missing = missing || stage_missing(*this, stage_weapons);
        // Multiplied before dividing, in long long, with the fraction cut and not rounded: a sum
        // of 1003 gives 250, not 251.
        value = 25 * (static_cast<long long>(costs[stage_weapons]) + costs[stage_structure]) / 100;
      } else {
        if (shown) {
          name = sum_term(*this, stage_structure);
          name.append_form("*.%d", 75);
        }
        value = 75 * static_cast<long long>(costs[stage_structure]) / 100;
      }
      add_cost_value_row(name.text, missing ? -1 : fitted(value), "");
    } else {
      add_cost_value_row("not neccessary", 0, "");
    }
  }

  set_cost_stage(stage_final);
  // The stages this class went through; they form the printed formula and decide whether a sum is
  // missing.
  valarr<int> summed;
  summed.insert(-1) = stage_structure;
  summed.insert(-1) = stage_weapons;
  if (mech) summed.insert(-1) = stage_conversion;
  if (mech || (aircraft && space)) summed.insert(-1) = stage_omni_conversion;
  bool missing = false;
  string2 name;
  for (int k = 0; k < summed.count; ++k) {
    int stage = summed[k];
    if (shown) name += k > 0 ? string2("+") : string2("(");
    if (shown) name += sum_term(*this, stage);
    missing = missing || stage_missing(*this, stage);
  }
  // A negative divisor from the movement table means unknown and prints as "?".
  int divisor = mech ? 100 : vehicle ? movement_table[c.movement_type].cost_divisor : 200;
  if (divisor < 0) missing = true;
  if (shown) {
    name += string2(")*[1+(") + format_thousandths(c.tonnage, 0) + string2("/");
    name += divisor < 0 ? string2("?") : cost_text(divisor);
    name += string2(")]");
  }
  // All four can be added for any class, because a stage that was not visited still holds the 0
  // set at the start.
  double all = static_cast<double>(costs[0]) + costs[1] + costs[2] + costs[3];
  // The tonnage raises the price: at 50 tons and divisor 100 a sum of 1000000 becomes 1500000. A
  // divisor of 0 is caught before the division and makes the cost unknown.
  int final_cost = missing || divisor == 0 ? -1 : rounded((c.tonnage / 1000.0 / divisor + 1) * all);
  add_cost_value_row(name.text, final_cost, "");

  set_cost_stage(stage_none);
  if (shown) end_section_table(section);

  // The final stage has a single row, so its state tells whether that one price was known.
  bool complete = costs_valid[stage_final] != stage_incomplete;
  if (readout_on()) {
    string2 line("<dt><bold>Cost:</bold> ");
    line += complete ? format_with_commas(costs[stage_final]) + string2(" C-Bills") : string2("not calculable");
    print_readout_row(line.text, 0, "", "", "");
  }
  // The current part receives the cost only if it is known and the index is valid; otherwise the
  // part keeps what it had.
  if (complete && current_part >= 0 && current_part < parts.count) parts[current_part].cost = costs[stage_final];

  // A total of 0, as without ammunition, prints no line at all, while -1 or an amount beyond int
  // prints as not calculable.
  if (reload != 0 && readout_on()) {
    string2 line("<dt><bold>Full Reload Cost:</bold> ");
    line += reload < 1 || reload > INT_MAX ? string2("not calculable")
                                           : format_with_commas(static_cast<int>(reload)) + string2(" C-Bills");
    print_readout_row(line.text, 0, "", "", "");
  }
}
