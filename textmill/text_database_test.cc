/*
 * Checks how text_database stores texts by name and how pack() folds statements of equal text into
 * one statement with aliases. pack_all builds a fresh database from a list, packs it while
 * standard error is captured, and hands back the report and the remaining statements. describe
 * turns each statement into one string, so a case can state its expected rows as plain text.
 */
#include "textmill/text_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct added_text {
  const char *name;
  const char *text;
};

// A statement after packing, as "name=text alias alias...".
std::string describe(const text_statement &statement) {
  // Only texts[0], the first language, is shown. Its quotes come from add_text, so the name a with
  // the text x gives a="x".
  std::string out = std::string(statement.name) + "=" + statement.texts[0];
  for (int a = 0; a < statement.alias_count; a++) out += std::string(" ") + statement.aliases[a];
  return out;
}

std::vector<std::string> pack_all(const std::vector<added_text> &texts, std::string *report) {
  text_database database;
  for (const added_text &t : texts) {
    // add_text lower-cases the name in place, so it gets a writable copy and not the literal.
    std::string name = t.name;
    database.add_text(name.data(), t.text);
  }
  // Capturing starts after the additions, so the report holds only what pack prints.
  testing::internal::CaptureStderr();
  database.pack();
  *report = testing::internal::GetCapturedStderr();
  std::vector<std::string> rows;
  for (int i = 0; i < database.statements.count; i++) rows.push_back(describe(database.statements[i]));
  return rows;
}

TEST(TextDatabase, StartsWithEnglishOnly) {
  text_database database;
  ASSERT_EQ(database.languages.count, 1);
  EXPECT_STREQ(database.languages[0].name, "english");
  EXPECT_EQ(database.statements.count, 0);
  EXPECT_EQ(database.modified, 0);
}

TEST(TextDatabase, AddLowerCasesTheNameAndQuotesTheTextUnchanged) {
  text_database database;
  char name[] = "Greeting";
  database.add_text(name, "Hello, world\\n");
  EXPECT_STREQ(name, "greeting");  // lower-cased in place
  ASSERT_EQ(database.statements.count, 1);
  EXPECT_STREQ(database.statements[0].name, "greeting");
  // The input ends in a backslash and an n, two characters; they stay as they are and are not
  // turned into a line break.
  EXPECT_STREQ(database.statements[0].texts[0], "\"Hello, world\\n\"");
  EXPECT_EQ(database.statements[0].alias_count, 0);
  EXPECT_EQ(database.modified, 1);
}

TEST(TextDatabase, AddingANameAgainReplacesItsTextInPlace) {
  text_database database;
  char a[] = "a", b[] = "b", a_again[] = "A";
  database.add_text(a, "first");
  database.add_text(b, "other");
  database.add_text(a_again, "second");
  // A and a count as one name, so the third call adds no statement and a keeps its first place.
  ASSERT_EQ(database.statements.count, 2);
  EXPECT_STREQ(database.statements[0].name, "a");
  EXPECT_STREQ(database.statements[0].texts[0], "\"second\"");
  EXPECT_STREQ(database.statements[1].name, "b");
}

TEST(TextDatabase, PackMergesEqualTextsIntoAliasesInOrder) {
  struct pack_case {
    const char *what;
    std::vector<added_text> added;
    std::vector<std::string> rows;
    const char *report;
  };
  const pack_case cases[] = {
      {"empty database", {}, {}, "no reduction possible.\n"},
      {"all different", {{"a", "x"}, {"b", "y"}}, {"a=\"x\"", "b=\"y\""}, "no reduction possible.\n"},
      {"third equals first",
       {{"a", "x"}, {"b", "y"}, {"c", "x"}},
       {"a=\"x\" c", "b=\"y\""},
       "reduced from 3 to 2 strings.\n"},
      // Consecutive removals: the statement that moves into the freed place
      // is compared too.
      {"several later equals",
       {{"p", "x"}, {"q", "y"}, {"r", "x"}, {"s", "x"}},
       {"p=\"x\" r s", "q=\"y\""},
       "reduced from 4 to 2 strings.\n"},
      {"two groups",
       {{"a", "x"}, {"b", "y"}, {"c", "y"}, {"d", "x"}, {"e", "y"}},
       {"a=\"x\" d", "b=\"y\" c e"},
       "reduced from 5 to 2 strings.\n"},
      // Only the last text of a name counts.
      {"replaced text",
       {{"a", "x"}, {"b", "y"}, {"a", "y"}},
       {"a=\"y\" b"},
       "reduced from 2 to 1 strings.\n"},
      // Texts are compared byte for byte.
      {"case and blanks differ",
       {{"a", "x"}, {"b", "X"}, {"c", "x "}},
       {"a=\"x\"", "b=\"X\"", "c=\"x \""},
       "no reduction possible.\n"},
  };
  for (const pack_case &c : cases) {
    std::string report;
    // This check must come first, as the call inside it fills the report that the next one
    // compares.
    EXPECT_EQ(pack_all(c.added, &report), c.rows) << c.what;
    EXPECT_EQ(report, c.report) << c.what;
  }
}

TEST(TextDatabase, PackTakesOverTheAliasesOfAMergedStatement) {
  text_database database;
  char a[] = "a", b[] = "b";
  database.add_text(a, "x");
  database.add_text(b, "x");
  // Equal texts stay two statements until pack runs, so index 1 is still b here.
  add_alias(database.statements[1], "b2");
  add_alias(database.statements[1], "a");  // already the name of the statement that stays
  testing::internal::CaptureStderr();
  database.pack();
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(database.statements.count, 1);
  // The merged statement's name comes first, then its aliases; a is dropped, since it would be an
  // alias of itself.
  EXPECT_EQ(describe(database.statements[0]), "a=\"x\" b b2");
}

TEST(TextDatabase, AddAliasSkipsTheOwnNameAndKnownAliases) {
  text_database database;
  char a[] = "a";
  database.add_text(a, "x");
  text_statement &statement = database.statements[0];
  add_alias(statement, "a");
  add_alias(statement, "b");
  add_alias(statement, "c");
  // The second b changes nothing: b and c keep the order they were added in.
  add_alias(statement, "b");
  EXPECT_EQ(describe(statement), "a=\"x\" b c");
}

}  // namespace
