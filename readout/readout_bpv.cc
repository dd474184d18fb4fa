// The battle point value section: tonnage, armour, heat dissipation,
// movement and weapon terms, each printed with its arithmetic, their sum
// scaled by the weight class factor, and the result line.

#include "lib/sort_callbacks.h"
#include "lib/thousandths.h"
#include "readout/readout_numbers.h"
#include "readout/section_tables.h"
#include "readout/section_texts.h"
#include "tables/component_tables.h"
#include "tables/equipment_table.h"
#include "tables/range_bands.h"
#include "tables/weapon_rules.h"
#include "tables/weapon_table.h"

namespace {

// Works out a design's battle point value from its configuration and writes each term's arithmetic
// to the channels that list the section. Equipment is read first, because it sets the flags that
// the movement term and the weapon lists depend on. Weapons are then sorted into lists, and each
// list is valued against its own full heat allowance. Point values are whole tenths until they are
// summed, so 31 stands for 3.1. An unknown point value or a missing weight factor leaves
// battle_value at -1, while the terms that can be computed are still printed.
constexpr const char* section = "bpv";

// Weapons that reach farther than this count as long-range.
constexpr int long_range_limit = 12;

// The key of a weapon without heat: it sorts before every weapon with heat.
constexpr double no_heat_key = 9999.0;

// Weight class factors by whole tons; above the last there is none.
struct weight_class_factor {
  // Inclusive upper limit: 55 tons still gets 1.0 and 56 tons gets 1.05.
  int up_to_tons;
  double factor;
};
// The rows must stay in ascending order of tonnage, because the lookup takes the first row that
// fits.
constexpr weight_class_factor weight_class_factors[] = {
    {.up_to_tons = 35, .factor = 0.9},
    {.up_to_tons = 55, .factor = 1.0},
    {.up_to_tons = 75, .factor = 1.05},
    {.up_to_tons = 100, .factor = 1.15},
};

// 0 when the tonnage has no factor.
double factor_for_tons(int tons) {
  for (const weight_class_factor& row : weight_class_factors) {
    if (tons <= row.up_to_tons) return row.factor;
  }
  return 0.0;
}

// The heat the configuration's sinks take away in a turn.
int heat_dissipation(const design_config& c) {
  return c.heat_sinks * heatsinks_table[c.heat_sink_type].dissipation;
}

// Takes the hottest mode of the weapon, or 0 when no mode makes heat. Both the sort key and the
// heat allowance use this figure, so a weapon is ranked by the same heat it is later charged for.
int highest_heat(const weapon_row& row) {
  int heat = 0;
  for (int m = 0; m < row.mode_count; ++m) {
    if (row.modes[m].heat > heat) heat = row.modes[m].heat;
  }
  return heat;
}

// Takes the farthest reach over all modes, 0 without modes. The caller compares it with
// long_range_limit, and a reach of exactly 12 still counts as short-range.
int longest_range(const weapon_row& row) {
  int range = 0;
  for (int m = 0; m < row.mode_count; ++m) {
    int end = ammo_code::range_limit(row.modes[m].ranges, band_longest);
    if (end > range) range = end;
  }
  return range;
}

// A weapon list and whether every weapon in it has a point value.
struct weapon_list {
  memarr<weapon_value_record> records;
  // Once false it stays false: one weapon without a value spoils the whole list, whatever is added
  // later.
  bool calculable = true;

  // A negative value means the weapon has none; it gets no record. Otherwise the key is tenths of
  // a point per heat, so a value of 31 at 3 heat gives about 10.33. Zero heat takes the fixed key
  // instead, which also avoids dividing by zero.
  void add(int index, int value, int heat) {
    if (value < 0) {
      calculable = false;
      return;
    }
    weapon_value_record& record = records.insert(-1);
    record.index = index;
    record.key = heat == 0 ? no_heat_key : static_cast<double>(value) / heat;
  }
};

// "+<value>[<code>]" of a point value in tenths.
string2 bonus_text(int tenths, const char* code) {
  // The value arrives in tenths: 20 with the code ecm becomes "+2[ecm]". The leading plus lets the
  // results be strung together behind the W formula.
  return string2("+") + format_rounded(tenths / 10.0, 0, -1) + string2("[") + string2(code) + string2("]");
}

// The heat-limited value of a weapon list; its working goes to text unless
// that is NULL.
double heat_limited_value(const design_config& c, memarr<weapon_value_record> list, string2* text) {
  // A fresh allowance for each call, so heat spent on one list does not reduce what the next list
  // gets.
  int dissipation = heat_dissipation(c);
  if (text != nullptr) *text = string2();
  double sum = 0.0;
  // Weapons with the most value per heat come first, so the limited cooling goes where it earns
  // most. Heatless weapons lead the list and use up nothing.
  list.sort(compare_by_value_descending);
  for (int i = 0; i < list.count; ++i) {
    const weapon_row& row = weapon_table.row(c.weapons[list[i].index].code);
    int value = weapon_code::bpv(&row, 1, c.tonnage);
    int heat = highest_heat(row);
    // The plus depends on the text written so far and not on the position, so skipped weapons
    // leave no stray sign.
    const char* prefix = text == nullptr || text->text[0] == '\0' ? "" : "+";
    double factor;
    // The heat test matters: a heatless weapon must still count in full when the allowance is used
    // up.
    if (dissipation == 0 && heat > 0) {
      continue;  // nothing left to cool it: it counts nothing
    } else if (dissipation < heat) {
      // The weapon that exceeds the remaining allowance counts in proportion: with 4 points left,
      // a weapon of 6 heat worth 15.6 adds 4/6 of it, 10.4. The cast keeps the division from being
      // cut to 0.
      factor = static_cast<double>(dissipation) / heat;
      if (text != nullptr) {
        text->append_form("%s((%d/%d)*%s)", prefix, dissipation, heat, format_rounded(value / 10.0, 0, 2).text);
      }
      // That weapon takes all that was left, so any later weapon with heat is skipped.
      dissipation = 0;
    } else {
      factor = 1.0;
      dissipation -= heat;
      if (text != nullptr) *text += string2(prefix) + format_rounded(value / 10.0, 0, 2);
    }
    if (text != nullptr) text->append_form("[%s]", row.code);
    sum += factor * value / 10.0;
  }
  return sum;
}

}  // namespace

// Gives other code the same calculation with its working. The index in each record must refer to
// config.weapons, and the text is replaced, not extended.
double mech_design::heat_limited_weapon_value(memarr<weapon_value_record> list, string2& text) {
  return heat_limited_value(config, list, &text);
}

// Leaves the rounded result in battle_value, or -1 when it cannot be calculated, whether or not
// anything is written.
void mech_design::print_bpv() {
  const design_config& c = config;
  // The working is written out only for a reader; the value always.
  const bool shown = section_on(section);
  begin_section_table(section, "0l");
  section_table_row(section, cells_of({"Battle Point Value"}));
  section_table_row(section, memarr<string2>());

  double equipment_sum = 0.0;
  string2 equipment_text;
  bool equipment_calculable = true;
  bool targeting_computer = false;
  bool walk_bonus = false;
  for (int i = 0; i < c.equipment.count; ++i) {
    const equipment_row& row = equipment_table[c.equipment[i].code];
    int value = equipment_code::bpv(row, 1, c.tonnage);
    // These three results are marks, not points, and must be caught before the sum: one makes the
    // total unknown, the other two switch on a term further down.
    if (value == bpv_unknown) {
      equipment_calculable = false;
    } else if (value == bpv_targeting_computer) {
      targeting_computer = true;
    } else if (value == bpv_walk_bonus) {
      walk_bonus = true;
    } else if (value != 0) {
      equipment_sum += value / 10.0;
      if (shown) equipment_text += bonus_text(value, row.code);
    }
  }

  string2 line;
  // Both divisions cut: 57500 gives 57 tons and then 11 fifths, though the printed formula shows
  // the uncut 57.5.
  int tons = c.tonnage / 1000;
  int fifths = tons / 5;
  double t = fifths;
  if (shown) {
    line.form("T=%s/5=%s", format_thousandths(c.tonnage, 0).text, format_rounded(t, 0, -1).text);
    print_section_text(section, line);
  }

  int armor_points = c.armor.walk;  // the armour component's total armour points
  double a = armor_points / 8.0;
  if (shown) {
    line.form("A=%d/8=%s", armor_points, format_rounded(a, 0, -1).text);
    print_section_text(section, line);
  }

  int dissipation = heat_dissipation(c);
  // Goes negative below 10 points of dissipation: 4 gives -3, which lowers the total.
  double h = (dissipation - 10) / 2.0;
  if (shown) {
    line.form("H=(%d-10)/2=%s", dissipation, format_rounded(h, 0, -1).text);
    print_section_text(section, line);
  }

  // Each running point is worth a tenth of the fifths: 55 tons give 1.1, and running 8 gives 8.8.
  // The line is begun here and extended by each bonus below, so the additions must keep the order
  // of the text.
  double per_point = 0.1 * fifths;
  double m = per_point * c.run;
  if (shown) line.form("M=%d*%s", c.run, format_rounded(per_point, 1, -1).text);
  double jump_half = c.jump / 2.0;
  m += jump_half;
  if (shown) line.append_form("+%s", format_rounded(jump_half, 0, -1).text);
  if (walk_bonus) {
    double walk_half = c.walk / 2.0;
    m += walk_half;
    if (shown) line.append_form("+%s", format_rounded(walk_half, 0, -1).text);
  }
  if (muscles_table[c.muscles.type].bpv_bonus) {
    // Uses the uncut tonnage, unlike the fifths: 57500 would add 5.75.
    double tenth = c.tonnage / 1000.0 / 10.0;
    m += tenth;
    if (shown) line.append_form("+%s", format_rounded(tenth, 0, -1).text);
  }
  if (shown) {
    line.append_form("=%s", format_rounded(m, 0, -1).text);
    print_section_text(section, line);
  }

  // Each weapon goes into either the long or the short list, and a flagged one also into the
  // targeted list when there is a targeting computer.
  weapon_list long_range, short_range, targeted;
  for (int i = 0; i < c.weapons.count; ++i) {
    const weapon_row& row = weapon_table.row(c.weapons[i].code);
    int heat = highest_heat(row);
    int value = weapon_code::bpv(&row, 1, c.tonnage);
    (longest_range(row) > long_range_limit ? long_range : short_range).add(i, value, heat);
    if (targeting_computer && (row.weapon_flags & weapon_targeting_computer)) targeted.add(i, value, heat);
    // Extra points join the equipment sum, so the heat limit does not touch them.
    if (row.bpv_extra != 0) {
      equipment_sum += row.bpv_extra / 10.0;
      if (shown) equipment_text += bonus_text(row.bpv_extra, row.code);
    }
  }

  string2 working;
  // A null pointer turns off the text but not the calculation. One string can serve all the lists
  // because each call empties it first.
  string2* shown_working = shown ? &working : nullptr;
  double lrw = 0.0, srw = 0.0, tc = 0.0;
  if (long_range.calculable) {
    lrw = heat_limited_value(c, long_range.records, shown_working);
    if (shown) print_section_text(section, string2("LRW=") + working);
  } else {
    print_section_text(section, "LRW=?");
  }
  if (short_range.calculable) {
    srw = heat_limited_value(c, short_range.records, shown_working);
    if (shown) print_section_text(section, string2("SRW=") + working);
  } else {
    print_section_text(section, "SRW=?");
  }
  if (targeting_computer) {
    if (targeted.calculable) {
      // A fifth of the targeted weapons' value, on top of what they already count in their range
      // list: 3.1 adds 0.62.
      tc = heat_limited_value(c, targeted.records, shown_working) / 5.0;
      if (shown) print_section_text(section, string2("TC=(") + working + string2(")/5"));
    } else {
      print_section_text(section, "TC=?");
    }
  }

  bool weapons_calculable = equipment_calculable && long_range.calculable && short_range.calculable &&
                            (!targeting_computer || targeted.calculable);
  // The factor table ends at 100 tons: a heavier design has no value, but
  // its terms are still shown.
  double factor = factor_for_tons(tons);
  // Stands for "not calculable" until a value replaces it; the result line tests for it.
  battle_value = -1;
  if (weapons_calculable) {
    double w = lrw + srw + equipment_sum + tc;
    // A design without long-range weapons loses one point. The count can be relied on here because
    // a list that dropped a weapon is not calculable and does not reach this line.
    if (long_range.records.count == 0) w -= 1;
    if (shown) {
      line.form("W=%s+%s-", format_rounded(lrw, 0, 2).text, format_rounded(srw, 0, 2).text);
      line += long_range.records.count == 0 ? '1' : '0';
      if (targeting_computer) line.append_form("+%s", format_rounded(tc, 0, -1).text);
      line += equipment_text;
      line.append_form("=%s", format_rounded(w, 0, -1).text);
      print_section_text(section, line);
    }
    if (factor != 0.0) {
      double x = (t + a + h + m + w) * factor;
      // Adding a half before the cut rounds to the nearest whole: 88.343 becomes 88.
      battle_value = static_cast<int>(x + 0.5);
      if (shown) {
        line.form("BPV=(%s+%s+%s+%s+%s)*%s=%s=%d", format_rounded(t, 0, -1).text, format_rounded(a, 0, -1).text,
                  format_rounded(h, 0, -1).text, format_rounded(m, 0, -1).text, format_rounded(w, 0, -1).text,
                  format_rounded(factor, 0, -1).text, format_rounded(x, 0, -1).text, battle_value);
        print_section_text(section, line);
      }
    } else {
      print_section_text(section, "BPV=?");
    }
  } else {
    print_section_text(section, "W=?");
    print_section_text(section, "BPV=?");
  }
  end_section_table(section);

  // The result line does not depend on the section being listed, so a channel without "bpv" still
  // gets it. The value is already stored by now.
  if (!readout_on()) return;
  string2 result("<dt><bold>Battle Point Value:</bold> ");
  if (battle_value == -1) {
    result += string2("not calculable");
  } else {
    result.append_form("%d", battle_value);
  }
  print_readout_row(result.text, 0, "", "", "");
}
