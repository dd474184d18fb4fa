// The sanitized build still catches what it is built to catch, with the
// options it is built with (top-level CMakeLists.txt): each fault below ends
// the program with a report that names it and the function and line it
// happened in.
#include <climits>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// volatile: the compiler may not see through them and drop the fault. The
// memory is read through pointers it cannot follow either: where it knows the
// object, the undefined-behaviour checks of array bounds and object sizes trap
// first, and the address checker's own report is what is tried here.
char global_text[8] = "abcdefg";
volatile int index_past_end = 8;
volatile int large = INT_MAX;
volatile int sink;  // what each fault read or made, so that it is used

int read_past_global() {
  const char* volatile text = global_text;
  return text[index_past_end];
}

int read_past_heap() {
  char* volatile block = new char[8];
  int value = block[index_past_end];
  delete[] block;
  return value;
}

int read_freed() {
  char* volatile block = new char[8];
  delete[] block;
  return block[index_past_end - 8];
}

int read_past_stack() {
  char local[8];
  std::memset(local, 1, sizeof local);
  const char* volatile text = local;
  return text[index_past_end];
}

int overflow_signed() { return large + 1; }

TEST(sanitized_build_death, memory_faults_end_the_program_with_their_report) {
  struct fault {
    int (*run)();
    const char* report;
  };
  const fault faults[] = {
      {read_past_global, "global-buffer-overflow.* in read_past_global .*sanitized_build_test.cc:[0-9]+"},
      {read_past_heap, "heap-buffer-overflow.* in read_past_heap .*sanitized_build_test.cc:[0-9]+"},
      {read_freed, "heap-use-after-free.* in read_freed .*sanitized_build_test.cc:[0-9]+"},
      {read_past_stack, "stack-buffer-overflow.* in read_past_stack .*sanitized_build_test.cc:[0-9]+"},
  };
  for (const fault& f : faults) EXPECT_DEATH(sink = f.run(), f.report) << f.report;
}

TEST(sanitized_build_death, undefined_behaviour_ends_the_program_at_its_line) {
  EXPECT_DEATH(sink = overflow_signed(), "AddressSanitizer: ILL.* in overflow_signed .*sanitized_build_test.cc:[0-9]+");
}

}  // namespace
