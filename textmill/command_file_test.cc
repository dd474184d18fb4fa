#include "textmill/command_file.h"

#include <gtest/gtest.h>

namespace {

struct fault_case {
  const char *input;
  const char *fault;  // nullptr: accepted
};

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
  for (const fault_case &c : cases) {
    if (c.fault == nullptr)
      EXPECT_EQ(name_fault(c.input), nullptr) << c.input;
    else
      EXPECT_STREQ(name_fault(c.input), c.fault) << c.input;
  }
}

}  // namespace
