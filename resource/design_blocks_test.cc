// Design blocks read into designs: the fields each statement sets, the
// location notation, the component statements and their merge, and the
// reports of blocks that are malformed.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "design/mech_design.h"
#include "grammar.h"
#include "lib/test_files.h"
#include "resource/parser.h"
#include "resource/resources.h"
#include "resource/word_lookup.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/direction_table.h"
#include "tables/group_table.h"
#include "tables/location_table.h"
#include "tables/weapon_table.h"

namespace {

// What one run of the parser said, kept in two parts because errors come back as the parser's
// result while warnings are printed. A test can so require that a text was warned about and yet
// read without an error.
struct parsed {
  std::string result;  // the collected errors
  std::string warnings;  // standard error
};

class design_blocks : public testing::Test {
 protected:
  // Writes the text to the one file of the fixture, reads it into the current database and returns
  // both kinds of report. Each call overwrites the file but keeps the database, so designs of an
  // earlier call stay registered until fresh is called. The capture has to be open before the
  // parser runs and closed after it, or its warnings would be missing from the result.
  parsed parse(const std::string& text) {
    write_file(path, text);
    parsed p;
    testing::internal::CaptureStderr();
    p.result = parse_resource_file(*db, path.c_str()).text;
    p.warnings = testing::internal::GetCapturedStderr();
    return p;
  }
  // One mech block "t" around the statements; the design it registers.
  mech_design* design_of(const std::string& statements, parsed* p = nullptr) {
    parsed got = parse("mech \"t\" {\n" + statements + "\n}\n");
    if (p != nullptr) *p = got;
    return registered("mech t");
  }
  // Gives null when the name is not registered as a mech design, which the tests use to tell a
  // block that was dropped from one that was kept with errors.
  mech_design* registered(const char* name) { return dynamic_cast<mech_design*>(db->lock(name)); }
  // "<file>:<line>.<column> " as reports begin.
  std::string at(int line, int column) { return path + ":" + std::to_string(line) + "." + std::to_string(column) + " "; }

  // Must stay above path, whose initializer calls it: members are initialized in the order of
  // their declaration.
  temp_dir dir;
  std::string path = dir.file("d.mech");
  // A new database for the next case of a table.
  void fresh() { db = std::make_unique<resource_database>(); }

  std::unique_ptr<resource_database> db = std::make_unique<resource_database>();
};

// Compares the characters, not the pointers, and returns an int so that a row of statement_cases
// can use it as its field value, with 1 expected for a match.
int code_is(const char* code, const char* expected) { return std::string(code) == expected; }

// Spells a location list as its codes with one blank between them, in stored order and with
// repeats kept, so (2 lt ct) shows as "lt lt ct". An empty list gives an empty text.
std::string locations_of(const location_list& list) {
  std::string text;
  for (int i = 0; i < list.count(); ++i) text += std::string(i > 0 ? " " : "") + location_table[list[i]].code;
  return text;
}

// One statement text and one number read back from the design it makes. A statement that sets
// several fields has a row for each of them, so that a failure points at a single field.
struct statement_case {
  const char* statements;
  // A plain function pointer, which the lambdas of the table convert to because they capture
  // nothing. Everything it reads has to come from the design passed in.
  int (*field)(const mech_design& d);
  int expected;
};

// Weights are stored in thousandths of a ton and cut, not rounded: 37.4999 gives 37499. Hit lists
// are masks with slot 1 in the lowest bit, so [1,3-4] is 1 + 4 + 8 = 0b1101. In the armour table
// the first index is the location and the second the cell: 1 front, 2 rear, 3 front damage, 4 rear
// damage, 5 structure damage. Several rows pin down what repeating does: a later tonnage replaces
// the earlier one, engines add up, a second "ct 12" keeps the rear 8 already given, and a second
// "points" starts the table afresh.
const statement_case statement_cases[] = {
  {"tonnage 35;",            [](const mech_design& d) { return d.config.tonnage; }, 35000},
  {"tonnage 37.5;",          [](const mech_design& d) { return d.config.tonnage; }, 37500},
  {"tonnage 37.4999;",       [](const mech_design& d) { return d.config.tonnage; }, 37499},
  {"tonnage 20; tonnage 30;", [](const mech_design& d) { return d.config.tonnage; }, 30000},
  {"design quad;",           [](const mech_design& d) { return d.config.design_type; }, 1},
  {"subversion 3;",          [](const mech_design& d) { return d.config.names.subversion; }, 3},
  {"corrected armor 120;",   [](const mech_design& d) { return d.config.override_armor_value; }, 120},
  {"corrected walk 4;",      [](const mech_design& d) { return d.config.override_walk; }, 4},
  {"round soft;",            [](const mech_design& d) { return d.config.round_mode; }, 0},
  {"round soft; round hard;", [](const mech_design& d) { return d.config.round_mode; }, 1},
  {"gyroscope [1,3-4];",     [](const mech_design& d) { return d.config.gyro_hits; }, 0b1101},
  {"turret [2];",            [](const mech_design& d) { return d.config.turret_hits; }, 0b10},
  {"movement tracked;",      [](const mech_design& d) { return d.config.movement_type; }, 0},
  {"movement hover;",        [](const mech_design& d) { return d.config.movement_type; }, 2},
  {"start vtol;",            [](const mech_design& d) { return d.config.start_mode; }, 1},
  // Structural components.
  {"engine 300 type xl;",    [](const mech_design& d) { return d.config.engines[0].value; }, 300},
  {"engine 300 type xl;",    [](const mech_design& d) { return d.config.engines[0].type; }, 1},
  {"engine walk 5;",         [](const mech_design& d) { return d.config.engines[0].walk; }, 5},
  {"engine run 8;",          [](const mech_design& d) { return d.config.engines[0].run; }, 8},
  {"engine 200; engine walk 4;", [](const mech_design& d) { return d.config.engines.count; }, 2},
  {"engine 300 [1-3] ct (2 lt) [1];", [](const mech_design& d) { return d.config.engines[0].where.hits; }, 0b111},
  {"engine 300 [1-3] ct (2 lt) [1];", [](const mech_design& d) { return d.config.engines[0].parts.count; }, 2},
  {"engine 300 [1-3] ct (2 lt) [1];", [](const mech_design& d) { return d.config.engines[0].parts[1].hits; }, 1},
  {"engine 300 [1-3] ct (2 lt) [1];", [](const mech_design& d) { return d.config.engines[0].where.count(); }, 0},
  {"internalstructure type endosteel (la ra);",
                             [](const mech_design& d) { return d.config.internal_structure.type; }, 1},
  {"internalstructure la; internalstructure (lt rt) [2];",
                             [](const mech_design& d) { return d.config.internal_structure.where.hits; }, 0b10},
  {"muscles type tsm;",      [](const mech_design& d) { return code_is(muscles_table[d.config.muscles.type].code, "tsm"); }, 1},
  {"muscles type c-standard;",
                             [](const mech_design& d) { return code_is(muscles_table[d.config.muscles.type].code, "c-standard"); }, 1},
  {"cockpit type torso;",    [](const mech_design& d) { return d.config.cockpit.where[0]; }, any_location},
  {"cockpit h ct;",          [](const mech_design& d) { return d.config.cockpit.where[0]; }, 1},
  {"cockpit ct [1];",        [](const mech_design& d) { return d.config.cockpit.where.hits; }, 1},
  {"cockpit type c-standard;",
                             [](const mech_design& d) { return code_is(cockpit_table[d.config.cockpit.type].code, "c-standard"); }, 1},
  {"armor full;",            [](const mech_design& d) { return d.config.armor.value; }, -1},
  {"armor tons 10.5;",       [](const mech_design& d) { return d.config.armor.value; }, 10500},
  {"armor type ferro-fibrous;", [](const mech_design& d) { return d.config.armor.type; }, 2},
  {"armor type c-standard;", [](const mech_design& d) { return code_is(armor_table[d.config.armor.type].code, "c-standard"); }, 1},
  {"armor tons 5; armor full;", [](const mech_design& d) { return d.config.armor.value; }, -1},
  {"armor points ct 20/8 lt rt 15;", [](const mech_design& d) { return d.config.armor.table[1][2]; }, 8},
  {"armor points ct 20/8 lt rt 15;", [](const mech_design& d) { return d.config.armor.table[3][1]; }, 15},
  {"armor points ct 20/8 lt rt 15;", [](const mech_design& d) { return d.config.armor.table[3][2]; }, 0},
  {"armor points la 10 damage 2/3;", [](const mech_design& d) { return d.config.armor.table[4][5]; }, 2},
  {"armor points la 10 damage 2/3;", [](const mech_design& d) { return d.config.armor.table[4][3]; }, 3},
  {"armor points ct 20/8 damage 1/2/3;", [](const mech_design& d) { return d.config.armor.table[1][4]; }, 3},
  // The writer's two other forms: rear points without rear damage, and
  // rear damage without rear points.
  {"armor points ct 20/8 damage 1/2;", [](const mech_design& d) { return d.config.armor.table[1][3]; }, 2},
  {"armor points ct 20 damage 1/2/3;", [](const mech_design& d) { return d.config.armor.table[1][4]; }, 3},
  {"armor points ct 20/8 ct 12;", [](const mech_design& d) { return d.config.armor.table[1][2]; }, 8},
  {"armor points ct 20 points la 5;", [](const mech_design& d) { return d.config.armor.table[1][1]; }, 0},
  {"armor points la 5 ra [1];", [](const mech_design& d) { return d.config.armor.where.hits; }, 1},
  {"armor points la 5 ra;",  [](const mech_design& d) { return d.config.armor.where[0]; }, 5},
  // Component statements.
  {"heatsinks;",             [](const mech_design& d) { return d.common_part.heat_sinks; }, 0},
  {"heatsinks 12 type x2 lt [1,2] 2 rt;", [](const mech_design& d) { return d.common_part.heat_sinks; }, 12},
  {"heatsinks 12 type x2 lt [1,2] 2 rt;",
                             [](const mech_design& d) { return code_is(heatsinks_table[d.config.heat_sink_type].code, "x2"); }, 1},
  {"heatsinks 12 type x2 lt [1,2] 2 rt;",
                             [](const mech_design& d) { return d.common_part.heat_sink_locations.count; }, 3},
  {"heatsinks 12 type x2 lt [1,2] 2 rt;",
                             [](const mech_design& d) { return d.common_part.heat_sink_locations[0].hits; }, 3},
  {"heatsinks 12 type x2 lt; heatsinks 10;", [](const mech_design& d) { return d.config.heat_sink_type; }, 0},
  {"heatsinks 12 type x2 lt; heatsinks 10;",
                             [](const mech_design& d) { return d.common_part.heat_sink_locations.count; }, 0},
  {"corrected tonnage 1.5;", [](const mech_design& d) { return d.common_part.override_weight; }, 1500},
  {"arm 2 la ra [1-2];",     [](const mech_design& d) { return d.common_part.arm_change[5]; }, 2},
  {"arm 2 la ra [1-2];",     [](const mech_design& d) { return d.common_part.arm_hits[5]; }, 0b11},
  {"arm dynamic la;",        [](const mech_design& d) { return d.common_part.arm_change[4]; }, arm_dynamic},
  {"arm ra [4];",            [](const mech_design& d) { return d.common_part.arm_hits[5]; }, 0b1000},
  {"arm ra [4];",            [](const mech_design& d) { return d.common_part.arm_change[5]; }, 0},
  {"leg ll rl [1-2,4];",     [](const mech_design& d) { return d.common_part.leg_hits[7]; }, 0b1011},
  {"producer \"a\"; producer \"b\";", [](const mech_design& d) { return d.common_part.producers.count; }, 2},
  {"picture-url \"u\";",     [](const mech_design& d) { return d.common_part.picture_urls.count; }, 1},
  {"source \"tro,bk\"; source \"x\";", [](const mech_design& d) { return d.common_part.sources.count; }, 2},
  {"available 3025 1;",      [](const mech_design& d) { return d.common_part.availability[0].month; }, 1},
  {"available 3025 1 7;",    [](const mech_design& d) { return d.common_part.availability[0].day; }, 7},
  {"available;",             [](const mech_design& d) { return d.common_part.availability.count; }, 1},
};

TEST_F(design_blocks, statements_set_their_fields) {
  for (const statement_case& c : statement_cases) {
    fresh();
    parsed p;
    mech_design* design = design_of(c.statements, &p);
    // Stops the whole test, not only this case, because the field function below dereferences the
    // design. The parser's errors are printed with it, since they tell why no design was
    // registered.
    ASSERT_NE(design, nullptr) << c.statements << "\n" << p.result;
    // Rows of this table must be read without any error; statements that are refused belong in
    // malformed_cases below, where their messages are compared. Warnings are not looked at here.
    EXPECT_EQ(p.result, "") << c.statements;
    EXPECT_EQ(c.field(*design), c.expected) << c.statements;
  }
}

// Puts the text statements into one block and gives each text its own value, so that a value
// landing in the wrong field shows up. Two statements are written twice, com-sys and violates,
// because they treat a repetition differently.
TEST_F(design_blocks, name_texts_and_the_text_statements) {
  mech_design* d = design_of(
      "name \"N\"; family \"F\"; code \"C\"; fulltype \"FT\"; clantype \"CT\"; version \"V\";\n"
      "com-sys \"one\"; com-sys \"two\"; tt-sys \"t\"; bat-com \"b\";\n"
      "source-ref \"r\"; source-author \"a\"; source-time \"s\"; source \"tro,bk\";\n"
      "violates ammo_halftons artemis_split; violates ammo_partialtons;\n"
      "available to crl rch 3025 1;");
  ASSERT_NE(d, nullptr);
  const design_names& n = d->config.names;
  // The type comes from the block's header and not from a statement: design_of always names its
  // block "t".
  EXPECT_STREQ(n.type, "t");
  EXPECT_STREQ(n.name, "N");
  EXPECT_STREQ(n.family, "F");
  EXPECT_STREQ(n.code, "C");
  EXPECT_STREQ(n.fulltype, "FT");
  EXPECT_STREQ(n.clantype, "CT");
  EXPECT_STREQ(n.version, "V");
  const design_part& part = d->common_part;
  // A second com-sys replaces the first, as the field holds a single text.
  EXPECT_STREQ(part.com_system.text, "two");
  EXPECT_STREQ(part.tt_system.text, "t");
  EXPECT_STREQ(part.battle_computer.text, "b");
  EXPECT_STREQ(part.source_ref.text, "r");
  EXPECT_STREQ(part.source_author.text, "a");
  EXPECT_STREQ(part.source_time.text, "s");
  // The comma is part of the quoted text, so this stays one source entry and is not split into
  // two.
  EXPECT_STREQ(part.sources[0].text(), "tro,bk");
  // Unlike com-sys, violates adds to what is there: the two rules of the first statement and the
  // one of the second end in one list, joined by commas in the order written.
  EXPECT_STREQ(part.override_rules, "ammo_halftons,artemis_split,ammo_partialtons");
  ASSERT_EQ(part.availability.count, 1);
  EXPECT_STREQ(part.availability[0].groups, "crl,rch");
  EXPECT_EQ(part.availability[0].year, 3025);
  EXPECT_EQ(part.availability[0].month, 1);
  // A date may stop early. With only year and month written the day is left at 0.
  EXPECT_EQ(part.availability[0].day, 0);
}

// Every group code of an availability is read in the group context, the
// second and later ones too (the parser has read each of them before it
// could act on the one before), and the context ends with the statement.
TEST_F(design_blocks, every_group_of_an_availability_is_read_as_a_group) {
  std::string groups;
  std::string statement = "available to";
  // Builds both the statement and the expected text from the table itself, so a group added to the
  // table is covered without a change here. The statement separates the codes by blanks, the
  // stored text by commas.
  for (int g = 0; g < group_count; ++g) {
    groups += std::string(g > 0 ? "," : "") + group_table[g].code;
    statement += std::string(" ") + group_table[g].code;
  }
  parsed p;
  mech_design* d = design_of(statement + " 3025;\nweapon ml la;", &p);
  ASSERT_NE(d, nullptr) << p.result;
  EXPECT_EQ(std::string(d->common_part.availability[0].groups), groups);
  EXPECT_EQ(d->common_part.availability[0].year, 3025);
  // The weapon statement on the next line is the check that the group context has ended: its codes
  // ml and la are read as a weapon and a location again, and one item results.
  EXPECT_EQ(d->common_part.weapons.count, 1);

  // Every group once, however often the statement names it: the text stays
  // as short as the table, for a statement of any length.
  std::string repeated = "available to";
  // Names the whole table a thousand times over. The stored text must still equal the one built
  // above from a single pass, in the same order, so a repeated code adds nothing and the first
  // mention decides its place.
  for (int round = 0; round < 1000; ++round) {
    for (int g = 0; g < group_count; ++g) repeated += std::string(" ") + group_table[g].code;
  }
  // The second statement is read into a block of the same name, so the database is replaced first
  // and d is then fetched again.
  fresh();
  d = design_of(repeated + ";", &p);
  ASSERT_NE(d, nullptr) << p.result;
  EXPECT_EQ(std::string(d->common_part.availability[0].groups), groups);
}

// Reads three blocks from one file and looks each of them up by its resource name. Blanks become
// '_' in the resource name alone; the name texts in the design keep them. A configuration is
// written with its own name first and its base second, but is registered the other way round, as
// base-configuration.
TEST_F(design_blocks, block_forms_and_resource_names) {
  parsed p = parse(
      "mech \"Big Walker\" { }\n"
      "omnimech pod { tonnage 50; }\n"
      "configuration \"Prime A\" \"Big Walker\" { weapon ml la; }\n");
  EXPECT_EQ(p.result, "");
  mech_design* plain = registered("mech Big_Walker");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->link_state, link_complete);
  EXPECT_EQ(plain->check_when_loaded, 1);
  EXPECT_STREQ(plain->config.names.type, "Big Walker");
  // The mark is set by the word omnimech only. The same finish function builds both forms and
  // leaves the field as it is for a plain mech.
  EXPECT_EQ(plain->config.omni, 0);
  EXPECT_EQ(plain->common_part.weapons.count, 0);
  mech_design* omni = registered("mech pod");
  ASSERT_NE(omni, nullptr);
  EXPECT_EQ(omni->config.omni, 1);
  mech_design* config = registered("mech Big_Walker-Prime_A");
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->link_state, link_configuration);
  EXPECT_STREQ(config->config.names.configuration, "Prime A");
  EXPECT_STREQ(config->config.names.full_name, "Big Walker");
  // The base is recorded by its resource name, with '_', and not by the text of the block, because
  // that is the name under which it was registered above.
  ASSERT_EQ(config->needed.count, 1);
  EXPECT_STREQ(config->needed[0].name.text, "mech Big_Walker");
}

// Items of a mech block carry the mark of the common part; those of a
// configuration block become a pod and carry the pod's.
TEST_F(design_blocks, item_mark_of_the_two_block_forms) {
  // Both blocks hold the same three statements, so a difference in the marks can come only from
  // the form of the block. There is one item of each kind because finish_configuration_block
  // clears the mark in three separate loops, one for each list.
  parse("omnimech \"b\" { weapon ml la; ammo ac20 lt; equipment case lt; }\n"
        "configuration \"c\" \"b\" { weapon ml la; ammo ac20 lt; equipment case lt; }\n");
  mech_design* base = registered("mech b");
  mech_design* config = registered("mech b-c");
  ASSERT_NE(base, nullptr);
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(base->common_part.weapons[0].fixed, 1);
  EXPECT_EQ(base->common_part.ammunition[0].fixed, 1);
  EXPECT_EQ(base->common_part.equipment[0].fixed, 1);
  EXPECT_EQ(config->common_part.weapons[0].fixed, 0);
  EXPECT_EQ(config->common_part.ammunition[0].fixed, 0);
  EXPECT_EQ(config->common_part.equipment[0].fixed, 0);
}

TEST_F(design_blocks, repeat_counts_inside_and_before_a_group) {
  // A count inside the parentheses repeats a location within one item, a count before them repeats
  // the item. So (2 lt ct) is one weapon in three places, 2 (lt ct) two weapons of two places
  // each, and 2 la two weapons of one place: 1 + 2 + 2 = 5.
  mech_design* d = design_of("weapon ml (2 lt ct) 2 (lt ct) 2 la;");
  ASSERT_NE(d, nullptr);
  const memarr<weapon_item>& w = d->common_part.weapons;
  ASSERT_EQ(w.count, 5);
  EXPECT_EQ(locations_of(w[0].where), "lt lt ct");
  EXPECT_EQ(locations_of(w[1].where), "lt ct");
  EXPECT_EQ(locations_of(w[2].where), "lt ct");
  EXPECT_EQ(locations_of(w[3].where), "la");
  EXPECT_EQ(locations_of(w[4].where), "la");
  // Each location record keeps where its code was written.
  EXPECT_EQ(w[0].where.locations[2].where.first_line, 2);
  // In "weapon ml (2 lt ct)" the code ct begins at column 17. The two lt come from one written
  // code, so the third record is the one that belongs to ct.
  EXPECT_EQ(w[0].where.locations[2].where.first_column, 17);
  EXPECT_EQ(w[0].fixed, 1);
}

struct hit_case {
  const char* hits;
  // Bit n - 1 stands for slot n. It is an int like the stored field, so a mask with slot 32 in it
  // is negative.
  int mask;
};

TEST_F(design_blocks, hit_lists_are_slot_numbers_from_one) {
  // An empty pair of brackets means slot 1. Lists and runs mix freely: [1,3-5] is 1 + 4 + 8 + 16 =
  // 0b11101. The last two rows reach the top bit, and [1-32] sets all 32 bits, which read as an
  // int is -1.
  const hit_case cases[] = {
    {"[]", 1}, {"[1]", 1}, {"[2]", 2}, {"[1,3]", 0b101}, {"[1-3]", 0b111}, {"[1 - 3]", 0b111},
    {"[1,3-5]", 0b11101}, {"[1-3,6]", 0b100111}, {"[32]", int(1u << 31)}, {"[1-32]", -1},
  };
  for (const hit_case& c : cases) {
    fresh();
    parsed p;
    // Writes the same hit list after a group in parentheses and after a single location, since the
    // notation allows it in both places and has to give the same mask in each.
    mech_design* d = design_of(std::string("weapon ml (la) ") + c.hits + " ra " + c.hits + ";", &p);
    ASSERT_NE(d, nullptr) << c.hits;
    EXPECT_EQ(p.result, "") << c.hits;
    EXPECT_EQ(d->common_part.weapons[0].where.hits, c.mask) << c.hits;
    EXPECT_EQ(d->common_part.weapons[1].where.hits, c.mask) << c.hits;
  }
}

TEST_F(design_blocks, weapon_modifiers_apply_to_the_groups_after_them) {
  parsed p;
  // The first statement has its direction after both locations, where no group is left for it to
  // act on; the second has it before them. The model at the end of the second comes too late in
  // the same way.
  mech_design* d = design_of("weapon ml la ra direction rear;\nweapon ml direction rear [2] la ra model \"M\";", &p);
  ASSERT_NE(d, nullptr);
  const memarr<weapon_item>& w = d->common_part.weapons;
  ASSERT_EQ(w.count, 4);
  EXPECT_EQ(w[0].direction, 0);
  EXPECT_EQ(w[1].direction, 0);
  // Items 2 and 3 belong to the second statement. Both follow its direction, so the direction and
  // its hit list [2] reach each group after them and not just the next one.
  EXPECT_EQ(w[2].direction, 1);
  EXPECT_EQ(w[3].direction_hits, 0b10);
  EXPECT_STREQ(w[3].model, "");
  // A modifier with nothing after it is only warned about, at its own first column: direction at
  // 17 in the first statement and model at 36 in the second. The error text checked below stays
  // empty.
  EXPECT_EQ(p.warnings, path + ":2.17 warning: statement without function\n" + path +
                            ":3.36 warning: statement without function\n");
  EXPECT_EQ(p.result, "");
}

TEST_F(design_blocks, item_statement_without_location_goes_to_any) {
  parsed p;
  // Four statements without a location, with and without a modifier. Each still makes one item,
  // placed in "any".
  mech_design* d = design_of("weapon ml direction rear;\nammo ac20;\nammo ac20 shots 10;\nequipment case;", &p);
  ASSERT_NE(d, nullptr);
  const design_part& part = d->common_part;
  ASSERT_EQ(part.weapons.count, 1);
  EXPECT_EQ(locations_of(part.weapons[0].where), "any");
  // Although the modifier draws the warning checked below, it does apply to the item that is added
  // for the missing location. The same holds for the shots 10 of the second ammunition item.
  EXPECT_EQ(part.weapons[0].direction, 1);
  ASSERT_EQ(part.ammunition.count, 2);
  EXPECT_EQ(part.ammunition[0].bin.location, any_location);
  // Ammunition is given either as a share of a ton or as a number of shots. With neither written
  // the share is 1 and the shots are 0; writing shots sets the share to 0.
  EXPECT_EQ(part.ammunition[0].partial_ton, 1);
  EXPECT_EQ(part.ammunition[0].shots, 0);
  EXPECT_EQ(part.ammunition[1].shots, 10);
  EXPECT_EQ(part.ammunition[1].partial_ton, 0);
  ASSERT_EQ(part.equipment.count, 1);
  EXPECT_EQ(locations_of(part.equipment[0].where), "any");
  EXPECT_EQ(p.warnings, path + ":2.11 warning: statement without function\n" + path +
                            ":4.11 warning: statement without function\n");
}

TEST_F(design_blocks, ammunition_bins) {
  // shots and partialton stand before the bins they apply to, while used stands after a bin and
  // belongs to that one alone. So lt and rt get 10 shots each, only rt has 3 of them used, and la,
  // behind partialton 2, is a share of a ton again.
  mech_design* d = design_of("ammo ac20 shots 10 lt rt [] used 3 partialton 2 la;\nammo ac20 partialton 4 ct;");
  ASSERT_NE(d, nullptr);
  const memarr<ammo_item>& a = d->common_part.ammunition;
  ASSERT_EQ(a.count, 4);
  EXPECT_EQ(a[0].shots, 10);
  EXPECT_EQ(a[0].partial_ton, 0);
  EXPECT_EQ(a[1].partial_ton, 0);
  // The empty brackets after rt mean slot 1, here as in a weapon's hit list.
  EXPECT_EQ(a[1].bin.hits, 1);
  EXPECT_EQ(a[1].shots_used, 3);
  EXPECT_EQ(a[0].shots_used, 0);
  EXPECT_EQ(a[2].partial_ton, 2);
  EXPECT_EQ(a[3].partial_ton, 4);
  EXPECT_EQ(a[3].shots, 0);
}

TEST_F(design_blocks, equipment_items) {
  // tons and model act on the locations behind them: lt and rt are added before either is read and
  // keep a weight of 0, while ct gets 1500 thousandths and the model. The list [1] belongs to rt,
  // the group just before it.
  mech_design* d = design_of("equipment case lt (rt) [1] tons 1.5 model \"X\" ct;");
  ASSERT_NE(d, nullptr);
  const memarr<equipment_item>& e = d->common_part.equipment;
  ASSERT_EQ(e.count, 3);
  EXPECT_EQ(e[1].where.hits, 1);
  EXPECT_EQ(e[1].tons, 0);
  EXPECT_EQ(e[2].tons, 1500);
  EXPECT_STREQ(e[2].model, "X");
}

struct malformed_case {
  const char* statements;  // inside "mech t {\n" ... "\n}\n", from line 2
  const char* errors;      // the reports after the file name
  // False where the error ends the block and its design is dropped. True where the statement was
  // readable but a value in it was refused, or where the grammar recovered inside the statement,
  // so that the block still reached its closing brace.
  bool registered;
};

TEST_F(design_blocks, malformed_blocks_and_their_messages) {
  // Columns point at the refused text itself: in "weapon ml la [0];" the 0 is at column 15. A run
  // is reported at its start even when its last slot is the bad one, as in [1-40]. The bar
  // separates several reports of one case. The bounds in the messages come from the design limits
  // and the tables, and the lists of expected words from the grammar, so a change to any of these
  // has to be carried over here.
  const malformed_case cases[] = {
    {"weapon ml la [0];", ":2.15 hit slot 0 is out of range (1 to 32)", true},
    {"weapon ml la [33];", ":2.15 hit slot 33 is out of range (1 to 32)", true},
    {"weapon ml la [-2];", ":2.15 hit slot -2 is out of range (1 to 32)", true},
    {"weapon ml la [3-1];", ":2.15 hit slots 3-1 run backwards", true},
    {"weapon ml la [1-40];", ":2.15 hit slot 40 is out of range (1 to 32)", true},
    {"weapon ml la [1 3];", ":2.17 parse error at a number, expected ']' or ','", false},
    {"weapon ml lt,rt;",
     ":2.13 parse error at ',', expected model, direction, ammo, a number, a negative number, a hex, '-' and a hex, "
     "a location code, ...", false},
    {"tonnage -5;", ":2.9 -5 is out of range (0 to 300)", true},
    {"ammo ac20 partialton 0 la;", ":2.22 0 is out of range (1 to 200)", true},
    {"weapon ml 9999 la;", ":2.11 repeat count 9999 is out of range (0 to 312)", true},
    {"movement legs;", ":2.10 unknown movement type", true},
    {"start now;", ":2.7 unknown start mode", true},
    {"equipment nosuch la;",
     ":2.11 parse error at a name, expected an equipment code|:2.11 equipment code expected\n|"
     ":2.11 location or model expected\n", true},
    // The stray word cannot follow the error token, so it is dropped and
    // the error production is used once more.
    {"equipment case la nosuch ra;",
     ":2.19 parse error at a name, expected tons, model, a location code, ';' or '('|"
     ":2.19 location or model expected\n|:2.19 location or model expected\n", true},
    {"weapon nosuch la;", ":2.8 parse error at a name, expected a weapon code", false},
    {"armor points ct 20/8 damage 1;", ":2.30 parse error at ';', expected '/'", false},
    {"available to;", ":2.13 parse error at ';', expected a group code", false},
    {"locations la;",
     ":2.1 parse error at locations, expected internalstructure, muscles, heatsinks, armor, name, weapon, ammo, "
     "fulltype, ...", false},
  };
  for (const malformed_case& c : cases) {
    fresh();
    parsed p;
    mech_design* d = design_of(c.statements, &p);
    std::string expected;
    std::string errors = c.errors;
    // Splits the errors at each bar and rebuilds the parser's full text. The loop leaves through
    // the break after the last part, the one with no bar behind it.
    for (size_t start = 0; start <= errors.size();) {
      size_t bar = errors.find('|', start);
      std::string one = errors.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
      // A part that begins with ':' is a position and gets the file name in front. Each part also
      // gets a line end, so one that already ends in a line end of its own, such as "equipment
      // code expected", is followed by an empty line in the expected text.
      expected += (one[0] == ':' ? path + one : one) + "\n";
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    EXPECT_EQ(p.result, expected) << c.statements;
    // Checked apart from the messages: an error in the result does not by itself mean that the
    // design is missing from the database.
    EXPECT_EQ(d != nullptr, c.registered) << c.statements;
  }
}

}  // namespace

namespace {

// Texts longer than their record fields are cut with a warning, never
// written past the field.
TEST_F(design_blocks, long_texts_are_cut_with_a_warning) {
  std::string long_name(300, 'n');
  std::string rules = "violates";
  // Each round adds 17 + 1 + 13 characters and a comma between rules, so twelve rounds make 383,
  // well past the 255 that fit. It also shows that repeated rules are kept, unlike repeated
  // groups: named once each they would need only 31.
  for (int i = 0; i < 12; ++i) rules += " mech_armor_maxima artemis_split";
  parsed p;
  mech_design* d = design_of("name \"" + long_name + "\";\nweapon ml model \"" + long_name + "\" la;\n" + rules + ";", &p);
  ASSERT_NE(d, nullptr);
  // A cut text is a warning and not an error, so the block counts as read and its design is
  // registered.
  EXPECT_EQ(p.result, "");
  EXPECT_EQ(std::string(d->config.names.name), long_name.substr(0, 255));
  EXPECT_EQ(std::string(d->common_part.weapons[0].model), long_name.substr(0, 255));
  EXPECT_EQ(strlen(d->common_part.override_rules), 255u);
  // The two quoted texts are reported where they begin, columns 6 and 17. The rules, gathered from
  // many words, are reported at the start of their statement.
  EXPECT_EQ(p.warnings, path + ":2.6 warning: text cut to 255 characters\n" + path +
                            ":3.17 warning: text cut to 255 characters\n" + path +
                            ":4.1 warning: violated rules cut to 255 characters\n");
}

TEST_F(design_blocks, long_header_name_is_cut_but_names_the_resource) {
  std::string long_name(300, 'h');
  parse("mech \"" + long_name + "\" { }\n");
  // Looks the design up by all 300 characters. This works because finish_mech_block builds the
  // resource name from the header before set_block_text cuts the copy kept in the type field.
  mech_design* d = registered(("mech " + long_name).c_str());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(std::string(d->config.names.type), long_name.substr(0, 255));
}

// An equipment statement whose code did not parse still adds its items,
// with the code -1 that no table row has; the parse fails, and a design
// left registered by it is refused by its check, never completed.
TEST_F(design_blocks, equipment_without_a_code_gets_minus_one) {
  parsed p;
  mech_design* d = design_of("equipment nosuch la ra;", &p);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->common_part.equipment.count, 2);
  EXPECT_EQ(d->common_part.equipment[0].code, -1);
  EXPECT_EQ(d->common_part.equipment[1].code, -1);
  EXPECT_NE(p.result, "");
  resource* loaded = nullptr;
  // The design is already registered, so this load reaches its check. The refusal is one message
  // for the design, although two of its items lack a code.
  EXPECT_EQ(std::string(db->load("mech t", &loaded, nullptr).text),
            "while loading resource \"mech t\":\nequipment without a known code\n");
}

// The same statement in a design that reads as Clan (its first-row heat
// sink type) and in a configuration of it: the items keep -1.
TEST_F(design_blocks, equipment_without_a_code_in_a_clan_design) {
  // The first block has no word at all after equipment, so its error stands at the ';' in column
  // 25; the second has an unknown one at column 35. The heat sink type comes after the equipment
  // statement, so the items exist before the sign of a Clan design is read.
  parsed p = parse("omnimech \"t\" { equipment; heatsinks type x1; }\n"
                   "configuration \"p\" \"t\" { equipment nosuch la; }\n");
  EXPECT_NE(p.result.find(at(1, 25) + "equipment code expected\n"), std::string::npos) << p.result;
  EXPECT_NE(p.result.find(at(2, 35) + "equipment code expected\n"), std::string::npos) << p.result;
  for (const char* name : {"mech t", "mech t-p"}) {
    mech_design* d = registered(name);
    ASSERT_NE(d, nullptr) << name;
    ASSERT_EQ(d->common_part.equipment.count, 1) << name;
    // read_items_as_clan passes over negative codes. Giving -1 to change_prefix would ask for the
    // Clan row of an item that has no row.
    EXPECT_EQ(d->common_part.equipment[0].code, -1) << name;
  }
  resource* loaded = nullptr;
  EXPECT_EQ(std::string(db->load("mech t", &loaded, nullptr).text),
            "while loading resource \"mech t\":\nequipment without a known code\n");
}

}  // namespace

namespace {

// The writer names a first-row type only for its Clan row, in a design of
// Clan technology written with bare codes: such a design reads as Clan,
// its configuration blocks too; without that sign bare codes stay as they
// are looked up.
TEST_F(design_blocks, first_row_type_marks_a_clan_design_written_with_bare_codes) {
  // Design k carries the sign, the structure type standard, and its configuration has none of its
  // own, so the pod can only take it from the base. Design i has the same weapon with a type that
  // is not the first row and serves as the counterpart.
  parse("omnimech \"k\" { internalstructure type standard; weapon erml la direction rear ra; }\n"
        "configuration \"p\" \"k\" { weapon erml la; ammo lrm20 lt; }\n"
        "omnimech \"i\" { internalstructure type endosteel; weapon erml la; }\n"
        "configuration \"p\" \"i\" { weapon erml la; }\n");
  mech_design* clan = registered("mech k");
  mech_design* clan_pod = registered("mech k-p");
  mech_design* plain = registered("mech i");
  mech_design* plain_pod = registered("mech i-p");
  ASSERT_NE(clan, nullptr);
  ASSERT_NE(clan_pod, nullptr);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(plain_pod, nullptr);
  // The type that gave the sign is moved to its Clan row as well, so the design does not keep the
  // bare "standard" it was written with.
  EXPECT_STREQ(istruct_table[clan->config.internal_structure.type].code, "c-standard");
  EXPECT_STREQ(weapon_table.key_of(clan->common_part.weapons[0].code), "c-erml");
  // The mount is written as stored and stays.
  EXPECT_STREQ(direction_table[clan->common_part.weapons[1].direction].code, "rear");
  EXPECT_STREQ(weapon_table.key_of(clan_pod->common_part.weapons[0].code), "c-erml");
  EXPECT_STREQ(ammo_table.key_of(clan_pod->common_part.ammunition[0].code), "c-lrm20");
  EXPECT_STREQ(istruct_table[plain->config.internal_structure.type].code, "endosteel");
  EXPECT_STREQ(weapon_table.key_of(plain->common_part.weapons[0].code), "erml");
  EXPECT_STREQ(weapon_table.key_of(plain_pod->common_part.weapons[0].code), "erml");
}

// One design block holds no more items than a configuration may have, and
// no list of locations more entries than a unit has slots, as the old
// design format bounds them: the first past the bound is refused at its
// place (each location below stands on a line of its own, the block's
// statements begin on line 2), and the block keeps what fits.
std::string lines_of(const char* word, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(word) + "\n";
  return text;
}

TEST_F(design_blocks, a_block_holds_no_more_items_and_locations_than_a_configuration) {
  // The bound is taken from the limits, but the messages below spell out 312. Changing the limit
  // means changing those texts too.
  const int most = design_limits::items().high;
  const struct {
    std::string statements;
    int line;
    const char* message;
    int (*count)(const mech_design& d);
  } cases[] = {
    {"weapon ml\n" + lines_of("la", most + 1) + ";", most + 3, "more than 312 items",
     [](const mech_design& d) { return d.common_part.weapons.count; }},
    {"weapon ml 300 la;\nammo ac20\n" + lines_of("lt", 13) + ";", 3, "more than 312 items",
     [](const mech_design& d) { return d.common_part.ammunition.count + d.common_part.weapons.count; }},
    {"equipment jumpjets\n" + lines_of("la", most + 1) + ";", most + 3, "more than 312 items",
     [](const mech_design& d) { return d.common_part.equipment.count; }},
    {"weapon ml (\n" + lines_of("la", most + 1) + ");", most + 3, "more than 312 locations",
     [](const mech_design& d) { return d.common_part.weapons[0].where.count(); }},
    {"heatsinks 10\n" + lines_of("la", most + 1) + ";", most + 3, "more than 312 locations",
     [](const mech_design& d) { return d.common_part.heat_sink_locations.count; }},
  };
  for (const auto& c : cases) {
    fresh();
    parsed p;
    mech_design* d = design_of(c.statements, &p);
    ASSERT_NE(d, nullptr) << c.statements;
    EXPECT_EQ(p.result, at(c.line, 1) + c.message + "\n") << c.statements.substr(0, 40);
    // Exactly the bound is kept, not one less. In the second case weapons and ammunition share it:
    // 300 weapons leave room for 12 of the 13 bins.
    EXPECT_EQ(c.count(*d), most) << c.statements.substr(0, 40);
  }
}

// The lists one statement at a time fills are bounded as well: no more
// engines than there are types of them (two of a type are never a design),
// no more sources, producers, picture addresses or availability entries
// than a configuration may have items. The first statement past a bound is
// refused where it stands, one statement a line from line 2.
TEST_F(design_blocks, a_block_holds_no_more_engines_and_listed_entries_than_it_may) {
  const int most = design_limits::listed_entries().high;
  const int engines = design_limits::engines().high;
  // Each statement adds one entry to its list and fills one line. The engine rows all name the
  // same type, so the bound met here counts the statements and not the different types.
  const struct {
    const char* statement;
    int bound;
    const char* message;
    int (*count)(const mech_design& d);
  } cases[] = {
    {"engine 200 type xl;", engines, "more than 16 engines",
     [](const mech_design& d) { return d.config.engines.count; }},
    {"producer \"Works\";", most, "more than 312 producers",
     [](const mech_design& d) { return d.common_part.producers.count; }},
    {"source \"tro\";", most, "more than 312 source lines",
     [](const mech_design& d) { return d.common_part.sources.count; }},
    {"picture-url \"u\";", most, "more than 312 picture addresses",
     [](const mech_design& d) { return d.common_part.picture_urls.count; }},
    {"available to crl 3025;", most, "more than 312 availability entries",
     [](const mech_design& d) { return d.common_part.availability.count; }},
  };
  for (const auto& c : cases) {
    fresh();
    parsed p;
    // First fills the list exactly to its bound, which must pass without a report. Without this
    // half a bound set one too low would show only as a wrong line in the second half.
    mech_design* d = design_of(lines_of(c.statement, c.bound), &p);
    ASSERT_NE(d, nullptr) << c.statement;
    EXPECT_EQ(p.result, "") << c.statement;
    EXPECT_EQ(c.count(*d), c.bound) << c.statement;
    fresh();
    d = design_of(lines_of(c.statement, c.bound + 1), &p);
    ASSERT_NE(d, nullptr) << c.statement;
    EXPECT_EQ(p.result, at(c.bound + 2, 1) + c.message + "\n") << c.statement;
    EXPECT_EQ(c.count(*d), c.bound) << c.statement;
  }
}

}  // namespace
