// The technology of a configuration: collecting its flags, and moving every
// component to the other technology base.

#include "design/design_config.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/direction_table.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/row_parts.h"
#include "tables/weapon_table.h"

namespace {

// Adds one row's flag word: a word without a rule level counts as unrated.
void add_tech(int& flags, int word) {
  flags |= word;
  if (!(word & (tech_level_1 | tech_level_2 | tech_level_3))) flags |= tech_unrated;
}

}  // namespace

// The words are joined by OR, so the order of the components does not matter and a flag once set
// stays. Apart from the design type, the component types must already name table rows.
int design_config::collect_tech_flags() const {
  int flags = 0;
  add_tech(flags, armor_table[armor.type].tech);
  add_tech(flags, cockpit_table[cockpit.type].tech);
  // The second word counts only when the first location is a definite one; an empty list or
  // any_location adds nothing.
  if (cockpit.where.count() > 0 && cockpit.where[0] != any_location) {
    add_tech(flags, cockpit_table[cockpit.type].relocated_tech);
  }
  // A negative type has no row to read and adds no flags.
  if (design_type >= 0) add_tech(flags, design_table[design_type].tech_flags);
  add_tech(flags, heatsinks_table[heat_sink_type].tech);
  // Added once for two or more engines, whatever their rows. The word is itself a rule level, so
  // this call cannot mark the result unrated.
  if (engines.count > 1) add_tech(flags, tech_level_3);
  for (int i = 0; i < engines.count; ++i) add_tech(flags, engine_table[engines[i].type].tech);
  add_tech(flags, istruct_table[internal_structure.type].tech);
  add_tech(flags, muscles_table[muscles.type].tech);
  for (int i = 0; i < weapons.count; ++i) {
    const direction_row& mount = direction_table[weapons[i].direction];
    // Weapon and mount are joined into one word before the level test: a mount without a level is
    // not unrated when its weapon has one. Two separate calls would mark it. A plain mount adds
    // nothing.
    add_tech(flags, weapon_table.row(weapons[i].code).tech | (direction_code::is_plain(mount) ? 0 : mount.tech));
  }
  for (int i = 0; i < ammunition.count; ++i) add_tech(flags, ammo_table.row(ammunition[i].code).tech);
  for (int i = 0; i < equipment.count; ++i) add_tech(flags, equipment_table[equipment[i].code].tech);
  return flags;
}

// Rewrites the row numbers in place, so armor "standard" becomes "c-standard" for 'c' and goes
// back for ' '. It visits the components that collect_tech_flags reads, except the design type,
// which keeps its row; a new kind of component needs a line in both.
void design_config::change_prefix(char prefix) {
  armor_code::change_prefix(armor.type, prefix);
  cockpit_code::change_prefix(cockpit.type, prefix);
  heatsinks_code::change_prefix(heat_sink_type, prefix);
  for (int i = 0; i < engines.count; ++i) engine_code::change_prefix(engines[i].type, prefix);
  istruct_code::change_prefix(internal_structure.type, prefix);
  muscles_code::change_prefix(muscles.type, prefix);
  for (int i = 0; i < weapons.count; ++i) {
    weapon_code::change_prefix(weapons[i].code, prefix);
    direction_code::change_prefix(weapons[i].direction, prefix);
  }
  for (int i = 0; i < ammunition.count; ++i) ammo_code::change_prefix(ammunition[i].code, prefix);
  for (int i = 0; i < equipment.count; ++i) equipment_code::change_prefix(equipment[i].code, prefix);
}
