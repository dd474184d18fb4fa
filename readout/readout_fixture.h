#pragma once
// Test support for the readout sections: a design inside a fresh temporary
// directory whose readout channels write "d.ro", "d.ro.html", "d.ro.ps" and
// "d.ro.tex", and hand-built configurations of real table rows.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <sstream>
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

// Row indexes by code; a code the table lacks fails the test.
template <typename Table>
int row_of(const Table& table, int count, const char* code) {
  for (int i = 0; i < count; ++i) {
    if (strcmp(table[i].code, code) == 0) return i;
  }
  ADD_FAILURE() << "no row " << code;
  return 0;
}
inline int armor_of(const char* code) { return row_of(armor_table, armor_count, code); }
inline int istruct_of(const char* code) { return row_of(istruct_table, istruct_count, code); }
inline int muscles_of(const char* code) { return row_of(muscles_table, muscles_count, code); }
inline int heatsinks_of(const char* code) { return row_of(heatsinks_table, heatsinks_count, code); }
inline int cockpit_of(const char* code) { return row_of(cockpit_table, cockpit_count, code); }
inline int engine_of(const char* code) { return row_of(engine_table, engine_count, code); }
inline int equipment_of(const char* code) { return row_of(equipment_table, equipment_count, code); }
inline int weapon_of(const char* code) {
  int index = weapon_table.index_of_code(code);
  EXPECT_GE(index, 0) << code;
  return index < 0 ? 0 : index;
}
inline int ammo_of(const char* code) {
  int index = ammo_table.index_of_code(code);
  EXPECT_GE(index, 0) << code;
  return index < 0 ? 0 : index;
}
inline int movement_of(const char* name) {
  for (int i = 0; i < movement_count; ++i) {
    if (strcmp(movement_table[i].name, name) == 0) return i;
  }
  ADD_FAILURE() << "no movement " << name;
  return 0;
}

inline weapon_item& add_weapon(design_config& c, const char* code, const char* make = "",
                               const char* ammo = nullptr) {
  weapon_item& w = c.weapons.insert(-1);
  w.code = weapon_of(code);
  snprintf(w.model, sizeof w.model, "%s", make);
  if (ammo != nullptr) w.ammo = ammo_of(ammo);
  return w;
}

// An item with one location entry per slot.
inline equipment_item& add_equipment(design_config& c, const char* code, int slots = 1,
                                     const char* make = "") {
  equipment_item& e = c.equipment.insert(-1);
  e.code = equipment_of(code);
  for (int i = 0; i < slots; ++i) e.where.add(2);
  snprintf(e.model, sizeof e.model, "%s", make);
  return e;
}

inline void add_ammo(design_config& c, const char* code) { c.ammunition.insert(-1).code = ammo_of(code); }

inline void add_engine(design_config& c, const char* code, const char* make = "") {
  placed_component& e = c.engines.insert(-1);
  e.reset(engine_of(code));
  e.model = string2(make);
}

// The rows of the TeX tables in a readout, one per line: a row is its cells
// joined by "&".
inline std::string tex_rows(const std::string& tex) {
  std::istringstream lines(tex);
  std::string line, rows;
  const std::string indent = "\\noindent ";
  while (std::getline(lines, line)) {
    // The table's preamble ends with "\\cr" too.
    if (line.size() < 3 || line.compare(line.size() - 3, 3, "\\cr") != 0 || line.rfind("\\bigskip", 0) == 0) {
      continue;
    }
    line.resize(line.size() - 3);
    if (line.compare(0, indent.size(), indent) == 0) line.erase(0, indent.size());
    rows += line + "\n";
  }
  return rows;
}

// A design with one part as read: kind part_single (a fixed design) or
// part_pod (an omni design).
class readout_fixture : public in_temp_dir {
 protected:
  // What every class has: standard structure and armour (whose component
  // holds the structure and armour point totals), standard heat sinks, one
  // engine, and one fixed part.
  design_config& frame(int design_type, const char* name, int tonnage, const char* engine,
                       int structure_points, int armor_points) {
    design_config& c = design_.config;
    c.design_type = design_type;
    strcpy(c.names.full_name, name);
    c.tonnage = tonnage;
    c.internal_structure.reset(istruct_of("standard"));
    c.armor.reset(armor_of("standard"));
    c.armor.run = structure_points;
    c.armor.walk = armor_points;
    c.heat_sink_type = heatsinks_of("x1");
    add_engine(c, engine);
    design_.parts.insert(-1).part_kind = part_single;
    return c;
  }
  // A 55-ton standard walker: fusion engine, 10 heat sinks, 5/8/5 movement,
  // 91 structure and 150 armour points.
  void walker() {
    design_config& c = frame(design_mech, "WR-5 warrior a", 55000, "fusion", 91, 150);
    c.muscles.reset(muscles_of("standard"));
    c.cockpit.reset(cockpit_of("standard"));
    c.cockpit.where.add(any_location);
    c.heat_sinks = 10;
    c.walk = 5;
    c.run = 8;
    c.jump = 5;
  }
  // A 40-ton tracked vehicle with an internal combustion engine.
  void vehicle() {
    design_config& c = frame(design_vehicle, "TK-1 tank", 40000, "ice", 20, 80);
    c.movement_type = movement_of("tracked");
    c.walk = 4;
    c.run = 6;
  }
  // A 50-ton aerospace fighter.
  void aircraft() { frame(design_aerospace, "AF-1 fighter", 50000, "fusion", 0, 100).heat_sinks = 10; }

  // Readouts on the given channels, every one listing the sections given.
  void open(const char* sections, std::initializer_list<int> channels = {channel_readout_plain},
            int enabled = 1) {
    for (int c : channels) {
      design_.settings->activate(c);
      snprintf(design_.settings->channels[c].sections, sizeof design_.settings->channels[c].sections,
               "%s", sections);
    }
    design_.settings->set_variable("$F", "d");
    design_.output_enabled = enabled;
  }
  // Closes every file; the contents of one.
  std::string closed(const char* file = "d.ro") {
    design_.settings->set_variable("$F", nullptr);
    return contents(file);
  }

  mech_design design_;
};
