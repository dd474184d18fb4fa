/*
 * Checks the rows of the rule table against each other and against the rule numbers, then the
 * records built from them. rule_of wraps the key lookup, and reported runs vreport on a large
 * buffer and hands back the text. Records are compared as exact text, read back through
 * read_coded_messages, or measured for length. The cutting test also calls report directly, since
 * it needs small buffers of its own.
 */
#include "tables/rule_table.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "lib/exact_stderr.h"
#include "tables/coded_messages.h"
#include "texts/multi_language_text.h"

namespace {

// An unknown key does not return: the lookup prints an error and exits with code 1, ending the
// test run unless EXPECT_EXIT surrounds it.
int rule_of(const char* key) { return rule_code::find_string(string2(key)); }

TEST(RuleTableTest, KeysSeveritiesAndPageReferences) {
  // Rules no book states.
  const std::set<std::string> unreferenced = {
      "ammo_partialtons", "weapeq_split_three", "weapeq_split_adjacent", "none", "armor_waste",
      "mech_doubleengine_requirements", "ammo_weapon_needed", "engine_waste", "slot_maxima",
      "tonnage", "weight_match", "vehicle_tonnage", "aircraft_tonnage", "mech_tonnage",
      "weight_waste", "design_incompatible", "mech_phyweap_nohand", "istruct_size", "armor_size",
      "muscle_size"};
  const std::regex page_form(
      "page [0-9]+, (left|right) column, [0-9]+\\. paragraph, line [0-9]+ff?|line [0-9]+ff|"
      "page [0-9]+/[0-9]+|TO BE LOOKED UP!!!|-");
  std::set<std::string> keys;
  int engine_size_rows = 0;
  for (int i = 0; i < rule_count; ++i) {
    const rule_row& rule = rule_table[i];
    SCOPED_TRACE(rule.key);
    // Keys must be unique and lead back to their own row, since the row index serves as the rule
    // number.
    EXPECT_TRUE(keys.insert(rule.key).second);
    EXPECT_EQ(rule_of(rule.key), i);
    ASSERT_GE(rule.severity, 0);
    ASSERT_LE(rule.severity, 4);
    if (rule.severity == severity_class_rule) {
      // vreport reports a class rule under the text after the first '_', so that text must itself
      // be the key of a generic row: "mech_slot_maxima" needs "slot_maxima".
      const char* generic = strchr(rule.key, '_');
      ASSERT_NE(generic, nullptr);
      EXPECT_EQ(rule_table[rule_of(generic + 1)].severity, severity_generic);
    }
    if (rule.severity == severity_generic) {
      EXPECT_STREQ(rule.message, "YOU SHOULD NOT SEE THIS");
    }
    if (rule.severity == severity_engine_size) {
      ++engine_size_rows;
      EXPECT_STREQ(rule.key, "engine_size");
    }
    int references = 0;
    for (int text : rule.page_refs) {
      if (text == 0) continue;
      ++references;
      EXPECT_TRUE(std::regex_match(text_of(text), page_form)) << text_of(text);
    }
    // A new rule without page references has to be added to the set above; any other rule needs
    // one or two.
    if (unreferenced.count(rule.key)) {
      EXPECT_EQ(references, 0);
    } else {
      EXPECT_GE(references, 1);
      EXPECT_LE(references, 2);
    }
  }
  EXPECT_EQ(engine_size_rows, 1);
  // These samples at 13, 50 and 59 tie the enum to the table: a row added or removed on one side
  // only would shift them.
  EXPECT_STREQ(rule_table[rule_none].key, "none");
  EXPECT_STREQ(rule_table[rule_engine_size].key, "engine_size");
  EXPECT_STREQ(rule_table[rule_muscle_size].key, "muscle_size");
}

TEST(RuleTableTest, KeysAreFoundWithoutCase) {
  EXPECT_EQ(rule_of("SLOT_MAXIMA"), rule_slot_maxima);
  // find takes a char**, so the key sits in a writable array instead of a literal.
  char text[] = "weight_match";
  char* cursor = text;
  EXPECT_EQ(rule_code::find(&cursor, "0"), rule_weight_match);
  EXPECT_EXIT(rule_of("no_such_rule"), testing::ExitedWithCode(1), exact_stderr("Unknown rule \"no_such_rule\"\n"));
}

std::string reported(int rule, const char* start, ...) {
  char buffer[4096];
  snprintf(buffer, sizeof buffer, "%s", start);
  va_list arguments;
  va_start(arguments, start);
  // The variable arguments can only be passed on as a va_list, hence vreport and not report.
  rule_code::vreport(rule_table[rule], buffer, sizeof buffer, arguments);
  va_end(arguments);
  return buffer;
}

TEST(RuleReportTest, AppendsOneRecord) {
  // The cases cover a class rule under its generic key, both type words, text already in the
  // buffer that must stay in front, and a "%d" inside an argument that must come out unchanged.
  EXPECT_EQ(reported(rule_mech_slot_maxima, "", "ct", 13, 12, ""),
            ";;m:in location \"ct\" is more stuff (13 slots) than free critical-slots (12):;;t:rule;;r:slot_maxima");
  EXPECT_EQ(reported(rule_engine_size, "", 405), ";;m:an 405 size engine is not available.;;t:warning;;r:engine_size");
  EXPECT_EQ(reported(rule_armor_waste, "", 3, "s", "la,ra"),
            ";;m:3 points of armor wasted (available locations: la,ra).;;t:warning;;r:armor_waste");
  EXPECT_EQ(reported(rule_weapon_ammo_needed, ";;m:x|", "ac20"),
            ";;m:x|;;m:there is no ammo for your ac20 weapon.;;t:rule;;r:weapon_ammo_needed");
  EXPECT_EQ(reported(rule_vehicle_tonnage, "", "%d", "hover", "50"),
            ";;m:tonnage %d for movement hover not allowed (1-50).;;t:rule;;r:tonnage");
}

TEST(RuleReportTest, DesignNamesCannotBreakTheRecord) {
  // The name carries a '|' and a ";;r:" field of its own. Reading back must still give one record
  // with the real rule key, the name's '|' turned into '/' and its ";;" into ",;".
  std::string record = reported(rule_design_incompatible, "", "pod|x;;r:none", "quad;");
  memarr<coded_record> records;
  const char* bad = nullptr;
  ASSERT_EQ(read_coded_messages(record.c_str(), records, &bad), 1) << record;
  ASSERT_EQ(records.count, 1);
  EXPECT_STREQ(records[0].message.text, "pod/x,;r:none cannot be mounted on quad;.");
  EXPECT_STREQ(records[0].rule.text, "design_incompatible");
}

TEST(RuleReportTest, RecordIsCutToTheBuffer) {
  std::string name(5000, 'w');
  std::string long_record = reported(rule_weapon_ammo_needed, "", name.c_str());
  // The buffer of 4096 has room to spare, so only the 2048-byte message array cuts: 4 for ";;m:",
  // 2047 characters of message and the whole tail.
  EXPECT_EQ(long_record.size(), 4 + 2047 + strlen(";;t:rule;;r:weapon_ammo_needed"));

  char small[48] = "|";
  rule_code::report(rule_table[rule_weapon_ammo_needed], small, sizeof small, "ac20");
  EXPECT_STREQ(small, "|;;m:there is no ;;t:rule;;r:weapon_ammo_needed");  // 47 characters

  // 2 characters used plus the 34 fixed ones exceed 20, so vreport returns before writing.
  char tiny[20] = "ab";
  rule_code::report(rule_table[rule_weapon_ammo_needed], tiny, sizeof tiny, "ac20");
  EXPECT_STREQ(tiny, "ab");  // not even the fields fit: nothing appended
}

}  // namespace
