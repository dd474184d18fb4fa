#include "lib/ps_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pieces of every length around the sizes the copy treats apart, one after
// the other at every alignment, and each byte distinct from its neighbours:
// a piece copied short, long or with its middle missing shows in the text.
TEST(PsLineTest, PiecesOfEveryLengthArriveWhole) {
  std::string source;
  for (int i = 0; i < 200; ++i) source += static_cast<char>('!' + i % 90);
  ps_line line;
  std::string expected;
  for (size_t length = 0; length <= 70; ++length) {
    for (size_t start = 0; start < 9; ++start) {
      std::string_view piece(source.data() + start + length % 7, length);
      line += piece;
      expected += piece;
    }
  }
  EXPECT_EQ(line.view(), expected);
}

// Room made ahead keeps the text written before it; room given back is
// written over by the next piece.
TEST(PsLineTest, ReservedAndGivenBackRoomKeepTheText) {
  ps_line line;
  line += "moveto\n";
  line.reserve(100000);
  line += "stroke\n";
  char *at = line.room(10);
  at[0] = '1';
  line.give_back(9);
  line += " setlinewidth\n";
  EXPECT_EQ(line.view(), "moveto\nstroke\n1 setlinewidth\n");
  line.reserve(10);  // less than there is: nothing changes
  EXPECT_EQ(line.view(), "moveto\nstroke\n1 setlinewidth\n");
}

}  // namespace
