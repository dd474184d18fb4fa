#pragma once
// Test support for the vehicle and aircraft completions: a design of one
// configuration as the completion driver prepares it (slot capacities of the
// type, the locations it uses), with a movement type, engines and standard
// structure, armour and heat sinks, whose readout goes to the plain file
// "d.ro" in a final pass (run it inside a temporary directory).

#include <cstring>
#include <string>

#include "design/placement_fixture.h"
#include "lib/test_files.h"
#include "tables/engine_table.h"
#include "tables/movement_table.h"

inline int movement_of(const char* name) {
  for (int m = 0; m < movement_count; ++m) {
    if (strcmp(movement_table[m].name, name) == 0) return m;
  }
  return -1;
}

inline int engine_of(const char* code) {
  for (int e = 0; e < engine_count; ++e) {
    if (strcmp(engine_table[e].code, code) == 0) return e;
  }
  return -1;
}

// Overrides of the weight checks, for cases about a single step whose
// design need not weigh exactly its tonnage.
inline constexpr const char* any_weight = "weight_waste,vehicle_weight_match,aircraft_weight_match,armor_waste";

class unit_design : public placement_design {
 public:
  unit_design(int type, int tonnage) : placement_design(type, tonnage) {
    config.internal_structure.type = 0;
    config.armor.type = 0;
    config.heat_sink_type = 0;
  }
  unit_design& engine(const char* code, int rating) {
    placed_component& engine = config.engines.insert(-1);
    engine.type = engine_of(code);
    engine.value = rating;
    return *this;
  }
  // Armour points given for a location, as the reader leaves them.
  void armor_points(int location, int points) { config.armor.table[location][armor_front_points] = points; }
  void heat_sinks(int count) {
    config.heat_sinks = count;
    config.base_heat_sinks = count;
  }
  // Completes as the driver would, in a trial pass.
  int complete(int mode = 0) {
    config.used_locations = used_locations_of(config);
    message[0] = '\0';
    return config.design_type == design_vehicle ? complete_vehicle(message, mode)
                                                : complete_aircraft(message, mode);
  }
  // Completes from the flags a reset leaves (no location standing); the
  // codes of the locations that stand after it.
  std::string standing_after_completion() {
    for (int l = 0; l < location_count; ++l) config.slots[l].intact = 0;
    if (complete() != 0) return std::string("not completed: ") + message;
    std::string standing;
    for (int l = 0; l < location_count; ++l) {
      if (config.slots[l].intact != 0) standing += std::string(location_table[l].code) + " ";
    }
    return standing;
  }
  // Completes in a final pass whose plain readout, with the named
  // sections, is the file "d.ro" of the working directory; returns the
  // readout.
  std::string readout(int& result, const char* sections = "", int mode = 0);
};

inline std::string unit_design::readout(int& result, const char* sections, int mode) {
  snprintf(settings->channels[channel_readout_plain].sections,
           sizeof settings->channels[channel_readout_plain].sections, "%s", sections);
  settings->activate(channel_readout_plain);
  settings->set_variable("$F", "d");
  output_enabled = 1;
  result = complete(mode);
  settings->set_variable("$F", nullptr);  // closes the readout file
  return read_file("d.ro");
}

// The value column of the first readout line that starts with the name, or
// "-" when there is none.
inline std::string row_value(const std::string& readout, const std::string& name) {
  size_t at = readout.find("\n" + name);
  if (at == std::string::npos) return "-";
  size_t end = readout.find('\n', at + 1);
  std::string line = readout.substr(at + 1, end - at - 1);
  size_t last = line.find_last_not_of(' ');
  if (last == std::string::npos || last < name.size()) return "";
  size_t first = line.find_last_of(' ', last);
  return line.substr(first + 1, last - first);
}
