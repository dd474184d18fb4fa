#pragma once
// Test support for the readout sections: a design whose readouts go to
// files in a scratch directory, and configurations built from real rows of
// the code tables.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "design/mech_design.h"
#include "design/temp_dir.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/movement_table.h"
#include "tables/weapon_table.h"

// The row of a built table whose code is code; the test fails without one.
template <typename Table>
int row_of(const Table& table, int count, const char* code) {
  for (int i = 0; i < count; ++i) {
    if (strcmp(table[i].code, code) == 0) return i;
  }
  ADD_FAILURE() << "no row " << code;
  return 0;
}

inline int weapon_of(const char* code) {
  int index = weapon_table.index_of_code(code);
  EXPECT_GE(index, 0) << code;
  return index;
}

inline int ammo_of(const char* code) {
  int index = ammo_table.index_of_code(code);
  EXPECT_GE(index, 0) << code;
  return index;
}

inline int design_type_of(const char* name) {
  for (int i = 0; i < design_count; ++i) {
    if (strcmp(design_table[i].name, name) == 0) return i;
  }
  ADD_FAILURE() << "no design type " << name;
  return 0;
}

inline int movement_of(const char* name) {
  for (int i = 0; i < movement_count; ++i) {
    if (strcmp(movement_table[i].name, name) == 0) return i;
  }
  ADD_FAILURE() << "no movement " << name;
  return 0;
}

inline void add_weapon(design_config& c, const char* code, int ammo = -1) {
  weapon_item& item = c.weapons.insert(-1);
  item.code = weapon_of(code);
  item.ammo = ammo;
}

inline void add_ammo(design_config& c, const char* code) { c.ammunition.insert(-1).code = ammo_of(code); }

inline void add_equipment(design_config& c, const char* code) {
  c.equipment.insert(-1).code = row_of(equipment_table, equipment_count, code);
}

// A walker of whole tons with one engine of the rating, the standard
// structural kinds and single heat sinks.
inline void make_walker(design_config& c, int tons, int rating, int heat_sinks) {
  c.design_type = design_type_of("mech");
  c.tonnage = tons * 1000;
  c.internal_structure.type = row_of(istruct_table, istruct_count, "standard");
  c.muscles.type = row_of(muscles_table, muscles_count, "standard");
  c.cockpit.type = row_of(cockpit_table, cockpit_count, "standard");
  c.armor.type = row_of(armor_table, armor_count, "standard");
  c.heat_sink_type = row_of(heatsinks_table, heatsinks_count, "x1");
  c.heat_sinks = heat_sinks;
  placed_component& engine = c.engines.insert(-1);
  engine.type = row_of(engine_table, engine_count, "fusion");
  engine.value = rating;
}

// A design whose readout channels, when opened, are written as d.ro
// (plain), d.ro.html, d.ro.ps and d.ro.tex in a scratch directory.
class SectionTest : public in_temp_dir {
 protected:
  // Activates the channels with the sections list and turns output on.
  void open(const char* sections, std::initializer_list<int> channels = {channel_readout_plain}) {
    for (int c : channels) {
      design_.settings->activate(c);
      strcpy(design_.settings->channels[c].sections, sections);
    }
    design_.settings->set_variable("$F", "d");
    design_.output_enabled = 1;
  }
  // Design messages go to the file messages.
  void collect_messages() {
    strcpy(design_.settings->channels[channel_messages].pattern, "messages");
    design_.settings->activate(channel_messages);
    design_.settings->open_channels();
  }
  // Closes every file and returns the named one.
  std::string written(const char* name = "d.ro") {
    design_.settings->set_variable("$F", nullptr);
    if (design_.settings->channels[channel_messages].writer != nullptr) {
      design_.settings->channels[channel_messages].close();
    }
    return contents(name);
  }

  mech_design design_;
  design_config& config_ = design_.config;
};
