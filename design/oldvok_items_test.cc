// The old design format read through mech_design::import_oldvok, with the
// keys that look codes up in the tables. Codes come from the tables, so the
// tests follow the data.

#include <gtest/gtest.h>

#include <algorithm>

#include <cctype>
#include <string>

#include "design/design_limits.h"
#include "design/oldvok_fixture.h"
#include "lib/exact_stderr.h"
#include "lib/recording_error_hook.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/direction_table.h"
#include "tables/engine_table.h"
#include "tables/group_table.h"
#include "tables/equipment_table.h"
#include "tables/location_table.h"
#include "tables/movement_table.h"
#include "tables/rule_table.h"
#include "tables/book_table.h"
#include "tables/weapon_table.h"
#include "texts/multi_language_text.h"

namespace {

// Accepts a code that starts with a letter and goes on with letters, digits or '-'. Such a code
// can be pasted into a statement without bringing in a ':', ';', '/', '(' or '[' that would change
// how the line is split. An empty code is refused too, because its first character is the closing
// '\0'.
bool plain_code(const char* code) {
  // The cast matters because isalpha is undefined for negative values other than EOF, and a plain
  // char holding a byte above 127 may be negative.
  if (code == nullptr || !isalpha(static_cast<unsigned char>(code[0]))) return false;
  for (const char* c = code; *c; ++c) {
    if (!isalnum(static_cast<unsigned char>(*c)) && *c != '-') return false;
  }
  return true;
}

// Gives the index of the plain code that follows skip other plain ones, or -1 when the table has
// too few. Codes that are not plain don't use up the skip.
template <typename Key>
int first_plain(int count, Key key, int skip = 0) {
  for (int i = 0; i < count; ++i) {
    // The && makes skip count down for plain codes alone. With skip 1 the first plain code
    // compares 1 with 0 and leaves 0, so the second one is returned.
    if (plain_code(key(i)) && skip-- == 0) return i;
  }
  return -1;
}

// Constants in one source file are initialised in the order they are defined, so the indexes have
// to stay above the strings w, a and e that are looked up with them.
const int W = first_plain(weapon_count, [](int i) { return weapon_table.key_of(i); });
const int W2 = first_plain(weapon_count, [](int i) { return weapon_table.key_of(i); }, 1);
const int A = first_plain(ammo_count, [](int i) { return ammo_table.key_of(i); });
const int E = first_plain(equipment_count, [](int i) { return equipment_table[i].code; });
const std::string w = weapon_table.key_of(W);
const std::string a = ammo_table.key_of(A);
const std::string e = equipment_table[E].code;

// Finds the row by its code, so the tests keep working when the table is reordered. Returns -1
// when no row has the code "rear".
int rear_direction() {
  for (int i = 0; i < direction_count; ++i) {
    if (std::string(direction_table[i].code) == "rear") return i;
  }
  return -1;
}

// Gives the first rule in table order with this severity, or -1 when there is none.
int rule_of_severity(int severity) {
  for (int i = 0; i < rule_count; ++i) {
    if (rule_table[i].severity == severity) return i;
  }
  return -1;
}

// The messages name a location by its text, so the expected ones are built from the same table
// instead of from fixed words.
std::string name_of(int location) { return text_of(location_table[location].text); }

class OldvokImportTest : public oldvok_fixture {};

// The lookups answer -1 when no row fits. Checking that here reports a change in the tables as
// such, and not as a puzzling failure in another test.
TEST_F(OldvokImportTest, CodesUsedByTheseTestsExist) {
  ASSERT_GE(W, 0);
  ASSERT_GE(W2, 0);
  ASSERT_GE(A, 0);
  ASSERT_GE(E, 0);
  ASSERT_GE(rear_direction(), 0);
}

TEST_F(OldvokImportTest, Weapons) {
  // The message that comes back is empty when the whole text was read. The ';' in the first line
  // makes two weapons of it, so four lines give five entries.
  ASSERT_EQ(read("weapon=" + w + ":la;ra\n"
                 "weapon=" + w + "\n"
                 "weapon=" + w + "(Maker 5)/rear:rt(" + a + ")[1]\n"
                 "weapon=" + w + ":ct/rear[2]\n"),
            "");
  const auto& ws = common().weapons;
  ASSERT_EQ(ws.count, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ws[i].code, W);
    EXPECT_EQ(ws[i].fixed, 1);
    EXPECT_EQ(ws[i].where.count(), 1);
  }
  EXPECT_EQ(ws[0].where[0], loc_la);
  EXPECT_EQ(ws[1].where[0], loc_ra);
  // Without a direction or ammunition in the statement, the direction is row 0 and the ammunition
  // is -1, which is no row of the table.
  EXPECT_EQ(ws[0].direction, 0);
  EXPECT_EQ(ws[0].ammo, -1);
  // A weapon without a place still gets one entry in its list, loc_any, which is why the loop
  // above finds a count of 1 here too.
  EXPECT_EQ(ws[2].where[0], loc_any);
  EXPECT_EQ(ws[3].where[0], loc_rt);
  EXPECT_EQ(ws[3].direction, rear_direction());
  EXPECT_EQ(ws[3].ammo, A);
  // Brackets after the place mark hits there, while brackets right after the direction, as in the
  // last line, go to direction_hits. Hit n sets bit n-1, so [1] gives 1 and [2] gives 0b10.
  EXPECT_EQ(ws[3].where.hits, 1);
  EXPECT_STREQ(ws[3].model, "Maker 5");
  EXPECT_EQ(ws[4].direction, rear_direction());
  EXPECT_EQ(ws[4].direction_hits, 0b10);
}

TEST_F(OldvokImportTest, Ammunition) {
  // The number before the code is either a part of a ton, "1/2", or a count of shots, "10". The
  // number after '/' behind the place is the shots already used.
  ASSERT_EQ(read("ammo=1/2" + a + ":lt;rt\n"
                 "ammo=10" + a + ":lt\n"
                 "ammo=" + a + ":lt/3[]\n"
                 "ammo=" + a + "\n"),
            "");
  const auto& bins = common().ammunition;
  ASSERT_EQ(bins.count, 5);
  // "1/2" is kept as its divisor 2 with shots at 0, and "10" as 10 shots with the divisor at 0. A
  // code without a number counts as a full ton, divisor 1.
  EXPECT_EQ(bins[0].partial_ton, 2);
  EXPECT_EQ(bins[0].shots, 0);
  EXPECT_EQ(bins[0].bin.location, loc_lt);
  EXPECT_EQ(bins[1].bin.location, loc_rt);
  EXPECT_EQ(bins[2].shots, 10);
  EXPECT_EQ(bins[2].partial_ton, 0);
  EXPECT_EQ(bins[3].partial_ton, 1);
  EXPECT_EQ(bins[3].shots_used, 3);
  // Empty brackets count as a hit on the first slot, the same as [1].
  EXPECT_EQ(bins[3].bin.hits, 1);
  EXPECT_EQ(bins[4].bin.location, loc_any);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bins[i].code, A);
}

TEST_F(OldvokImportTest, HeatSinksActuatorsEquipment) {
  const std::string type = heatsinks_table[1].code;
  ASSERT_EQ(read("heatsinks=10" + type + "\n"
                 "[Pod]\n"
                 "heatsinks=2:lt;rt[1]\n"
                 "arm=la:-1\n"
                 "arm=ra:[1,2]\n"
                 "leg=ll:[3]\n"
                 "equipment=" + e + "[1.5]:lt;rt\n"
                 "equipment=" + e + "(Make)\n"),
            "");
  // Lines above "[Pod]" belong to the common part and lines below it to parts[0], so the two heat
  // sink counts stay apart and don't add up.
  EXPECT_EQ(common().heat_sinks, 10);
  EXPECT_EQ(design_.config.heat_sink_type, 1);
  const design_part& pod = design_.parts[0];
  EXPECT_EQ(pod.heat_sinks, 2);
  ASSERT_EQ(pod.heat_sink_locations.count, 2);
  EXPECT_EQ(pod.heat_sink_locations[0].location, loc_lt);
  EXPECT_EQ(pod.heat_sink_locations[1].hits, 1);
  EXPECT_EQ(pod.arm_change[loc_la], -1);
  // Several hits in one pair of brackets are joined bit by bit: [1,2] gives 0b11, and [3] alone
  // gives 0b100.
  EXPECT_EQ(pod.arm_hits[loc_ra], 0b11);
  EXPECT_EQ(pod.leg_hits[loc_ll], 0b100);
  ASSERT_EQ(pod.equipment.count, 3);
  // Weights are kept in thousandths, so 1.5 becomes 1500. The weight is stored with the first
  // place alone; the second entry of the same statement has 0, so the sum stays right.
  EXPECT_EQ(pod.equipment[0].tons, 1500);
  EXPECT_EQ(pod.equipment[1].tons, 0);
  EXPECT_EQ(pod.equipment[1].where[0], loc_rt);
  // Equipment of a pod is not fixed, in contrast to the weapons of the common part in the test
  // above, which have fixed set to 1.
  EXPECT_EQ(pod.equipment[0].fixed, 0);
  EXPECT_EQ(pod.equipment[2].where[0], loc_any);
  EXPECT_STREQ(pod.equipment[2].model, "Make");

  // A ',' between places gives one value to both arms, and the word "dynamic" is stored as the
  // special value arm_dynamic in place of a count.
  ASSERT_EQ(read("arm=la,ra:dynamic\n"), "");
  EXPECT_EQ(common().arm_change[loc_la], arm_dynamic);
  EXPECT_EQ(common().arm_change[loc_ra], arm_dynamic);
}

TEST_F(OldvokImportTest, StructureAndEngines) {
  const std::string armor = armor_table[2].code;
  const std::string engine = engine_table[1].code;
  ASSERT_EQ(read("armor=" + armor + "(Plates)[1]:la,ra\n"
                 "armor=:lt\n"
                 "engine=300:lt;rt\n"
                 "engine=walk4" + engine + "[2]:ct[1];lt\n"
                 "engine=RUN6\n"
                 "cockpit=(Seat)[1]:h\n"
                 "armorpoints=ct:20/8[0/3/1];la,ra:10\n"
                 "design=" + std::string(design_table[1].name) + "\n"
                 "movement=tracked\n"),
            "");
  const design_config& c = design_.config;
  EXPECT_EQ(c.armor.type, 2);
  EXPECT_STREQ(c.armor.model.text, "Plates");
  EXPECT_EQ(c.armor.where.hits, 1);
  // The second armor line names no type and adds its place to the two from the first line. The
  // type, model and hits given before stay as they were.
  ASSERT_EQ(c.armor.where.count(), 3);
  EXPECT_EQ(c.armor.where[2], loc_lt);
  // Lines with "engine=" add entries and don't replace the one before. A bare number is the
  // rating, kept in value, while "walk4" and "RUN6" fill walk and run; the upper-case word shows
  // that case doesn't matter.
  ASSERT_EQ(c.engines.count, 3);
  EXPECT_EQ(c.engines[0].type, 0);
  EXPECT_EQ(c.engines[0].value, 300);
  ASSERT_EQ(c.engines[0].parts.count, 2);
  EXPECT_EQ(c.engines[0].parts[1][0], loc_rt);
  EXPECT_EQ(c.engines[1].walk, 4);
  EXPECT_EQ(c.engines[1].type, 1);
  // The [2] behind the engine code belongs to the whole engine and sets bit 1, which is 2. The [1]
  // behind ct belongs to that part alone and gives 1.
  EXPECT_EQ(c.engines[1].where.hits, 2);
  EXPECT_EQ(c.engines[1].parts[0].hits, 1);
  EXPECT_EQ(c.engines[2].run, 6);
  EXPECT_EQ(c.engines[2].value, 0);
  EXPECT_EQ(c.engines[2].type, 0);
  ASSERT_EQ(c.cockpit.where.count(), 1);
  EXPECT_EQ(c.cockpit.where[0], loc_h);
  EXPECT_EQ(c.cockpit.where.hits, 1);  // the new place keeps the hits given before it
  EXPECT_STREQ(c.cockpit.model.text, "Seat");
  EXPECT_EQ(c.cockpit.type, 0);
  // In "20/8[0/3/1]" the first pair is front and rear points. The three numbers in brackets are
  // damage to the structure, the front and the rear, in that order.
  const int* ct = c.armor.table[loc_ct];
  EXPECT_EQ(ct[armor_front_points], 20);
  EXPECT_EQ(ct[armor_rear_points], 8);
  EXPECT_EQ(ct[armor_structure_damage], 0);
  EXPECT_EQ(ct[armor_front_damage], 3);
  EXPECT_EQ(ct[armor_rear_damage], 1);
  EXPECT_EQ(c.armor.table[loc_ra][armor_front_points], 10);
  EXPECT_EQ(c.design_type, 1);
  EXPECT_STREQ(movement_table[c.movement_type].name, "tracked");

  // The word FULL is stored as the marker full_armor, while a number in brackets is a weight in
  // thousandths: 7.5 becomes 7500.
  ASSERT_EQ(read("armorpoints=FULL\n"), "");
  EXPECT_EQ(design_.config.armor.value, full_armor);
  ASSERT_EQ(read("armorpoints=[7.5]\n"), "");
  EXPECT_EQ(design_.config.armor.value, 7500);
}

TEST_F(OldvokImportTest, RulesSourcesAvailability) {
  // Rules of these two severities can be overridden. One of severity_class_rule is refused as
  // unknown, which StatementMessages checks.
  const int rule = rule_of_severity(severity_rule);
  const int warning = rule_of_severity(severity_warning);
  const std::string key = rule_table[rule].key;
  const std::string key2 = rule_table[warning].key;
  const std::string book = book_table[0].key;
  const std::string book2 = book_table[1].key;
  ASSERT_EQ(read("override_rule=" + key + ";" + key2 + "\n"
                 "source=" + book + "," + book2 + "\n"
                 "available=" + std::string(group_table[0].code) + "," + group_table[1].code + " 3025 4\n"),
            "");
  // The statement separates rules with ';', but the stored list joins them with ','.
  EXPECT_EQ(std::string(common().override_rules), key + "," + key2);
  // Two books in one statement make one source that names both, not two sources.
  ASSERT_EQ(common().sources.count, 1);
  EXPECT_EQ(std::string(common().sources[0].text()), book + "," + book2);
  ASSERT_EQ(common().availability.count, 1);
  EXPECT_EQ(std::string(common().availability[0].groups),
            std::string(group_table[0].code) + "," + group_table[1].code);
  // The date follows the groups after a space, with the year first and then the month.
  EXPECT_EQ(common().availability[0].year, 3025);
  EXPECT_EQ(common().availability[0].month, 4);
}

TEST_F(OldvokImportTest, StatementMessages) {
  const int class_rule = rule_of_severity(severity_class_rule);
  ASSERT_GE(class_rule, 0);
  const std::string class_key = rule_table[class_rule].key;
  // The comparison covers the whole message, so the "\n" that ends the "Unknown ..." texts has to
  // be there, and the others must not have one.
  struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"armorpoints=la:20/8", "can't give back armor to these locations"},
      {"armorpoints=la:20[0/3/1]", "can't give back armor to these locations"},
      {"armorpoints=ct:20;ct:3", "second armor value for \"" + name_of(loc_ct) + "\""},
      // damage alone already counts as a value given
      {"armorpoints=ct:0[0/2];ct:3", "second armor value for \"" + name_of(loc_ct) + "\""},
      {"armorpoints=xx:3", "Unknown location \"xx\"\n"},
      {"armor=nothing", "Unknown armor \"nothing\"\n"},
      {"engine=300nothing", "Unknown engine \"nothing\"\n"},
      {"design=nothing", "Unknown design \"nothing\"\n"},
      {"weapon=nothing:la", "Unknown weapon \"nothing\"\n"},
      {"weapon=" + w + "/nowhere:la", "Unknown direction \"nowhere\"\n"},
      {"weapon=" + w + "(m)!la", "syntax error !la"},
      {"ammo=" + a + ":lt[x]", "syntax error x]"},
      {"ammo=" + a + "-la", "Unknown ammo \"" + a + "-la\"\n"},
      {"[P]\nheatsinks=10" + std::string(heatsinks_table[1].code), "can't change heatsink type in pod"},
      {"heatsinks=2:any", "heatsinks need a location other than \"any\""},
      {"leg=la:[1]", name_of(loc_la) + " is not a leg."},
      {"leg=ll:[1]\nleg=ll:[2]", "already given value for leg " + name_of(loc_ll) + "."},
      {"arm=ll:[1]", name_of(loc_ll) + " is not an arm."},
      {"arm=la:[1]\narm=la:[2]", "already given value for arm " + name_of(loc_la) + "."},
      {"equipment=" + e + "[1.5x]", "expected: one of \"]\" instead of \"x]\""},
      {"equipment=" + e + "(m)?", "syntax error ?"},
      // only the first group follows ':'; further ones follow ';'
      {"weapon=" + w + ":la[1]:ra", "\\0 expected (instead of ra)"},
      {"ammo=" + a + ":lt/3:rt", "\\0 expected (instead of rt)"},
      {"equipment=" + e + ":lt[1]:rt", "\\0 expected (instead of rt)"},
      {"override_rule=" + class_key, "Unknown rule \"" + class_key + "\"\n"},
      {"override_rule=nothing", "Unknown rule \"nothing\"\n"},
      {"source=nothing", "Unknown book \"nothing\"\n"},
      {"available=nothing", "Unknown group \"nothing\"\n"},
      {"[P]\ntonnage=5", "unknown command \"tonnage=5\" (or base command)"},
      {"cockpit=:h,la", "Unknown location \"h,la\"\n"},
      {"armorpoints=ct20", "Unknown location \"ct20\"\n"},
  };
  // Where a text has several lines, the first ones prepare the state, such as an opened pod or a
  // leg that already has a value, and the message belongs to the last line.
  for (const auto& c : cases) {
    recording_error_hook hook;
    EXPECT_EQ(read(c.text + "\n"), c.message) << c.text;
  }
}

// Numbers are checked against what the rules allow where they are read:
// never cut to INT_MAX, never wrapped, never taken as 0.
TEST_F(OldvokImportTest, NumbersOutsideTheirRangeAreRefused) {
  // Builds the expected message from the limits themselves, so a changed limit needs no change in
  // the cases.
  auto range = [](const std::string& number, number_range r) {
    return number + " is out of range (" + std::to_string(r.low) + " to " +
           std::to_string(r.high) + ")";
  };
  // The weight limit is in thousandths, while the message shows whole tons.
  const number_range tons{0, design_limits::weight().high / 1000};
  // Far more digits than an integer type holds. The message quotes the first 40 and then "...".
  const std::string digits400(400, '7');
  const int most_shots = design_limits::shots().high;
  const std::string over_shots = std::to_string(most_shots + 1);
  // Many of these numbers would look valid once wrapped to 32 bits: 4294967297 would become 1, and
  // 4294967.296 tons are 4294967296 thousandths, which would become 0. For an arm the sign is read
  // apart from the number, so the message for -2147483648 shows the digits without it.
  struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"tonnage=" + digits400, range(digits400.substr(0, 40) + "...", tons)},
      {"tonnage=" + std::to_string(tons.high) + ".001",
       range(std::to_string(tons.high) + ".001", tons)},
      {"override_weight=4294967.296", range("4294967.296", tons)},
      {"armorpoints=[99999]", range("99999", tons)},
      {"equipment=" + e + "[2147483.648]", range("2147483.648", tons)},
      {"heatsinks=99999999999", range("99999999999", design_limits::heat_sinks())},
      {"subversion=2000000000", range("2000000000", design_limits::subversion())},
      {"armorpoints=ct:4294967297", range("4294967297", design_limits::armor_points())},
      {"armorpoints=ct:1/2[3/4/99999]", range("99999", design_limits::armor_points())},
      {"override_armorvalue=2147483648", range("2147483648", design_limits::armor_points())},
      {"override_mpwalk=100", range("100", design_limits::movement_points())},
      {"engine=walk100", range("100", design_limits::movement_points())},
      {"engine=99999", range("99999", design_limits::engine_rating())},
      {"pilot=Ana/11/4", range("11", design_limits::skill())},
      {"pilot=Ana/4/4294967296", range("4294967296", design_limits::skill())},
      {"arm=la:5", range("5", {0, 4})},
      {"arm=la:-2147483648", range("2147483648", {0, 4})},
      {"ammo=0" + a + ":lt", range("0", design_limits::shots())},
      {"ammo=" + over_shots + a + ":lt", range(over_shots, design_limits::shots())},
      {"ammo=1/0" + a + ":lt", range("0", design_limits::partial_ton())},
      {"ammo=" + a + ":lt/" + over_shots, range(over_shots, design_limits::shots_fired())},
      {"available=10000", range("10000", design_limits::year())},
      {"available=3025 13", range("13", design_limits::month())},
      {"available=3025 1 32", range("32", design_limits::day())},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read(c.text + "\n"), c.message) << c.text;
  }
  // The edges themselves are allowed.
  EXPECT_EQ(read("tonnage=" + std::to_string(tons.high) + "\nheatsinks=0\nsubversion=" +
                 std::to_string(design_limits::subversion().high) + "\narm=la:-4\nammo=" +
                 std::to_string(most_shots) + a + ":lt/" + std::to_string(most_shots) + "\n"),
            "");
  // The largest tonnage is read exactly and kept in thousandths, which also shows that the edge
  // belongs to the range.
  EXPECT_EQ(design_.config.tonnage, tons.high * 1000);
}

// Input the format once called fatal, and values no later lookup could
// use, end the reading with a message naming the line; nothing reaches the
// error hook, which would end the program.
TEST_F(OldvokImportTest, InputErrorsAreMessagesNotReports) {
  // In "(xl\\)" the backslash makes the ')' part of the model, so nothing closes it. For the arms,
  // -2 in the base leaves arm3 and the pod's -3 then leads to arm0; -1 for both arms leaves arm4
  // and the pod's 2 leads to arm6.
  struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"armorpoints=ct:20[1]", "'/' expected (instead of )"},
      {"armorpoints=ct", "':' expected (instead of )"},
      {"leg=ll:[x]", "digit expected (x])"},
      {"leg=ll:1", "'[' expected (instead of )"},
      {"arm=la", "':' expected (instead of )"},
      {"engine=xl", "digit expected (xl)"},
      {"engine=275(((", "')' expected to close the model \"(((\""},
      {"engine=275(xl\\)", "')' expected to close the model \"(xl\\)\""},
      {"weapon=ml(abc\\", "')' expected to close the model \"(abc\\\""},
      {"weapon=ml\\", "any of :/( expected"},
      {"weapon=ml:la;r\\", "any of ;/[(,0 expected"},
      // The base arm has five actuators; a change must keep it between one
      // and five, and a pod's change counts from the base's.
      {"arm=la:1", "arm changes lead to \"arm6\" for Left Arm, outside arm1 to arm5"},
      {"arm=ra:4", "arm changes lead to \"arm9\" for Right Arm, outside arm1 to arm5"},
      {"arm=la:-2\n[Prime]\narm=la:-3", "arm changes lead to \"arm0\" for Left Arm, outside arm1 to arm5"},
      {"arm=la,ra:-1\n[Prime]\narm=ra:2", "arm changes lead to \"arm6\" for Right Arm, outside arm1 to arm5"},
  };
  for (const auto& c : cases) {
    recording_error_hook hook;
    EXPECT_EQ(read(c.text + "\n"), c.message) << c.text;
    EXPECT_EQ(design_.common_part.source_line.number, static_cast<int>(std::count(c.text.begin(), c.text.end(), '\n')) + 1)
        << c.text;
    EXPECT_EQ(hook.messages(), "") << c.text;
  }
  // Changes that keep every arm in the table are read; a change after a
  // dynamic arm gives the complete arm, whatever the change.
  for (const char* text : {"arm=la:-4\n", "arm=la:-2\n[Prime]\narm=la:2\n", "arm=la:dynamic\n[Prime]\narm=la:-4\n",
                           "arm=la:dynamic\n[Prime]\narm=la:-1\n"}) {
    // The first two texts touch both ends of the table: -4 leaves arm1, and -2 followed by 2 in
    // the pod comes back to arm5.
    EXPECT_EQ(read(text), "") << text;
  }
}

}  // namespace
