// What the block design writer writes, the parser reads back: a design read
// in the old format and brought into the completed shape is written as
// blocks, the blocks are parsed, the parsed design is brought into the same
// shape and written again, and both texts agree. The full round trip with
// the completion runs over the bundled designs in tests/.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "design/design_names.h"
#include "design/export_fixture.h"
#include "design/fixed_text.h"
#include "resource/parser.h"
#include "resource/resources.h"

namespace {

class writer_texts : public export_fixture {
 protected:
  // The blocks parsed, shaped as read_completed shapes a design read in the
  // old format, and written again; the parse's reports go to errors.
  std::string read_back(const std::string& blocks, std::string& errors) {
    write_file("d.mech", blocks);
    testing::internal::CaptureStderr();
    errors = parse_resource_file(*db, "d.mech").text;
    errors += testing::internal::GetCapturedStderr();
    if (db->loaded.count == 0) return "";
    mech_design& read = *dynamic_cast<mech_design*>(db->loaded[0]);
    // The configuration blocks become the pod parts, as the check of each
    // one makes it.
    for (int c = 1; c < db->loaded.count; ++c) {
      mech_design& configuration = *dynamic_cast<mech_design*>(db->loaded[c]);
      design_part& pod = read.parts.insert(-1);
      pod = configuration.common_part;
      set_fixed_text(pod.configuration_name, configuration.config.names.configuration);
      pod.part_kind = part_pod;
    }
    design_config& config = read.config;
    config.design_type = design_.config.design_type;  // the completion's choice
    config.several_types = design_.config.several_types;
    config.merge_part(read.common_part);
    build_design_names(config.names, 0);
    read.common_part.owner_config = &config;
    for (int p = 0; p < read.parts.count; ++p) read.parts[p].owner_config = &config;
    if (read.parts.count == 0 && config.omni == 0) {
      design_part& single = read.parts.insert(-1);
      single.part_kind = part_single;
      single.owner_config = &config;
    }
    // The rules a design breaks are written from those the completion
    // found used; here all that were read.
    set_fixed_text(read.common_part.used_overrides, read.common_part.override_rules);
    return captured([&read](FILE* f) { read.export_vok(f); });
  }

  void expect_read_back(const std::string& old_format, const char* type = "mech") {
    read_completed(old_format, type);
    set_fixed_text(design_.common_part.used_overrides, design_.common_part.override_rules);
    std::string blocks = block_format();
    std::string errors;
    EXPECT_EQ(read_back(blocks, errors), blocks) << old_format;
    EXPECT_EQ(errors, "") << blocks;
  }

  std::unique_ptr<resource_database> db = std::make_unique<resource_database>();
};

TEST_F(writer_texts, whole_design_reads_back) {
  // The rules it breaks, too.
  expect_read_back(std::string(whole_design) + "override_rule=mech_armor_maxima\noverride_rule=artemis_split\n");
}

TEST_F(writer_texts, pod_design_with_its_configurations_reads_back) {
  expect_read_back(
      "type=Big \"T\"\\\n"
      "omni\n"
      "tonnage=50\n"
      "weapon=ml:ct\n"
      "[A \"1\"]\n"
      "weapon=erll:la;ra\n"
      "[B]\n"
      "ammo=lrm20:lt\n",
      "quad");
}

TEST_F(writer_texts, single_statements_read_back) {
  struct {
    const char* lines;
    const char* type = "mech";
  } cases[] = {
      {"armorpoints=full\narmorpoints=h:9"},
      {"armorpoints=la:17;ra:17;ll:5;rl:6"},
      {"armorpoints=la:3[1/2];ct:4/2[0/0/1];lt:5/3[1/2/0];rt:6[0/0/2]"},
      {"armor=[1]:la,ra"},
      {"armorpoints=h:9\narmor=ferro-fibrous:la"},
      {"armorpoints=h:9\narmor=[2]:la"},
      {"muscles=tsm:ct"},
      {"engine=walk5(A)\nengine=run8ice"},
      {"cockpit=torso"},
      {"weapon=ml:ct,la,ct[1-3]"},
      {"weapon=ml/rear:lt"},
      {"weapon=ml:la\nweapon=ml(X):ra\nweapon=ml/rear[1]:lt\nweapon=ml/rear[2]:rt"},
      {"heatsinks=3:lt[1-3];rt[1,2]"},
      {"ammo=ac10:lt/3[]"},
      {"ammo=ac10:lt/3"},
      {"equipment=case(Safe):lt"},
      {"arm=la,ra:[1-4]"},
      {"arm=la:-1[1]"},
      {"leg=ll:[3]\nleg=rl:[1]"},
      {"available=sol 3025 0 5"},
      {"available=sol,mer"},
      {"movement=hover", "vehicle"},
      {"start=vtol", "aerospace"},
      {"weapon=c-erll:la\nweapon=ml:ra"},
  };
  for (const auto& c : cases) {
    db = std::make_unique<resource_database>();
    expect_read_back(std::string("type=T\ntonnage=20\n") + c.lines + "\n", c.type);
  }
}

}  // namespace
