// The general information, technology and combat value sections written to
// the plain, HTML, PostScript and TeX readouts at once and read by the real
// consumers: Ghostscript, tidy and tex.

#include <gtest/gtest.h>

#include <string>

#include "lib/output_check.h"
#include "readout/readout_fixture.h"

namespace {

const char* const files[] = {"d.ro", "d.ro.html", "d.ro.ps", "d.ro.tex"};

// Every character that one of the formats treats specially.
const char* const awkward_make = "Kell & Sons <bold> {x} $5 #1 50% a_b ^~ \\ (paren ) \"q\" 'a' |";

class ReadoutFormats : public readout_fixture {
 protected:
  void awkward_walker() {
    walker();
    design_config& c = design_.config;
    strcpy(c.names.full_name, "KS-1 <italic> & {kez}");
    c.internal_structure.model = string2(awkward_make);
    c.engines[0].model = string2("Vlar 300, GM 280");
    c.armor.model = string2(awkward_make);
    add_weapon(c, "ml", awkward_make);
    add_weapon(c, "ll");
    add_equipment(c, "jumpjets", 1, "Rawlings (55)");
    add_equipment(c, "masc", 3);
    c.producers.insert(-1) = string2(awkward_make);
    c.com_system = string2("%s %n");
  }
  void sections() {
    design_.print_info(1);
    design_.print_tech(1);
    design_.print_combat_value(1);
  }
  void open_all(int enabled) {
    open("tech,combatvalue", {channel_readout_plain, channel_readout_html, channel_readout_ps,
                              channel_readout_tex},
         enabled);
  }
};

TEST_F(ReadoutFormats, RealConsumersReadEveryFormat) {
  awkward_walker();
  open_all(1);
  sections();
  std::string plain = closed();

  // "$" is left to the markup writer's own treatment of plain text
  EXPECT_NE(plain.find("Armor: Kell & Sons <bold> {x} "), std::string::npos) << plain;
  EXPECT_NE(plain.find(" #1 50% a_b ^~ \\ (paren ) \"q\" 'a' |\nArmament:"), std::string::npos) << plain;
  EXPECT_NE(plain.find("Communications Systems: %s %n\n"), std::string::npos) << plain;
  EXPECT_NE(plain.find("Rule Level: 2\n"), std::string::npos) << plain;
  EXPECT_NE(plain.find("Combat Value: "), std::string::npos) << plain;

  std::string html = contents("d.ro.html");
  EXPECT_NE(html.find("Kell &amp; Sons &lt;bold&gt;"), std::string::npos) << html;
  EXPECT_EQ(html.find("<STRONG> {x}"), std::string::npos) << html;
  temp_dir html_dir;
  write_file(html_dir.file("d.html"), html);
  tool_result tidy = run_tool(html_dir, "tidy -q -e d.html");
  EXPECT_LT(tidy.status, 2) << tidy.err << html;

  std::string texts = ghostscript_texts(contents("d.ro.ps"));
  for (const char* line : {"Rule Level:", "Combat Value:", "Crusing Speed:", "Technology", "Kell & Sons",
                           "(paren )"}) {
    EXPECT_NE(texts.find(line), std::string::npos) << line << "\n" << texts;
  }

  temp_dir tex_dir;
  write_file(tex_dir.file("d.tex"), contents("d.ro.tex"));
  tool_result tex = run_tool(tex_dir, "tex -interaction=nonstopmode -halt-on-error d.tex");
  EXPECT_EQ(tex.status, 0) << tex.out << contents("d.ro.tex");
}

TEST_F(ReadoutFormats, OutputOffLeavesEveryFileAsOpened) {
  // What the writers put into a file of their own accord.
  open_all(0);
  std::string untouched[4];
  closed();
  for (int i = 0; i < 4; ++i) untouched[i] = contents(files[i]);
  EXPECT_EQ(untouched[0], "");
  EXPECT_EQ(untouched[1], "");

  awkward_walker();
  design_.current_part = 0;
  open_all(0);
  sections();
  closed();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(contents(files[i]), untouched[i]) << files[i];
  // the values are there all the same
  EXPECT_EQ(design_.slot_state, 0);
  EXPECT_EQ(design_.combat_value_valid, 1);
  EXPECT_GT(design_.combat_value, 0);
  EXPECT_EQ(design_.parts[0].combat_value, design_.combat_value);
}

}  // namespace
