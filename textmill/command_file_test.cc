#include "textmill/command_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/error_core.h"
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

// The reports of a reading, kept instead of ending the test.
std::string reported;
void keeping_hook(int, const char *format, ...) {
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  reported += text;
}

// The reader works on each line some lines after reading it: every line is
// worked on once, in the file's order, and a fault anywhere in a long file
// is told at its own line with its own text, the lines before it read.
TEST(CommandFile, LinesAreWorkedOnInOrderAndAFaultIsToldAtItsLine) {
  const int count = 40;
  // 0: no fault; otherwise the number of the line that has one.
  for (int fault_at : {0, 1, 7, 8, 9, 16, 17, 25, count}) {
    temp_dir dir;
    std::string text;
    for (int i = 1; i <= count; ++i) {
      if (i == fault_at)
        text += "remove: n" + std::to_string(i) + "\n";
      else if (i % 5 == 0)
        text += "hide: p" + std::to_string(i) + "\n";
      else
        text += "add: n" + std::to_string(i) + " t" + std::to_string(i) + "\n";
    }
    write_file(dir.file("lines.texts"), text);
    text_database database;
    int lines = -1;
    reported.clear();
    error_hook_function saved = error_hook;
    error_hook = keeping_hook;
    testing::internal::CaptureStderr();
    bool read = read_command_file(database, dir.file("lines.texts").c_str(), &lines);
    testing::internal::GetCapturedStderr();
    error_hook = saved;
    int last = fault_at == 0 ? count : fault_at - 1;  // the last line worked on
    EXPECT_EQ(read, fault_at == 0) << fault_at;
    EXPECT_EQ(lines, last) << fault_at;
    EXPECT_EQ(reported, fault_at == 0 ? ""
                                      : dir.file("lines.texts") + ":" + std::to_string(fault_at) +
                                            ": unknown command: remove: n" + std::to_string(fault_at) + "\n");
    std::string names, expected;
    for (int s = 0; s < database.statements.count; ++s) names += std::string(database.statements[s].name) + " ";
    for (int i = 1; i <= last; ++i)
      if (i % 5 != 0) expected += 'n' + std::to_string(i) + " ";
    EXPECT_EQ(names, expected) << fault_at;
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

// Keys chosen against an unkeyed hash: the standard library's hash of a
// string, which the sets once used, and the place it gave them. The test
// works out such keys the way a hostile file would.
namespace unkeyed {

constexpr uint64_t multiplier = (static_cast<uint64_t>(0xc6a4a793UL) << 32) + 0x5bd1e995UL;
constexpr uint64_t seed = 0xc70f6907UL;

uint64_t shift_mix(uint64_t v) { return v ^ (v >> 47); }

// The multiplicative inverse of an odd number modulo 2^64.
uint64_t inverse(uint64_t odd) {
  uint64_t x = odd;
  for (int i = 0; i < 6; i++) x *= 2 - odd * x;
  return x;
}

uint64_t word_mix(uint64_t word) { return shift_mix(word * multiplier) * multiplier; }
// shift_mix undoes itself: its shift is more than half the word.
uint64_t word_unmix(uint64_t mixed) { return shift_mix(mixed * inverse(multiplier)) * inverse(multiplier); }

uint64_t load(const char *bytes) {
  uint64_t word = 0;
  for (int i = 0; i < 8; i++) word |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return word;
}

// Keys of 16 bytes that end in '_' and hold no line end or NUL, all with
// one and the same hash: the first eight bytes are free, and the second
// eight bring the state back to one value.
std::vector<std::string> same_hash_prefixes(int count) {
  const uint64_t target = 0x5eed5eed5eed5eedULL;
  std::vector<std::string> keys;
  for (long long n = 0; static_cast<int>(keys.size()) < count; ++n) {
    char first[17];
    snprintf(first, sizeof first, "%08llx", n);
    uint64_t state = ((seed ^ (16 * multiplier)) ^ word_mix(load(first))) * multiplier;
    uint64_t second = word_unmix(state ^ target);
    std::string key(first, 8);
    for (int i = 0; i < 8; i++) key += static_cast<char>(second >> (8 * i));
    if (key.back() != '_' || key.find_first_of(std::string("\n\r\0", 3)) != std::string::npos) continue;
    keys.push_back(key);
  }
  return keys;
}

// The place the sets gave a key: the hash through a fixed finalizer.
uint64_t place(std::string_view key) {
  uint64_t h = std::hash<std::string_view>{}(key);
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

// Names of letters and digits whose places agree in their low 12 bits:
// one start in any set of up to 4,096 places.
std::vector<std::string> same_place_names(int count) {
  std::vector<std::string> names;
  for (long long n = 0; static_cast<int>(names.size()) < count; ++n) {
    std::string name = 'n' + std::to_string(n);
    if ((place(name) & 0xfff) == 0) names.push_back(name);
  }
  return names;
}

}  // namespace unkeyed

// Hide prefixes of one hash and names of one place, as files made against
// a fixed hash hold them: each is still found or placed in a few steps.
TEST(CommandFile, KeysChosenAgainstAnUnkeyedHashAreEachFoundInFewSteps) {
  const int count = 2000;
  std::vector<std::string> prefixes = unkeyed::same_hash_prefixes(count);
  for (const std::string &prefix : prefixes)
    ASSERT_EQ(std::hash<std::string_view>{}(prefix), std::hash<std::string_view>{}(prefixes[0]));
  std::vector<std::string> names = unkeyed::same_place_names(count);
  struct keys_case {
    const char *what;
    std::string text;
  } cases[] = {{"hide prefixes", ""}, {"names", ""}};
  for (int i = 0; i < count; ++i) {
    cases[0].text += "hide: " + prefixes[i] + "\n";
    cases[1].text += "add: " + names[i] + " t" + std::to_string(i) + "\n";
  }
  for (const keys_case &c : cases) {
    temp_dir dir;
    write_file(dir.file("keys.texts"), c.text);
    text_database database;
    long long before = statement_index::probes;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(read_command_file(database, dir.file("keys.texts").c_str())) << c.what;
    testing::internal::GetCapturedStderr();
    EXPECT_LE(statement_index::probes - before, 8 * count) << c.what;
  }
}

// Names whose hashes under a fixed key start at one place in any set of up
// to 4,096 places, as a file written against that key holds them. Under the key drawn for the run they spread as any names do: no
// place of 4,096 starts more than a few of them, and the reader finds each
// in a few steps. Were the run's key that fixed one, all would start at
// one place.
TEST(CommandFile, NamesChosenAgainstAFixedKeyDoNotClusterUnderTheKeyOfTheRun) {
  const int count = 500;
  const sip_key fixed_keys[] = {{0, 0}, {0x0123456789abcdefULL, 0xfedcba9876543210ULL}};
  for (const sip_key &fixed : fixed_keys) {
    std::vector<std::string> names;
    for (long long n = 0; static_cast<int>(names.size()) < count; ++n) {
      std::string name = 'n' + std::to_string(n);
      if ((statement_index::short_key(sip_hash<1, 3>(fixed, name)) & 0xfff) == 0) names.push_back(name);
    }
    std::vector<int> starting(4096, 0);
    for (const std::string &name : names) ++starting[statement_index::short_key(text_key_hash(name)) & 0xfff];
    // 500 names over 4,096 places: more than 8 at one place comes by
    // chance far less than once in 10^9 runs.
    EXPECT_LE(*std::max_element(starting.begin(), starting.end()), 8) << fixed.k0;
    temp_dir dir;
    std::string text;
    for (int i = 0; i < count; ++i) text += "add: " + names[i] + " t" + std::to_string(i) + "\n";
    write_file(dir.file("keys.texts"), text);
    text_database database;
    long long before = statement_index::probes;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(read_command_file(database, dir.file("keys.texts").c_str())) << fixed.k0;
    testing::internal::GetCapturedStderr();
    EXPECT_LE(statement_index::probes - before, 8 * count) << fixed.k0;
  }
}

}  // namespace
