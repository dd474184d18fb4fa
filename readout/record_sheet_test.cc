// Whole record sheets of hand-built walkers, run through Ghostscript.

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "lib/text_ink_check.h"
#include "tables/sheet_lines.h"
#include "readout/sheet_test_support.h"

namespace {

// What Ghostscript makes of a sheet: nullpage must run it cleanly, png16m
// count its pages, inkcov tell whether anything is drawn, txtwrite give its
// texts.
struct rendering {
  int pages = 0;
  double ink = 0;  // the black channel's coverage of the first page
  std::string texts;
};

rendering render(const std::string& sheet) {
  rendering result;
  result.texts = ghostscript_texts(sheet);
  result.pages = ghostscript_pages(sheet);
  tool_result inkcov = run_ghostscript(sheet, "inkcov");
  EXPECT_EQ(inkcov.status, 0) << inkcov.err;
  std::smatch numbers;
  std::string out = inkcov.out;
  if (std::regex_search(out, numbers, std::regex("([0-9.]+) +([0-9.]+) +([0-9.]+) +([0-9.]+) +CMYK")))
    result.ink = std::stod(numbers[4]);
  return result;
}

size_t count_of(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

struct sheet_case {
  const char* name;
  int type;
  int tons;
  std::function<void(sheet_unit&)> build;
  std::vector<std::string> shown;
  std::vector<std::string> not_shown;
  int pages = 1;
};

const std::vector<std::string> every_sheet = {
    "Warstrider Record Sheet", "Armor Diagram", "Front Armor", "Internal Structure", "Rear Armor",
    "Critical Hit Table", "Mech Data", "Type:", "Tonnage:", "Movement Points:", "Walking:", "Running:",
    "Warrior Data", "Hits Taken / Conscious Roll:", "Dead", "Heat Scale", "Weapons Inventory", "Loc.",
    "Weapon", "Armor Value:"};

TEST(RecordSheet, EveryConfigurationPrintsItsInkedPages) {
  const sheet_case cases[] = {
      {"mech with everything", design_mech, 50,
       [](sheet_unit& u) {
         std::snprintf(u.config.names.name, 256, "Hammerfall");
         // The type word alone would not tell the variants apart.
         std::snprintf(u.config.names.designation, 256, "hammerfall");
         std::snprintf(u.config.names.full_name, 256, "HMF-1A hammerfall a");
         std::snprintf(u.config.pilot_name, 256, "Kay Moss");
         u.config.piloting = 4;
         u.config.gunnery = 3;
         u.config.jump = 4;
         u.weapon("ml", loc_ra);
         u.weapon("ml", loc_la);
         u.weapon("lrm20", loc_lt);
         u.weapon("srm6", loc_rt);
         u.ammo("lrm20", loc_lt);
         u.ammo("srm6", loc_rt, 2);
       },
       {"name:", "Hammerfall", "HMF-1A hammerfall a", "50", "Jumping:", "Name:", "Kay Moss", "Piloting skill:",
        "Gunnery skill:", "Missile Hits Table", "Ammo", "LRM20", "SRM6", "Shots", "Range", "Left Torso",
        "Engine Hits", "Gyro Hits", "Sensor Hits", "Life Support", "Heat Sink (10)", "Shutdown",
        "Range (Water)"},
       {}},
      {"bare mech", design_mech, 20,
       [](sheet_unit& u) {
         std::snprintf(u.config.names.full_name, 256, "Scout");
         u.weapon("ml", loc_ct);
       },
       {"Scout", "20", "ML", "Head"},
       {"name:", "Jumping:", "Name:", "Piloting skill:", "Missile Hits Table", "Ammo", "Shots"}},
      {"four-legged", design_quad, 60,
       [](sheet_unit& u) {
         std::snprintf(u.config.names.full_name, 256, "Strider Q");
         u.config.jump = 3;
         u.weapon("srm4", loc_lt);
         u.ammo("srm4", loc_lt);
       },
       // The critical hit table of its own locations, the hit lines in its boxes.
       {"Strider Q", "Jumping:", "Missile Hits Table", "Ammo", "SRM4", "Left Front Leg", "Right Rear Leg",
        "Gyro Hits", "Heat Sink (10)", "Hit:", "Punch:", "Kick:"},
       {"Name:", "Range (Water)"}},
      {"centaur", design_centaur, 70,
       [](sheet_unit& u) {
         std::snprintf(u.config.names.full_name, 256, "Centaur C");
         u.config.piloting = 5;
         u.config.gunnery = 4;
         u.weapon("ac10", loc_ra);
         u.weapon("mortar8", loc_lt);
         u.ammo("ac10", loc_rt);
         u.ammo("mortar8ap", loc_ct);
       },
       {"Centaur C", "Piloting skill:", "AC10", "MORTAR8", "Missile Hits Table", "Ammo", "Left Arm",
        "Left Rear Leg", "Gyro Hits", "Heat Sink (10)", "Hit:", "Punch:", "Kick:"},
       {"Name:", "Jumping:"},
       // Its critical hit table reaches down to the foot of the page: the
       // weapons inventory stands on a page of its own.
       2},
  };
  for (const sheet_case& c : cases) {
    SCOPED_TRACE(c.name);
    sheet_unit unit(c.type, c.tons);
    c.build(unit);
    std::string sheet = unit.sheet();
    EXPECT_EQ(sheet.rfind("%!PS-Adobe-3.0\n", 0), 0u);
    EXPECT_EQ(count_of(sheet, "showpage\n"), size_t(c.pages));
    EXPECT_EQ(sheet.substr(sheet.size() - 9), "showpage\n");
    rendering r = render(sheet);
    EXPECT_EQ(r.pages, c.pages);
    EXPECT_GT(r.ink, 0.01);
    for (const std::string& text : every_sheet) EXPECT_NE(r.texts.find(text), std::string::npos) << text;
    for (const std::string& text : c.shown) EXPECT_NE(r.texts.find(text), std::string::npos) << text;
    for (const std::string& text : c.not_shown) EXPECT_EQ(r.texts.find(text), std::string::npos) << text;
  }
}

// No text leaves its box: long ammunition labels with link numbers, a slot
// label wider than its band, ammunition blocks that reach below the
// critical hit table of a two-legged and a four-legged walker, and the
// centaur's tall critical hit table.
TEST(RecordSheet, NoTextLeavesItsBox) {
  // Lasers fire under water: the weapons inventory of "ml" spans the page
  // and meets a block that reaches down beside it.
  struct {
    const char* name;
    int type;
    std::vector<const char*> weapons;
    std::vector<const char*> bins;
  } cases[] = {
      {"long labels", design_mech, {"srm6", "ml", "ac10"}, {"srm6a", "lrm10a"}},
      {"many bins", design_mech, {"srm6", "ml", "ac10"}, {"mg", "mg", "mg", "srm6a", "lrm10a", "ac10", "ac10"}},
      {"four-legged", design_quad, {"srm6", "ml", "ac10"}, {"mg", "mg", "mg", "lrm10a", "ac10", "ac10"}},
      {"centaur", design_centaur, {"srm6"}, {"mg", "srm6a", "ac10"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sheet_unit unit(c.type, 60);
    for (const char* weapon : c.weapons) unit.weapon(weapon, loc_lt);
    unit.occupy(loc_ct, "Ammo (LRM-10 / Artemis IV) #12", 1, component_ref(component_equipment, 0, 0, 0));
    int number = 0;
    for (const char* bin : c.bins) unit.ammo(bin, loc_rt).number = ++number % 3;
    std::string sheet = unit.sheet();
    // The labels are there, in two lines each.
    int labels = 0;
    for (const page_ink& ink : ghostscript_text_ink(sheet)) {
      for (const ink_text& text : ink.texts) labels += text.text.rfind("(RT,#", 0) == 0 || text.text == "(RT)";
      for (const std::string& overflow : text_overflows(ink)) ADD_FAILURE() << overflow;
      for (const std::string& past : paint_past_paper(ink)) ADD_FAILURE() << past;
    }
    EXPECT_EQ(labels, int(c.bins.size()));
  }
}

// Every row of a weapons inventory too long for the room below the critical
// hit table is printed on the paper, once and in sheet order: the rows that
// do not fit go on to further pages, under the title and the table's own
// header, and nothing of any page is painted past the paper. A two-legged
// walker with 36 weapons, a centaur whose critical hit table reaches down to
// the foot of the first page, and an ammunition block too tall for the page,
// whose bins go on in a block of their own above the rows.
TEST(RecordSheet, EveryWeaponRowAndBinIsPrintedOnThePaper) {
  struct placed {
    const char* code;
    const char* shown;  // the weapon column's text
    int location;
    const char* location_code;
    int count;
  };
  struct {
    const char* name;
    int type;
    int tons;
    std::vector<placed> weapons;
    std::vector<const char*> bins;  // in the left torso
    size_t pages;
  } cases[] = {
      {"two-legged, 36 weapons",
       design_mech,
       75,
       {{"ml", "ML", loc_la, "LA", 8}, {"ml", "ML", loc_ra, "RA", 8}, {"ml", "ML", loc_lt, "LT", 10},
        {"ml", "ML", loc_rt, "RT", 10}},
       {},
       2},
      {"centaur",
       design_centaur,
       70,
       {{"ml", "ML", loc_la, "LA", 3}, {"ac10", "AC10", loc_ra, "RA", 1}, {"srm6", "SRM6", loc_lfl, "LFL", 1}},
       {"ac10", "srm6"},
       2},
      {"two-legged, 10 machine gun bins",
       design_mech,
       75,
       {{"mg", "MG", loc_la, "LA", 2}},
       std::vector<const char*>(10, "mg"),
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sheet_unit unit(c.type, c.tons);
    std::vector<std::string> expected;
    std::set<std::string> locations;
    for (const placed& p : c.weapons) {
      locations.insert(p.location_code);
      for (int k = 1; k <= p.count; ++k) {
        // Twins in one place are told apart by their number.
        unit.weapon(p.code, p.location).same_place_number = p.count > 1 ? k : 0;
        expected.push_back(std::string(p.location_code) + " " + p.shown +
                           (p.count > 1 ? ",#" + std::to_string(k) : ""));
      }
    }
    std::multiset<std::string> labels;  // of the bins, told apart by their numbers
    for (size_t b = 0; b < c.bins.size(); ++b) {
      unit.ammo(c.bins[b], loc_lt).number = int(b) + 1;
      labels.insert("(LT,#" + std::to_string(b + 1) + ")");
    }
    std::string sheet = unit.sheet();
    EXPECT_EQ(count_of(sheet, "showpage\n"), c.pages);
    EXPECT_EQ(sheet.substr(sheet.size() - 9), "showpage\n");
    std::vector<page_ink> pages = ghostscript_text_ink(sheet);
    EXPECT_EQ(pages.size(), c.pages);
    std::vector<std::string> rows;
    std::multiset<std::string> labels_shown;
    for (size_t p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      const page_ink& ink = pages[p];
      for (const std::string& overflow : text_overflows(ink)) ADD_FAILURE() << overflow;
      for (const std::string& past : paint_past_paper(ink)) ADD_FAILURE() << past;
      std::vector<std::string> shown = labelled_texts(ink, locations);
      rows.insert(rows.end(), shown.begin(), shown.end());
      std::multiset<std::string> texts;
      size_t page_labels = 0;
      for (const ink_text& text : ink.texts) {
        texts.insert(text.text);
        if (on_paper(text.box) && text.text.rfind("(LT,#", 0) == 0) {
          labels_shown.insert(text.text);
          ++page_labels;
        }
      }
      if (p == 0) continue;
      EXPECT_EQ(texts.count("Warstrider Record Sheet"), 2u);  // and its shadow
      // A later page shows bins, rows or both; rows under the table's frame and header.
      EXPECT_GT(shown.size() + page_labels, 0u);
      for (const char* text : {"Weapons Inventory", "Loc.", "Weapon", "Damage"})
        EXPECT_EQ(texts.count(text), shown.empty() ? 0u : 1u) << text;
    }
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(labels_shown, labels);
  }
}

// Names too long for the right column's room up to the paper's edge are
// written smaller: the unit data block, and everything else, stays on the
// paper, and each name is printed whole.
TEST(RecordSheet, LongNamesStayOnThePaper) {
  sheet_unit unit(design_mech, 50);
  const std::string name = "Configuration of a very long name indeed (Mk. II) [Prime]";
  const std::string type = "WHX-12 windharrow of the northern reaches x [Prime]";
  std::snprintf(unit.config.names.name, 256, "%s", name.c_str());
  std::snprintf(unit.config.names.full_name, 256, "%s", type.c_str());
  unit.weapon("ml", loc_ct);
  std::vector<page_ink> pages = ghostscript_text_ink(unit.sheet());
  ASSERT_EQ(pages.size(), 1u);
  int shown = 0;
  for (const ink_text& text : pages[0].texts) shown += text.text == name || text.text == type;
  EXPECT_EQ(shown, 2);
  for (const std::string& overflow : text_overflows(pages[0])) ADD_FAILURE() << overflow;
  for (const std::string& past : paint_past_paper(pages[0])) ADD_FAILURE() << past;
}

// A slot named as an ammunition bin, as a design's slots are, fits its text
// to the slot's band and the bin's label to the narrower ammunition block.
TEST(RecordSheet, SlotAndBinOfOneNameFitTheirOwnRoom) {
  sheet_unit unit(design_mech, 60);
  unit.weapon("srm6", loc_lt);
  unit.weapon("lrm10", loc_lt);
  std::vector<std::string> names;
  for (const char* bin : {"srm6a", "lrm10a"}) {
    const ammo_item& item = unit.ammo(bin, loc_rt);
    names.push_back(text_of(ammo_rows()[item.code].texts[1]));
    unit.occupy(loc_ct, names.back().c_str(), 1, component_ref(component_equipment, 0, 0, 0));
  }
  std::vector<page_ink> pages = ghostscript_text_ink(unit.sheet());
  ASSERT_EQ(pages.size(), 1u);
  const page_ink& ink = pages[0];
  for (const std::string& name : names) {
    int shown = 0;
    for (const ink_text& text : ink.texts) shown += text.text == name;
    EXPECT_EQ(shown, 2) << name;
  }
  for (const std::string& overflow : text_overflows(ink)) ADD_FAILURE() << overflow;
}

// Texts of the design print as written, parentheses and backslashes too.
TEST(RecordSheet, NamesAndSlotTextsPrintAsWritten) {
  sheet_unit unit(design_mech, 40);
  std::snprintf(unit.config.names.name, 256, "Grey (Mk. \\II)");
  std::snprintf(unit.config.pilot_name, 256, "Ada (\"Ace\") \\ Moss");
  unit.weapon("ml", loc_la);
  unit.occupy(loc_h, "Probe (left\\right)", 1, component_ref(component_equipment, 0, 0, 0));
  std::string texts = render(unit.sheet()).texts;
  EXPECT_NE(texts.find("Grey (Mk. \\II)"), std::string::npos) << texts;
  EXPECT_NE(texts.find("Ada (\"Ace\") \\ Moss"), std::string::npos) << texts;
  EXPECT_NE(texts.find("Probe (left\\right)"), std::string::npos) << texts;
}

// Location "any" holds the points still to spread; they are not armour of
// the unit.
TEST(RecordSheet, ArmorValueLeavesOutLocationAny) {
  sheet_unit unit(design_mech, 50);
  unit.config.armor.table[loc_any][armor_front_points] = 30;
  unit.config.armor.table[loc_any][armor_rear_points] = 7;
  // Eight locations of 12 front points, three torsos of 4 rear points.
  std::string texts = render(unit.sheet()).texts;
  EXPECT_NE(texts.find("Armor Value: 108 (Front 96, Back 12)"), std::string::npos) << texts;
}

TEST(RecordSheet, UnitWithoutArmorShowsZeroArmorValue) {
  sheet_unit unit(design_mech, 50);
  for (auto& row : unit.config.armor.table) row[armor_front_points] = row[armor_rear_points] = 0;
  std::string texts = render(unit.sheet()).texts;
  EXPECT_NE(texts.find("Armor Value: 0 (Front 0, Back 0)"), std::string::npos) << texts;
}

// Every filled circle stands for something lost, used or hit.
TEST(RecordSheet, FilledMarksCountLossesShotsAndHits) {
  sheet_unit unit(design_mech, 50);
  unit.weapon("lrm20", loc_lt);
  unit.ammo("lrm20", loc_lt).shots_used = 2;
  unit.config.armor.table[loc_ct][armor_front_damage] = 3;
  unit.config.armor.table[loc_lt][armor_rear_damage] = 1;
  unit.config.armor.table[loc_ra][armor_structure_damage] = 2;
  unit.config.gyro_hits = 1;
  unit.config.engines[0].entry_hits.insert(-1) = 2;
  unit.config.cockpit.where.hits = 1 << 2;  // the life support slot of the standard cockpit
  unit.config.heat_sink_locations.insert(-1).hits = 1;
  std::string sheet = unit.sheet();
  // armour 3 + 1, structure 2, shots 2, gyro 1, engine 2, life support 1,
  // heat sink 1
  EXPECT_EQ(count_of(sheet, "0 360 arc\nfill"), 3u + 1 + 2 + 2 + 1 + 2 + 1 + 1);
  EXPECT_EQ(render(sheet).pages, 1);
}

// Struck-through weapons, destroyed locations and bins, and hit slots still
// give a clean page.
TEST(RecordSheet, DamagedUnitRendersCleanly) {
  sheet_unit unit(design_mech, 50);
  unit.weapon("ml", loc_ra).where.hits = 1;
  unit.weapon("srm6", loc_lt);
  unit.ammo("srm6", loc_lt).bin.hits = 1;
  unit.config.slots[loc_ra].intact = 0;
  unit.config.slots[loc_lt].entries[0].ref.value = 1;
  rendering r = render(unit.sheet());
  EXPECT_EQ(r.pages, 1);
  EXPECT_NE(r.texts.find("SRM6"), std::string::npos);
}

// Each kind of damage strikes through what it destroys with lines of its
// own, and nothing else.
TEST(RecordSheet, StrikeThroughLinesOfDamage) {
  struct {
    const char* name;
    std::function<void(sheet_unit&)> damage;
    size_t lines;
  } cases[] = {
      {"destroyed weapon: its row", [](sheet_unit& u) { u.config.weapons[0].where.hits = 1; }, 1},
      {"hit slot", [](sheet_unit& u) { u.config.slots[loc_lt].entries[3].ref.value = 1; }, 1},
      // the front armour and the structure box, and the slot list as a whole
      {"destroyed arm", [](sheet_unit& u) { u.config.slots[loc_la].intact = 0; }, 3},
      {"hit slot of a destroyed arm",
       [](sheet_unit& u) {
         u.config.slots[loc_la].intact = 0;
         u.config.slots[loc_la].entries[0].ref.value = 1;
       },
       3},
      {"destroyed bin", [](sheet_unit& u) { u.config.ammunition[0].bin.hits = 1; }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sheet_unit unit(design_mech, 50);
    unit.weapon("ml", loc_la);
    unit.ammo("srm6", loc_lt);
    size_t intact = count_of(unit.sheet(), "lineto\nstroke\n");
    c.damage(unit);
    EXPECT_EQ(count_of(unit.sheet(), "lineto\nstroke\n"), intact + c.lines);
  }
}

// A width or maximum is defined once and used by its name afterwards.
TEST(RecordSheet, EachWidthAndMaximumIsDefinedOnce) {
  sheet_unit unit(design_mech, 50);
  unit.weapon("ml", loc_ra);
  unit.weapon("ml", loc_la);
  unit.weapon("lrm20", loc_lt);
  unit.ammo("lrm20", loc_lt);
  std::string sheet = unit.sheet();
  std::regex definition("\n/cached(size|max)[0-9]+ (.*) def\n");
  std::set<std::string> seen;
  int definitions = 0;
  for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), definition); it != std::sregex_iterator(); ++it) {
    ++definitions;
    EXPECT_TRUE(seen.insert((*it)[2]).second) << (*it)[2];
  }
  EXPECT_GT(definitions, 20);
}

// The texts a sheet shows, left-aligned or centred, in order, up to the
// critical hit table's title; escaped texts are left out.
std::vector<std::string> diagram_texts(const std::string& sheet) {
  std::vector<std::string> texts;
  std::regex shown("\\(([^()\\\\]*)\\) (show|dup stringwidth pop 2 neg div)");
  for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), shown); it != std::sregex_iterator(); ++it) {
    if ((*it)[1] == "Critical Hit Table") break;
    texts.push_back((*it)[1]);
  }
  return texts;
}

// Every armour box shows the lines of its own location, "label: a b c" of
// each, though the boxes of one location (and the legs standing for another
// walker's) share their lines.
TEST(RecordSheet, EveryArmorBoxShowsItsOwnLines) {
  for (int type : {design_mech, design_quad, design_centaur}) {
    SCOPED_TRACE(design_table[type].name);
    sheet_unit unit(type, 50);
    std::vector<std::string> texts = diagram_texts(unit.sheet());
    int boxes = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
      int location = 0;
      while (location < location_count && texts[i] != text_of(location_table[location].text)) ++location;
      if (location == location_count) continue;
      ++boxes;
      sheet_lines lines = sheet_lines_of(design_table[type], location);
      ASSERT_GT(lines.count, 0) << texts[i];
      for (int k = 0; k < lines.count; ++k) {
        // "label:a/b/c" shows as "label: ", a, b, c
        std::string line = lines.lines[k], label = line.substr(0, line.find(':'));
        std::string rest = line.substr(label.size() + 1);
        std::string a = rest.substr(0, rest.find('/')), bc = rest.substr(a.size() + 1);
        std::string b = bc.substr(0, bc.find('/')), c = bc.substr(b.size() + 1);
        const std::string expected[] = {label + ": ", a, b, c};
        for (int column = 0; column < 4; ++column) {
          size_t at = i + 1 + 4 * k + column;
          ASSERT_LT(at, texts.size());
          EXPECT_EQ(texts[at], expected[column]) << texts[i] << " line " << k;
        }
      }
      i += 4 * lines.count;
    }
    EXPECT_EQ(boxes, unit.design.armor_boxes.count);
    EXPECT_GE(boxes, 19);
  }
}

// Nothing of one sheet carries into the next: every width or maximum a
// sheet uses is defined earlier in that sheet, also right after a sheet that
// defined many more (whose names would stand unknown in the smaller one).
TEST(RecordSheet, SheetUsesOnlyItsOwnDefinitions) {
  sheet_unit large(design_mech, 80);
  const struct {
    const char* code;
    int location;
  } weapons[] = {{"lrm20", loc_lt}, {"srm6", loc_lt}, {"ac10", loc_rt}, {"lb10x", loc_ra},
                 {"ppc", loc_la},   {"ml", loc_la},   {"mg", loc_ct},   {"lrm5os", loc_ct}};
  for (const auto& w : weapons) large.weapon(w.code, w.location);
  for (const char* bin : {"lrm20", "srm6a", "ac10", "lb10xc", "mg"}) large.ammo(bin, loc_rt);
  large.occupy(loc_ct, "Ammo (LRM-10 / Artemis IV) #12", 1, component_ref(component_equipment, 0, 0, 0));
  sheet_unit small(design_mech, 20);
  small.weapon("ml", loc_ct);
  small.occupy(loc_h, "Ammo (LRM-10 / Artemis IV) #12", 1, component_ref(component_equipment, 0, 0, 0));
  large.sheet();
  std::string sheet = small.sheet();
  std::regex name("(/?)(cached(size|max)[0-9]+)");
  std::set<std::string> defined;
  int uses = 0;
  for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), name); it != std::sregex_iterator(); ++it) {
    if ((*it)[1] == "/") {
      defined.insert((*it)[2]);
    } else {
      ++uses;
      EXPECT_TRUE(defined.count((*it)[2])) << (*it)[2] << " used before its definition";
    }
  }
  EXPECT_GT(uses, 100);
}

TEST(RecordSheetDeathTest, NullStreamIsReported) {
  sheet_unit unit(design_mech, 50);
  EXPECT_EXIT(unit.design.print_record_sheet(nullptr), testing::ExitedWithCode(1),
              "^postscript created with illegal pointer.\n$");
}

}  // namespace
