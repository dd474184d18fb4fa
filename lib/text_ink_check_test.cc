// The overflow check of the record sheet tests on small pages written by
// hand: each fault it must see, and the page it must pass.

#include "lib/text_ink_check.h"

#include <gtest/gtest.h>

namespace {

// A frame of width 2.8 from (100, 500) to (300, 700), a thin strike line
// across it, and a mark; then the texts of the case.
std::string page(const std::string& texts) {
  return "%!PS-Adobe-3.0\n"
         "2.8 setlinewidth 100 500 moveto 300 500 lineto 300 700 lineto 100 700 lineto 100 500 lineto stroke\n"
         "0.05 setlinewidth 100 600 moveto 300 620 lineto stroke\n"
         "1 setlinewidth 260 520 moveto 250 520 10 0 360 arc stroke\n"
         "/Helvetica findfont 10 scalefont setfont\n" +
         texts + "showpage\n";
}

TEST(TextInkCheck, FindsEveryWayOfLeavingTheBox) {
  struct {
    const char* name;
    const char* texts;
    const char* found;  // "" when the page is clean
  } cases[] = {
      {"inside, across the thin line", "110 605 moveto (Left Torso) show 110 640 moveto (Head) show\n", ""},
      {"a drop shadow", "110 650 moveto (Title) show 111 651 moveto (Title) show\n", ""},
      {"over the frame's side", "250 650 moveto (Ammo (SRM-6 / Artemis IV) (LT)) show\n", "crosses the rule"},
      {"over another text", "110 650 moveto (Medium Laser) show 140 652 moveto (Shots) show\n", "meets \"Shots\""},
      {"over a mark", "240 517 moveto (12) show\n", "meets the mark"},
      {"past the paper", "580 800 moveto (Jumping) show\n", "reaches past the paper"},
  };
  for (const auto& c : cases) {
    std::vector<page_ink> pages = ghostscript_text_ink(page(c.texts));
    ASSERT_EQ(pages.size(), 1u) << c.name;
    const page_ink& ink = pages[0];
    ASSERT_FALSE(ink.texts.empty()) << c.name;
    ASSERT_EQ(ink.rules.size(), 4u) << c.name;  // the thin line is no rule
    ASSERT_EQ(ink.marks.size(), 1u) << c.name;
    std::vector<std::string> found = text_overflows(ink);
    if (std::string(c.found).empty()) {
      EXPECT_TRUE(found.empty()) << c.name << ": " << found[0];
    } else {
      ASSERT_FALSE(found.empty()) << c.name;
      EXPECT_NE(found[0].find(c.found), std::string::npos) << c.name << ": " << found[0];
    }
  }
}

// The reported box is the outline's: a string's box grows with its text.
TEST(TextInkCheck, TextBoxesAreTheOutlines) {
  std::vector<page_ink> pages = ghostscript_text_ink(page("110 650 moveto (I) show 110 620 moveto (IIII) show\n"));
  ASSERT_EQ(pages.size(), 1u);
  const page_ink& ink = pages[0];
  ASSERT_EQ(ink.texts.size(), 2u);
  EXPECT_EQ(ink.texts[0].text, "I");
  double one = ink.texts[0].box.x1 - ink.texts[0].box.x0, four = ink.texts[1].box.x1 - ink.texts[1].box.x0;
  EXPECT_GT(four, 3 * one);
  EXPECT_GT(ink.texts[0].box.y0, 649);
  EXPECT_LT(ink.texts[0].box.y1, 660);
}

// Each page is reported on its own, and whatever is painted past the paper
// (a stroke by its width, a fill, a rectangle fill, a text) is named, while
// what ends at the paper's edge is not.
TEST(TextInkCheck, PagesAndPaintPastThePaper) {
  struct {
    const char* name;
    const char* paint;
    size_t past;  // things painted past the paper
  } cases[] = {
      {"inside", "", 0},
      {"a rectangle fill past the right edge", "590 300 10 10 rectfill\n", 1},
      {"a fill below the bottom", "200 5 moveto 220 5 lineto 220 -3 lineto closepath fill\n", 1},
      {"a stroke whose width reaches over the top", "6 setlinewidth 200 840 moveto 300 840 lineto stroke\n", 1},
      {"a stroke up to the left edge", "2 setlinewidth 1 100 moveto 1 200 lineto stroke\n", 0},
      {"a text below the bottom", "200 -2 moveto (Low) show\n", 1},
  };
  for (const auto& c : cases) {
    std::vector<page_ink> pages = ghostscript_text_ink(page("110 650 moveto (One) show\n") +
                                                       "/Helvetica findfont 10 scalefont setfont\n" + c.paint +
                                                       "110 650 moveto (Two) show showpage\n");
    ASSERT_EQ(pages.size(), 2u) << c.name;
    ASSERT_EQ(pages[0].texts.size(), 1u) << c.name;
    EXPECT_EQ(pages[0].texts[0].text, "One") << c.name;
    EXPECT_EQ(pages[0].paint.size(), 4u) << c.name;  // the frame, the thin line, the mark, the text
    EXPECT_TRUE(paint_past_paper(pages[0]).empty()) << c.name;
    EXPECT_EQ(pages[1].texts.back().text, "Two") << c.name;
    // "Two" stands where "One" does, on a page of its own.
    for (const std::string& overflow : text_overflows(pages[1]))
      EXPECT_EQ(overflow.find("meets"), std::string::npos) << c.name << ": " << overflow;
    EXPECT_EQ(paint_past_paper(pages[1]).size(), c.past) << c.name;
  }
}

}  // namespace

