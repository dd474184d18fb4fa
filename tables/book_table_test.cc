/*
 * Checks the rows of the book table together with the lookups over them. The first test walks
 * every row, looks its key up again and keeps running counts, which are compared with fixed totals
 * after the loop, so a new row also needs new totals here. The second tries single keys for case,
 * escapes, cursor movement and the unknown-key report.
 */
#include "tables/book_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "lib/exact_stderr.h"
#include "tables/trademark_table.h"
#include "texts/multi_language_text.h"

namespace {

TEST(BookTableTest, KeysEditionsKindsAndTitles) {
  std::set<std::string> keys;
  int catalogue_numbers = 0, short_keys = 0, periodicals = 0;
  std::multiset<int> editions;
  for (int i = 0; i < book_count; ++i) {
    const book_row& book = book_table[i];
    SCOPED_TRACE(book.key);
    std::string key = book.key;
    // Lookups ignore ASCII case, so keys are folded before the duplicate check: of two keys
    // differing only in case, the later row would never be found.
    for (char& c : key) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(keys.insert(key).second);
    EXPECT_EQ(book_code::find_string(book.key), i);

    // A key is one kind or the other: "1601" keeps digits true, while "arc2" clears it and sets
    // letters.
    bool digits = true, letters = false;
    for (char c : key) {
      digits = digits && isdigit(static_cast<unsigned char>(c));
      letters = letters || islower(static_cast<unsigned char>(c));
      EXPECT_TRUE(isalnum(static_cast<unsigned char>(c)));
    }
    catalogue_numbers += digits;
    short_keys += letters;
    if (book.edition != 0) editions.insert(book.edition);
    EXPECT_TRUE(book.book_kind == 0 || book.book_kind == 1);
    periodicals += book.book_kind;

    // Titles: every backslash keyword is known, so none is left after the
    // replacement; author and publisher are texts when given.
    std::string title = trademark_code::replace(string2(text_of(book.title))).text;
    EXPECT_FALSE(title.empty());
    EXPECT_EQ(title.find('\\'), std::string::npos);
    if (book.author != 0) {
      EXPECT_STRNE(text_of(book.author), "");
    }
    if (book.publisher != 0) {
      EXPECT_STRNE(text_of(book.publisher), "");
    }
  }
  EXPECT_EQ(catalogue_numbers, 83);
  EXPECT_EQ(short_keys, 12);
  EXPECT_EQ(editions, (std::multiset<int>{1, 2, 5}));
  EXPECT_EQ(periodicals, 22);
}

TEST(BookLookupTest, KeysAreFoundWithoutCase) {
  EXPECT_EQ(book_code::find_string("1601"), 0);  // book 0 is a book like any other
  EXPECT_EQ(book_code::find_string("16\\01"), 0);
  EXPECT_EQ(book_code::find_string("MAG1"), book_code::find_string("mag1"));
  char text[] = "Arc2 rest";
  char* cursor = text;
  string2 message;
  int index;
  book_code::check(message, index, &cursor, " ");
  EXPECT_STREQ(message.text, "");
  EXPECT_STREQ(book_table[index].key, "arc2");
  // The single separator is consumed along with the word.
  EXPECT_STREQ(cursor, "rest");
  EXPECT_EXIT(book_code::find_string("9999"), testing::ExitedWithCode(1), exact_stderr("Unknown book \"9999\"\n"));
}

}  // namespace
