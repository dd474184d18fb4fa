#pragma once
// Test support of the record sheet: walker configurations built by hand,
// slot lists filled directly, and the sheet they print.

#include <string>
#include <vector>

#include "design/mech_design.h"
#include "lib/output_check.h"
#include "lib/ps_writer.h"
#include "readout/sheet_state.h"
#include "tables/ammo_table.h"
#include "tables/design_table.h"
#include "tables/location_table.h"
#include "tables/weapon_rules.h"
#include "tables/weapon_table.h"
#include "texts/multi_language_text.h"

// A walker of one design type with every location's slots filled with
// fillers, some armour and structure, one standard fusion engine and single
// heat sinks; weapons and bins go into the first free slots of a location.
class sheet_unit {
 public:
  mech_design design;
  design_config& config = design.config;

  sheet_unit(int type, int tons) {
    config.design_type = type;
    config.tonnage = tons * 1000;
    config.walk = 4;
    config.run = 6;
    config.heat_sink_type = 0;
    config.heat_sinks = 10;
    placed_component& engine = config.engines.insert(-1);
    engine.type = 0;
    engine.value = tons * 4;
    const design_row& row = design_table[type];
    for (int location = 0; location < location_count; ++location) {
      int slots = row.locations[location].slots;
      if (slots <= 0) continue;
      location_slots& list = config.slots[location];
      list.capacity = slots;
      list.intact = 1;
      for (int i = 0; i < slots; ++i) std::snprintf(list.entries.insert(-1).label, 256, "#wRoll Again");
      config.armor.table[location][armor_structure_points] = 8;
      config.armor.table[location][armor_front_points] = 12;
      if (location_table[location].flags & location_torso)
        config.armor.table[location][armor_rear_points] = 4;
    }
  }

  // Labels the next free slots of a location with one component.
  void occupy(int location, const char* label, int slots, component_ref ref) {
    location_slots& list = config.slots[location];
    for (int i = 0; i < slots; ++i) {
      slot_entry& slot = list.entries[list.used++];
      std::snprintf(slot.label, sizeof slot.label, "%s", label);
      slot.ref = component_ref(ref.kind, ref.index, i, 0);
    }
  }

  weapon_item& weapon(const char* code, int location) {
    int row = weapon_table.index_of_code(code);
    EXPECT_GE(row, 0) << code;
    int index = config.weapons.count;
    weapon_item& item = config.weapons.insert(-1);
    item.code = row;
    item.where.add(location);
    occupy(location, to_upper(code).text, weapon_code::slots(&weapon_rows()[row], config.tonnage),
           component_ref(component_weapon, index, 0, 0));
    return config.weapons[index];
  }

  ammo_item& ammo(const char* code, int location, int partial_ton = 1) {
    int row = ammo_table.index_of_code(code);
    EXPECT_GE(row, 0) << code;
    int index = config.ammunition.count;
    ammo_item& item = config.ammunition.insert(-1);
    item.code = row;
    item.partial_ton = partial_ton;
    item.bin.location = location;
    occupy(location, (string2("Ammo ") + to_upper(code)).text, 1, component_ref(component_ammunition, index, 0, 0));
    return config.ammunition[index];
  }

  // The sheet as print_record_sheet writes it; the stream stays usable.
  std::string sheet() {
    config.build_heat_scale();
    captured_stream out;
    design.print_record_sheet(out.file());
    fputs("%end\n", out.file());
    std::string text = out.text();
    EXPECT_EQ(text.substr(text.size() - 5), "%end\n");
    return text.substr(0, text.size() - 5);
  }
};

// Runs a preparation pass on its own, with a writer for its definitions.
// The fitted sizes a sheet keeps are names of its writer, so a pass starts
// and ends without any, as a whole sheet does.
class sheet_pass {
 public:
  sheet_pass() : writer(out.file()) {
    sheet_writer = &writer;
    forget_fitted_sizes();
  }
  ~sheet_pass() {
    sheet_writer = nullptr;
    forget_fitted_sizes();
  }
  std::string text() { return out.text(); }

 private:
  captured_stream out;
  ps_writer writer;
};
