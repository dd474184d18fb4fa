#include "lib/ps_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/exact_stderr.h"
#include "lib/output_check.h"
#include "lib/ps_writer.h"

namespace {

using ::testing::ExitedWithCode;

// Restores the process-wide font whatever a test switched to.
class PsTextTest : public ::testing::Test {
protected:
  void SetUp() override { current_font = "AvantGarde-Book"; }
  void TearDown() override { current_font = "AvantGarde-Book"; }

  // What the writer wrote since the last call.
  std::string written() {
    std::string all = out.text();
    std::string fresh = all.substr(seen);
    seen = all.size();
    return fresh;
  }

  captured_stream out;
  ps_writer ps{out.file()};
  size_t seen = out.text().size();
};

using PsTextDeathTest = PsTextTest;

TEST(FontTableTest, FindsFamilyIgnoringCaseAndStyle) {
  struct {
    const char *family;
    int style;
    const char *name;
  } cases[] = {
      {"AvantGarde", 0, "AvantGarde-Book"},   {"avantgarde", 1, "AvantGarde-Demi"},
      {"AVANTGARDE", 2, "AvantGarde-BookOblique"}, {"AvantGarde", 3, "AvantGarde-DemiOblique"},
      {"Courier", 0, "Courier"},              {"courier", 1, "Courier-Bold"},
      {"Courier", 2, "Courier-Oblique"},      {"courier", 3, "Courier-BoldOblique"},
  };
  for (const auto &c : cases) EXPECT_STREQ(font_table[find_font(c.family, c.style)].name, c.name);
}

TEST(FontTableDeathTest, UnknownFamilyOrStylePanics) {
  EXPECT_EXIT(find_font("Helvetica", 0), ExitedWithCode(255), stderr_then_panic("", "ps_text.cc"));
  EXPECT_EXIT(find_font("Courier", 4), ExitedWithCode(255), stderr_then_panic("", "ps_text.cc"));
}

TEST(PsStringTest, EscapesWhatWouldBreakOrHideInAString) {
  EXPECT_STREQ(ps_string_body("Armor").text, "Armor");
  EXPECT_STREQ(ps_string_body("a(b)c\\d").text, "a\\(b\\)c\\\\d");
  EXPECT_STREQ(ps_string_body("tab\there\n").text, "tab\\011here\\012");
  EXPECT_STREQ(ps_string_body("\x7f\xe9").text, "\\177\\351");
  EXPECT_STREQ(ps_string_body(") show (").text, "\\) show \\(");
}

// Plain texts are scanned eight bytes at a time: each byte that needs an
// escape, and each neighbour of one that does not, at every place of a
// word, in texts shorter than, as long as and longer than a word or two.
TEST(PsStringTest, EveryByteIsJudgedAtEveryPlaceOfAWord) {
  struct byte_case {
    char byte;
    const char *escaped;
  };
  const byte_case cases[] = {
      {'\\', "\\\\"}, {'(', "\\("},     {')', "\\)"},     {'\x01', "\\001"},
      {'\x1f', "\\037"}, {'\x7f', "\\177"}, {'\x80', "\\200"}, {'\xff', "\\377"},
      {' ', " "},         {'~', "~"},         {'\'', "'"},       {'*', "*"},
      {'[', "["},         {']', "]"},         {'!', "!"},         {'}', "}"},
  };
  for (const byte_case &c : cases) {
    for (int length = 1; length <= 24; ++length) {
      for (int at = 0; at < length; ++at) {
        std::string text(length, 'a');
        text[at] = c.byte;
        std::string expected = std::string(at, 'a') + c.escaped + std::string(length - at - 1, 'a');
        EXPECT_EQ(ps_string_body(text.c_str()).text, expected)
            << "byte " << (int)(unsigned char)c.byte << " at " << at << " of " << length;
      }
    }
  }
}

TEST_F(PsTextTest, TextsAreDrawnFromTheirTopInTheCurrentFont) {
  ps.text_left("Armor", 20, 0, 0);
  EXPECT_EQ(written(),
            "15.000000 821.220472 moveto\n/AvantGarde-Book findfont 5.669291 scalefont setfont\n"
            "(Armor) show\n");
  ps.text("Armor", 20, 0, 0);
  EXPECT_EQ(written(),
            "15.000000 821.220472 moveto\n/AvantGarde-Book findfont 5.669291 scalefont setfont\n"
            "(Armor) show\n");
  current_font = "Courier-Bold";
  ps.text_centered("Mid", 20, 254, 0);
  EXPECT_EQ(written(),
            "87.000000 821.220472 moveto\n/Courier-Bold findfont 5.669291 scalefont setfont\n"
            "(Mid) dup stringwidth pop 2 neg div 0 rmoveto show\nstroke\n");
  ps.text_right("End", 20, ps_value("w"), 0);
  EXPECT_EQ(written(),
            "15 w 72 mul 254 div add 821.220472 moveto\n"
            "/Courier-Bold findfont 5.669291 scalefont setfont\n"
            "(End) dup stringwidth pop 1 neg div 0 rmoveto show\nstroke\n");
}

// The font's name is measured when it is switched: each switch, to a longer
// or a shorter name, and back to one used before, names the whole new font
// in texts and widths alike.
TEST_F(PsTextTest, EverySwitchOfFontNamesTheWholeNewFont) {
  for (const char *font : {"Courier", "AvantGarde-DemiOblique", "Courier-Bold", "Courier",
                           "AvantGarde-Book"}) {
    current_font = font;
    ps.text_left("A", 20, 0, 0);
    EXPECT_EQ(written(), "15.000000 821.220472 moveto\n/" + std::string(font) +
                             " findfont 5.669291 scalefont setfont\n(A) show\n");
    EXPECT_EQ(ps.string_width_expression(20, "A").view(),
              '/' + std::string(font) + " findfont 20 scalefont setfont (A) stringwidth pop");
  }
}

TEST_F(PsTextTest, OutsideTextCannotEscapeItsString) {
  ps.text_left("a) show (b\\", 20, 0, 0);
  EXPECT_EQ(written(),
            "15.000000 821.220472 moveto\n/AvantGarde-Book findfont 5.669291 scalefont setfont\n"
            "(a\\) show \\(b\\\\) show\n");
  ps.text_centered("(centred) %!", 30, 1000, 500);
  ps.text_right("right\\", 30, 1800, 1000);
  ps.show_page();
  std::string texts = ghostscript_texts(out.text());
  for (const char *text : {"a) show (b\\", "(centred) %!", "right\\"})
    EXPECT_NE(texts.find(text), std::string::npos) << text << " in\n" << texts;
}

TEST_F(PsTextTest, WidthExpressionUsesTheUnconvertedSize) {
  EXPECT_STREQ(ps.string_width_expression(20, "Armor").c_text(),
               "/AvantGarde-Book findfont 20 scalefont setfont (Armor) stringwidth pop");
  EXPECT_FALSE(ps.string_width_expression(20, "Armor").is_number);
  EXPECT_EQ(written(), "");
}

TEST_F(PsTextTest, WidthsAreDefinedOncePerTextAndSizeText) {
  EXPECT_STREQ(ps.cached_string_width(20, "Armor").c_text(), "cachedsize0");
  EXPECT_EQ(written(),
            "\n/cachedsize0 /AvantGarde-Book findfont 20 scalefont setfont (Armor) stringwidth pop "
            "def\n");
  EXPECT_STREQ(ps.cached_string_width(20, "Armor").c_text(), "cachedsize0");
  EXPECT_EQ(written(), "");
  EXPECT_STREQ(ps.cached_string_width(30, "Armor").c_text(), "cachedsize1");
  EXPECT_EQ(written(),
            "\n/cachedsize1 /AvantGarde-Book findfont 30 scalefont setfont (Armor) stringwidth pop "
            "def\n");
  // The double 20 reads 20.000000: another key.
  EXPECT_STREQ(ps.cached_string_width(20.0, "Armor").c_text(), "cachedsize2");
  EXPECT_NE(written(), "");
  // The font is not part of the key.
  current_font = "Courier";
  EXPECT_STREQ(ps.cached_string_width(20, "Armor").c_text(), "cachedsize0");
  EXPECT_EQ(written(), "");
  EXPECT_FALSE(ps.cached_string_width(20, "Armor").is_number);
  EXPECT_EQ(ps.size_cache.count, 3);
}

TEST_F(PsTextTest, WidthCacheKeepsTheRawTextAndEscapesTheDefinition) {
  EXPECT_STREQ(ps.cached_string_width(20, "(x)").c_text(), "cachedsize0");
  EXPECT_EQ(written(),
            "\n/cachedsize0 /AvantGarde-Book findfont 20 scalefont setfont (\\(x\\)) stringwidth "
            "pop def\n");
  EXPECT_STREQ(ps.size_cache[0].first_key.text, "(x)");
  EXPECT_STREQ(ps.cached_string_width(20, "\\(x\\)").c_text(), "cachedsize1");
}

TEST_F(PsTextTest, MaximaAreDefinedOncePerOrderedPair) {
  EXPECT_STREQ(ps.cached_max(3, 4).c_text(), "cachedmax0");
  EXPECT_EQ(written(), "\n/cachedmax0 4.000000 def\n");
  EXPECT_STREQ(ps.cached_max(3, 4).c_text(), "cachedmax0");
  EXPECT_EQ(written(), "");
  EXPECT_STREQ(ps.cached_max(4, 3).c_text(), "cachedmax1");
  EXPECT_EQ(written(), "\n/cachedmax1 4.000000 def\n");
  EXPECT_STREQ(ps.cached_max(ps_value("a"), ps_value("b"), ps_value(7)).c_text(), "cachedmax3");
  EXPECT_EQ(written(), "\n/cachedmax2 a b max def\n\n/cachedmax3 cachedmax2 7 max def\n");
  EXPECT_FALSE(ps.cached_max(3, 4).is_number);
}

// A sheet defines hundreds of names: each must come back for its own key
// however many were defined after it, and a key split differently between
// its two texts is another key.
TEST_F(PsTextTest, EveryCachedNameIsFoundAgainAmongHundreds) {
  const int count = 300;
  std::vector<std::string> widths, maxima;
  for (int i = 0; i < count; ++i) {
    std::string text = 't' + std::to_string(i);
    widths.push_back(ps.cached_string_width(20, text.c_str()).c_text());
    maxima.push_back(ps.cached_max(ps_value(text.c_str()), ps_value(i)).c_text());
  }
  written();
  for (int i = count - 1; i >= 0; --i) {
    std::string text = 't' + std::to_string(i);
    EXPECT_EQ(ps.cached_string_width(20, text.c_str()).c_text(), "cachedsize" + std::to_string(i));
    EXPECT_EQ(ps.cached_max(ps_value(text.c_str()), ps_value(i)).c_text(), "cachedmax" + std::to_string(i));
    EXPECT_EQ(widths[i], "cachedsize" + std::to_string(i));
  }
  EXPECT_EQ(written(), "");
  EXPECT_EQ(ps.size_cache.count, count);
  EXPECT_EQ(ps.max_cache.count, count);

  EXPECT_STREQ(ps.cached_max(ps_value("ab"), ps_value("c")).c_text(), "cachedmax300");
  EXPECT_STREQ(ps.cached_max(ps_value("a"), ps_value("bc")).c_text(), "cachedmax301");
  EXPECT_STREQ(ps.cached_string_width(ps_value("2"), "t1").c_text(), "cachedsize300");
  EXPECT_STREQ(ps.cached_string_width(20, "t12").c_text(), "cachedsize12");
}

// The printer really evaluates the definitions: a width in the caller's unit
// (tenths of a millimetre) and a maximum through the prolog's procedure.
TEST_F(PsTextTest, GhostscriptEvaluatesWidthsAndMaxima) {
  current_font = "Courier";  // every glyph 0.6 of the size wide
  ps_value width = ps.cached_string_width(254, "ab");
  ps_value widest = ps.cached_max(ps_value("3"), width);
  ps_value least = ps.cached_max(ps_value("-3 2 mul"), ps_value("-4"));
  fprintf(out.file(), "%s == %s == %s ==\n", width.c_text(), widest.c_text(), least.c_text());
  tool_result run = run_ghostscript(out.text());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Ghostscript computes in single precision.
  double values[3] = {0, 0, 0};
  ASSERT_EQ(sscanf(run.out.c_str(), "%lf %lf %lf", &values[0], &values[1], &values[2]), 3) << run.out;
  EXPECT_NEAR(values[0], 304.8, 0.01);
  EXPECT_NEAR(values[1], 304.8, 0.01);
  EXPECT_EQ(values[2], -4);
}

TEST_F(PsTextTest, TitledBoxDrawsItsTitleInABand) {
  ps.set_color(ps_color(0.2));
  written();
  ps.titled_box(100, 100, 1000, 600, 10, 20, 20, ps_color(0.5), "Armor (front)", 30, 4);
  std::string box = written();
  // Shadow, outline, width definition, band, title; the state is restored.
  EXPECT_EQ(box.substr(0, 6), "gsave\n");
  EXPECT_NE(box.find("\n/cachedsize0 /AvantGarde-Book findfont 30 scalefont setfont "
                     "(Armor \\(front\\)) stringwidth pop def\n"),
            std::string::npos);
  // The band: from (x1 + x2 - t) / 2 - w down to y1 + 2w + size + pad.
  EXPECT_NE(box.find("15 1100.000000 cachedsize0 sub 2 div 10 sub 72 mul 254 div add "
                     "795.708661 "),
            std::string::npos)
      << box;
  EXPECT_NE(box.find("1.000000 1.000000 1.000000 setrgbcolor\n"), std::string::npos);
  EXPECT_NE(box.find("(Armor \\(front\\)) dup stringwidth pop 2 neg div 0 rmoveto show\n"),
            std::string::npos);
  EXPECT_EQ(box.substr(box.size() - 9), "grestore\n");

  // The whole sequence, step by step, from the primitives of a writer of its
  // own: shadow strips in a saved state, then in a second one the outline,
  // the width definition, the band in the colour in force and the white title.
  captured_stream steps_out;
  std::string steps;
  {
    ps_writer steps_ps(steps_out.file());
    size_t prolog = steps_out.text().size();
    ps_value t("cachedsize0");
    ps_value x1(100), y1(100), x2(1000), y2(600), w(10), size(30), pad(4);
    steps_ps.set_color(ps_color(0.5));
    steps_ps.fill_rectangle(x2, y1 + ps_value(20), x2 + ps_value(20), y2 + ps_value(20));
    steps_ps.fill_rectangle(x1 + ps_value(20), y2, x2 + ps_value(20), y2 + ps_value(20));
    std::string shadow = steps_out.text().substr(prolog);
    size_t mark = steps_out.text().size();
    steps_ps.box_outline(x1, y1, x2, y2, w);
    std::string outline = steps_out.text().substr(mark);
    mark = steps_out.text().size();
    steps_ps.fill_rectangle(((x1 + x2) - t) / ps_value(2) - w, y1 + w, ((x1 + x2) + t) / ps_value(2) + w,
                            ((y1 + ps_value(2) * w) + size) + pad);
    steps_ps.set_color(ps_color::white());
    steps_ps.text_centered("Armor (front)", size, (x1 + x2) / ps_value(2), y1 + w);
    std::string band_and_title = steps_out.text().substr(mark);
    steps = "gsave\n" + shadow + "grestore\ngsave\n" + outline +
            "\n/cachedsize0 /AvantGarde-Book findfont 30 scalefont setfont (Armor \\(front\\)) "
            "stringwidth pop def\n" +
            band_and_title + "grestore\n";
  }
  EXPECT_EQ(box, steps);
  ps.show_page();
  std::string texts = ghostscript_texts(out.text());
  EXPECT_NE(texts.find("Armor (front)"), std::string::npos) << texts;
}

}  // namespace
