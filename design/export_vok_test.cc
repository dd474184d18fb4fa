// The block design format writer: designs read with the old-format reader,
// written as blocks and compared with the text the format gives them.

#include "design/export_vok.h"

#include <gtest/gtest.h>

#include <string>

#include "design/export_fixture.h"
#include "design/fixed_text.h"
#include "lib/exact_stderr.h"

namespace {

// Gives the block writer's tests their own suite name on the shared fixture. read_completed fills
// design_ from old-format text, and block_format returns what export_vok writes for it.
class ExportVokTest : public export_fixture {};

// Reads a design that uses nearly the whole format and compares the complete output. The input
// order is deliberately unlike the output order: the type moves into the mech line, the names come
// after the turret, and source-author is written before source-ref. Input backslashes are escaped
// for both C++ and the reader, so four of them stand for one in the model text.
TEST_F(ExportVokTest, WholeDesignStatementByStatement) {
  read_completed(
      "name=Scout \"Walker\"\n"
      "type=scout\n"
      "version=b\n"
      "code=SC-1\n"
      "subversion=2\n"
      "family=Light Scouts\n"
      "tonnage=22.5\n"
      "armorpoints=[5.5]\n"
      "armorpoints=h:9;ct:20/7[0/3/1];lt,rt:15/5;la,ra:10;ll,rl:12\n"
      "armor=ferro-fibrous(Shield \\\\ Co)\n"
      "internalstructure=endosteel[1,2]:2ct,la\n"
      "engine=300xl[1-3]:lt;rt[2]\n"
      "cockpit=[1]:ct\n"
      "gyroscope=[2]\n"
      "turret=[1,2]\n"
      "round=soft\n"
      "override_armorvalue=80\n"
      "override_mpwalk=4\n"
      "heatsinks=10x2:lt;rt[1-3]\n"
      "weapon=ml:la;ra\n"
      "weapon=ml(Maker 5)/rear[1]:ct[2]\n"
      "weapon=ml:lt\n"
      "ammo=1/2lrm20:lt;rt[]\n"
      "ammo=10ac10:ll\n"
      "equipment=masc:lt\n"
      "equipment=jumpjets[1.5]:ll;rl\n"
      "override_weight=1.25\n"
      "arm=la,ra:dynamic\n"
      "leg=ll,rl:[3]\n"
      "available=2750\n"
      "available=sol,mer 3025 4\n"
      "source=1601,mag1\n"
      "source-ref=p. 7\n"
      "source-time=3050\n"
      "source-author=A. Writer\n"
      "producer=Works A\n"
      "picture-url=u\n"
      "com-sys=Talker\n"
      "bat-com=Brain\n"
      "tt-sys=Tracker\n");
  // Two rules in one comma separated text, to show that the violates statement puts each key on
  // its own line. They are set after the completion, which would otherwise decide the content.
  set_fixed_text(design_.common_part.used_overrides, "mech_armor_maxima,mech_slot_maxima");
  // Blanks and line feeds count as much as the words. "lt " keeps its trailing blank, and the
  // direction and equipment heads carry on without a line feed, so the next entry stands on the
  // same line. The three ml weapons give three statements because the middle one differs in model
  // and direction. The 1.5 tons of the jump jets belong to the first location alone, which splits
  // them in two.
  EXPECT_EQ(block_format(),
            "mech \"scout\" {\n"
            "   armor\n"
            "      tons 5.5\n"
            "      points\n"
            "         h 9\n"
            "         ct 20/7damage 0/3/1\n"
            "         lt rt 15/5\n"
            "         la ra 10\n"
            "         ll rl 12\n"
            "   type ferro-fibrous\n"
            "      model \"Shield \\\\ Co\"\n"
            "   ;\n"
            "   internalstructure\n"
            "      type endosteel\n"
            "      (2 ct la) [1,2]\n"
            "   ;\n"
            "   engine 300\n"
            "      type xl\n"
            "      [1-3]\n"
            "      lt \n"
            "      rt [2]\n"
            "   ;\n"
            "   tonnage 22.5;\n"
            "   cockpit\n"
            "      ct [1]\n"
            "   ;\n"
            "   gyroscope [2];\n"
            "   turret [1,2];\n"
            "   com-sys \"Talker\";\n"
            "   bat-com \"Brain\";\n"
            "   tt-sys \"Tracker\";\n"
            "   name \"Scout \\\"Walker\\\"\";\n"
            "   version \"b\";\n"
            "   subversion 2;\n"
            "   code \"SC-1\";\n"
            "   family \"Light Scouts\";\n"
            "   round soft;\n"
            "   corrected armor 80;\n"
            "   corrected walk 4;\n"
            "   heatsinks 10\n"
            "      type x2\n"
            "      lt \n"
            "      rt [1-3]\n"
            "   ;\n"
            "   weapon ml\n"
            "      la \n"
            "      ra \n"
            "   ;\n"
            "   weapon ml\n"
            "      model \"Maker 5\"\n"
            "      direction rear[1]      ct [2]\n"
            "   ;\n"
            "   weapon ml\n"
            "      lt \n"
            "   ;\n"
            "   ammo lrm20\n"
            "      partialton 2\n"
            "      lt\n"
            "      rt []\n"
            "   ;\n"
            "   ammo ac10\n"
            "      shots 10\n"
            "      ll\n"
            "   ;\n"
            "   equipment masc      lt \n"
            "   ;\n"
            "   equipment jumpjets      tons 1.5\n"
            "      ll \n"
            "   ;\n"
            "   equipment jumpjets      rl \n"
            "   ;\n"
            "   corrected tonnage 1.25;\n"
            "   arm dynamic\n"
            "      la ra \n"
            "   ;\n"
            "   leg\n"
            "      ll rl [3]\n"
            "   ;\n"
            "   available 2750;\n"
            "   available to sol mer 3025 4;\n"
            "   violates\n"
            "      mech_armor_maxima\n"
            "      mech_slot_maxima\n"
            "   ;\n"
            "   source \"1601,mag1\";\n"
            "   source-author \"A. Writer\";\n"
            "   source-ref \"p. 7\";\n"
            "   source-time \"3050\";\n"
            "   producer \"Works A\";\n"
            "   picture-url \"u\";\n"
            "}\n");
}

// The type and the first configuration name contain quotes, and the type also ends in a backslash.
// Left unescaped, that backslash would swallow the closing quote.
TEST_F(ExportVokTest, PodDesignWritesItsConfigurationBlocks) {
  read_completed(
      "type=Big \"T\"\\\n"
      "omni\n"
      "tonnage=50\n"
      "weapon=ml:ct\n"
      "[A \"1\"]\n"
      "weapon=erll:la;ra\n"
      "[B]\n"
      "ammo=lrm20:lt\n",
      "quad");
  // The designation is repeated in each configuration line with the same escaping as in the mech
  // line. Structural statements such as armour and tonnage appear once, in the mech block, and the
  // configurations hold just their own items. The design line is there because the text was
  // completed as a quad.
  EXPECT_EQ(block_format(),
            "omnimech \"Big \\\"T\\\"\\\\\" {\n"
            "   design quad;\n"
            "   armor\n"
            "   ;\n"
            "   tonnage 50;\n"
            "   weapon ml\n"
            "      ct \n"
            "   ;\n"
            "}\n"
            "configuration \"A \\\"1\\\"\" \"Big \\\"T\\\"\\\\\" {\n"
            "   weapon erll\n"
            "      la \n"
            "      ra \n"
            "   ;\n"
            "}\n"
            "configuration \"B\" \"Big \\\"T\\\"\\\\\" {\n"
            "   ammo lrm20\n"
            "      lt\n"
            "   ;\n"
            "}\n");
}

// With no parts at all the writer still has to choose omnimech and must not look at a first part.
// Only the one block is written.
TEST_F(ExportVokTest, PodDesignWithoutConfigurations) {
  read_completed("type=T\nomni\ntonnage=50\n");
  design_.config.several_types = 0;
  EXPECT_EQ(block_format(), "omnimech \"T\" {\n   armor\n   ;\n   tonnage 50;\n}\n");
}

// A design of type T and 20 tons with the lines given, and its whole block.
TEST_F(ExportVokTest, CasesOfSingleStatements) {
  // Stops inside the open armour statement, so that rows about armour can continue it and close it
  // themselves.
  const std::string head = "mech \"T\" {\n   armor\n";
  // The same start with the empty armour closed and the tonnage written, for rows whose statements
  // come later. They add their own text and the closing brace.
  const std::string plain = head + "   ;\n   tonnage 20;\n";
  // For designs completed as another type: the design line goes between the mech line and the
  // armour.
  auto typed = [](const char* type) {
    return "mech \"T\" {\n   design " + std::string(type) + ";\n   armor\n   ;\n   tonnage 20;\n";
  };
  // Each row holds old-format lines, the whole block expected for them and the type, which is mech
  // unless given. Unlike the old writer, this one keeps points beside full armour, so h 9 follows
  // "full". Weapons ct,la,ct become "(2 ct la)" in order of first appearance. Equal rear weapons
  // with different direction hits stay apart, as do legs with different slots. The date 3025 0 5
  // ends at the year because its month is missing.
  struct {
    const char* lines;
    std::string written;
    const char* type = "mech";
  } cases[] = {
      {"armorpoints=full\narmorpoints=h:9", head + "      full\n      points\n         h 9\n   ;\n   tonnage 20;\n}\n"},
      {"armorpoints=la:17;ra:17;ll:5;rl:6",
       head + "      points\n         la ra 17\n         ll 5\n         rl 6\n   ;\n   tonnage 20;\n}\n"},
      {"armorpoints=la:3[1/2];ct:4/2[0/0/1]",
       head + "      points\n         ct 4/2damage 0/0/1\n         la 3damage 1/2\n   ;\n   tonnage 20;\n}\n"},
      {"armor=[1]:la,ra", head + "      (la ra) [1]\n   ;\n   tonnage 20;\n}\n"},
      {"muscles=tsm:ct", head + "   ;\n   muscles\n      type tsm\n      ct \n   ;\n   tonnage 20;\n}\n"},
      {"engine=walk5(A)\nengine=run8ice", head + "   ;\n   engine walk 5\n      model \"A\"\n   ;\n"
                                              "   engine run 8\n      type ice\n   ;\n   tonnage 20;\n}\n"},
      {"cockpit=torso", plain + "   cockpit\n   type torso\n      any \n   ;\n}\n"},
      {"weapon=ml:ct,la,ct[1-3]", plain + "   weapon ml\n      (2 ct la) [1-3]\n   ;\n}\n"},
      {"weapon=ml/rear:lt", plain + "   weapon ml\n      direction rear      lt \n   ;\n}\n"},
      {"weapon=ml:la\nweapon=ml(X):ra\nweapon=ml/rear[1]:lt\nweapon=ml/rear[2]:rt",
       plain + "   weapon ml\n      la \n   ;\n   weapon ml\n      model \"X\"\n      ra \n   ;\n"
               "   weapon ml\n      direction rear[1]      lt \n   ;\n"
               "   weapon ml\n      direction rear[2]      rt \n   ;\n}\n"},
      {"heatsinks=3:lt[1-3];rt[1,2]", plain + "   heatsinks 3\n      lt [1-3]\n      rt [1,2]\n   ;\n}\n"},
      {"ammo=ac10:lt/3[]", plain + "   ammo ac10\n      lt [] used 3\n   ;\n}\n"},
      {"ammo=ac10:lt/3", plain + "   ammo ac10\n      lt used 3\n   ;\n}\n"},
      {"equipment=case(Safe):lt", plain + "   equipment case      model \"Safe\"\n      lt \n   ;\n}\n"},
      {"arm=la,ra:[1-4]", plain + "   arm la ra [1-4]\n   ;\n}\n"},
      {"arm=la:-1[1]", plain + "   arm -1\n      la [1]\n   ;\n}\n"},
      {"leg=ll:[3]\nleg=rl:[1]", plain + "   leg\n      ll [3]\n   ;\n   leg\n      rl [1]\n   ;\n}\n"},
      {"available=sol 3025 0 5", plain + "   available to sol 3025;\n}\n"},
      {"available=sol,mer", plain + "   available to sol mer;\n}\n"},
      {"family=t", plain + "}\n"},
      {"movement=hover", typed("vehicle") + "   movement hover;\n}\n", "vehicle"},
      {"movement=wheeled", typed("vehicle") + "}\n", "vehicle"},
      {"start=vtol", typed("aerospace") + "   start vtol;\n}\n", "aerospace"},
      {"weapon=c-erll:la\nweapon=ml:ra", plain + "   weapon c-erll\n      la \n   ;\n   weapon ml\n      ra \n   ;\n}\n"},
  };
  for (const auto& c : cases) {
    // Type and tonnage come first in each input, so a row needs to supply just the lines it is
    // about. The row's lines are also printed when the comparison fails.
    read_completed(std::string("type=T\ntonnage=20\n") + c.lines + "\n", c.type);
    EXPECT_EQ(block_format(), c.written) << c.lines;
  }
}

// The location writer counts repeated entries by removing them from a working list. Were that the
// design's own list, the second output would lack the weapon's locations, and the count of 3 for
// ct,la,ct would drop.
TEST_F(ExportVokTest, WritingLeavesTheDesignAsItWas) {
  read_completed("type=T\ntonnage=20\nweapon=ml:ct,la,ct\nweapon=ml:ct\n");
  std::string first = block_format();
  EXPECT_EQ(block_format(), first);
  EXPECT_EQ(design_.common_part.weapons[0].where.count(), 3);
}

// Only statements are expected, with no mech line and no braces. The x2 line matters most: the
// heat sink type is found through owner_config, which the function has to set on its copy.
TEST_F(ExportVokTest, OneConfigurationIntoAFile) {
  read_completed("type=T\ntonnage=20\nheatsinks=10x2\nweapon=ml:ct\n");
  write_block_configuration(design_.config, "one.block");
  EXPECT_EQ(contents("one.block"),
            "   armor\n   ;\n   tonnage 20;\n   heatsinks 10\n      type x2\n   ;\n"
            "   weapon ml\n      ct \n   ;\n");
  // Still null after the call, so the link was set on the copy and the test's design does not
  // point to a configuration that is gone.
  EXPECT_EQ(design_.config.owner_config, nullptr);
}

using ExportVokDeathTest = ExportVokTest;

// Five contradictions are tried in turn on one design. Each is put right before the next, because
// the writer stops at the first one it meets and an earlier one would hide the later. The parent's
// design survives each panic, as EXPECT_EXIT runs the writer in a child process.
TEST_F(ExportVokDeathTest, ImpossibleValuesAreInternalErrors) {
  // The file name is part of the pattern, so a panic raised in another source file does not pass.
  // The line number is left open, so that edits to the writer do not break the test.
  const std::string panic_line = "^panic in .*export_vok.cc in line [0-9]+\n$";
  read_completed("type=T\ntonnage=20\nammo=10ac10:lt\n[A]\nweapon=ml\n");
  // The bin was read as 10 shots, so a fraction of a ton contradicts it.
  design_.common_part.ammunition[0].partial_ton = 2;
  EXPECT_EXIT(block_format(), testing::ExitedWithCode(255), panic_line);
  design_.common_part.ammunition[0].partial_ton = 0;
  // Only 0 and 1 are known round modes.
  design_.config.round_mode = 3;
  EXPECT_EXIT(block_format(), testing::ExitedWithCode(255), panic_line);
  design_.config.round_mode = 1;
  // An empty configuration name is found after the mech block has been written, so this also needs
  // the common part to be in order.
  design_.parts[0].configuration_name[0] = '\0';
  EXPECT_EXIT(block_format(), testing::ExitedWithCode(255), panic_line);
  set_fixed_text(design_.parts[0].configuration_name, "A");
  // Hits without a location cannot be placed on a location line. The list is emptied first,
  // because hits beside a location would be valid.
  design_.parts[0].weapons[0].where.clear();
  design_.parts[0].weapons[0].where.hits = 1;
  EXPECT_EXIT(block_format(), testing::ExitedWithCode(255), panic_line);
  // The list may stay empty: without hits it writes no line and does not panic. That leaves the
  // missing designation as the one error for the last check.
  design_.parts[0].weapons[0].where.hits = 0;
  design_.config.names.designation[0] = '\0';
  EXPECT_EXIT(block_format(), testing::ExitedWithCode(255), panic_line);
}

// The unknown design type is reported with its own message and exit code 1, as in the old-format
// writer, and not as an internal error with code 255.
TEST_F(ExportVokDeathTest, DesignWithoutClassIsReported) {
  read_completed("type=T\ntonnage=20\n");
  design_.config.design_type = -1;
  EXPECT_EXIT(block_format(), testing::ExitedWithCode(1),
              exact_stderr("this design is not yet implemented for completion.\n"));
}

}  // namespace
