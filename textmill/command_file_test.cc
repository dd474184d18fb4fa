#include "textmill/command_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "lib/looked_at_list.h"
#include "lib/test_files.h"
#include "textmill/statement_index.h"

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

// count words of the form <stem><number> whose keys, as the sets of the
// reader hash them, agree in their low 10 bits: as many bits as choose
// the place in a set of 500 keys, so all of them would start at one place.
std::vector<std::string> low_bits_alike(int count, const std::string &stem,
                                        const std::function<std::string(const std::string &)> &key) {
  std::vector<std::string> words;
  for (long long n = 0; static_cast<int>(words.size()) < count; ++n) {
    std::string word = stem + std::to_string(n);
    if ((text_key_hash(key(word)) & 0x3ff) == 0) words.push_back(word);
  }
  return words;
}

// Hide prefixes, names and texts whose hashes share their low bits: every
// set that textmill keeps by hash (the file's prefixes, the names, the texts
// while packing) looks at a bounded number of places per key, not at the
// keys before it.
TEST(CommandFile, KeysWhoseHashesShareTheirLowBitsAreEachFoundInFewSteps) {
  const int count = 500;
  auto plain = [](const std::string &word) { return word; };
  auto prefix = [](const std::string &word) { return word + "_"; };
  auto quoted = [](const std::string &word) { return "\"" + word + "\""; };
  struct keys_case {
    const char *what;
    std::function<std::string(int, const std::vector<std::string> &)> line;
    std::vector<std::string> words;
    int statements;  // after packing: each key kept apart from the others
  };
  const keys_case cases[] = {
      {"hide prefixes", [](int i, const std::vector<std::string> &w) { return "hide: " + w[i] + "\n"; },
       low_bits_alike(count, "p", prefix), 0},
      {"names", [](int i, const std::vector<std::string> &w) { return "add: " + w[i] + " t" + std::to_string(i) + "\n"; },
       low_bits_alike(count, "n", plain), count},
      {"texts", [](int i, const std::vector<std::string> &w) { return "add: a" + std::to_string(i) + " " + w[i] + "\n"; },
       low_bits_alike(count, "x", quoted), count},
  };
  for (const keys_case &c : cases) {
    temp_dir dir;
    std::string text;
    for (int i = 0; i < count; ++i) text += c.line(i, c.words);
    write_file(dir.file("keys.texts"), text);
    text_database database;
    long long before = statement_index::probes;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(read_command_file(database, dir.file("keys.texts").c_str())) << c.what;
    database.pack();
    testing::internal::GetCapturedStderr();
    EXPECT_LE(statement_index::probes - before, 16 * count) << c.what;
    EXPECT_EQ(database.statements.count, c.statements) << c.what;
  }
}

}  // namespace
