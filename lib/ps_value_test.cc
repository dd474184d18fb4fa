#include "lib/ps_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string text_of(const ps_value &v) { return v.text().text; }

std::string printf_form(double value) {
  char expected[400];
  snprintf(expected, sizeof expected, "%f", value);
  return expected;
}

std::string own_form(double value) {
  char text[ps_number_size];
  int length = format_ps_number(value, text);
  EXPECT_EQ(length, static_cast<int>(strlen(text)));
  return text;
}

// Byte for byte printf's "%f", ties and their neighbours included.
TEST(PsNumberTest, FormatIsThatOfPrintf) {
  const double cases[] = {0.0, -0.0, 1.0, -1.0, 0.5, 0.0000005, 0.0000015, 0.0000025, -0.0000005,
                          2.5e-7, 7.5e-7, 1.0000005, 123.4564995, 123.4565, 0.1, 0.3, 2.0 / 3,
                          -1e-9, 1e-320, 5e-324, 999999.9999995, 999999999999999.9,
                          1e15, -1e15, 123456789012345678.0, 1e300, -1.7976931348623157e308,
                          INFINITY, -INFINITY, NAN, 72.0 / 254, 2100 * 72.0 / 254, 0.4549999999};
  for (double value : cases) EXPECT_EQ(own_form(value), printf_form(value)) << value;
  // Exact binary ties of the last decimal (odd multiples of 1/128 are
  // k + 1/2 millionths), and both sides of where the count of millionths
  // outgrows 64 bits or the exponent leaves the integer path.
  const double edges[] = {1.0 / 128, 3.0 / 128, -5.0 / 128, 1.0 + 1.0 / 128, 4095.0 + 7.0 / 128,
                          18446744073709.55, 18446744073709.553, 18446744073709.6, -18446744073709.6,
                          2097152.5, 9007199254740991.0, 9007199254740992.0, 9007199254740994.0,
                          18014398509481984.0, 36028797018963976.0, 3.0e-23, 2.6e-23, 0x1p-75,
                          0x1p-60, 0x1.8p-21, 0x1.000002p-21};
  for (double value : edges) EXPECT_EQ(own_form(value), printf_form(value)) << value;
  // Every scale a page coordinate, a colour or a width can take, and the
  // halves of the last decimal at each.
  uint64_t state = 88172645463325252u;
  for (int i = 0; i < 400000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
    double value = (unit - 0.5) * std::pow(10.0, static_cast<int>(state % 22) - 8);
    if (i % 4 == 0) value = std::round(value * 2e6) / 2e6;  // near-ties
    ASSERT_EQ(own_form(value), printf_form(value)) << value;
  }
}

// Numbers spelled before are read back from a table of recent texts: a
// value must get its own text however many others share or took its slot.
TEST(PsNumberTest, ASpelledNumberReadsTheSameAgain) {
  std::vector<double> values = {0.0, -0.0, 1e-7, -1e-7, 99999999999999.9, -99999999999999.9};
  for (int i = 0; i < 5000; ++i) values.push_back(i * 0.283465 - 700);
  for (int round = 0; round < 2; ++round) {
    for (double value : values) ASSERT_EQ(own_form(value), printf_form(value)) << value;
    std::reverse(values.begin(), values.end());
  }
  // The same value over and over, as a column of marks spells its x.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(own_form(2100 * 72.0 / 254), "595.275591");
}

TEST(PsValueTest, TextsOfTheThreeKindsOfValue) {
  EXPECT_EQ(text_of(ps_value(15)), "15");
  // An int's text is written in the value itself: the longest fits.
  for (int whole : {0, -7, 2147483647, -2147483647 - 1})
    EXPECT_EQ(text_of(ps_value(whole)), std::to_string(whole));
  EXPECT_EQ(text_of(ps_value(2100.0)), "2100.000000");
  EXPECT_EQ(text_of(ps_value("w")), "w");
  EXPECT_TRUE(ps_value(15).is_number);
  EXPECT_TRUE(ps_value(0.5).is_number);
  EXPECT_FALSE(ps_value("1").is_number);
}

struct fold_case {
  ps_value result;
  const char *text;
  int is_number;
};

TEST(PsValueTest, NumbersFoldAndExpressionsBecomePostfix) {
  const ps_value w("w"), long_w("cachedmax12 cachedsize3 add");
  const fold_case cases[] = {
      {ps_value(15) + ps_value(0.5), "15.500000", 1},
      {ps_value(72) * ps_value(254), "18288.000000", 1},
      {ps_value(7) - ps_value(10), "-3.000000", 1},
      {ps_value(1) / ps_value(4), "0.250000", 1},
      {w + ps_value(3), "w 3 add", 0},
      {ps_value(3) - w, "3 w sub", 0},
      {w * ps_value(0.5), "w 0.500000 mul", 0},
      {w / w, "w w div", 0},
      // A long text as both operands of one operation.
      {long_w + long_w, "cachedmax12 cachedsize3 add cachedmax12 cachedsize3 add add", 0},
      // Folding is decided per operation: the inner sum folds, the product not.
      {(ps_value(2) + ps_value(3)) * w, "5.000000 w mul", 0},
      {ps_value(2) + (ps_value(3) * w), "2 3 w mul add", 0},
      // An expression stays one even when the printer would find it constant.
      {ps_value("1") + ps_value(1), "1 1 add", 0},
  };
  for (const fold_case &c : cases) {
    EXPECT_EQ(text_of(c.result), c.text);
    EXPECT_EQ(c.result.is_number, c.is_number) << c.text;
  }
  EXPECT_DOUBLE_EQ((ps_value(15) + ps_value(0.5)).value, 15.5);
}

TEST(PsValueTest, DivisionByZeroFollowsDoubleArithmetic) {
  ps_value q = ps_value(1) / ps_value(0);
  EXPECT_TRUE(q.is_number);
  EXPECT_EQ(text_of(q), "inf");
  EXPECT_EQ(text_of(ps_value(-1.0) / ps_value(0)), "-inf");
}

TEST(PsValueTest, CompoundAssignmentChangesTheLeftOperandInPlace) {
  ps_value v(15);
  ps_value copy = (v += ps_value(1));
  EXPECT_EQ(text_of(v), "16.000000");
  EXPECT_EQ(text_of(copy), "16.000000");

  v -= ps_value("t");
  EXPECT_FALSE(v.is_number);
  EXPECT_EQ(text_of(v), "16.000000 t sub");
  v *= ps_value(2);
  v /= ps_value(3);
  EXPECT_EQ(text_of(v), "16.000000 t sub 2 mul 3 div");
  v += v;
  EXPECT_EQ(text_of(v), "16.000000 t sub 2 mul 3 div 16.000000 t sub 2 mul 3 div add");
}

// Copies share an expression's text, and a text no copy shares grows in
// place: neither may change what another value reads.
TEST(PsValueTest, CopiesKeepTheirTextsWhileTheOriginalGrows) {
  ps_value grown = ps_value("w") + ps_value(1);
  ps_value copy = grown;
  ps_value assigned(0);
  assigned = grown;
  grown += ps_value(2);
  grown *= ps_value("h");
  EXPECT_EQ(text_of(grown), "w 1 add 2 add h mul");
  EXPECT_EQ(text_of(copy), "w 1 add");
  EXPECT_EQ(text_of(assigned), "w 1 add");
  copy -= copy;
  EXPECT_EQ(text_of(copy), "w 1 add w 1 add sub");
  EXPECT_EQ(text_of(assigned), "w 1 add");
  // A number that was written and then changed is written anew.
  ps_value number(3);
  EXPECT_EQ(text_of(number), "3");
  number += ps_value(1);
  EXPECT_EQ(text_of(number), "4.000000");
  number += ps_value("x");
  EXPECT_EQ(text_of(number), "4.000000 x add");
}

// Short texts live in the value itself, longer ones in a shared store: the
// texts must not depend on which holds them, nor on a move between the two.
TEST(PsValueTest, TextsAcrossTheShortAndLongStores) {
  const std::string x23(23, 'x'), x24(24, 'x');
  ps_value short_sum = ps_value("w") + ps_value(1);
  ps_value short_copy = short_sum;
  short_sum += ps_value("abcdefghijklmnop");  // grows into the long store
  ps_value self("ab");
  self -= self;
  ps_value long_then_assigned(x24.c_str());
  long_then_assigned = short_copy;
  const struct {
    ps_value value;
    std::string text;
  } cases[] = {
      {ps_value(x23.c_str()), x23},
      {ps_value(x24.c_str()), x24},
      {ps_value(std::string(x23)), x23},
      {ps_value(std::string(x24)), x24},
      {ps_value(string2(x23.c_str())), x23},
      {ps_value(""), ""},
      {ps_value("") + ps_value(1), " 1 add"},
      {short_sum, "w 1 add abcdefghijklmnop add"},
      {short_copy, "w 1 add"},
      {self, "ab ab sub"},
      {long_then_assigned, "w 1 add"},
      // 23 bytes stay short, 24 do not; both grow on.
      {ps_value("abcdefghijklmn") + ps_value("x"), "abcdefghijklmn x add"},
      {ps_value("abcdefghijklmn") + ps_value("xyz"), "abcdefghijklmn xyz add"},
      {ps_value("abcdefghijklmn") + ps_value("xyzw"), "abcdefghijklmn xyzw add"},
      {ps_value("abcdefghijklmn") + ps_value("xyzwv"), "abcdefghijklmn xyzwv add"},
      {ps_value("abcdefghijklmn") + ps_value("xyz") + ps_value(2), "abcdefghijklmn xyz add 2 add"},
      {ps_max(ps_value("a"), ps_value("b")), "a b max"},
  };
  for (const auto &c : cases) {
    EXPECT_FALSE(c.value.is_number) << c.text;
    EXPECT_EQ(std::string(c.value.view()), c.text);
    EXPECT_STREQ(c.value.c_text(), c.text.c_str());
    EXPECT_EQ(text_of(c.value), c.text);
  }
}

// The same for texts too long to live in the value: a copy shares the text,
// and the original then growing (in place or into new room) leaves it be.
TEST(PsValueTest, CopiesOfLongTextsKeepTheirTexts) {
  const std::string base = "cachedmax1 cachedsize2 max";
  ps_value grown(base.c_str());
  grown += ps_value(1);
  ps_value copy = grown;
  ps_value assigned(0);
  assigned = grown;
  std::string expected = base + " 1 add";
  for (int i = 0; i < 100; ++i) {
    grown += ps_value("w");
    expected += " w add";
  }
  EXPECT_EQ(text_of(grown), expected);
  EXPECT_EQ(text_of(copy), base + " 1 add");
  EXPECT_EQ(text_of(assigned), base + " 1 add");
  // The copy grows on its own, the original keeps its text.
  ps_value later = grown;
  copy -= copy;
  later *= ps_value(2);
  EXPECT_EQ(text_of(copy), base + " 1 add " + base + " 1 add sub");
  EXPECT_EQ(text_of(assigned), base + " 1 add");
  EXPECT_EQ(text_of(grown), expected);
  EXPECT_EQ(text_of(later), expected + " 2 mul");
  // A temporary chain grows one text: every step's result is still right.
  ps_value chain = ps_value(base.c_str()) + ps_value(1) + ps_value(2) + ps_value(base.c_str());
  EXPECT_EQ(text_of(chain), base + " 1 add 2 add " + base + " add");
}

// Dropped texts leave their blocks for later texts of about their size: a
// later text, shorter than the one its block held, is its own and nothing
// of the older one, grows in place within the block and past it, and the
// texts still kept stay as they were. Lengths span every block size and
// beyond.
TEST(PsValueTest, TextsInReusedBlocksAreTheirOwn) {
  std::vector<size_t> lengths;
  for (size_t length = 24; length < 9000; length = length * 5 / 4 + 1) lengths.push_back(length);
  std::vector<ps_value> kept;
  std::vector<std::string> kept_texts;
  for (size_t i = 0; i < lengths.size(); ++i) {
    std::string text(lengths[i], static_cast<char>('a' + i % 26));
    ps_value value{std::string(text)};
    if (i % 2 == 0) {
      kept.push_back(value);
      kept_texts.push_back(text);
    }
  }
  for (size_t i = 0; i < lengths.size(); ++i) {
    std::string expected(lengths[i] - lengths[i] / 3, static_cast<char>('A' + i % 26));
    ps_value later{std::string(expected)};
    ASSERT_EQ(text_of(later), expected);
    ASSERT_STREQ(later.c_text(), expected.c_str());
    for (int step = 0; step < 40; ++step) {
      later += ps_value(step);
      expected += ' ';
      expected += std::to_string(step);
      expected += " add";
    }
    ASSERT_EQ(std::string(later.view()), expected);
    ASSERT_STREQ(later.c_text(), expected.c_str());
  }
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(text_of(kept[i]), kept_texts[i]);
}

TEST(PsValueTest, AssignmentCopiesAllFields) {
  ps_value target("x");
  ps_value returned = (target = ps_value(4.5));
  EXPECT_TRUE(target.is_number);
  EXPECT_DOUBLE_EQ(target.value, 4.5);
  EXPECT_EQ(text_of(target), "4.500000");
  EXPECT_EQ(text_of(returned), "4.500000");
}

// Writers read a text with its length; it must be the text, whichever
// store holds it and whether it was printed before a copy was made.
TEST(PsValueTest, ViewIsTheTextWithItsLength) {
  ps_value printed(2.25);
  EXPECT_EQ(text_of(printed), "2.250000");
  ps_value assigned("x");
  assigned = printed;
  ps_value copied(printed);
  ps_value big_printed(1e20);
  EXPECT_EQ(text_of(big_printed), "100000000000000000000.000000");
  ps_value big_assigned(0);
  big_assigned = big_printed;
  const struct {
    ps_value value;
    const char *text;
  } cases[] = {
      {ps_value(-42), "-42"},
      {ps_value(-2147483647 - 1), "-2147483648"},
      {ps_value(0.1), "0.100000"},
      {ps_value(1e20), "100000000000000000000.000000"},
      {ps_value(-1e300) / ps_value(1e280), "-100000000000000000000.000000"},
      {assigned, "2.250000"},
      {copied, "2.250000"},
      {big_assigned, "100000000000000000000.000000"},
      {ps_value(1e20) + ps_value("w"), "100000000000000000000.000000 w add"},
      {ps_value(-7) - ps_value("w"), "-7 w sub"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(std::string(c.value.view()), c.text);
    EXPECT_STREQ(c.value.c_text(), c.text);
    EXPECT_TRUE(c.value.same_text(ps_value(c.text)));
  }
}

TEST(PsValueTest, MaximumOfNumbersAndExpressions) {
  EXPECT_EQ(text_of(ps_max(ps_value(2), ps_value(2))), "2.000000");
  EXPECT_EQ(text_of(ps_max(ps_value(2), ps_value(7.5))), "7.500000");
  EXPECT_EQ(text_of(ps_max(ps_value(9), ps_value(7.5))), "9.000000");
  // The int 4 keeps its int text; one that came out of arithmetic has "%f".
  EXPECT_EQ(text_of(ps_max(ps_value(4), ps_value("w"))), "4 w max");
  EXPECT_EQ(text_of(ps_max(ps_value(2) + ps_value(2), ps_value("w"))), "4.000000 w max");
  EXPECT_FALSE(ps_max(ps_value(4), ps_value("w")).is_number);
  EXPECT_EQ(text_of(ps_max(ps_value("a"), ps_value("b"), ps_value("c"))), "a b max c max");
  EXPECT_EQ(text_of(ps_max(ps_value(1), ps_value(5), ps_value(3))), "5.000000");
}

TEST(PsValueTest, SameTextComparesTheTexts) {
  EXPECT_TRUE(ps_value("w 2 add").same_text(ps_value("w") + ps_value(2)));
  EXPECT_FALSE(ps_value(20).same_text(ps_value(20.0)));
}

TEST(PsColorTest, Components) {
  struct {
    ps_color color;
    double red, green, blue;
  } cases[] = {
      {ps_color(), 0, 0, 0},
      {ps_color::white(), 1, 1, 1},
      {ps_color(0.25), 0.25, 0.25, 0.25},
      {ps_color(0.1, 0.2, 0.3), 0.1, 0.2, 0.3},
      {ps_color(0x336699), 0.2, 0.4, 0.6},
      {ps_color(0xff0000), 1, 0, 0},
  };
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(c.color.red, c.red);
    EXPECT_DOUBLE_EQ(c.color.green, c.green);
    EXPECT_DOUBLE_EQ(c.color.blue, c.blue);
  }
  ps_color gray;
  gray.set_gray(0.5);
  EXPECT_DOUBLE_EQ(gray.red + gray.green + gray.blue, 1.5);
}

}  // namespace
