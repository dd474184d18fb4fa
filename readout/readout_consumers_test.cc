#include <gtest/gtest.h>

#include <string>

#include "lib/output_check.h"
#include "readout/availability_test_support.h"
#include "readout/readout_test_support.h"

namespace {

// One walker through the battle point value, cost and availability
// sections into every readout format, read back by the real programs that
// consume each format. The jump jets' price has a squared count ("^"),
// which TeX reads as a character only when escaped.
class ConsumerTest : public SectionTest {
 protected:
  void SetUp() override {
    SectionTest::SetUp();
    make_walker(config_, 55, 300, 12);
    config_.armor.walk = 169;
    config_.walk = 5;
    config_.run = 8;
    design_.readout_work[0] = 10500;
    add_weapon(config_, "ml");
    add_weapon(config_, "lrm20");
    add_ammo(config_, "lrm20");
    add_equipment(config_, "jumpjets");
    add_equipment(config_, "c-tarcomp");
    add_weapon(config_, "lrm5os", ammo_of("lrm5"));
    config_.availability = availability_of("all@2750! com@3025 all@3052/7");
  }
  void print_sections() {
    design_.print_bpv();
    design_.print_cost(1);
    design_.print_availability(1);
  }
  static constexpr std::initializer_list<int> readouts = {channel_readout_plain, channel_readout_html,
                                                           channel_readout_ps, channel_readout_tex};
};

TEST_F(ConsumerTest, EveryFormatReadsBack) {
  open("bpv,cost,avail", readouts);
  print_sections();
  written();

  std::string texts = ghostscript_texts(contents("d.ro.ps"));
  for (const char* line : {"Battle Point Value: 63", "Cost: 5,797,000 C-Bills", "Full Reload Cost: 30,000 C-Bills",
                           "July 3052", "Conclave of Messengers (3025)", "55*1^2*200", "TC=(3.1[ml])/5"}) {
    EXPECT_NE(texts.find(line), std::string::npos) << line << "\n" << texts;
  }

  temp_dir tex_dir;
  write_file(tex_dir.file("d.tex"), contents("d.ro.tex"));
  tool_result tex = run_tool(tex_dir, "tex -interaction=nonstopmode -halt-on-error d.tex");
  EXPECT_EQ(tex.status, 0) << tex.out << contents("d.ro.tex");

  temp_dir html_dir;
  write_file(html_dir.file("d.html"), contents("d.ro.html"));
  tool_result tidy = run_tool(html_dir, "tidy -q -e d.html");
  EXPECT_LT(tidy.status, 2) << tidy.err << contents("d.ro.html");

  std::string plain = contents("d.ro");
  EXPECT_NE(plain.find("BPV=(11+21.125+1+8.8+21.32)*1=63.245=63"), std::string::npos) << plain;
}

// With output off every figure is still computed, and each file is the
// same empty document as one that nothing was written to.
TEST_F(ConsumerTest, OutputOffLeavesTheDocumentsEmpty) {
  const char* files[] = {"d.ro", "d.ro.html", "d.ro.ps", "d.ro.tex"};
  open("bpv,cost,avail", readouts);
  written();
  std::string empty[4];
  for (int i = 0; i < 4; ++i) empty[i] = contents(files[i]);

  open("bpv,cost,avail", readouts);
  design_.output_enabled = 0;
  print_sections();
  written();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(contents(files[i]), empty[i]) << files[i];
  EXPECT_EQ(contents("d.ro"), "");
  EXPECT_EQ(design_.battle_value, 63);
  EXPECT_EQ(design_.costs[4], 5797000);
}

}  // namespace
