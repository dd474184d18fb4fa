/*
 * Checks the option reader on whole command lines: which arguments it leaves, what it stores, and
 * that bad sizes and the help option end the program with status 1. read_options turns a list of
 * words into the argc and argv that read_poster_options changes in place, so the cases can be
 * plain strings.
 */
#include "starmap/poster_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/exact_stderr.h"

namespace {

// Runs the option reader on the words and returns the arguments it left.
std::vector<std::string> read_options(std::vector<std::string> words, poster_options& options) {
  // The pointers lead into the strings of words, a parameter taken by value, so the caller's list
  // stays untouched and the text lives until the result is built.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(words.size());
  read_poster_options(argc, argv.data(), options);
  // argc has shrunk by the options removed, so it marks where the remaining arguments end.
  return std::vector<std::string>(argv.begin(), argv.begin() + argc);
}

TEST(PosterOptions, AreReadOnlyAtTheFrontWithoutRegardToCase) {
  struct {
    std::vector<std::string> words, left;
    int across, down, landscape, show_other, circles;
    const char* owners;
  } cases[] = {
      {{"voKismap", "3025:", "--size=2"}, {"voKismap", "3025:", "--size=2"}, 1, 1, 0, 0, 1, ""},
      {{"voKismap", "--size=2*3", "--LANDSCAPE", "--ShowOther", "--nocircles", "--owner=aa,bb", "3025", "--landscape"},
       {"voKismap", "3025", "--landscape"}, 2, 3, 1, 1, 0, "aa,bb"},
      {{"voKismap", "--Size=10", "--size=4"}, {"voKismap"}, 4, 4, 0, 0, 1, ""},
      {{"voKismap", "--size=10*1", "--owner="}, {"voKismap"}, 10, 1, 0, 0, 1, ""},
      {{"voKismap", "--bogus", "--landscape"}, {"voKismap", "--bogus", "--landscape"}, 1, 1, 0, 0, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words[1]);
    // Fresh options per case let the defaults show, such as 1 by 1 pages where no size was read.
    poster_options o;
    EXPECT_EQ(read_options(c.words, o), c.left);
    EXPECT_EQ(o.poster_pages.across, c.across);
    EXPECT_EQ(o.poster_pages.down, c.down);
    EXPECT_EQ(o.landscape, c.landscape);
    EXPECT_EQ(o.show_other, c.show_other);
    EXPECT_EQ(o.circles, c.circles);
    EXPECT_STREQ(o.owner_filter.text, c.owners);
  }
}

TEST(PosterOptionsDeathTest, SizesMustBeSensiblePageCounts) {
  for (const char* size : {"0", "-2", "11", "2*0", "1*11", "abc", "", "2x3", "2*", "*2", "2*3*4", "99999999999999999999"}) {
    const std::string option = std::string("--size=") + size;
    SCOPED_TRACE(option);
    EXPECT_EXIT(
        {
          poster_options o;
          read_options({"voKismap", option, "3025"}, o);
        },
        testing::ExitedWithCode(1),
        exact_stderr("bad poster size \"" + std::string(size) + "\": give x or x*y pages, each from 1 to 10\n"));
  }
}

TEST(PosterOptionsDeathTest, HelpEndsTheProgramWithStatusOne) {
  // The help goes to standard output, so standard error must stay empty.
  EXPECT_EXIT(
      {
        poster_options o;
        read_options({"voKismap", "--help", "3025"}, o);
      },
      testing::ExitedWithCode(1), exact_stderr(""));
}

}  // namespace
