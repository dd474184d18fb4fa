// A program compiled against a generated text table of a small test
// database: the generated pair compiles with the shipped definition of
// MultiLanguageText, and text_of reads it.

#include <gtest/gtest.h>

#include <cstring>

#include "texts/multi_language_text.h"

namespace {

TEST(GeneratedTextTable, NumbersAndAliasesReadTheirTexts) {
  EXPECT_STREQ(text_of(e_plain), "Medium Laser");
  // Equal texts share one row, whichever file and name they came from.
  EXPECT_EQ(e_same_as_plain, e_plain);
  EXPECT_STREQ(text_of(e_later), "a text of the second file");
  EXPECT_STREQ(text_of(e_), "the empty name");
  EXPECT_EQ(e_plain, 1);
  EXPECT_EQ(e_later, 4);
}

TEST(GeneratedTextTable, EscapesReachTheCompiler) {
  EXPECT_STREQ(text_of(e_escapes), "tab\there \"quoted\" back\\slash A\n");
}

TEST(GeneratedTextTable, NumberZeroHasNoText) {
  EXPECT_EQ(Texts[0].text[0], nullptr);
  EXPECT_STREQ(text_of(0), "");
}

TEST(GeneratedTextTable, OneLanguage) {
  EXPECT_EQ(lng_max, 1);
  EXPECT_EQ(sizeof(MultiLanguageText), lng_max * sizeof(const char *));
  EXPECT_STREQ(Languages[0], "english");
}

}  // namespace
