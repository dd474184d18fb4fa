// The whole readout of a vehicle and of an aerospace fighter, written to the
// plain, HTML, PostScript and TeX channels at once and read by the real
// consumers: tidy, Ghostscript and tex.

#include <gtest/gtest.h>

#include <string>

#include "design/fixed_text.h"
#include "design/temp_dir.h"
#include "design/vehicle_fixture.h"
#include "lib/output_check.h"

namespace {

class UnitReadoutFormats : public in_temp_dir {
 protected:
  // Completes the design in a final pass with every readout channel and
  // every section; the files are d.ro, d.ro.html, d.ro.ps and d.ro.tex.
  int complete_to_every_format(unit_design& d) {
    for (int channel : {channel_readout_plain, channel_readout_html, channel_readout_ps, channel_readout_tex}) {
      set_fixed_text(d.settings->channels[channel].sections, "cost,combatvalue,tech");
      d.settings->activate(channel);
    }
    d.settings->set_variable("$F", "d");
    d.output_enabled = 1;
    int result = d.complete();
    d.settings->set_variable("$F", nullptr);
    return result;
  }
  void expect_consumers_read(const char* const expected[], int count) {
    temp_dir html_dir;
    write_file(html_dir.file("d.html"), contents("d.ro.html"));
    tool_result tidy = run_tool(html_dir, "tidy -q -e d.html");
    EXPECT_LT(tidy.status, 2) << tidy.err << contents("d.ro.html");

    std::string texts = ghostscript_texts(contents("d.ro.ps"));
    for (int i = 0; i < count; ++i) EXPECT_NE(texts.find(expected[i]), std::string::npos) << expected[i] << texts;

    temp_dir tex_dir;
    write_file(tex_dir.file("d.tex"), contents("d.ro.tex"));
    tool_result tex = run_tool(tex_dir, "tex -interaction=nonstopmode -halt-on-error d.tex");
    EXPECT_EQ(tex.status, 0) << tex.out << contents("d.ro.tex");

    std::string plain = contents("d.ro");
    for (int i = 0; i < count; ++i) EXPECT_NE(plain.find(expected[i]), std::string::npos) << expected[i] << plain;
  }
};

TEST_F(UnitReadoutFormats, Vehicle) {
  unit_design d(design_vehicle, 40000);
  d.config.movement_type = movement_of("hover");
  d.engine("ice", 225);
  d.heat_sinks(6);
  d.add_weapon("ml", "t");
  d.add_weapon("ml", "f");
  d.add_weapon("srm4", "f");
  d.add_ammo("srm4", loc_b);
  d.config.armor.value = 3000;
  d.override_rules(any_weight);
  ASSERT_EQ(complete_to_every_format(d), 0) << d.message;
  const char* const expected[] = {"lift equipment", "Power Ampfiler", "Turret", "Combat Value:", "Final Cost:"};
  expect_consumers_read(expected, 5);
}

TEST_F(UnitReadoutFormats, AerospaceFighter) {
  unit_design d(design_aerospace, 50000);
  d.engine("fusion", 200);
  d.armor_points(loc_c, 10);
  d.add_weapon("ll", "n");
  d.add_weapon("lrm10", "rw");
  d.add_ammo("lrm10", loc_rw);
  d.config.armor.value = 8000;
  d.override_rules(any_weight);
  ASSERT_EQ(complete_to_every_format(d), 0) << d.message;
  const char* const expected[] = {"cockpit", "10+", "Large Laser", "Rule Level:", "Final Cost:"};
  expect_consumers_read(expected, 5);
}

}  // namespace
