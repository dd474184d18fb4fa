// The mechlist writer: walker designs read with the old-format reader, set
// up as the completion and the readouts leave them, written as list lines.

#include "design/export_mechlist.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "design/export_fixture.h"
#include "design/fixed_text.h"
#include "tables/location_table.h"

namespace {

const char* const vornak =
    "type=Vornak\n"
    "code=VK-1\n"
    "tonnage=50\n"
    "engine=200\n"
    "armorpoints=h:9;ct:20/5;lt,rt:15/4;la,ra:12;ll,rl:16\n"
    "heatsinks=12x2\n"
    "source=1604\n";

// Everything up to the armament, columns as the list has them.
const std::string fixed_part =
    "3050 VK-1 Vornak       50   1234 0*  4567890  200  4/6/0     128  9 20/5  15/4  12 16 24*";

class ExportMechlistTest : public export_fixture {
 protected:
  // The line written for the design with the extra lines, after change,
  // with the channel's options.
  std::string line(const std::string& extra, const char* options = "",
                   const std::function<void(mech_design&)>& change = nullptr, const char* base = vornak,
                   const char* type = "mech") {
    read_completed(base + extra, type);
    design_config& config = design_.config;
    config.walk = 4;
    config.run = 6;
    config.jump = 0;
    design_.combat_value = 1234;
    design_.costs[4] = 4567890;
    design_.costs_valid[4] = 1;
    set_fixed_text(design_.settings->channels[channel_design_list].sections, options);
    if (change) change(design_);
    {
      mfile list("mechlist", mfile_plain);
      design_.export_mechlist(&list);
    }
    return contents("mechlist");
  }
};

TEST_F(ExportMechlistTest, AppendPadded) {
  struct {
    const char* text;
    int width;
    const char* result;
  } cases[] = {{"50", 4, "50   "}, {"1234", 4, "1234 "}, {"12345", 4, "12345"}, {"", 2, "   "}};
  for (const auto& c : cases) {
    string2 line("x");
    append_padded(line, c.text, c.width);
    EXPECT_EQ(std::string(line.text), std::string("x") + c.result) << c.text;
  }
}

TEST_F(ExportMechlistTest, WholeLineInItsColumns) {
  std::string written = line(
      "weapon=lrm20:lt\nweapon=lrm20:rt\nweapon=ml/rear:ct\nammo=lrm20:lt\nammo=lrm20:lt\n"
      "equipment=masc:lt\nequipment=case:lt\nequipment=case:rt\n");
  EXPECT_EQ(written,
            "3050 VK-1 Vornak       50   1234 0*  4567890  200  4*/6/0    128  9 20/5  15/4  12 16 24* "
            "LRM20(12) LRM20 ML* ()\n");
  const char* starts[] = {"50", "1234", "0*", "4567890", "200", "4*", "128", "9", "20/5", "15/4", "12", "16", "24*"};
  int columns[] = {23, 28, 33, 37, 46, 51, 61, 66, 68, 74, 80, 83, 86};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(written.compare(columns[i], strlen(starts[i]), starts[i]), 0) << starts[i];
}

TEST_F(ExportMechlistTest, ArmamentAndNotes) {
  struct {
    const char* lines;
    const char* options;
    std::string written;
  } cases[] = {
      {"", "", fixed_part + "\n"},
      {"weapon=ml:la,lt", "", fixed_part + " ML\n"},
      {"weapon=ml:la,lt", "readable", "#" + fixed_part + " ML // UNREADABLE: Weapon (ml) is splitted\n"},
      {"weapon=lrm20a:lt\nammo=lrm20a:lt", "", fixed_part + " LRM20(6) artemis\n"},
      {"weapon=lrm20:lt\nweapon=lrm20:rt\nammo=lrm20:lt\nammo=10lrm20:rt", "", fixed_part + " LRM20(16) LRM20\n"},
      {"weapon=lrm20:lt\nammo=1/2lrm20:lt", "", fixed_part + " LRM20(3)\n"},
      {"weapon=ac10:rt\nammo=lrm20:lt", "", ""},
      {"weapon=ac10:rt\nammo=lrm20:lt", "broken", "#" + fixed_part + " AC10 // ERROR: Ammo not printed: lrm20\n"},
      {"weapon=lrm20:lt\nammo=lrm20:lt\nammo=ac10:lt\nammo=ac10:rt\nammo=srm6:rt", "broken",
       "#" + fixed_part + " LRM20(6) // ERROR: Ammo not printed: ac10 srm6\n"},
      {"weapon=c-erll:la", "", fixed_part + " LL+\n"},
      {"weapon=c-erll:la", "broken,readable",
       "#" + fixed_part + " LL+ // UNREADABLE: Mixed clan/innere sphere technology\n"},
      {"weapon=ml/flip:la", "broken", "#" + fixed_part + " ML // ERROR: Fire Direction (flip) unknown to mechlist\n"},
      {"weapon=ml/torsoflip:la", "", fixed_part + " ML ofp\n"},
      {"equipment=angelecm:lt", "broken",
       "#" + fixed_part + " // ERROR: Equipment (angelecm) unknown to mechlist\n"},
      {"equipment=case:lt\nequipment=dynamiccase:rt\nequipment=ecm:lt", "", fixed_part + " () ecm\n"},
      {"muscles=tsm\ncockpit=torso", "", fixed_part + " tsm torpit\n"},
      {"cockpit=dual", "broken", "#" + fixed_part + " // ERROR: Cockpit (dual) unknown to mechlist\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(line(c.lines, c.options), c.written) << c.lines << " / " << c.options;
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// The list's importer takes lines of at most 255 characters: a longer
// armament is cut after its last whole item, so that even the line
// commented out with its note stays within that.
TEST_F(ExportMechlistTest, ArmamentTooLongForTheLineIsCut) {
  const std::string note = " // UNREADABLE: Armament cut to fit the line";
  // 89 + 160 + 6 characters: the longest line written whole.
  std::string at_bound = repeated("weapon=mpl:lt\n", 40) + "weapon=ml:rt\nweapon=ml:rt\n";
  std::string whole = fixed_part + repeated(" MPL", 40) + " ML ML";
  ASSERT_EQ(whole.size(), 255u);
  EXPECT_EQ(line(at_bound, "readable"), whole + "\n");
  // One character more is cut, before the last item that leaves the
  // commented line room for the note.
  std::string past = repeated("weapon=mpl:lt\n", 41) + "weapon=ml:rt\n";
  std::string cut = fixed_part + repeated(" MPL", 30);
  ASSERT_LE(1 + cut.size() + note.size(), 255u);
  ASSERT_GT(1 + cut.size() + 4 + note.size(), 255u);
  EXPECT_EQ(line(past), cut + "\n");
  EXPECT_EQ(line(past, "readable"), "#" + cut + note + "\n");

  // Twenty pulse lasers and eighteen launchers with their bin: 263
  // characters uncut. An item is kept whole with its shots and mount.
  std::string walker = repeated("weapon=mpl:lt\n", 20) + repeated("weapon=srm2/torsoflip:rt\n", 18) + "ammo=srm2:ct\n";
  std::string kept = fixed_part + repeated(" MPL", 20) + " SRM2(50) ofp" + repeated(" SRM2 ofp", 3);
  ASSERT_GT(1 + kept.size() + 9 + note.size(), 255u);
  EXPECT_EQ(line(walker, "broken,readable"), "#" + kept + note + "\n");
  // The cut replaces an earlier note; a broken line stays as it was built.
  EXPECT_EQ(line(walker + "weapon=ml:la,lt\n", "readable"), "#" + kept + note + "\n");
  EXPECT_EQ(line(walker + "equipment=angelecm:lt\n", "broken"),
            "#" + fixed_part + repeated(" MPL", 20) + " SRM2(50) ofp" + repeated(" SRM2 ofp", 17) +
                " // ERROR: Equipment (angelecm) unknown to mechlist\n");
}

// A line the list's importer cannot read back as the configuration (not
// written, commented out, cut, or written plain with a note of what its
// columns cannot carry) is told among the design's messages, and the design
// is marked as one the list does not hold whole.
TEST_F(ExportMechlistTest, ALineThatDoesNotHoldTheDesignWholeIsTold) {
  design_.settings->activate(channel_messages);
  design_.settings->open_channels();
  const std::string at_bound = repeated("weapon=mpl:lt\n", 40) + "weapon=ml:rt\nweapon=ml:rt\n";
  const std::string past = repeated("weapon=mpl:lt\n", 41) + "weapon=ml:rt\n";
  const std::string of = "mechlist: the line of VK-1 Vornak ";
  const std::string not_as_it_is = of + "cannot be read back as it is: // UNREADABLE: ";
  auto breaks = [](const char* rules) {
    return [rules](mech_design& d) { set_fixed_text(d.config.used_overrides, rules); };
  };
  // The list name alone, or with the names it stands for.
  auto named = [](const char* name, const char* code = "VK-1", const char* version = "",
                  const char* configuration = "") {
    return [=](mech_design& d) {
      set_fixed_text(d.config.names.list_name, name);
      set_fixed_text(d.config.names.code, code);
      set_fixed_text(d.config.names.version, version);
      set_fixed_text(d.config.names.configuration, configuration);
    };
  };
  const std::string quad =
      "type=Abcdefghijklmnop\ncode=VK-1\ntonnage=50\nengine=200\n"
      "armorpoints=h:9;ct:20/5;lt,rt:15/4;lfl,rfl:12;lrl,rrl:16\n";
  const std::string leaves_out = of + "leaves out the equipment:";
  struct {
    std::string lines;
    const char* options;
    std::string note;
    std::function<void(mech_design&)> change = nullptr;
    std::string base = vornak;
    const char* type = "mech";
  } const cases[] = {
      {"", "broken,readable", ""},
      {at_bound, "readable", ""},
      {"", "", "", breaks("mech_armor_maxima")},
      // Written plain, the line reads back as another design: the weapon in
      // one place, one technology, a hand on the arm, the slots as the
      // rules have them.
      {"weapon=ml:la,lt", "", not_as_it_is + "Weapon (ml) is splitted\n"},
      {"weapon=c-erll:la", "broken", not_as_it_is + "Mixed clan/innere sphere technology\n"},
      {"", "", not_as_it_is + "Violates \"slot_maxima\"\n", breaks("mech_slot_maxima")},
      {"", "", not_as_it_is + "Violates \"mech_phyweap_hand\"\n", breaks("mech_phyweap_hand")},
      {"weapon=ml:la,lt", "readable", of + "is written commented out: // UNREADABLE: Weapon (ml) is splitted\n"},
      {"weapon=ac10:rt\nammo=lrm20:lt", "",
       "mechlist: no line is written for VK-1 Vornak: // ERROR: Ammo not printed: lrm20\n"},
      {"weapon=ac10:rt\nammo=lrm20:lt", "broken", of + "is written commented out: // ERROR: Ammo not printed: lrm20\n"},
      {past, "", of + "is cut to fit: 30 of its 42 items are written\n"},
      {past, "readable", of + "is written commented out: // UNREADABLE: Armament cut to fit the line\n"},
      // Written as a design line, the line reads back as a design without
      // what it leaves out: equipment it has no item for (jump jets and
      // MASC are the movement column's), case protection beyond the one
      // item, a name longer than its column, a load of another kind than
      // the weapon's own, plain launchers beside those with Artemis.
      {"equipment=dni", "", leaves_out + " dni\n"},
      {"equipment=jumpjets:lt\nequipment=vrpp\nequipment=masc:rt\nequipment=dni", "", leaves_out + " vrpp dni\n"},
      {"equipment=case:lt\nequipment=case:rt\nequipment=dynamiccase:ct", "broken", leaves_out + " case dynamiccase\n"},
      {"equipment=dni\nweapon=ml:la,lt", "", not_as_it_is + "Weapon (ml) is splitted\n" + leaves_out + " dni\n"},
      {"", "", of + "cuts its name to fit its column: \"VK-1 Vornak Prime\"\n", named("VK-1 Vornak Prime1")},
      {"", "", "", named("VK-1 Vornak Prime", "VK-1", "prime")},
      // The words after the type are the version, then a pod
      // configuration's name, in any case; a word the design has not there
      // reads back as another version.
      {"", "", "", named("VK-1 Vornak P A", "VK-1", "P", "A")},
      {"", "", "", named("VK-1 Vornak A", "VK-1", "", "A")},
      {"", "",
       of + "writes its name as one read back as another: \"VK-1 Vornak Prime\" (code \"vk-1\", type \"vornak\", "
            "version \"prime\")\n",
       named("VK-1 Vornak Prime")},
      {"", "",
       of + "writes its name as one read back as another: \"VK-1 Vornak P\" (code \"vk-1\", type \"vornak\", "
            "version \"p\")\n",
       named("VK-1 Vornak P", "VK-1", "P", "A")},
      {"", "", "mechlist: the line of VK-1 Abcdefghijklmnop cuts its name to fit its column: \"Abcdefghijklmnop\"\n",
       named("Abcdefghijklmnopq"), quad, "quad"},
      {"", "", "", named("Abcdefghijklmnop", ""), quad, "quad"},
      {"weapon=lrm20:lt\nammo=lrm20sw:lt", "",
       of + "writes the shots of ammunition it has no code for as the weapon's own: lrm20sw\n"},
      {"weapon=lrm20a:lt\nweapon=srm6:rt\nweapon=lrm20:lt\nammo=lrm20a:lt\nammo=srm6:rt", "",
       of + "marks as Artemis the launchers without it: srm6 lrm20\n"},
      {"weapon=lrm20a:lt\nammo=lrm20a:lt\nweapon=ml:rt", "", ""},
      // Written under a code the importer reads as another row: the single
      // shot torpedo launchers as the missile launchers, a lone dynamic CASE
      // as plain CASE. The missile launcher and CASE read back as themselves.
      {"weapon=lrt5os:lt\nweapon=srt6os:rt\nweapon=lrm5os:lt", "",
       of + "writes items under codes read back as others: lrt5os (as lrm5os) srt6os (as srm6os)\n"},
      {"equipment=dynamiccase:lt", "", of + "writes items under codes read back as others: dynamiccase (as case)\n"},
      {"equipment=case:lt", "", ""},
      // A name that fits its column but that the importer splits otherwise.
      {"", "",
       "mechlist: the line of NM-1 ab cd e writes its name as one read back as another: \"NM-1 Ab Cd E\" (code "
       "\"nm-1\", type \"ab\", version \"cd e\")\n",
       nullptr, "type=ab cd\ncode=NM-1\nversion=e\ntonnage=50\nengine=200\n"
                "armorpoints=h:9;ct:20/5;lt,rt:15/4;la,ra:12;ll,rl:16\n"},
      // A line that is no design line is told once, as before.
      {"equipment=dni\nweapon=ml:la,lt", "readable",
       of + "is written commented out: // UNREADABLE: Weapon (ml) is splitted\n"},
      {"equipment=dni\nweapon=ac10:rt\nammo=lrm20:lt", "",
       "mechlist: no line is written for VK-1 Vornak: // ERROR: Ammo not printed: lrm20\n"},
      // A cut that keeps a launcher with Artemis keeps the word that marks
      // them, and the plain launcher before it is told; one that keeps none
      // drops the word, and the plain launcher reads back as it is.
      {"weapon=srm6:rt\nammo=srm6:rt\n" + repeated("weapon=srm2a:lt\n", 40) + "ammo=srm2a:ct", "",
       of + "is cut to fit: 22 of its 42 items are written\n" + of + "marks as Artemis the launchers without it: srm6\n"},
      {"weapon=srm6:rt\nammo=srm6:rt\n" + repeated("weapon=mpl:lt\n", 45) + repeated("weapon=srm2a:lt\n", 4) +
           "ammo=srm2a:ct",
       "", of + "is cut to fit: 27 of its 51 items are written\n"},
      // Only what the cut leaves in the line is told of it.
      {"weapon=lrm20:lt\nammo=lrm20sw:lt\n" + past + "weapon=srm6:rt\nammo=srm6n:rt", "",
       of + "is cut to fit: 29 of its 44 items are written\n" + of +
           "writes the shots of ammunition it has no code for as the weapon's own: lrm20sw\n"},
  };
  for (const auto& c : cases) {
    design_.output_not_whole = nullptr;
    testing::internal::CaptureStderr();
    line(c.lines, c.options, c.change, c.base.c_str(), c.type);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.note) << c.lines.substr(0, 40) << " / " << c.options;
    EXPECT_STREQ(design_.output_not_whole != nullptr ? design_.output_not_whole : "", c.note.empty() ? "" : "mechlist")
        << c.lines.substr(0, 40) << " / " << c.options;
  }
}

// Cut anywhere, a line stays within what the importer takes, written
// plain or commented out with its note.
TEST_F(ExportMechlistTest, ACutLineFitsWhereverItFalls) {
  for (int lasers = 38; lasers <= 46; ++lasers) {
    for (int small = 0; small <= 4; ++small) {
      std::string armament = repeated("weapon=ml:rt\n", small) + repeated("weapon=mpl:lt\n", lasers);
      for (const char* options : {"", "readable"}) {
        std::string written = line(armament, options);
        EXPECT_LE(written.size(), 256u) << lasers << " + " << small << " " << options << ": " << written;
      }
    }
  }
}

// Launchers with Artemis kept by a cut keep the word that marks them; a cut
// that keeps none of them drops it.
TEST_F(ExportMechlistTest, ACutKeepsTheArtemisMarkOfTheLaunchersKept) {
  const std::string note = " // UNREADABLE: Armament cut to fit the line";
  std::string launchers = repeated("weapon=srm2a:rt\n", 40) + "ammo=srm2a:ct\n";
  std::string written = line(launchers, "readable");
  EXPECT_LE(written.size(), 256u);
  EXPECT_EQ(written.substr(written.size() - note.size() - 9), " artemis" + note + "\n") << written;
  EXPECT_EQ(line(launchers).substr(line(launchers).size() - 9), " artemis\n");
  std::string behind = repeated("weapon=mpl:lt\n", 45) + launchers;
  EXPECT_EQ(line(behind, "readable").find("artemis"), std::string::npos) << line(behind, "readable");
}

TEST_F(ExportMechlistTest, UnreadableForRulesItBreaks) {
  auto breaks = [](const char* rules) {
    return [rules](mech_design& d) { set_fixed_text(d.config.used_overrides, rules); };
  };
  EXPECT_EQ(line("", "readable", breaks("mech_armor_maxima,mech_slot_maxima")),
            "#" + fixed_part + " // UNREADABLE: Violates \"slot_maxima\"\n");
  EXPECT_EQ(line("", "readable", breaks("mech_phyweap_hand")),
            "#" + fixed_part + " // UNREADABLE: Violates \"mech_phyweap_hand\"\n");
  EXPECT_EQ(line("", "readable", breaks("mech_armor_maxima")), fixed_part + "\n");
  // The note of a split weapon stands before the rule notes.
  EXPECT_EQ(line("weapon=ml:la,lt", "readable", breaks("mech_slot_maxima")),
            "#" + fixed_part + " ML // UNREADABLE: Weapon (ml) is splitted\n");
}

TEST_F(ExportMechlistTest, FieldsOfTheFixedPart) {
  using change = std::function<void(mech_design&)>;
  struct {
    const char* lines;
    change apply;
    std::string written;
  } cases[] = {
      {"", [](mech_design& d) { d.combat_value = 0; d.costs_valid[4] = 0; },
       "3050 VK-1 Vornak       50   0*   0*  0*       200  4/6/0     128  9 20/5  15/4  12 16 24*\n"},
      {"",
       [](mech_design& d) {
         d.config.sources.clear();
         d.config.sources.insert(-1) = list_code("1603,1604");
         d.config.sources.insert(-1) = list_code("1604,2006");
       },
       "KN50 VK-1 Vornak       50   1234 0*  4567890  200  4/6/0     128  9 20/5  15/4  12 16 24*\n"},
      {"internalstructure=endosteel\narmor=ferro-fibrous", [](mech_design& d) { d.config.jump = 3; },
       "3050 VK-1 Vornak       50*  1234 0*  4567890  200  4/6/3     128* 9 20/5  15/4  12 16 24*\n"},
      {"override_armorvalue=100\narmorpoints=any:20", nullptr,
       "3050 VK-1 Vornak       50   1234 0*  4567890  200  4/6/0     100  9 20/5  15/4  12 16 24*\n"},
      {"armorpoints=any:20", nullptr,
       "3050 VK-1 Vornak       50   1234 0*  4567890  200  4/6/0     128  9 20/5  15/4  12 16 24*\n"},
      {"engine=200xl", [](mech_design& d) { d.config.engines.remove(0); },
       "3050 VK-1 Vornak       50   1234 0*  4567890  200* 4/6/0     128  9 20/5  15/4  12 16 24*\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(line(c.lines, "", c.apply), c.written) << c.lines;
}

TEST_F(ExportMechlistTest, WhatTheFixedPartCannotHoldBreaksTheLine) {
  const std::string head = "#3050 VK-1 Vornak       50   1234 0*  4567890  ";
  struct {
    const char* lines;
    std::function<void(mech_design&)> apply;
    std::string written;
  } cases[] = {
      {"engine=100", nullptr, head + " // ERROR: More than one engine unknown to mechlist\n"},
      {"engine=200ice", [](mech_design& d) { d.config.engines.remove(0); },
       head + " // ERROR: Engine (ice) unknown to mechlist\n"},
      {"internalstructure=reinforced", nullptr,
       "#3050 VK-1 Vornak        // ERROR: Internal structure (reinforced) unknown to mechlist format\n"},
      {"armor=blazer", nullptr, head + "200  4/6/0      // ERROR: Armor (blazer) unknown to mechlist\n"},
      {"", [](mech_design& d) { d.config.armor.table[loc_rt][armor_rear_points] = 5; },
       head + "200  4/6/0     129  9 20/5   // ERROR: Different armor values on side torsos unknown to mechlist\n"},
      {"", [](mech_design& d) { d.config.armor.table[loc_ra][armor_front_points] = 11; },
       head + "200  4/6/0     127  9 20/5  15/4   // ERROR: Different armor values on arms/forward legs unknown to mechlist\n"},
      {"", [](mech_design& d) { d.config.armor.table[loc_rl][armor_front_points] = 1; },
       head + "200  4/6/0     113  9 20/5  15/4  12  // ERROR: Different armor values on legs/rear legs unknown to mechlist \n"},
  };
  for (const auto& c : cases) EXPECT_EQ(line(c.lines, "broken", c.apply), c.written) << c.lines;
  EXPECT_EQ(line("engine=100"), "");
}

TEST_F(ExportMechlistTest, BodyPlans) {
  const char* quad =
      "type=Abcdefghijklmnopq\n"
      "tonnage=50\n"
      "engine=200\n"
      "armorpoints=h:9;ct:20/5;lt,rt:15/4;lfl,rfl:12;lrl,rrl:16;la:3\n";
  // A quad's "*" takes the last place of the 17 the name has, so that
  // the tonnage keeps its column and the blank before it.
  EXPECT_EQ(line("", "", nullptr, quad, "quad"),
            "???? Abcdefghijklmnop* 50   1234 0*  4567890  200  4/6/0     131  9 20/5  15/4  12 16 0  \n");
  struct {
    const char* type;
    const char* body;
    const char* name_column;  // columns 5 to 22
  } names[] = {
      {"Abcdefghijklmnopq", "mech", "Abcdefghijklmnopq "},
      {"Abcdefghijklmnopqr", "mech", "Abcdefghijklmnopq "},
      {"Abcdefghijklmnop", "quad", "Abcdefghijklmnop* "},
      {"Abcdefghijklmno", "quad", "Abcdefghijklmno*  "},
  };
  for (const auto& n : names) {
    // The design of its body plan under the name.
    std::string design = std::string(n.body[0] == 'q' ? quad : vornak);
    design.replace(0, design.find('\n'), std::string("type=") + n.type);
    if (n.body[0] == 'm') design.replace(design.find("code=VK-1\n"), 10, "");
    EXPECT_EQ(line("", "", nullptr, design.c_str(), n.body).substr(5, 18), n.name_column) << n.type;
  }
  EXPECT_EQ(line("", "broken", nullptr, "type=Tank\ntonnage=50\n", "vehicle"),
            "#???? Tank               // ERROR: Design (vehicle) unknown to mechlist\n");
}

}  // namespace
