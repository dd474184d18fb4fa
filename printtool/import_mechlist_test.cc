// The mechlist reader: list files written in the test, column by column.

#include "printtool/import_mechlist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "design/design_limits.h"
#include "design/export_fixture.h"
#include "design/export_mechlist.h"
#include "printtool/import_fixture.h"
#include "design/fixed_text.h"
#include "lib/exact_stderr.h"
#include "lib/recording_error_hook.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/direction_table.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/location_table.h"
#include "tables/weapon_table.h"

namespace {

// The columns of one list line, as the list writer lays them out.
struct list_line {
  // The defaults together make one design line that the reader accepts, so a test changes just the
  // column it is about. The name has a code, "HN-1", which keeps the line from being taken for a
  // pod configuration.
  std::string name = "HN-1 Hollin";
  std::string tons = "50";
  std::string movement = "4/6/0";
  std::string rating = "200";
  std::string armour_total = "128";
  // Armour with two values is front "/" rear. One value serves both sides of a pair: arms "12"
  // gives 12 points to each arm, and torso "15/4" gives 15 front and 4 rear to each side torso.
  std::string head = "9", centre = "20/5", torso = "15/4", arms = "12", legs = "16";
  // The mark means double heat sinks, and the number counts their capacity: "24*" is read as 12
  // sinks of type x2.
  std::string heat_sinks = "24*";
  std::string words = "LRM20(12) ML";

  // Builds the line left to right, so the order of the calls is the order of the columns. The
  // first five characters are the series column, which puts the name at column 5.
  std::string text() const {
    string2 line("3050 ");
    auto field = [&](const std::string& value, int width) { append_padded(line, value.c_str(), width); };
    field(name, 17);
    field(tons, 4);
    field("1234", 4);
    field("0*", 3);
    field("4567890", 8);
    field(rating, 4);
    field(movement, 9);
    field(armour_total, 4);
    field(head, 1);
    field(centre, 5);
    field(torso, 5);
    field(arms, 2);
    field(legs, 2);
    // The default "24*" is one character longer than this width. The mark must still reach the
    // reader, since WholeLine expects type x2 from it.
    field(heat_sinks, 2);
    // The armament has no column width: the words follow the last column after a blank, as many as
    // the test gives.
    return std::string(line.text) + " " + words;
  }
};

list_line named(const std::string& name) {
  list_line line;
  line.name = name;
  return line;
}

// Gives the table row, not the code text, because a parsed item stores the row in its code member.
int equipment(const char* code) { return row_named(equipment_table, equipment_count, code); }

// Runs the importer on "d.list". As the tests use it, read() starts a new list with the given text
// and returns the result for its first design, while call() goes on with the same handle and gives
// the next design or the end.
class MechlistImportTest : public import_fixture<&mech_design::import_mechlist> {
 protected:
  MechlistImportTest() : import_fixture("d.list") {}
};

TEST(MechlistField, TypesConsumeTheirWholeWidth) {
  // For type 7 the two values share one int: "20/5" gives 20 * 65536 + 5 = 1310725. Type 2 takes
  // the mark after a zero alone, so "0*" is 0 but "12*" is -1. With width 1, "12" gives 1 because
  // the second digit lies outside the field.
  struct {
    const char* text;
    int width, type, value, flag;
  } cases[] = {
      {"50  ", 4, 1, 50, 0},         {"100*", 4, 1, 100, 1},       {" 100", 4, 1, -1, 0},
      {"10 0", 4, 1, -1, 0},         {"    ", 4, 1, -1, 0},        {"12*3", 4, 1, -1, 1},
      {"0*  ", 4, 2, 0, 0},          {"1234", 4, 2, 1234, 0},      {"    ", 4, 2, 0, 0},
      {"12* ", 4, 2, -1, 0},         {" 0* ", 4, 2, -1, 0},        {" 0*", 3, 3, 0, 0},
      {"  7", 3, 3, 7, 0},           {"7 7", 3, 3, -1, 0},         {"  4567890", 9, 4, 4567890, 0},
      {"4*/6/3   ", 9, 5, 3, 1},     {"4/6/0    ", 9, 5, 0, 0},    {"4/6/     ", 9, 5, -1, 0},
      {"4/6/3x   ", 9, 5, -1, 0},    {"4//3     ", 9, 5, -1, 0},   {"9", 1, 6, 9, 0},
      {"12", 1, 6, 1, 0},  // digits behind the field are not its own
      {" ", 1, 6, -1, 0},            {"20/5 ", 5, 7, 20 * 65536 + 5, 0}, {"20/  ", 5, 7, -1, 0},
      {"20 5 ", 5, 7, -1, 0},
  };
  for (const auto& c : cases) {
    // Starting at -1 shows that types 1 and 5 set the flag in every case listed, also when the
    // field is refused: "12*3" returns -1 but leaves the flag at 1, since the mark was met before
    // the stray digit.
    int flag = -1;
    EXPECT_EQ(parse_mechlist_field(c.text, c.width, c.type, &flag), c.value) << c.text << " type " << c.type;
    if (c.type == 1 || c.type == 5) {
      EXPECT_EQ(flag, c.flag) << c.text;
    }
  }
  // A wrong type or a missing flag is a mistake of the calling code, not of the list, so it ends
  // the program with status 255 instead of returning -1. Each call needs a death test of its own,
  // as it does not return.
  EXPECT_EXIT(parse_mechlist_field("1", 1, 8, nullptr), testing::ExitedWithCode(255), "^panic in ");
  EXPECT_EXIT(parse_mechlist_field("1", 1, 1, nullptr), testing::ExitedWithCode(255), "^panic in ");
  EXPECT_EXIT(parse_mechlist_field("1", 1, 5, nullptr), testing::ExitedWithCode(255), "^panic in ");
}

// Names come out in lower case. A short first word such as "AB" or "Big" becomes the code, while
// "ABCD" is already a type. A hyphen can also part type and version: "Lorrel-1V" gives "lorrel"
// and "1v".
TEST(MechlistName, WordsIntoCodeTypeAndVersion) {
  struct {
    const char* column;
    const char* code;
    const char* type;
    const char* version;
    int four_legged;
  } cases[] = {
      {"HN-1 Hollin      ", "hn-1", "hollin", "", 0},
      {"Hollin HN-1      ", "", "hollin hn", "1", 0},
      {"AB Mardrake      ", "ab", "mardrake", "", 0},
      {"ABCD Maraud      ", "", "abcd", "maraud", 0},
      {"Dewlap Prime     ", "", "dewlap", "prime", 0},
      {"Big Bad Wolf X   ", "big", "bad", "wolf x", 0},
      {"Lorrel-1V        ", "", "lorrel", "1v", 0},
      {"Cat_Dog=II       ", "", "cat dog-ii", "", 0},
      {"Galumph*         ", "", "galumph", "", 1},
      {"Galumph *        ", "", "galumph", "", 1},
      {"ABCDEFGHIJKLMNOPQ", "", "abcdefghijklmnopq", "", 0},
  };
  for (const auto& c : cases) {
    design_names names;
    // The return value tells only whether the name carries the "*" of a four-legged walker; the
    // three names come back through the second argument.
    EXPECT_EQ(parse_mechlist_name(c.column, names), c.four_legged) << c.column;
    EXPECT_STREQ(names.code, c.code) << c.column;
    EXPECT_STREQ(names.type, c.type) << c.column;
    EXPECT_STREQ(names.version, c.version) << c.column;
  }
}

// A pod line has no code and a version that is known as a configuration name. "prim" and "primary"
// count but "prime" does not, and "a" does but "ab" does not. With the code "x-1", even version
// "a" is an ordinary design.
TEST(MechlistName, PodLines) {
  struct {
    const char* code;
    const char* version;
    int pod;
  } cases[] = {
      {"", "prime", 0}, {"", "prim", 1},      {"", "p", 1},     {"", "primary", 1}, {"", "a", 1},
      {"", "b", 1},     {"", "widowmaker", 1}, {"", "pryde", 1}, {"", "", 0},        {"x-1", "a", 0},
      {"", "ab", 0},
  };
  for (const auto& c : cases) {
    design_names names;
    set_fixed_text(names.code, c.code);
    set_fixed_text(names.version, c.version);
    EXPECT_EQ(is_pod_line(names), c.pod) << c.code << " " << c.version;
  }
}

TEST_F(MechlistImportTest, OnlyDesignLinesAreRead) {
  std::string good = list_line().text();
  std::string blank_at_45 = good;
  // Column 45 is the blank behind the "4567890" column: 5 for the series, then 17, 4, 4, 3 and 8
  // for the columns with a blank after each of the first four, 5 + 36 + 4 = 45. A character there
  // breaks the column layout, so the line is passed over.
  blank_at_45[45] = 'x';
  list_line spaced;
  // The tonnage has to begin with a digit in its first column; a number moved right by a blank
  // makes the line no design line, without any message.
  spaced.tons = " 100";
  list_line bad_armour;
  bad_armour.centre = "20-5";
  struct {
    std::string line;
    int design;
  } cases[] = {
      {good, 1},
      {good + " \t\r", 1},
      {good.substr(0, 91), 0},
      {"", 0},
      {"#" + good.substr(1), 0},
      {blank_at_45, 0},
      {spaced.text(), 0},
      {bad_armour.text(), 0},
      {std::string(300, '#'), 0},  // a long comment stays one comment
  };
  // A valid line after the tested one makes a skip visible: if the first line is passed over, the
  // same call returns this design, with type "halvaran" and line number 2.
  std::string sentinel = named("ZZ-9 Halvaran").text();
  for (const auto& c : cases) {
    ASSERT_EQ(read(c.line + "\n" + sentinel + "\n"), 1) << c.line;
    EXPECT_EQ(message(), "") << c.line;
    EXPECT_EQ(status_, 5);
    EXPECT_STREQ(config().names.type, c.design ? "hollin" : "halvaran") << c.line;
    // The number counts lines of the file, not designs, so a skipped line still moves it on.
    EXPECT_EQ(common().source_line.number, c.design ? 1 : 2) << c.line;
    // A skipped line leaves nothing behind.
    EXPECT_EQ(config().engines.count, 1) << c.line;
    EXPECT_EQ(common().weapons.count, 2) << c.line;
  }
}

// Follows each column of the default line into the design, then the end of the list. The line has
// a code, so it is read as a single design and its items go to the common part, with no pod parts.
TEST_F(MechlistImportTest, WholeLine) {
  ASSERT_EQ(read(list_line().text() + "\n"), 1);
  EXPECT_EQ(message(), "");
  EXPECT_EQ(config().design_type, -1);  // the completion finds it
  EXPECT_STREQ(config().names.code, "hn-1");
  EXPECT_STREQ(config().names.type, "hollin");
  // Tonnage is kept in thousandths of a ton: 50 in the list becomes 50000.
  EXPECT_EQ(config().tonnage, 50000);
  EXPECT_EQ(config().internal_structure.type, 0);
  ASSERT_EQ(config().engines.count, 1);
  EXPECT_EQ(config().engines[0].type, 0);
  EXPECT_EQ(config().engines[0].value, 200);
  EXPECT_EQ(config().armor.table[loc_h][armor_front_points], 9);
  EXPECT_EQ(config().armor.table[loc_ct][armor_front_points], 20);
  EXPECT_EQ(config().armor.table[loc_ct][armor_rear_points], 5);
  EXPECT_EQ(config().armor.table[loc_rt][armor_front_points], 15);
  EXPECT_EQ(config().armor.table[loc_lt][armor_rear_points], 4);
  EXPECT_EQ(config().armor.table[loc_la][armor_front_points], 12);
  EXPECT_EQ(config().armor.table[loc_rl][armor_front_points], 16);
  EXPECT_EQ(config().heat_sink_type, row_named(heatsinks_table, heatsinks_count, "x2"));
  // The list gives 24 with the mark, and 24 / 2 = 12 sinks.
  EXPECT_EQ(common().heat_sinks, 12);
  ASSERT_EQ(common().weapons.count, 2);
  EXPECT_EQ(common().weapons[0].code, weapon_table.find_base_quiet(string2("LRM20")));
  // The list does not say where an item is mounted, so weapons and ammunition get the open
  // location.
  EXPECT_EQ(common().weapons[0].where[0], any_location);
  EXPECT_EQ(common().weapons[0].fixed, 1);
  ASSERT_EQ(common().ammunition.count, 1);
  EXPECT_EQ(common().ammunition[0].shots, 12);
  EXPECT_EQ(common().ammunition[0].partial_ton, 0);
  EXPECT_EQ(common().ammunition[0].code, ammo_table.find_base_quiet(string2("LRM20")));
  EXPECT_EQ(common().ammunition[0].bin.location, any_location);
  EXPECT_EQ(common().arm_change[loc_la], arm_dynamic);
  EXPECT_EQ(common().arm_change[loc_ra], arm_dynamic);
  EXPECT_STREQ(common().override_rules,
               "ammo_halftons,weight_match,mech_armor_maxima,armor_waste,weight_waste,engine_waste,"
               "mech_jump_limit,mech_armactuators");
  EXPECT_EQ(common().owner_config, &design_.config);
  EXPECT_EQ(design_.parts.count, 0);
  // The position must point into the design itself, because the working parts that the importer
  // parsed into are gone once it returns.
  EXPECT_EQ(design_read_position, &common().source_line);
  EXPECT_EQ(design_.report, &mech_design::report_design_error_at_line);
  // The single design has been used up, so this call finds the end of the file and clears the read
  // position.
  EXPECT_EQ(call(), 0);
  EXPECT_EQ(design_read_position, nullptr);
  // The handle now stands for a finished list. If the end left it at nullptr, this call would open
  // the file again and return the first design a second time.
  EXPECT_EQ(call(), 0);
}

// A "*" means something different in each column: endosteel on the tonnage, an XL engine on the
// rating, ferro-fibrous on the armour total, MASC on the walk, double heat sinks on their number,
// and a rear mount on a weapon.
TEST_F(MechlistImportTest, MarksOfTheColumns) {
  list_line line;
  line.tons = "100*";
  line.rating = "300*";
  line.movement = "4*/6/3";
  line.armour_total = "128*";
  line.heat_sinks = "21*";
  line.words = "ML* SRM6(15) ML";
  ASSERT_EQ(read(line.text() + "\n"), 1);
  EXPECT_EQ(config().tonnage, 100000);
  EXPECT_EQ(config().internal_structure.type, row_named(istruct_table, istruct_count, "endosteel"));
  EXPECT_EQ(config().engines[0].type, row_named(engine_table, engine_count, "xl"));
  EXPECT_EQ(config().armor.type, row_named(armor_table, armor_count, "ferro-fibrous"));
  // An odd number is halved downwards: 21 / 2 = 10, the same as for "20*" below.
  EXPECT_EQ(common().heat_sinks, 10);
  // Jump 3 becomes three separate jump jet items, and the mark on the walk adds the MASC after
  // them: 3 + 1 = 4.
  ASSERT_EQ(common().equipment.count, 4);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(common().equipment[j].code, equipment("jumpjets"));
  EXPECT_EQ(common().equipment[3].code, equipment("masc"));
  EXPECT_EQ(common().equipment[3].where[0], any_location);
  ASSERT_EQ(common().weapons.count, 3);
  EXPECT_EQ(common().weapons[0].direction, row_named(direction_table, direction_count, "rear"));
  EXPECT_EQ(common().weapons[1].direction, 0);
  ASSERT_EQ(common().ammunition.count, 1);
  EXPECT_EQ(common().ammunition[0].shots, 15);
  EXPECT_EQ(common().ammunition[0].code, ammo_table.find_base_quiet(string2("SRM6")));

  // Reads a second list without the marks on tonnage and walk. The structure must be back at type
  // 0 and the equipment empty, so nothing of the design before may stay.
  line.heat_sinks = "20*";
  line.tons = "100";
  line.movement = "4/6/0";
  ASSERT_EQ(read(line.text() + "\n"), 1);
  EXPECT_EQ(common().heat_sinks, 10);
  EXPECT_EQ(config().internal_structure.type, 0);
  EXPECT_EQ(common().equipment.count, 0);
}

// The "*" on the name settles the design type at once, where WholeLine leaves it at -1. The arm
// column then goes to the front legs and the leg column to the rear legs, while the two-legged
// locations stay at 0.
TEST_F(MechlistImportTest, FourLeggedArmour) {
  ASSERT_EQ(read(named("Galumph*").text() + "\n"), 1);
  EXPECT_STREQ(design_table[config().design_type].name, "quad");
  EXPECT_EQ(config().armor.table[loc_lfl][armor_front_points], 12);
  EXPECT_EQ(config().armor.table[loc_rfl][armor_front_points], 12);
  EXPECT_EQ(config().armor.table[loc_lrl][armor_front_points], 16);
  EXPECT_EQ(config().armor.table[loc_rrl][armor_front_points], 16);
  EXPECT_EQ(config().armor.table[loc_la][armor_front_points], 0);
  EXPECT_EQ(config().armor.table[loc_ll][armor_front_points], 0);
}

TEST_F(MechlistImportTest, WordsInTheirOrderOfTests) {
  list_line line;
  // A direction word goes to the first weapon that has none yet, not to the weapon just before it,
  // so "ofp" lands on the LRM20. "()" stands for CASE. ARTEMIS works backwards on what was read
  // before it and changes both the launcher and its ammunition.
  line.words = "LRM20(6) ML ofp () tsm torpit ARTEMIS";
  ASSERT_EQ(read(line.text() + "\n"), 1);
  EXPECT_EQ(message(), "");
  ASSERT_EQ(common().weapons.count, 2);
  EXPECT_EQ(common().weapons[0].code, weapon("lrm20a"));
  EXPECT_EQ(common().weapons[0].direction, direction_code::find_base_quiet(string2("ofp")));
  EXPECT_EQ(common().weapons[1].code, weapon("ml"));  // no Artemis form
  EXPECT_EQ(common().weapons[1].direction, 0);
  ASSERT_EQ(common().ammunition.count, 1);
  EXPECT_EQ(common().ammunition[0].code, ammo("lrm20a"));
  ASSERT_EQ(common().equipment.count, 1);
  EXPECT_EQ(common().equipment[0].code, equipment("case"));
  EXPECT_EQ(config().muscles.type, muscles_code::find_base_quiet(string2("tsm")));
  EXPECT_EQ(config().cockpit.type, cockpit_code::find_base_quiet(string2("torpit")));
}

// These errors go through the design's report handler, not through the message argument. By
// default the handler ends the program with status 1; with reader_mode 1 it returns and the line
// is still read into a design.
TEST_F(MechlistImportTest, ReportsAtTheLine) {
  struct {
    const char* words;
    const char* message;
  } cases[] = {
      {"ofp", "no weapon for direction found\n"},
      {"ML ofp ofp", "no weapon for direction found\n"},
      {"SRM6(15", "error with ammo: SRM6(15\n"},
      {"SRM6(15)x", "error with ammo: SRM6(15)x\n"},
  };
  for (const auto& c : cases) {
    list_line line;
    line.words = c.words;
    std::string text = line.text();
    // The comment in front puts the faulty line at number 2, so the report shows that skipped
    // lines are counted.
    write_file("d.list", "# first\n" + text + "\n");
    // A null handle makes the importer open the file anew; with the finished handle of the case
    // before, the call would return 0 at once.
    handle_ = nullptr;
    // The message channel ends every message with a line end of its own.
    std::string report = "an error occured in line 2 of \"d.list\":\n" + text + "\n" + c.message + "\n";
    // The exit happens in a child process, so the handle and the design here stay as they were for
    // the second run below.
    EXPECT_EXIT(call(), testing::ExitedWithCode(1), exact_stderr(report)) << c.words;
    // Settings that go on after errors: the report returns and the line is read.
    design_.settings->reader_mode = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(read("# first\n" + text + "\n"), 1) << c.words;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), report);
    EXPECT_EQ(message(), "");
    EXPECT_STREQ(config().names.type, "hollin");
    // The settings outlast the loop step, and the next case needs the default again for its death
    // test to exit.
    design_.settings->reader_mode = 0;
  }
}

// An unknown word is reported as a program error. Without a hook that ends the program; with one,
// the importer returns 1 and hands the same text back as its message. "(12)" has nothing before
// the parenthesis, so the name reported is empty.
TEST_F(MechlistImportTest, UnknownWordsEndTheProgram) {
  struct {
    const char* words;
    const char* report;
  } cases[] = {
      {"ML XYZ", "Unknown weapon \"XYZ\"\n"},
      {"(12)", "Unknown weapon \"\"\n"},
  };
  for (const auto& c : cases) {
    list_line line;
    line.words = c.words;
    write_file("d.list", line.text() + "\n");
    handle_ = nullptr;
    EXPECT_EXIT(call(), testing::ExitedWithCode(1), exact_stderr(c.report)) << c.words;
    // Declared after the death test and inside the loop, so the exit above is tested without a
    // hook in every case.
    recording_error_hook hook;
    EXPECT_EQ(read(line.text() + "\n"), 1);
    EXPECT_EQ(message(), c.report);
    ASSERT_EQ(hook.reports.size(), 1u);
    EXPECT_EQ(hook.reports[0].message, c.report);
    // The report heading reads the line from the design's own record.
    ASSERT_EQ(design_read_position, &common().source_line);
    EXPECT_EQ(design_read_position->number, 1);
    // A message also closes the list: there is no reading on at the next line, and the following
    // call returns 0.
    EXPECT_EQ(call(), 0);
  }
}

// A shot count that is no number is the reader's message, which the
// driver reports with the line and the file.
TEST_F(MechlistImportTest, ShotCountWithoutDigitsIsAMessageOfTheLine) {
  list_line line;
  line.words = "ML SRM6(x)";
  recording_error_hook hook;
  EXPECT_EQ(read("# first\n" + line.text() + "\n"), 1);
  // The message puts the text from the count onwards, "x)", in parentheses of its own, hence the
  // two closing ones.
  EXPECT_EQ(message(), "digit expected (x))\n");
  // The hook is there to show that it is not used: this error comes back as a message alone.
  EXPECT_EQ(hook.reports.size(), 0u);
  ASSERT_EQ(design_read_position, &common().source_line);
  EXPECT_EQ(design_read_position->number, 2);
  EXPECT_EQ(std::string(design_read_position->line), line.text());
  EXPECT_EQ(call(), 0);
}

TEST_F(MechlistImportTest, BadLinesAndFiles) {
  // The default line with 200 more characters passes the limit of 255. Unlike a line with a wrong
  // column, which is skipped, this one gives a message and ends the list.
  EXPECT_EQ(read(list_line().text() + std::string(200, 'x') + "\n"), 1);
  EXPECT_EQ(message(), "line longer than 255 characters");
  EXPECT_EQ(call(), 0);
  // The string is built by count because a literal "\0" would be taken as an empty C string and
  // add nothing to the line.
  EXPECT_EQ(read(list_line().text() + std::string(1, '\0') + "\n"), 1);
  EXPECT_EQ(message(), "NUL byte in line");
  list_line jumper;
  // The field itself is well formed, so the line counts as a design line; only then is the jump of
  // 100 found to be above 99.
  jumper.movement = "1/1/100";
  EXPECT_EQ(read(jumper.text() + "\n"), 1);
  EXPECT_EQ(message(), "100 is out of range (0 to 99)");
  // A list cut short within its last line; a blank or comment end is none.
  const std::string whole = list_line().text() + "\n";
  // The first line is complete, so its design still comes back; the cut is found by the second
  // call, which returns 1 with the message.
  EXPECT_EQ(read(whole + whole.substr(0, 100)), 1);
  EXPECT_EQ(call(), 1);
  EXPECT_EQ(message(), "line without its end: the list is cut short");
  for (const char* end : {"   ", "# note"}) {
    EXPECT_EQ(read(whole + end), 1) << end;
    EXPECT_EQ(call(), 0) << end;
  }
  // An empty list is no error: the first call already returns 0, without a message.
  EXPECT_EQ(read(""), 0);
  expect_unopenable_refused();
}

TEST_F(MechlistImportTest, PodLinesGroupedIntoOneDesign) {
  // The version is "prim" because "prime" does not count as a pod name. As the start of "primary"
  // it is then written out in full as the configuration name.
  list_line prime = named("Dewlap Prim");
  prime.movement = "4/6/2";
  // Both lines of the group need heat sinks of one type, so the default "24*" is replaced by
  // unmarked numbers here and in the next line. A marked and an unmarked line would not be the
  // same base design.
  prime.heat_sinks = "14";
  prime.words = "ML ML ()";
  list_line a = named("Dewlap A");
  a.movement = "4*/6/2";
  a.heat_sinks = "12";
  a.words = "LRM20(12) ()";
  list_line other = named("Dewlap B");
  other.centre = "21/5";  // not the same base design
  list_line fen_a = named("Fen A"), fen_b = named("Fen B");
  ASSERT_EQ(read(prime.text() + "\n" + a.text() + "\n" + other.text() + "\n" + named("HN-1 Hollin").text() +
                 "\n" + fen_a.text() + "\n" + fen_b.text() + "\n"),
            1);
  EXPECT_EQ(message(), "");
  EXPECT_STREQ(config().names.type, "dewlap");
  EXPECT_STREQ(config().names.version, "");
  ASSERT_EQ(design_.parts.count, 2);
  const design_part& p0 = design_.parts[0];
  const design_part& p1 = design_.parts[1];
  EXPECT_STREQ(p0.configuration_name, "primary");
  EXPECT_STREQ(p1.configuration_name, "a");
  EXPECT_EQ(p0.part_kind, part_pod);
  EXPECT_EQ(p0.owner_config, &design_.config);
  EXPECT_EQ(p1.source_line.number, 2);
  // Heat sinks and equipment that every pod has belong to the common part.
  EXPECT_EQ(common().heat_sinks, 12);
  EXPECT_EQ(p0.heat_sinks, 2);
  EXPECT_EQ(p1.heat_sinks, 0);
  // The first pod has two jump jets and CASE, the second the same and MASC. Items are matched one
  // by one, so both jets move and not just one, and MASC, missing from the first pod, stays in the
  // second.
  ASSERT_EQ(common().equipment.count, 3);
  EXPECT_EQ(common().equipment[0].code, equipment("jumpjets"));
  EXPECT_EQ(common().equipment[1].code, equipment("jumpjets"));
  EXPECT_EQ(common().equipment[2].code, equipment("case"));
  // The item was copied to the common part before the pods' own items were set to not fixed, so it
  // keeps its 1.
  EXPECT_EQ(common().equipment[2].fixed, 1);
  EXPECT_EQ(p0.equipment.count, 0);
  ASSERT_EQ(p1.equipment.count, 1);
  EXPECT_EQ(p1.equipment[0].code, equipment("masc"));
  EXPECT_EQ(p1.equipment[0].fixed, 0);
  ASSERT_EQ(p0.weapons.count, 2);
  EXPECT_EQ(p0.weapons[0].fixed, 0);
  ASSERT_EQ(p1.ammunition.count, 1);
  EXPECT_EQ(p1.ammunition[0].fixed, 0);
  // Only heat sinks and equipment are shared out; weapons and ammunition stay with their pod even
  // if all pods carry them.
  EXPECT_EQ(common().weapons.count, 0);

  // The line that ended the group starts the next design, read once.
  ASSERT_EQ(call(), 1);
  EXPECT_STREQ(config().names.version, "b");
  EXPECT_EQ(design_.parts.count, 0);
  // Still 3 although the line was read during the first call: parsing the kept text does not read
  // the file or move the number on.
  EXPECT_EQ(common().source_line.number, 3);
  ASSERT_EQ(call(), 1);
  EXPECT_STREQ(config().names.type, "hollin");
  EXPECT_EQ(common().source_line.number, 4);
  // A group at the end of the file.
  ASSERT_EQ(call(), 1);
  // The file ends while the reader looks for another pod. The call still returns the finished
  // group, and the end shows only in the next call.
  EXPECT_STREQ(config().names.type, "fen");
  ASSERT_EQ(design_.parts.count, 2);
  EXPECT_EQ(design_.parts[1].source_line.number, 6);
  EXPECT_EQ(design_read_position, &common().source_line);
  EXPECT_EQ(call(), 0);
}

// Starts from one line read and changes one member at a time; anything but the version must make
// the designs differ. The importer depends on this to group pods, as it keeps the configuration of
// the first line for all of them.
TEST_F(MechlistImportTest, SameBaseDesign) {
  ASSERT_EQ(read(named("Fen A").text() + "\n"), 1);
  design_config base = config();
  struct {
    const char* what;
    void (*change)(design_config&);
    int same;
  } cases[] = {
      {"nothing", [](design_config&) {}, 1},
      {"version", [](design_config& c) { set_fixed_text(c.names.version, "b"); }, 1},
      {"type", [](design_config& c) { set_fixed_text(c.names.type, "wolf"); }, 0},
      {"armour", [](design_config& c) { c.armor.table[loc_h][armor_structure_damage] = 1; }, 0},
      {"engine count", [](design_config& c) { c.engines.insert(-1); }, 0},
      {"engine type", [](design_config& c) { c.engines[0].type += 1; }, 0},
      {"rating", [](design_config& c) { c.engines[0].value = 205; }, 0},
      {"armour type", [](design_config& c) { c.armor.type += 1; }, 0},
      {"structure", [](design_config& c) { c.internal_structure.type += 1; }, 0},
      {"muscles", [](design_config& c) { c.muscles.type += 1; }, 0},
      {"heat sinks", [](design_config& c) { c.heat_sink_type += 1; }, 0},
      {"tonnage", [](design_config& c) { c.tonnage = 55000; }, 0},
      {"cockpit", [](design_config& c) { c.cockpit.type += 1; }, 0},
  };
  for (const auto& c : cases) {
    // Each case changes a fresh copy, so that an earlier change cannot be the reason for a
    // difference.
    design_config changed = base;
    c.change(changed);
    EXPECT_EQ(same_base_design(base, changed), c.same) << c.what;
  }
}

// Designs built and set up as the completion leaves them, written by the
// list writer and read back: the line of the design read agrees with the
// line written (the series column, which the list cannot carry back, aside).
class MechlistRoundTripTest : public export_fixture {
 protected:
  // Sets figures that the writer prints but the reader does not bring back in full. The design
  // written and the design read get the same values, so the two lines can be compared column by
  // column.
  static void finish_as_completed(mech_design& design, const int movement[3]) {
    design.config.walk = movement[0];
    design.config.run = movement[1];
    design.config.jump = movement[2];
    design.combat_value = 1234;
    design.costs[4] = 4567890;
    design.costs_valid[4] = 1;
  }
  std::string written(mech_design& design) {
    {
      // The inner block ends the list object before the file's contents are fetched, so that what
      // was written has reached the file.
      mfile list("mechlist", mfile_plain);
      design.export_mechlist(&list);
    }
    return contents("mechlist");
  }
};

TEST_F(MechlistRoundTripTest, WrittenLinesReadBack) {
  const char* designs[] = {
      "type=Hollin\ncode=HN-1\ntonnage=50\nengine=200\n"
      "armorpoints=h:9;ct:20/5;lt,rt:15/4;la,ra:12;ll,rl:16\nheatsinks=12x2\n"
      "weapon=lrm20:lt\nweapon=ml/rear:ct\nammo=lrm20:lt\nammo=lrm20:lt\nequipment=case:lt\n",
      "type=Runner\ntonnage=35\nengine=245xl\ninternalstructure=endosteel\narmor=ferro-fibrous\n"
      "armorpoints=h:8;ct:14/4;lt,rt:10/3;la,ra:7;ll,rl:9\nheatsinks=10\n"
      "weapon=srm6:rt\nammo=srm6:rt\nweapon=ml:la\nweapon=ml:ra\n"
      "equipment=jumpjets:lt,rt,ct,ll,rl\nequipment=masc:lt\n",
  };
  // The values agree with the designs above: 200 / 50 = 4 and 245 / 35 = 7 for the walk, and the
  // second design's five jump jets give jump 5.
  const int movement[][3] = {{4, 6, 0}, {7, 11, 5}};
  for (int d = 0; d < 2; ++d) {
    read_completed(designs[d]);
    finish_as_completed(design_, movement[d]);
    std::string line = written(design_);
    ASSERT_GT(line.size(), 92u) << line;
    ASSERT_NE(line[0], '#') << line;

    write_file("d.list", line);
    mech_design imported;
    void* handle = nullptr;
    int status = 0;
    string2 message;
    ASSERT_EQ(imported.import_mechlist(&handle, "d.list", &status, &message), 1) << line;
    ASSERT_STREQ(message.text, "") << line;
    design_config& config = imported.config;
    // The import leaves the type at -1 for the completion to find, which does not run here, so it
    // is taken from the design written. Merging the common part then puts the items into the
    // configuration before it is written again.
    config.design_type = design_.config.design_type;
    config.merge_part(imported.common_part);
    build_design_names(config.names, 0);
    finish_as_completed(imported, movement[d]);
    std::string again = written(imported);
    // The name column in any case: the reader lowers the names.
    EXPECT_TRUE(equal_ignoring_case(line.substr(5, 17).c_str(), again.substr(5, 17).c_str())) << line << again;
    // Column 22 is the first behind the name, 5 + 17. From there on the lines must be equal to the
    // character; the series in columns 0 to 4 is not compared.
    EXPECT_EQ(again.substr(22), line.substr(22));
    EXPECT_EQ(imported.import_mechlist(&handle, "d.list", &status, &message), 0);
    // The position is global but points into the local design while that is current, so it must
    // not be left set when the design goes out of scope.
    design_read_position = nullptr;
  }
}

// A walker whose armament is too long for a line of the list is written
// with its armament cut, and the list reads back whole: the walker's line
// as written, and the line after it.
TEST_F(MechlistRoundTripTest, LongArmamentReadsBack) {
  auto repeated = [](const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
  };
  // The longest weapon code of the list, and the mount that writes a word.
  const weapon_row* longest = nullptr;
  for (int w = 0; w < weapon_count; ++w) {
    const weapon_row& row = weapon_table.row(w);
    if ((row.weapon_flags & weapon_artemis) || strcmp(row.mechlist_code, "-") == 0) continue;
    // The strict comparison keeps the first of several codes of equal length.
    if (longest == nullptr || strlen(row.mechlist_code) > strlen(longest->mechlist_code)) longest = &row;
  }
  // The row is dereferenced below to build a design, so the test has to stop here if no weapon was
  // found.
  ASSERT_NE(longest, nullptr);
  // The version is "a", but the code "MG-1" keeps the line from being a pod line, so the line
  // after it is not drawn into a group.
  const std::string head =
      "type=mg\ncode=MG-1\nversion=a\ntonnage=100\nengine=200\n"
      "armorpoints=h:9;ct:20/5;lt,rt:15/4;la,ra:12;ll,rl:16\nheatsinks=10\n";
  struct {
    const char* what;
    std::string design;
  } walkers[] = {
      // Twenty pulse lasers and eighteen launchers with one bin: 263
      // characters uncut.
      {"lasers and launchers",
       head + repeated("weapon=mpl:lt\n", 20) + repeated("weapon=srm2:rt\n", 18) + "ammo=srm2:ct\n"},
      // As many items as a configuration holds, each as long as an item
      // gets: the longest line the writer is given.
      {"at the bound",
       head + repeated(std::string("weapon=") + longest->code + "/torsoflip:lt\n", design_limits::items().high)},
  };
  const int movement[3] = {2, 3, 0};
  for (const auto& walker : walkers) {
    read_completed(walker.design);
    finish_as_completed(design_, movement);
    std::string line = written(design_);
    // 255 characters, the longest line the reader takes, and the line end.
    EXPECT_LE(line.size(), 256u) << walker.what;
    ASSERT_NE(line[0], '#') << line;

    write_file("d.list", line + list_line().text() + "\n");
    mech_design imported;
    void* handle = nullptr;
    int status = 0;
    string2 message;
    ASSERT_EQ(imported.import_mechlist(&handle, "d.list", &status, &message), 1) << walker.what;
    ASSERT_STREQ(message.text, "") << walker.what;
    design_config& config = imported.config;
    config.design_type = design_.config.design_type;
    config.merge_part(imported.common_part);
    build_design_names(config.names, 0);
    finish_as_completed(imported, movement);
    // Cutting must not leave half a word: the items that remain are read and written back as
    // exactly the same text.
    EXPECT_EQ(written(imported).substr(22), line.substr(22)) << walker.what;
    // What the line holds, short of the items cut off.
    EXPECT_LT(config.weapons.count, design_.config.weapons.count) << walker.what;
    // The second design shows that the cut line had its proper end and did not swallow the line
    // behind it; the third call then finds the end of the list.
    EXPECT_EQ(imported.import_mechlist(&handle, "d.list", &status, &message), 1) << walker.what;
    EXPECT_STREQ(message.text, "") << walker.what;
    EXPECT_EQ(imported.import_mechlist(&handle, "d.list", &status, &message), 0) << walker.what;
    design_read_position = nullptr;
  }
}

}  // namespace
