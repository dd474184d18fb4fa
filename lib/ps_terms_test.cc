/*
 * Each table row builds one piece of arithmetic twice, once as ps_terms and once as ps_values, and
 * both spellings must equal the same literal text. Checking each side against the literal, not
 * just against the other, also catches an error the two share. Terms hold pointers to their
 * operands, so the named values and the ps_terms object must outlive the append.
 */
#include "lib/ps_terms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct term_case {
  const char *name;
  // Returns a reference into the ps_terms passed in; the lambdas spell out that return type
  // because a deduced one would copy the term and leave a dangling reference.
  std::function<const ps_terms::term &(ps_terms &)> build;
  // What the same arithmetic on ps_values gives.
  std::function<ps_value()> as_values;
  const char *text;
  // 1 where the result is still a number, 0 once an expression operand has made it text.
  int is_number;
};

// A term is spelled exactly as the ps_value of the same arithmetic: numbers
// fold with "%f", an int keeps its "%d" text until arithmetic touches it,
// and an expression takes the operands' texts and the operator word.
TEST(PsTermsTest, SpelledAsTheValuesOfTheSameArithmetic) {
  // huge + huge spells to 28 characters, too long for the number table's slots and past the
  // integer path of spell_number.
  const ps_value fifteen(15), e("e"), a("a"), half(2.5), huge(1e20), page(841.889764), zero(0), inch(254);
  // Longer than the line's first room many times over.
  const std::string long_text(5000, 'w');
  const ps_value wide(long_text.c_str());
  // Named and declared before the table because its row keeps only the c_str() pointer.
  const std::string wide_sum = long_text + " " + long_text + " add";
  const term_case cases[] = {
      {"int kept", [&](ps_terms &t) -> const ps_terms::term & { return t.of(fifteen); },
       [&] { return fifteen; }, "15", 1},
      {"number to points", [&](ps_terms &t) -> const ps_terms::term & { return t.points(inch); },
       [&] { return inch * ps_value(72) / ps_value(254); }, "72.000000", 1},
      {"expression to points", [&](ps_terms &t) -> const ps_terms::term & { return t.points(e); },
       [&] { return e * ps_value(72) / ps_value(254); }, "e 72 mul 254 div", 0},
      {"margin plus a converted zero folds",
       [&](ps_terms &t) -> const ps_terms::term & { return t.add(t.of(fifteen), t.points(zero)); },
       [&] { return fifteen + zero * ps_value(72) / ps_value(254); }, "15.000000", 1},
      {"int margin plus an expression",
       [&](ps_terms &t) -> const ps_terms::term & { return t.add(t.of(fifteen), t.points(e)); },
       [&] { return fifteen + e * ps_value(72) / ps_value(254); }, "15 e 72 mul 254 div add", 0},
      {"expression minus a number", [&](ps_terms &t) -> const ps_terms::term & { return t.sub(t.of(a), t.of(half)); },
       [&] { return a - half; }, "a 2.500000 sub", 0},
      {"folded part inside an expression",
       [&](ps_terms &t) -> const ps_terms::term & {
         // The inner sub folds 841.889764 - 15 to 826.889764, so only the outer one leaves an
         // operator word.
         return t.sub(t.sub(t.of(page), t.of(fifteen)), t.points(e));
       },
       [&] { return page - fifteen - e * ps_value(72) / ps_value(254); },
       "826.889764 e 72 mul 254 div sub", 0},
      {"nested on the right",
       [&](ps_terms &t) -> const ps_terms::term & { return t.sub(t.of(a), t.add(t.of(e), t.of(fifteen))); },
       [&] { return a - (e + fifteen); }, "a e 15 add sub", 0},
      {"long number", [&](ps_terms &t) -> const ps_terms::term & { return t.add(t.of(huge), t.of(huge)); },
       [&] { return huge + huge; }, "200000000000000000000.000000", 1},
      {"long expression", [&](ps_terms &t) -> const ps_terms::term & { return t.add(t.of(wide), t.of(wide)); },
       [&] { return wide + wide; }, wide_sum.c_str(), 0},
  };
  for (const term_case &c : cases) {
    // A fresh object for each case, since terms are never released and the capacity is fixed.
    ps_terms terms;
    const ps_terms::term &result = c.build(terms);
    ps_line spelled;
    // Text already in the line must survive, which shows that append adds and does not overwrite.
    spelled += "prefix ";
    ps_terms::append(spelled, result);
    EXPECT_EQ(spelled.view(), std::string("prefix ") + c.text) << c.name;
    EXPECT_EQ(result.is_number, c.is_number) << c.name;
    EXPECT_EQ(c.as_values().text().text, std::string(c.text)) << c.name;
  }
}

}  // namespace
