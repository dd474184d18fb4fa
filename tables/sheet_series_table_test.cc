/*
 * Checks that the series rows keep to four-character labels, repeat neither a label nor a book
 * list, and name books the book table knows.
 */
#include "tables/sheet_series_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "lib/list_code.h"
#include "tables/book_table.h"

namespace {

TEST(SheetSeriesTableTest, EveryRowNamesKnownBooksUnderItsOwnLabel) {
  std::set<std::string> lists, labels;
  for (const sheet_series_row& row : sheet_series_table) {
    SCOPED_TRACE(row.books);
    EXPECT_EQ(strlen(row.label), 4u);
    EXPECT_TRUE(lists.insert(row.books).second);
    EXPECT_TRUE(labels.insert(row.label).second);
    list_code books(row.books);
    char key[256];
    int count = 0;
    while (books.next(key) != 0) {
      ++count;
      string2 message;
      int index = -1;
      char* cursor = key;
      book_code::check(message, index, &cursor, nullptr);
      EXPECT_GE(index, 0) << key;
    }
    // Without this a list with no keys would pass, since the loop above would check nothing.
    EXPECT_GE(count, 1);
  }
}

}  // namespace
