#include "starmap/poster_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/exact_stderr.h"

namespace {

// Runs the option reader on the words and returns the arguments it left.
std::vector<std::string> read_options(std::vector<std::string> words, poster_options& options) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(words.size());
  read_poster_options(argc, argv.data(), options);
  return std::vector<std::string>(argv.begin(), argv.begin() + argc);
}

TEST(PosterOptions, AreReadOnlyAtTheFrontWithoutRegardToCase) {
  poster_options o;
  EXPECT_EQ(read_options({"voKismap", "--size=2*3", "--LANDSCAPE", "--ShowOther", "--nocircles",
                          "--owner=aa,bb", "3025", "--landscape"},
                         o),
            (std::vector<std::string>{"voKismap", "3025", "--landscape"}));
  EXPECT_EQ(o.poster_pages.across, 2);
  EXPECT_EQ(o.poster_pages.down, 3);
  EXPECT_EQ(o.landscape, 1);
  EXPECT_EQ(o.show_other, 1);
  EXPECT_EQ(o.circles, 0);
  EXPECT_STREQ(o.owner_filter.text, "aa,bb");
}

TEST(PosterOptions, DefaultsAndSquarePosters) {
  poster_options o;
  EXPECT_EQ(read_options({"voKismap", "3025:", "--size=2"}, o), (std::vector<std::string>{"voKismap", "3025:", "--size=2"}));
  EXPECT_EQ(o.poster_pages.across, 1);
  EXPECT_EQ(o.poster_pages.down, 1);
  EXPECT_EQ(o.landscape, 0);
  EXPECT_EQ(o.show_other, 0);
  EXPECT_EQ(o.circles, 1);
  EXPECT_STREQ(o.owner_filter.text, "");

  EXPECT_EQ(read_options({"voKismap", "--Size=10", "--size=4"}, o), (std::vector<std::string>{"voKismap"}));
  EXPECT_EQ(o.poster_pages.across, 4);
  EXPECT_EQ(o.poster_pages.down, 4);
  read_options({"voKismap", "--size=10*1"}, o);
  EXPECT_EQ(o.poster_pages.across, 10);
  EXPECT_EQ(o.poster_pages.down, 1);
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
  EXPECT_EXIT(
      {
        poster_options o;
        read_options({"voKismap", "--help", "3025"}, o);
      },
      testing::ExitedWithCode(1), exact_stderr(""));
}

}  // namespace
