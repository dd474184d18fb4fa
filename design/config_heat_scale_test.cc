/*
 * Builds the heat scale of small configurations and checks it by counting effects of three kinds.
 * Each case starts from a fresh configuration, sets the type, the cockpit location and at most one
 * ammunition bin, then calls build_heat_scale and reads the merged effects list.
 */
#include <gtest/gtest.h>

#include "design/design_config.h"
#include "tables/ammo_table.h"
#include "tables/design_table.h"

namespace {

int effects_of_kind(const design_config& config, int kind) {
  int count = 0;
  for (int i = 0; i < config.heat_scale.effects.count; ++i) count += config.heat_scale.effects[i].kind == kind;
  return count;
}

// The scale combines the type's, the cockpit's (by where it sits) and each
// bin's partial scales.
TEST(ConfigHeatScale, CombinesTypeCockpitAndAmmunition) {
  // The plain case is the baseline: moving the cockpit raises the no-support effects from 2 to 6,
  // and srm2i brings 5 inferno effects besides 3 ammunition explosions.
  struct {
    const char* name;
    int cockpit_location;
    const char* ammo;
    int no_support, ammo_explosions, inferno_explosions;
  } cases[] = {
      {"plain", any_location, nullptr, 2, 0, 0},
      {"cockpit beside the engine", 1, nullptr, 6, 0, 0},
      {"ammunition", any_location, "lrm20", 2, 3, 0},
      {"inferno ammunition", any_location, "srm2i", 2, 3, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    design_config config;
    config.design_type = design_mech;
    config.cockpit.where.clear();
    config.cockpit.where.add(c.cockpit_location);
    if (c.ammo != nullptr) config.ammunition.insert(-1).code = ammo_table.index_of_code(c.ammo);
    config.build_heat_scale();
    EXPECT_EQ(config.heat_scale.max_heat, 30);
    EXPECT_EQ(effects_of_kind(config, heat_pilot_no_support), c.no_support);
    EXPECT_EQ(effects_of_kind(config, heat_ammo_explosion), c.ammo_explosions);
    EXPECT_EQ(effects_of_kind(config, heat_inferno_explosion), c.inferno_explosions);
    // Starts at 1 so that each effect has a predecessor; heat may repeat but not rise along the
    // list.
    for (int i = 1; i < config.heat_scale.effects.count; ++i)
      EXPECT_GE(config.heat_scale.effects[i - 1].heat, config.heat_scale.effects[i].heat);
  }
}

}  // namespace
