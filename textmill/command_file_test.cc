#include "textmill/command_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "lib/looked_at_list.h"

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

// A file of many prefixes: each new one is checked against the file's
// earlier ones by hash, looking at a bounded number of them, not at all.
TEST(CommandFile, EachHidePrefixLooksAtABoundedNumberOfEarlierOnes) {
  const int count = 2000;
  char path[] = "/tmp/command-file-test-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  std::string text;
  for (int i = 0; i < count; ++i) text += "hide: e_table_" + std::to_string(i) + (i % 2 == 0 ? "\n" : "_\n");
  text += "add: e_table_x text\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  text_database database;
  int lines = 0;
  long long before = looked_at_list<size_t>::looks;
  testing::internal::CaptureStderr();
  bool read = read_command_file(database, path, &lines);
  testing::internal::GetCapturedStderr();
  unlink(path);
  EXPECT_TRUE(read);
  EXPECT_EQ(lines, count + 1);
  EXPECT_LE(looked_at_list<size_t>::looks - before, 4 * count);
}

}  // namespace
