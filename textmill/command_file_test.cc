#include "textmill/command_file.h"

#include <gtest/gtest.h>

namespace {

struct fault_case {
  const char *input;
  const char *fault;  // nullptr: accepted
};

template <size_t N>
void expect_faults(const char *(*fault_of)(const char *), const fault_case (&cases)[N]) {
  for (const fault_case &c : cases) {
    const char *fault = fault_of(c.input);
    if (c.fault == nullptr)
      EXPECT_EQ(fault, nullptr) << c.input;
    else
      EXPECT_STREQ(fault, c.fault) << c.input;
  }
}

TEST(CommandFile, NamesThatCanBecomeConstants) {
  const fault_case cases[] = {
      {"", nullptr},  // gives the constant e_
      {"weapon_erll_name", nullptr},
      {"Greeting2", nullptr},  // lower-cased when added
      {"9lives", nullptr},
      {"bad-name", "invalid text name"},
      {"a.b", "invalid text name"},
      {"a\tb", "invalid text name"},
      {"caf\xc3\xa9", "invalid text name"},
  };
  expect_faults(name_fault, cases);
}

TEST(CommandFile, TextsThatCanBeCopiedIntoALiteral) {
  const fault_case cases[] = {
      {"Hello, world", nullptr},
      {"say \\\"hi\\\"", nullptr},        // escaped quotes
      {"back\\\\", nullptr},              // ends in an escaped backslash
      {"line\\nbreak\\t\\101", nullptr},  // escapes go through to the compiler
      {"\\\\\\\"", nullptr},              // \\ then \"
      {"say \"hi\"", "unescaped quote in text"},
      {"\\\\\"", "unescaped quote in text"},  // the backslash escapes a backslash, not the quote
      {"\"", "unescaped quote in text"},
      {"ends in \\", "backslash at end of text"},
      {"\\\\\\", "backslash at end of text"},
  };
  expect_faults(text_fault, cases);
}

}  // namespace
