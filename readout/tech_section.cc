// The technology section of a readout: every kind of component of the
// configuration with its technology base, rule level and whether it is
// official, then the rule level of the whole configuration.

#include <cstring>

#include "design/mech_design.h"
#include "lib/error_core.h"
#include "readout/section_tables.h"
#include "readout/section_texts.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/row_parts.h"
#include "tables/weapon_table.h"
#include "texts/multi_language_text.h"

namespace {

// Turns the flag set of each component into one table row and closes with a line on the rule
// level. print_tech walks the configuration in a fixed order, from the design and its fixed parts
// to weapons, ammunition and equipment, and hands each row to print_tech_row between the begin and
// end of the section table. Weapons, ammunition and equipment pass through add_distinct first, so
// repeats give no second row. The closing line does not add up the printed rows: it takes its
// flags from collect_tech_flags.
const char* const tech_section = "tech";

// Adds value unless it is listed already; 1 when it was new.
int add_distinct(memarr<int>& seen, int value) {
  for (int i = 0; i < seen.count; ++i) {
    if (seen[i] == value) return 0;
  }
  // Appending keeps the order of first appearance, which is also the order of the rows.
  seen.insert(-1) = value;
  return 1;
}

}  // namespace

// Missing flags still fill a row: with flags of 0 the base is blank, the level "?" and the
// official column "yes".
void mech_design::print_tech_row(const char* name, int tech_flags) {
  bool inner_sphere = tech_flags & tech_inner_sphere;
  bool clan = tech_flags & tech_clan;
  // This check stands outside the cell callback, so a contradictory base stops the program even
  // when no row is wanted.
  if (inner_sphere && clan) panic(__FILE_NAME__, __LINE__);
  section_row(*this, tech_section, [&]() -> const memarr<string2>& {
    // Levels are tested from the highest down because flags may be merged from several rows: level
    // 3 with level 1 prints "3".
    return row_cells({name, inner_sphere ? "is" : clan ? "c" : "",
                      tech_flags & tech_level_3   ? "3"
                      : tech_flags & tech_level_2 ? "2"
                      : tech_flags & tech_level_1 ? "1"
                                                  : "?",
                      tech_flags & tech_not_official ? " no" : "yes"});
  });
}

// Class 1 gets every row, class 2 loses cockpit and musculature, and class 3 loses the internal
// structure as well.
void mech_design::print_tech(int design_class) {
  if (design_class < 1 || design_class > 3) panic(__FILE_NAME__, __LINE__);
  const design_config& c = config;
  // Every row's flags are checked; its name is made only for a reader.
  const bool shown = section_on(tech_section);
  // The text belongs to a temporary that lives until print_tech_row returns, so the pointer must
  // not be kept beyond that call.
  auto row = [&](auto name_of, int flags) { print_tech_row(shown ? name_of().text : "", flags); };

  begin_section_table(tech_section, "0l;50c;58c;67c");
  section_table_row(tech_section, cells_of({"Technology", "Techbase", "Level", "Official"}));
  section_table_row(tech_section, memarr<string2>());

  print_tech_row("Design", design_table[c.design_type].tech_flags);
  if (design_class == 1) {
    const cockpit_row& cockpit = cockpit_table[c.cockpit.type];
    // Only the first location decides; a cockpit with no location counts as standard.
    bool standard_place = c.cockpit.where.count() == 0 || c.cockpit.where[0] == any_location;
    row(
        [&] {
          string2 name("Cockpit");
          if (text_of(cockpit.text)[0] != '\0') name += with_text(" (%s)", cockpit.text);
          return name;
        },
        standard_place ? cockpit.tech : cockpit.relocated_tech);
    const muscles_row& muscles = muscles_table[c.muscles.type];
    row([&] { return with_text("Musculature (%s)", muscles.texts[readout_name_text]); }, muscles.tech);
  }
  if (design_class == 1 || design_class == 2) {
    const istruct_row& structure = istruct_table[c.internal_structure.type];
    row([&] { return with_text("Internal Structure (%s)", structure.texts[readout_name_text]); }, structure.tech);
  }
  // Engines are not merged, so two alike give two rows beneath this one.
  if (c.engines.count > 1) print_tech_row("More than one engine", tech_level_3);
  for (int i = 0; i < c.engines.count; ++i) {
    const engine_row& engine = engine_table[c.engines[i].type];
    row([&] { return with_text("Engine (%s)", engine.texts[readout_name_text]); }, engine.tech);
  }
  const heatsinks_row& sinks = heatsinks_table[c.heat_sink_type];
  row([&] { return with_text("Heat Sinks (%s)", sinks.texts[readout_name_text]); }, sinks.tech);
  const armor_row& armor = armor_table[c.armor.type];
  row([&] { return with_text("Armor (%s)", armor.texts[readout_name_text]); }, armor.tech);

  // One row per distinct pair of weapon and ammunition rows.
  memarr<int> pairs;
  for (int i = 0; i < c.weapons.count; ++i) {
    // The key gives each pair its own number, as ammo runs from -1 to ammo_count - 1. With an
    // ammo_count of 10, weapon 2 takes 22 (no ammo) to 32, and weapon 3 starts at 33.
    const weapon_item& weapon = c.weapons[i];
    // ammo is -1 when the weapon names none.
    if (!add_distinct(pairs, weapon.code * (ammo_count + 1) + weapon.ammo + 1)) continue;
    const weapon_row& launcher = weapon_table.row(weapon.code);
    const ammo_row* load = nullptr;  // a one-shot launcher's own load
    int flags = launcher.tech;
    if ((launcher.weapon_flags & weapon_single_shot) && weapon.ammo >= 0) {
      const ammo_row& ammo = ammo_table.row(weapon.ammo);
      // A load with the launcher's own code adds neither name nor flags.
      if (strcmp(ammo.code, launcher.code) != 0) {
        load = &ammo;
        flags |= ammo.tech;
      }
    }
    row(
        [&] {
          string2 name = counted_text(launcher.texts[text_readout_name], -1);
          if (load != nullptr) name += string2(" / ") + string2(text_of(load->texts[text_name]));
          return name;
        },
        flags);
  }
  memarr<int> ammunition;
  for (int i = 0; i < c.ammunition.count; ++i) {
    if (!add_distinct(ammunition, c.ammunition[i].code)) continue;
    const ammo_row& ammo = ammo_table.row(c.ammunition[i].code);
    row([&] { return counted_text(ammo.texts[readout_name_text], -1); }, ammo.tech);
  }
  memarr<int> equipment;
  for (int i = 0; i < c.equipment.count; ++i) {
    if (!add_distinct(equipment, c.equipment[i].code)) continue;
    const equipment_row& item = equipment_table[c.equipment[i].code];
    row([&] { return counted_text(item.texts[readout_name_text], -1); }, item.tech);
  }
  end_section_table(tech_section);
  // The level line is not bound to the section's channels, so it needs its own test for output.
  if (!readout_on()) return;

  int flags = c.collect_tech_flags();
  string2 level("<dt><bold>Rule Level:</bold> ");
  // The highest level found wins, and the two suffixes below are added independently of it.
  if (flags & tech_level_3) {
    level += string2("3");
  } else if (flags & tech_level_2) {
    level += string2("2");
  } else if (flags & tech_level_1) {
    level += string2("1");
  }
  if (flags & tech_unrated) level += string2(" with unrated extensions");
  if (flags & tech_not_official) level += string2(" (contains not official tech)");
  print_readout_row(level.text, 0, "", "", "");
}
