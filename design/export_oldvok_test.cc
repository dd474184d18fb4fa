// The old design format writer: designs read with the old-format reader,
// written again, and compared with the text the format gives them.

#include "design/export_oldvok.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "design/export_fixture.h"
#include "design/fixed_text.h"
#include "lib/exact_stderr.h"
#include "lib/recording_error_hook.h"

namespace {

// A named subclass of the shared fixture, so that the tests below and the death test alias report
// under this writer's own name. The tests lean on read_completed to fill design_ and on old_format
// to return what the writer makes of it.
class ExportOldvokTest : public export_fixture {};

// What the writer gives for whole_design, with the line order as part of the expectation:
// structure, names, rounding and overrides, then items, availability and sources. Neighbouring ml
// items share "weapon=ml:la;ra", while the last "weapon=ml:lt" keeps its own line because other
// weapons stand between. A parenthesis inside a model text carries a backslash, as in the
// endosteel maker.
const char* const whole_design_written =
    "armorpoints=[5.5]\n"
    "armorpoints=h:9;ct:20/7[0/3/1];lt,rt:15/5;la,ra:10;ll,rl:12\n"
    "armor=ferro-fibrous\n"
    "internalstructure=endosteel(Maker \\(A\\))[1,2]:2ct,la\n"
    "engine=300xl[1-3]:lt;rt[2]\n"
    "tonnage=22.5\n"
    "cockpit=[1]:ct\n"
    "gyroscope=[2]\n"
    "turret=[1,2]\n"
    "com-sys=Talker\n"
    "tt-sys=Tracker\n"
    "name=Scout Walker\n"
    "type=scout\n"
    "version=b\n"
    "subversion=2\n"
    "code=SC-1\n"
    "family=Light Scouts\n"
    "round=soft\n"
    "override_armorvalue=80\n"
    "override_mpwalk=4\n"
    "heatsinks=10x2:lt;rt[1]\n"
    "weapon=ml:la;ra\n"
    "weapon=ml(Maker 5)/rear[1]:ct[2]\n"
    "weapon=erll:ra\n"
    "weapon=ml:lt\n"
    "ammo=1/2lrm20:lt;rt/2[]\n"
    "ammo=ac10\n"
    "ammo=10ac10:ll\n"
    "equipment=masc:lt\n"
    "equipment=case:lt;rt\n"
    "equipment=jumpjets[1.5]:ll\n"
    "override_weight=1.25\n"
    "arm=la,ra:-1[1-4]\n"
    "leg=ll,rl:[3]\n"
    "available=2750\n"
    "available=sol,mer 3025 4\n"
    "override_rule=mech_armor_maxima\n"
    "source=1601,mag1\n"
    "source-author=A. Writer\n"
    "source-time=3050\n"
    "source-ref=p. 7\n"
    "producer=Works A\n"
    "picture-url=u\n";

TEST_F(ExportOldvokTest, WholeDesignLineByLine) {
  read_completed(whole_design);
  // The override_rule line comes from used_overrides, so the rule is filled in by hand after the
  // completion. The expected text has it between the availability and the source lines.
  set_fixed_text(design_.common_part.used_overrides, "mech_armor_maxima");
  EXPECT_EQ(old_format(), whole_design_written);
}

// Compares text with text after one round through the reader. A value dropped by the very first
// write would go unnoticed here; the line by line test above is the one that catches it.
TEST_F(ExportOldvokTest, WrittenDesignReadsBackAndWritesTheSame) {
  read_completed(whole_design);
  set_fixed_text(design_.common_part.used_overrides, "mech_armor_maxima");
  std::string first = old_format();
  read_completed(first);
  // The reader takes the rule back as an override; the completion would
  // find it used again.
  set_fixed_text(design_.common_part.used_overrides, design_.common_part.override_rules);
  EXPECT_EQ(old_format(), first);
}

// The writer gives back no "omni" line, yet the second reading yields the same text, so the
// section headings are enough. Items before the first heading belong to the common part and must
// stay ahead of "[A]", or the reader would count them to that configuration.
TEST_F(ExportOldvokTest, PodDesignEndsWithItsSections) {
  const char* text =
      "type=T\n"
      "omni\n"
      "tonnage=50\n"
      "weapon=ml:ct\n"
      "[A]\n"
      "weapon=erll:la;ra\n"
      "ammo=lrm20:lt\n"
      "[B]\n"
      "equipment=case:lt\n"
      "available=sol 3050\n";
  read_completed(text);
  std::string written = old_format();
  EXPECT_EQ(written,
            "tonnage=50\n"
            "type=T\n"
            "weapon=ml:ct\n"
            "[A]\n"
            "weapon=erll:la;ra\n"
            "ammo=lrm20:lt\n"
            "[B]\n"
            "equipment=case:lt\n"
            "available=sol 3050\n");
  read_completed(written);
  EXPECT_EQ(old_format(), written);
}

// A small design of type T and 20 tons with the lines given, and what the
// writer adds to the two lines it always writes.
TEST_F(ExportOldvokTest, CasesOfSingleLines) {
  // Each row holds the input lines, the text the writer adds for them and the type to complete as.
  // Two ml without a location become "ml:any;any", since a joined line needs one entry per item,
  // while a single ml needs none. A second armour number of zero is dropped, so ct:5/0[0/0/2]
  // becomes ct:5[0/0/2]. Rows with an empty text pin lines that are not written, such as bat-com.
  struct {
    const char* lines;
    const char* written;
    const char* type;
  } cases[] = {
      {"armorpoints=full\narmorpoints=h:9", "armorpoints=full\n", "mech"},
      {"armorpoints=ct:20/8", "armorpoints=ct:20/8\n", "mech"},
      {"armorpoints=la:5[1/0]", "armorpoints=la:5[1/0]\n", "mech"},
      {"armorpoints=ct:5/0[0/0/2]", "armorpoints=ct:5[0/0/2]\n", "mech"},
      {"armorpoints=la:5;ra:6", "armorpoints=la:5;ra:6\n", "mech"},
      {"armor=:la,ra", "armor=:la,ra\n", "mech"},
      {"muscles=tsm", "muscles=tsm\n", "mech"},
      {"engine=walk5", "engine=walk5\n", "mech"},
      {"engine=run8xl(Big \\\\ one)", "engine=run8xl(Big \\\\ one)\n", "mech"},
      {"engine=200\nengine=100ice", "engine=200\nengine=100ice\n", "mech"},
      {"cockpit=torso", "cockpit=torso\n", "mech"},
      {"weapon=ml", "weapon=ml\n", "mech"},
      {"weapon=ml\nweapon=ml", "weapon=ml:any;any\n", "mech"},
      {"weapon=ml:2la,ra[1]", "weapon=ml:2la,ra[1]\n", "mech"},
      {"weapon=ml/rear:lt;rt", "weapon=ml/rear:lt;rt\n", "mech"},
      {"weapon=ml/rear[1]:lt\nweapon=ml/rear[2]:rt", "weapon=ml/rear[1]:lt\nweapon=ml/rear[2]:rt\n", "mech"},
      {"ammo=lrm20", "ammo=lrm20\n", "mech"},
      {"ammo=lrm20\nammo=lrm20:lt", "ammo=lrm20:any;lt\n", "mech"},
      {"ammo=ac10:lt/2", "ammo=ac10:lt/2\n", "mech"},
      {"ammo=ac10:lt[]", "ammo=ac10:lt[]\n", "mech"},
      {"ammo=1/2ac10:lt\nammo=ac10:rt", "ammo=1/2ac10:lt\nammo=ac10:rt\n", "mech"},
      {"equipment=case\nequipment=case", "equipment=case:any;any\n", "mech"},
      {"equipment=jumpjets[2]:lt\nequipment=jumpjets:rt", "equipment=jumpjets[2]:lt\nequipment=jumpjets:rt\n",
       "mech"},
      {"arm=la:dynamic", "arm=la:dynamic\n", "mech"},
      {"arm=la:[1]\narm=ra:[2]", "arm=la:[1]\narm=ra:[2]\n", "mech"},
      {"leg=ll:[1]\nleg=rl:[1]", "leg=ll,rl:[1]\n", "mech"},
      {"available=sol", "available=sol\n", "mech"},
      {"available=3025 4 17", "available=3025 4 17\n", "mech"},
      {"bat-com=Tracker", "", "mech"},
      // A type that is not the first to complete is written.
      {"movement=hover", "design=vehicle\nmovement=hover\n", "vehicle"},
      {"movement=wheeled", "design=vehicle\n", "vehicle"},
      {"start=vtol", "design=aerospace\nstart=vtol\n", "aerospace"},
      {"start=vtol", "", "mech"},
  };
  for (const auto& c : cases) {
    read_completed(std::string("type=T\ntonnage=20\n") + c.lines + "\n", c.type);
    std::string written = old_format();
    // The writer puts tonnage before type, the reverse of the input above, so the expected text
    // starts from the written order.
    std::string expected = "tonnage=20\ntype=T\n";
    // The structural lines come before the names, the items after them.
    bool structural = strncmp(c.lines, "armor", 5) == 0 || strncmp(c.lines, "muscles", 7) == 0 ||
                      strncmp(c.lines, "engine", 6) == 0;
    bool cockpit = strncmp(c.lines, "cockpit", 7) == 0;
    // The place of the added text is chosen from the start of the input line: before tonnage,
    // between tonnage and type, or after type. "armor" also matches armorpoints. A new row for
    // another structural line, such as gyroscope, needs its own branch here, because it would
    // otherwise be expected after the type.
    if (structural) {
      expected = std::string(c.written) + expected;
    } else if (cockpit) {
      expected = "tonnage=20\n" + std::string(c.written) + "type=T\n";
    } else {
      expected += c.written;
    }
    EXPECT_EQ(written, expected) << c.lines;
  }
}

// A zero number is skipped and the ones after it are still written: 0 and 3 give "sol 3", and
// 3025, 0, 4 give "3025 4". The block writer differs, as it stops at the first zero. The entries
// are put in directly, so the reader has no part in the result.
TEST_F(ExportOldvokTest, NumbersOfAnEntryAreWrittenOneByOne) {
  read_completed("type=T\ntonnage=20\n");
  design_.common_part.availability.insert(-1) = availability_entry("sol", 0, 3);
  design_.common_part.availability.insert(-1) = availability_entry("", 3025, 0, 4);
  EXPECT_EQ(old_format(), "tonnage=20\ntype=T\navailable=sol 3\navailable=3025 4\n");
}

// A lone bin without a location is normally written as bare "ammo=ac10". The fired shots are
// attached to a location entry, so the writer has to name "any" to have a place for "/2". Reading
// the line back must give the same 2 shots.
TEST_F(ExportOldvokTest, FiredShotsOfALoneBinInNoLocationStayReadable) {
  read_completed("type=T\ntonnage=20\nammo=ac10\n");
  design_.common_part.ammunition[0].shots_used = 2;
  std::string written = old_format();
  EXPECT_EQ(written, "tonnage=20\ntype=T\nammo=ac10:any/2\n");
  read_completed(written);
  EXPECT_EQ(design_.common_part.ammunition[0].shots_used, 2);
}

// Every code is written as the design holds it: a Clan design written with
// bare codes would read back as Inner Sphere.
TEST_F(ExportOldvokTest, EveryCodeKeepsItsPrefix) {
  read_completed("type=T\ntonnage=20\nweapon=c-erll:la\nweapon=ml:ra\n");
  EXPECT_EQ(old_format(), "tonnage=20\ntype=T\nweapon=c-erll:la\nweapon=ml:ra\n");
  // The prefix stands directly before the code it belongs to, also inside a line: after the count
  // in 10c-x2 and again on the direction in c-erll/c-rear. The c-standard rows also show that a
  // standard type with the prefix is written and not left out as the default.
  read_completed(
      "type=T\ntonnage=20\narmor=c-standard\ninternalstructure=c-standard\nmuscles=c-standard\n"
      "cockpit=c-standard\nweapon=c-erll/c-rear:la\nheatsinks=10c-x2\n");
  EXPECT_EQ(old_format(),
            "armor=c-standard\ninternalstructure=c-standard\nmuscles=c-standard\ntonnage=20\ncockpit=c-standard\n"
            "type=T\nheatsinks=10c-x2\nweapon=c-erll/c-rear:la\n");
}

// Joining items into one line must happen in the output alone. The first weapon still has its
// single location although its line reads "la;ra", and the internal structure keeps three entries
// although the line shortens them to "2ct,la".
TEST_F(ExportOldvokTest, WritingLeavesTheDesignAsItWas) {
  read_completed(whole_design);
  std::string first = old_format();
  EXPECT_EQ(old_format(), first);
  EXPECT_EQ(design_.common_part.weapons[0].where.count(), 1);
  EXPECT_EQ(design_.config.internal_structure.where.count(), 3);
}

using ExportOldvokDeathTest = ExportOldvokTest;

// EXPECT_EXIT runs the writer in a child process, so the panic does not end the test and the
// parent's design keeps just the changes made here. The suite name ends in DeathTest, which makes
// googletest run it ahead of the ordinary suites.
TEST_F(ExportOldvokDeathTest, ImpossibleValuesAreInternalErrors) {
  read_completed("type=T\ntonnage=20\nammo=10ac10:lt\n");
  // The bin already counts 10 shots, and a fraction of a ton beside that is a contradiction.
  design_.common_part.ammunition[0].partial_ton = 2;
  EXPECT_EXIT(old_format(), testing::ExitedWithCode(255), "^panic in .*export_oldvok.cc in line [0-9]+\n$");
  // Back to the value that goes with a shot count, so that the next panic can only come from the
  // round mode.
  design_.common_part.ammunition[0].partial_ton = 0;
  design_.config.round_mode = 2;
  EXPECT_EXIT(old_format(), testing::ExitedWithCode(255), "^panic in .*export_oldvok.cc in line [0-9]+\n$");
}

// A design type of -1 matches no class. This ends with exit code 1 and a plain message, not with
// the panic line and code 255 of the test above.
TEST_F(ExportOldvokDeathTest, DesignWithoutClassIsReported) {
  read_completed("type=T\ntonnage=20\n");
  design_.config.design_type = -1;
  EXPECT_EXIT(old_format(), testing::ExitedWithCode(1),
              exact_stderr("this design is not yet implemented for completion.\n"));
}

}  // namespace
