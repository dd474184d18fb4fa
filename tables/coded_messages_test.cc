/*
 * Exercises first the reader of coded messages alone and then writer and reader together. A helper
 * turns the records read into one line of text, so that the tables of cases can state fields,
 * record breaks and the failing position as a single string. The later tests write difficult or
 * overlong values and read them back, expecting that record and field boundaries hold.
 */
#include "tables/coded_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Records as "m=..,t=..,r=.." with only the fields present, joined by " | ".
std::string described(const char* text, int* ok = nullptr) {
  memarr<coded_record> records;
  const char* bad = nullptr;
  int result = read_coded_messages(text, records, &bad);
  if (ok != nullptr) *ok = result;
  std::string out;
  for (int i = 0; i < records.count; ++i) {
    if (i > 0) out += " | ";
    std::string fields;
    // Fields print in this fixed order, not in that of the text: ";;c:extra;;m:" gives
    // "m=,c=extra".
    for (char tag : std::string("lodmtrc")) {
      if (!records[i].has(tag)) continue;
      if (!fields.empty()) fields += ',';
      fields += tag;
      fields += '=';
      fields += records[i].field(tag)->text;
    }
    out += fields;
  }
  // bad points into the text, so all that is unread follows the mark.
  if (result == 0) out += " ! " + std::string(bad);
  return out;
}

TEST(CodedMessagesTest, ReadsRecordsAndFields) {
  struct read_case {
    const char* text;
    const char* records;
  } cases[] = {
      {"", ""},
      {";;m:a;b;;t:rule", "m=a;b,t=rule"},
      {";;m:x|;;m:y", "m=x | m=y"},
      {";;m:x;;m:y", "m=y"},
      {";;l:is;;o:;;d:mech;;m:design completed|;;m:w;;t:warning;;r:armor_waste",
       "l=is,o=,d=mech,m=design completed | m=w,t=warning,r=armor_waste"},
      {";;m:a|b", "m=a|b"},  // no field follows: the bar belongs to the value
      {";;c:extra;;m:", "m=,c=extra"},
      {"|;;m:z", " | m=z"},
  };
  for (const read_case& c : cases) {
    int ok;
    EXPECT_EQ(described(c.text, &ok), c.records) << c.text;
    EXPECT_EQ(ok, 1) << c.text;
  }
}

// What was read before the failure stays: in ";;m:a|b;;t:x" the bar ends the value and opens an
// empty second record, then "b" cannot begin a field.
TEST(CodedMessagesTest, ReportsWhereNoFieldCanBegin) {
  struct bad_case {
    const char* text;
    const char* described;
  } cases[] = {
      {"x", " ! x"},
      {";;q:1", " ! ;;q:1"},
      {";;m", " ! ;;m"},
      {";;m:a|b;;t:x", "m=a |  ! b;;t:x"},
      {";;m:a;;;t:rule", "m=a ! ;;;t:rule"},
  };
  for (const bad_case& c : cases) {
    int ok;
    EXPECT_EQ(described(c.text, &ok), c.described) << c.text;
    EXPECT_EQ(ok, 0) << c.text;
  }
}

TEST(CodedMessagesTest, WrittenValuesNeverSplitRecords) {
  // Values from designs may hold anything; each must come back as one field.
  const char* values[] = {"a|b", "x;;m:y", "ends;", ";", ";;;", "|", "a;b", "|;;t:rule|"};
  for (const char* value : values) {
    string2 text;
    append_coded_field(text, coded_message, value);
    append_coded_field(text, coded_type, "rule");
    text += '|';
    append_coded_field(text, coded_configuration, value);
    memarr<coded_record> records;
    const char* bad = nullptr;
    ASSERT_EQ(read_coded_messages(text.text, records, &bad), 1) << value << " -> " << text.text;
    ASSERT_EQ(records.count, 2) << value;
    EXPECT_STREQ(records[0].type.text, "rule") << value;
    // Cleaning cannot be undone, so the value read is compared with the cleaned one, not with the
    // original.
    EXPECT_EQ(records[0].message.text, std::string(coded_value(coded_message, value).text));
    // 'o' is second in the tag order, hence bit 1; another bit would show that the value had begun
    // a field.
    EXPECT_EQ(records[1].present, 1 << 1) << value;  // the configuration alone
  }
  EXPECT_STREQ(coded_value(coded_message, "a|b;;c;").text, "a/b,;c,");
  EXPECT_STREQ(coded_value(coded_message, "a;b").text, "a;b");  // a single ';' is fine
}

TEST(CodedMessagesTest, ValuesAreCutToTheirLimits) {
  std::string long_value(5000, 'n');
  EXPECT_EQ(strlen(coded_value(coded_message, long_value.c_str()).text), 2047u);
  EXPECT_EQ(strlen(coded_value(coded_configuration, long_value.c_str()).text), 255u);
  // A cut that leaves a ';' at the end still cannot merge with the next field.
  std::string semicolons(300, ';');
  // The 300 semicolons are cut to 255 and every one becomes a comma, the last because the value
  // ends there.
  string2 text;
  append_coded_field(text, coded_design_type, semicolons.c_str());
  append_coded_field(text, coded_message, "m");
  memarr<coded_record> records;
  const char* bad = nullptr;
  ASSERT_EQ(read_coded_messages(text.text, records, &bad), 1);
  EXPECT_STREQ(records[0].message.text, "m");
}

}  // namespace
