#include "lib/error_core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "lib/exact_stderr.h"
#include "string2.h"

namespace {

using ::testing::ExitedWithCode;
using ::testing::KilledBySignal;

TEST(ErrorHookTest, InstalledHookIsTheDefault) { EXPECT_EQ(error_hook, &default_error_hook); }

TEST(ErrorHookDeathTest, PrintsMessageAndExitsWithLevel) {
  EXPECT_EXIT(error_hook(0, "x\n"), ExitedWithCode(0),
              exact_stderr("warning: ending without errorlevel!\nx\n"));
  EXPECT_EXIT(error_hook(1, nullptr), ExitedWithCode(1), exact_stderr(""));
  EXPECT_EXIT(error_hook(1, "Unknown %s %d", "weapon", 7), ExitedWithCode(1),
              exact_stderr("Unknown weapon 7"));
  EXPECT_EXIT(error_hook(0, nullptr), ExitedWithCode(0),
              exact_stderr("warning: ending without errorlevel!\n"));
}

// Messages quote lines and words of input files: a byte that would act on
// the terminal comes as "\x1b"; line feeds, backslashes and the bytes of
// UTF-8 letters come as they are, and a long message comes whole.
TEST(ErrorHookDeathTest, ShowsControlBytesEscaped) {
  EXPECT_EXIT(error_hook(1, "Unknown %s \"%s\"\n", "weapon", "S\x1b[2J\x9b" "2J\r\t\x7f" "caf\xc3\xa9\\n\n."),
              ExitedWithCode(1),
              exact_stderr("Unknown weapon \"S\\x1b[2J\\x9b2J\\x0d\\x09\\x7f" "caf\xc3\xa9\\n\n.\"\n"));
  const std::string long_word(5000, 'w');
  EXPECT_EXIT(error_hook(1, "unknown command: %s\n", (long_word + "\x07").c_str()), ExitedWithCode(1),
              exact_stderr("unknown command: " + long_word + "\\x07\n"));
}

// Every malloc of the process is counted while counting is on, whoever
// makes it: the seam that sees the hook's own allocations, however it
// makes them. With AddressSanitizer through its allocation hook, without it
// by taking the place of the C library's malloc.
std::atomic<bool> counting_mallocs{false};
std::atomic<long> mallocs_counted{0};

#ifdef __SANITIZE_ADDRESS__
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*on_malloc)(const volatile void*, size_t),
                                                          void (*on_free)(const volatile void*));
void count_malloc(const volatile void*, size_t) {
  if (counting_mallocs) ++mallocs_counted;
}
void ignore_free(const volatile void*) {}
void start_counting_mallocs() {
  // The hooks are taken only in pairs.
  ASSERT_EQ(__sanitizer_install_malloc_and_free_hooks(count_malloc, ignore_free), 1);
  counting_mallocs = true;
}
#else
}  // namespace
extern "C" void* __libc_malloc(size_t bytes);
extern "C" void* __libc_calloc(size_t count, size_t bytes);
extern "C" void* __libc_realloc(void* block, size_t bytes);
extern "C" void* malloc(size_t bytes) {
  if (counting_mallocs) ++mallocs_counted;
  return __libc_malloc(bytes);
}
extern "C" void* calloc(size_t count, size_t bytes) {
  if (counting_mallocs) ++mallocs_counted;
  return __libc_calloc(count, bytes);
}
extern "C" void* realloc(void* block, size_t bytes) {
  if (counting_mallocs) ++mallocs_counted;
  return __libc_realloc(block, bytes);
}
namespace {
void start_counting_mallocs() { counting_mallocs = true; }
#endif

// Run at exit, before any other exit handler: the mallocs of the report.
void print_mallocs_counted() {
  counting_mallocs = false;
  fprintf(stderr, "[%ld mallocs]", mallocs_counted.load());
}

// The hook reports exhausted memory: a report that fits its room is made
// without one allocation, whatever fails; a longer one takes an allocation
// through the same seam, and with none to be had it shows the format's own
// text.
TEST(ErrorHookDeathTest, AReportIsMadeWithoutAllocatingWhereItFits) {
  EXPECT_EXIT(
      {
        fail_every_allocation_after(0);
        atexit(print_mallocs_counted);
        start_counting_mallocs();
        error_hook(1, "cannot alloc %ld bytes in %s\n", 5000L, "a place of some length");
      },
      ExitedWithCode(1), exact_stderr("cannot alloc 5000 bytes in a place of some length\n[0 mallocs]"));
  const std::string long_word(5000, 'w');
  EXPECT_EXIT(
      {
        fail_every_allocation_after(0);
        error_hook(1, "unknown command: %s\n", long_word.c_str());
      },
      ExitedWithCode(1), exact_stderr("unknown command: %s\n"));
  EXPECT_EXIT(
      {
        atexit(print_mallocs_counted);
        start_counting_mallocs();
        error_hook(1, "unknown command: %s\n", long_word.c_str());
      },
      ExitedWithCode(1), exact_stderr("unknown command: " + long_word + "\n[1 mallocs]"));
}

TEST(PanicDeathTest, NamesFileAndLine) {
  EXPECT_EXIT(panic("example", 74), ExitedWithCode(255), exact_stderr("panic in example in line 74\n"));
  EXPECT_EXIT(panic("example", 74, "broken"), ExitedWithCode(255),
              exact_stderr("panic in example in line 74: broken\n\n"));
}

TEST(FailDeathTest, WritesMessageAndAborts) {
  EXPECT_EXIT(fail(nullptr), KilledBySignal(SIGABRT), exact_stderr("fail called\n"));
  EXPECT_EXIT(fail("cannot access element %ld of %ld\n", 5L, 3L), KilledBySignal(SIGABRT),
              exact_stderr("cannot access element 5 of 3\n"));
}

TEST(ReallocateTest, FollowsCountAndVariable) {
  int* block = nullptr;
  reallocate(block, 0, sizeof(int));
  EXPECT_EQ(block, nullptr);

  reallocate(block, 2, sizeof(int));
  ASSERT_NE(block, nullptr);
  block[0] = 11;
  block[1] = 22;
  reallocate(block, 5, sizeof(int));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[0], 11);
  EXPECT_EQ(block[1], 22);
  block[4] = 55;  // the grown block really has five entries (ASan checks)

  reallocate(block, 0, sizeof(int));
  EXPECT_EQ(block, nullptr);
}

TEST(ReallocateDeathTest, ReportsTheWholeByteCount) {
  // The byte count does not fit in an int: it must be formed and printed as a long.
  char* block = nullptr;
  EXPECT_EXIT(reallocate(block, INT_MAX, INT_MAX), ExitedWithCode(1),
              exact_stderr("cannot alloc 4611686014132420609 bytes\n"));
}

int returned_level = -1;
void returning_hook(int level, const char*, ...) { returned_level = level; }

TEST(ReallocateTest, LeavesVariableNullWhenTheHookReturns) {
  error_hook_function saved = error_hook;
  error_hook = returning_hook;
  char* block = nullptr;
  reallocate(block, 4, 1);
  reallocate(block, INT_MAX, INT_MAX);
  error_hook = saved;
  EXPECT_EQ(returned_level, 1);
  EXPECT_EQ(block, nullptr);
}

// Objects that live until the process ends, as the programs' global lists
// and texts do: their destructors run after the error hook's exit.
string2 text_at_exit;
struct block_owner {
  char* block = nullptr;
  ~block_owner() { reallocate(block, 0, 1); }
} block_at_exit;

// A destructor at exit that allocates again, when asked to, after the
// first failure has begun to end the process.
bool allocate_at_exit = false;
struct allocating_at_exit {
  ~allocating_at_exit() {
    if (!allocate_at_exit) return;
    char* block = nullptr;
    reallocate(block, INT_MAX, INT_MAX);
  }
} allocator_at_exit;

TEST(AllocationFailureDeathTest, EndsWithOneMessageAndStatusOne) {
  struct Case {
    const char* what;
    void (*run)();
  };
  const Case cases[] = {
      {"a held text grows",
       [] {
         text_at_exit = string2(100, 'a');
         string2 more(1000, 'b');
         fail_allocation_after(0);
         text_at_exit += more;
       }},
      {"a held block grows beyond any size",
       [] {
         reallocate(block_at_exit.block, 100, 1);
         reallocate(block_at_exit.block, INT_MAX, 2);
       }},
      {"an exit-time destructor fails again",
       [] {
         allocate_at_exit = true;
         fail_allocation_after(0);
         std::vector<char> block(5000);
       }},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(c.run(), ExitedWithCode(1), "^cannot alloc [0-9]+ bytes\n$") << c.what;
  }
}

TEST(AllocationFailureDeathTest, NewReportsTheByteCount) {
  EXPECT_EXIT(
      {
        fail_allocation_after(0);
        std::vector<char> block(5000);
      },
      ExitedWithCode(1), exact_stderr("cannot alloc 5000 bytes\n"));
}

TEST(DuplicateTextTest, CopiesIntoOwnBlock) {
  EXPECT_EQ(duplicate_text(nullptr), nullptr);
  const char* original = "lc,fcs";
  char* copy = duplicate_text(original);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, original);
  EXPECT_STREQ(copy, original);
  reallocate(copy, 0, 1);
}

TEST(ExitWithPerrorDeathTest, AppendsTheSystemErrorText) {
  EXPECT_EXIT(
      {
        errno = ENOENT;
        exit_with_perror("server: bind port unsuccessfull", 3);
      },
      ExitedWithCode(3), exact_stderr("server: bind port unsuccessfull: No such file or directory\n"));
}

// All words next_word yields from text, with a buffer as large as the text.
std::vector<std::string> words_of(const char* text) {
  std::vector<char> buffer(strlen(text) + 1);
  char* cursor = const_cast<char*>(text);
  std::vector<std::string> words;
  while (next_word(&cursor, buffer.data(), buffer.size()) == 1) words.push_back(buffer.data());
  return words;
}

TEST(NextWordTest, SplitsAtBlanksTabsAndSingleCommas) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"lc, fcs la", {"lc", "fcs", "la"}},
      {"a ,b", {"a", "b"}},
      {",a", {"", "a"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a"}},
      {"\ta\t\tb ", {"a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(words_of(c.text), c.words) << "list '" << c.text << "'";
}

TEST(NextWordTest, CursorStandsOnTheNextWord) {
  char text[] = "lc , fcs";
  char* cursor = text;
  char word[16];
  ASSERT_EQ(next_word(&cursor, word), 1);
  EXPECT_STREQ(word, "lc");
  EXPECT_STREQ(cursor, "fcs");
}

TEST(NextWordTest, OverLongWordIsReportedAndSkipped) {
  char text[] = "abcdef,g";
  char* cursor = text;
  char word[4];
  EXPECT_EQ(next_word(&cursor, word), item_too_long);
  EXPECT_STREQ(word, "abc");
  EXPECT_EQ(next_word(&cursor, word), 1);
  EXPECT_STREQ(word, "g");
  EXPECT_EQ(next_word(&cursor, word), 0);
}

TEST(WordInListTest, ComparesWholeWordsExactly) {
  struct Case {
    const char* word;
    const char* list;
    int expected;
  };
  const Case cases[] = {
      {"", "a,,b", 1},  {"A", "a,b", 0},   {"fcs", "lc, fcs la", 1},
      {"c", "abc", 0},  {"a", "", 0},      {"la", "lc,fcs,la", 1},
      {"", "a,b", 0},   {"lc ", "lc,x", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(word_in_list(c.word, c.list), c.expected) << "'" << c.word << "' in '" << c.list << "'";
  }
}

}  // namespace
