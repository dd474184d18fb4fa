#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "design/oldvok_fixture.h"
#include "lib/output_check.h"
#include "tables/actuator_tables.h"
#include "tables/location_table.h"

namespace {

// A 60-ton walker that completes: a standard engine for 4/6, ten heat sinks,
// 12.5 tons of armour.
const char* const plain_walker =
    "type=tester\n"
    "code=TR-1\n"
    "version=a\n"
    "design=mech\n"
    "tonnage=60\n"
    "engine=240\n"
    "armorpoints=[12.5]\n"
    "weapon=ac10:rt\n"
    "ammo=ac10:rt\n"
    "ammo=ac10:rt\n"
    "weapon=lrm15:lt\n"
    "ammo=lrm15:lt\n"
    "weapon=ml:ra\n"
    "weapon=ml:la\n";

class walker_completion : public oldvok_fixture {
 protected:
  // Reads the design, then completes it; the table of a failure, or "".
  std::string complete(const std::string& text) {
    design_.reset();
    EXPECT_EQ(read(text), "");
    design_.settings->reader_mode = 1;
    design_.settings->activate(channel_messages);
    design_.settings->open_channels();
    testing::internal::CaptureStderr();
    completed_ = design_.complete();
    printed_ = testing::internal::GetCapturedStderr();
    return completed_ ? "" : design_.failure_table.text;
  }
  // The plain walker with some lines replaced (key and value) or added.
  static std::string walker(const std::string& changes) {
    std::string text = plain_walker;
    std::string rest = changes;
    while (!rest.empty()) {
      std::string line = rest.substr(0, rest.find('\n'));
      rest = rest.find('\n') == std::string::npos ? "" : rest.substr(rest.find('\n') + 1);
      std::string key = line.substr(0, line.find('=') + 1);
      std::size_t at = key.empty() ? std::string::npos : text.find("\n" + key);
      if (key == "weapon=" || key == "ammo=" || key == "equipment=" || at == std::string::npos) {
        text += line + "\n";
      } else {
        std::size_t end = text.find('\n', at + 1);
        text.replace(at + 1, end - at - 1, line);
      }
    }
    return text;
  }
  const design_config& done(int i = 0) { return design_.configs[i]; }

  int completed_ = 0;
  std::string printed_;
};

// Numbering and placing items take time in the square of their count; a
// configuration with more items than any unit holds (26 locations of at
// most 12 slots) is refused before. The reader refuses a part that alone
// holds more; the completion counts the common part and a pod together.
TEST_F(walker_completion, MoreItemsThanAnyUnitHoldsAreRefused) {
  const std::string refused = "more than 312 items in a configuration";
  std::string lasers;
  for (int i = 0; i < 312 - 7; ++i) lasers += "weapon=ml:la\n";
  EXPECT_NE(complete(std::string(plain_walker) + lasers), "");
  EXPECT_EQ(printed_.find(refused), std::string::npos) << printed_.substr(0, 200);

  EXPECT_NE(complete(std::string(plain_walker) + "[A]\nweapon=ml:ra\n[B]\n" + lasers + "weapon=ml:ra\n"), "");
  EXPECT_EQ(completed_, 0);
  EXPECT_NE(printed_.find(refused), std::string::npos) << printed_.substr(0, 200);
}

TEST_F(walker_completion, APlainWalkerCompletes) {
  ASSERT_EQ(complete(plain_walker), "");
  // The summary line of the one configuration.
  EXPECT_EQ(printed_.rfind("M  60 TR-1 tester a", 0), 0u) << printed_;
  ASSERT_EQ(design_.configs.count, 1);
  const design_config& c = done();
  EXPECT_EQ(c.walk, 4);
  EXPECT_EQ(c.run, 6);
  EXPECT_EQ(c.legs, 2);
  // Nothing is left without a location, and no location holds too much.
  EXPECT_EQ(c.slots[any_location].entries.count, 0);
  int used = 0;
  for (int l = 0; l < location_count; ++l) {
    EXPECT_LE(c.slots[l].used, c.slots[l].capacity) << location_table[l].code;
    used += c.slots[l].used;
  }
  EXPECT_GT(used, 0);
  EXPECT_EQ(c.arm_type[loc_la], arm_code::find_count(5));
  EXPECT_EQ(c.slots[loc_ra].used, 5);
}

struct failing_case {
  const char* changes;
  const char* record;  // the message of the record, as the table prints it
};

TEST_F(walker_completion, StepsRefuseWithTheirRecord) {
  const failing_case cases[] = {
      {"tonnage=105", "tonnage 105 not allowed for mech design"},
      {"tonnage=52.5", "tonnage 52.5 not allowed for mech design"},
      {"tonnage=7.5", "tonnage 7.5 not allowed for mech design"},
      {"design=lam\ntonnage=60", "tonnage 60 not allowed for mech design"},
      {"arm=ra:-3", "less actuators on right arm"},
      {"equipment=jumpjets:ll;rl;lt;rt;ct", "mech is jumping (5) more than walking (4)."},
      {"weapon=ac20:ra\nammo=ac20:ra", "in location \"Right Arm\" is more stuff (16 slots) than free"},
      {"heatsinks=60", "not enough slots for Heat Sink (1 slots) (total rest of 19 items/19"},
      // Four tons of armour too few: the waste under hard rounding.
      {"armorpoints=[8.5]", "you used only 56 tons of your tonnage (60)."},
  };
  for (const failing_case& c : cases) {
    SCOPED_TRACE(c.changes);
    std::string table = complete(walker(c.changes));
    EXPECT_EQ(completed_, 0);
    EXPECT_NE(table.find(c.record), std::string::npos) << table;
  }
}

TEST_F(walker_completion, BothDynamicArmsGiveUpActuatorsForSlots) {
  struct arms_case {
    int heat_sinks;
    int left;
    int right;
    bool rule_used;
  };
  // 41 heat sinks just fit beside full arms; every further one costs an
  // actuator, the left arm's lower arm and hand going first.
  const arms_case cases[] = {
      {41, 5, 5, false}, {42, 5, 4, false}, {43, 5, 3, false}, {44, 4, 3, false},
      {45, 3, 3, false}, {46, 3, 2, true},  {47, 2, 2, true},
  };
  for (const arms_case& c : cases) {
    SCOPED_TRACE(c.heat_sinks);
    std::string changes = "heatsinks=" + std::to_string(c.heat_sinks) +
                          "\narm=la,ra:dynamic\noverride_rule=weight_match;weight_waste";
    ASSERT_EQ(complete(walker(changes)), "");
    EXPECT_EQ(done().arm_type[loc_la], arm_code::find_count(c.left));
    EXPECT_EQ(done().arm_type[loc_ra], arm_code::find_count(c.right));
    std::string used = std::string(design_.common_part.used_overrides) + "," + done().used_overrides;
    EXPECT_EQ(used.find("armactuators") != std::string::npos, c.rule_used) << used;
  }
  std::string table = complete(walker("heatsinks=48\narm=la,ra:dynamic\noverride_rule=weight_match;weight_waste"));
  EXPECT_NE(table.find("not enough slots for Heat Sink (1 slots) (total rest of 1 items/1"), std::string::npos)
      << table;
}

TEST_F(walker_completion, OneDynamicArmStopsAtTheRuleOfItsLastSet) {
  ASSERT_EQ(complete(walker("heatsinks=43\narm=ra:dynamic\noverride_rule=weight_match;weight_waste")), "");
  EXPECT_EQ(done().arm_type[loc_la], arm_code::find_count(5));
  EXPECT_EQ(done().arm_type[loc_ra], arm_code::find_count(3));
  // A single dynamic arm does not override the actuator rule by itself.
  std::string table = complete(walker("heatsinks=44\narm=ra:dynamic\noverride_rule=weight_match;weight_waste"));
  EXPECT_NE(table.find("less actuators on right arm"), std::string::npos) << table;
}

TEST_F(walker_completion, AmmunitionByShotsBecomesWholeAndHalfTons) {
  ASSERT_EQ(complete(walker("armorpoints=[10.5]\nweapon=mg:ra\nammo=200mg:ra\nammo=100mg:ra")), "");
  const memarr<ammo_item>& bins = done().ammunition;
  // The items given by shots are replaced by their bins at the end.
  ASSERT_EQ(bins.count, 5);
  EXPECT_EQ(bins[3].partial_ton, 1);
  EXPECT_EQ(bins[4].partial_ton, 2);
  EXPECT_EQ(bins[4].shots, 0);
  EXPECT_EQ(bins[4].bin.location, loc_ra);
}

TEST_F(walker_completion, AnAmmunitionRestIsReportedOnceAndEndsTheCompletion) {
  std::string table = complete(walker("ammo=10lrm15:lt"));
  EXPECT_EQ(completed_, 0);
  EXPECT_EQ(table, "");
  std::size_t first = printed_.find("unknown ammo rest");
  ASSERT_NE(first, std::string::npos) << printed_;
  EXPECT_EQ(printed_.find("unknown ammo rest", first + 1), std::string::npos) << printed_;
}

TEST_F(walker_completion, ACentaurOfNinetyTonsMayNotJump) {
  const std::string centaur =
      "type=tester\ncode=TR-2\nversion=a\ndesign=centaur\ntonnage=90\nengine=270xl\n"
      "armorpoints=[20]\nweapon=ppc:la\nequipment=jumpjets:rfl;lfl\n";
  std::string table = complete(centaur);
  EXPECT_NE(table.find("centauran-mechs over 90t may not jump."), std::string::npos) << table;
  // Without jump jets the same centaur gets past the rule (to the weight).
  table = complete(centaur.substr(0, centaur.find("equipment=")));
  EXPECT_EQ(table.find("centauran"), std::string::npos) << table;
}

// The four-legged walker with arms needs a third more structure: 6.666 tons
// on 50 tons, raised to 7 under hard rounding, kept under soft rounding with
// the rest as tolerance of the weight match.
TEST_F(walker_completion, TheWeightMatchUnderBothRoundModes) {
  const std::string centaur =
      "type=tester\ncode=TR-3\nversion=a\ndesign=centaur\ntonnage=50\nengine=250\n"
      "armorpoints=[11]\nweapon=ll:ra\nweapon=ml:la\nweapon=ml:la\nweapon=lrm10:lt\nammo=lrm10:lt\n";
  std::string table = complete(centaur);
  EXPECT_NE(table.find("you used only 49.5 tons of your tonnage (50)."), std::string::npos) << table;
  table = complete(centaur + "round=soft\n");
  EXPECT_NE(table.find("you used only 49.166 tons of your tonnage (50-49.666)."), std::string::npos) << table;
  // Half a ton more armour completes under both.
  std::string full = centaur;
  full.replace(full.find("[11]"), 4, "[11.5]");
  EXPECT_EQ(complete(full), "");
  EXPECT_EQ(complete(full + "round=soft\n"), "");
}

// An item only the Inner Sphere has and one only the Clans have: neither
// technology can build the walker, whether or not it names its type.
TEST_F(walker_completion, BothOnlyItemsAreRefusedWithOrWithoutTheType) {
  for (const char* design : {"design=mech", "design="}) {
    SCOPED_TRACE(design);
    // Less armour for the ton and a half of the two items.
    std::string text =
        walker(std::string(design) + "\narmorpoints=[11]\nequipment=c3slave:ct\nequipment=apod:ll");
    if (std::string(design) == "design=") text.replace(text.find("design=\n"), 8, "");
    std::string table = complete(text);
    EXPECT_EQ(completed_, 0);
    EXPECT_NE(table.find("technology not available"), std::string::npos) << table;
  }
}

// The plain front and rear mounts are no item of their own: a walker of
// Clan items alone is Clan, whatever its weapons are mounted on.
TEST_F(walker_completion, AWalkerOfClanItemsIsClan) {
  const std::string clan =
      "type=tester\ncode=TR-5\nversion=a\ndesign=mech\ntonnage=95\nengine=285c-fusion\n"
      "internalstructure=c-standard\narmor=c-standard\ncockpit=c-standard\nmuscles=c-standard\n"
      "armorpoints=[18]\nheatsinks=19c-x2\nweapon=c-gr:rt\nammo=c-gr:rt\nammo=c-gr:rt\n"
      "weapon=c-lrm20:lt\nammo=c-lrm20:lt\nammo=c-lrm20:lt\nweapon=c-erml:ra\nweapon=c-erml:ra\n"
      "weapon=c-erml/rear:la\nweapon=c-erml:la\nweapon=c-lb10x:la\nammo=c-lb10x:lt\n";
  ASSERT_EQ(complete(clan), "");
  int flags = done().collect_tech_flags();
  EXPECT_NE(flags & tech_clan, 0);
  EXPECT_EQ(flags & tech_inner_sphere, 0);
  EXPECT_EQ(printed_.rfind("M  95 TR-5 tester a                      c 2\t", 0), 0u) << printed_;
}

// The readout's weight table: the critical column counts slots, and a bin
// kept away from its weapon follows that weapon, with nothing said about it.
TEST_F(walker_completion, TheWeaponTableCountsSlotsAndPairsBinsWithTheirWeapons) {
  design_.reset();
  design_.settings->activate(channel_readout_plain);
  std::string text = plain_walker;
  const std::string guns = "weapon=ac10:rt\nammo=ac10:rt\nammo=ac10:rt\n";
  text.replace(text.find(guns), guns.size(), "weapon=ac20:rt\nammo=ac20:lt\n");
  text.replace(text.find("armorpoints=[12.5]"), 18, "armorpoints=[11.5]");
  ASSERT_EQ(complete(text), "");
  design_.settings->channels[channel_readout_plain].close();
  EXPECT_EQ(printed_.find("not all ammo printed"), std::string::npos) << printed_;
  std::string readout = read_file("TR-1-a.ro");
  std::size_t gun = readout.find("Autocannon 20 ");
  ASSERT_NE(gun, std::string::npos) << readout;
  std::string row = readout.substr(gun, readout.find('\n', gun) - gun);
  EXPECT_NE(row.find("RT"), std::string::npos) << row;
  EXPECT_NE(row.find(" 10 "), std::string::npos) << row;
  std::size_t next = readout.find('\n', gun) + 1;
  EXPECT_EQ(readout.substr(next, readout.find('\n', next) - next).find("Ammo (AC/20) 5"), 0u) << readout;
}

// The space report of a pod design's base names what is left to place as
// the unassigned parts are named, not by its record-sheet label.
TEST_F(walker_completion, PartsToBePlacedAreNamedWithTheirSlots) {
  design_.reset();
  design_.settings->activate(channel_readout_plain);
  ASSERT_EQ(complete("type=tester\ncode=TR-6\nversion=a\nomni\ndesign=mech\ntonnage=50\nengine=300\n"
                     "internalstructure=endosteel\narmorpoints=[8.5]\nheatsinks=10\n"),
            "");
  design_.settings->channels[channel_readout_plain].close();
  std::string readout = read_file("TR-6-a.ro");
  EXPECT_NE(readout.find("14 EndoSteel (1 slot)"), std::string::npos) << readout;
  EXPECT_EQ(readout.find("#w"), std::string::npos) << readout;
}

// The final pass of a pod design writes the readout, one mechlist line and
// one record sheet per configuration; the trial passes write nothing.
TEST_F(walker_completion, TheFinalPassWritesEachConfigurationOnce) {
  const std::string pods =
      "type=tester\ncode=TR-4\nversion=a\nomni\ndesign=mech\ntonnage=50\nengine=300\n"
      "internalstructure=endosteel\narmor=ferro-fibrous\narmorpoints=[8.5]\nheatsinks=12x2\n"
      "[Prime]\nweapon=erll:ra\nweapon=erll:la\nweapon=ml:ct\nweapon=ml:h\n"
      "[A]\nweapon=lrm15:lt\nammo=lrm15:lt\nweapon=srm4:rt\nammo=srm4:rt\nweapon=ml:la\n";
  design_.reset();
  for (int channel : {channel_record_sheet, channel_readout_plain, channel_design_list}) {
    design_.settings->activate(channel);
  }
  ASSERT_EQ(complete(pods), "");
  ASSERT_EQ(design_.configs.count, 2);
  // The files are complete once their writers are closed.
  for (output_channel& channel : design_.settings->channels) {
    if (channel.writer != nullptr && &channel != &design_.settings->channels[channel_messages]) channel.close();
  }
  for (const char* name : {"TR-4-a-Prime.rs.ps", "TR-4-a-A.rs.ps"}) {
    SCOPED_TRACE(name);
    std::string sheet = read_file(name);
    ASSERT_NE(sheet, "");
    EXPECT_EQ(ghostscript_pages(sheet), 1);
    EXPECT_NE(ghostscript_texts(sheet).find("tester"), std::string::npos);
  }
  std::string list = read_file("mechlist");
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2) << list;
  std::string readout = read_file("TR-4-a.ro");
  EXPECT_NE(readout.find("[configuration Prime]"), std::string::npos) << readout;
  EXPECT_NE(readout.find("[configuration A]"), std::string::npos) << readout;
  // The pods' tables, each once; the base's rows are printed only with the
  // base, which the final pass of a design with configurations leaves out.
  for (const char* once : {"[configuration Prime]", "[configuration A]"}) {
    std::size_t first = readout.find(once);
    ASSERT_NE(first, std::string::npos) << once << readout;
    EXPECT_EQ(readout.find(once, first + 1), std::string::npos) << once << readout;
  }
}

}  // namespace
