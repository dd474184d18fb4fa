#include "lib/error_core.h"

#include <unistd.h>

#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/allocation_counts.h"
#include "lib/block_pool.h"
#include "lib/log_line.h"

error_hook_function error_hook = default_error_hook;

namespace {

// A message quotes outside text (lines, words and names of input files):
// nothing of it may act on the terminal.
void put_visible(const char* text) {
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != '\0';) {
    size_t bytes = character_length(c);
    bool escaped = *c != '\n' && shown_escaped(c, bytes);
    for (size_t k = 0; k < bytes; ++k, ++c) {
      if (escaped)
        fprintf(stderr, "\\x%02x", *c);
      else
        putc(*c, stderr);
    }
  }
}

// The level of the report that is ending the process; -1 while none is.
int ending_level = -1;

// Allocations still to succeed before one fails; -1: none fails.
long allocations_until_failure = -1;
// Whether every allocation fails once one has, as memory that stays short.
bool failing_for_good = false;

// The calling thread's: a test counts the work it runs itself.
constinit thread_local allocation_counts made;

// Whether the next allocation, of bytes, is to fail, as a test asked for.
bool failing_on_demand(long long bytes) {
  ++made.all;
  made.bytes += bytes;
  if (bytes > block_pool::largest_block) ++made.large;
  if (allocations_until_failure < 0) return false;
  if (allocations_until_failure == 0) {
    if (!failing_for_good) allocations_until_failure = -1;
    return true;
  }
  --allocations_until_failure;
  return false;
}

// Room for a report too long for the hook's own: an allocation like any
// other, which a test can make fail.
void* report_room(size_t bytes) { return failing_on_demand(static_cast<long long>(bytes)) ? nullptr : malloc(bytes); }

}  // namespace

void fail_allocation_after(long successful) {
  allocations_until_failure = successful;
  failing_for_good = false;
}

long allocations_before_failure() { return allocations_until_failure; }

allocation_counts allocations_made() { return made; }

void fail_every_allocation_after(long successful) {
  allocations_until_failure = successful;
  failing_for_good = successful >= 0;
}

void default_error_hook(int level, const char* format, ...) {
  // The exit handlers and destructors that run while the process ends may
  // fail in turn (to allocate, under the same shortage): the first report
  // is the one message, and its level the status.
  if (ending_level != -1) {
    fflush(stderr);
    _exit(ending_level);
  }
  ending_level = level;
  if (level == 0) fputs("warning: ending without errorlevel!\n", stderr);
  if (format != nullptr) {
    va_list arguments;
    va_start(arguments, format);
    // The message is made whole first, in room that needs no allocation
    // where it fits (the report may be of exhausted memory); a longer one
    // that finds no room leaves only the format's own text.
    char room[2048];
    va_list sizing;
    va_copy(sizing, arguments);
    int size = vsnprintf(room, sizeof room, format, sizing);
    va_end(sizing);
    if (size >= 0 && static_cast<size_t>(size) < sizeof room) {
      put_visible(room);
    } else {
      char* text = size >= 0 ? static_cast<char*>(report_room(static_cast<size_t>(size) + 1)) : nullptr;
      if (text != nullptr) {
        vsnprintf(text, static_cast<size_t>(size) + 1, format, arguments);
        put_visible(text);
        free(text);
      } else {
        put_visible(format);
      }
    }
    va_end(arguments);
  }
  exit(level);
}

bool ending_in_panic = false;

void panic(const char* file, int line, const char* text) {
  ending_in_panic = true;
  fprintf(stderr, "panic in %s in line %d", file, line);
  if (text != nullptr) fprintf(stderr, ": %s\n", text);
  fputs("\n", stderr);
  exit(255);
}

void fail(const char* format, ...) {
  if (format != nullptr) {
    va_list arguments;
    va_start(arguments, format);
    vfprintf(stderr, format, arguments);
    va_end(arguments);
  } else {
    fputs("fail called\n", stderr);
  }
  // Standard error may be buffered (the game server's log is).
  fflush(stderr);
  abort();
}

void reallocate_block(void** variable, int count, int element_size) {
  if (count == 0) {
    free(*variable);
    *variable = nullptr;
    return;
  }
  // The product is formed in 64 bits so that large counts cannot wrap into a
  // small block. Lengths and counts are ints everywhere, so a block beyond
  // INT_MAX bytes could not be used anyway; such a size, and a negative one,
  // is reported like a failed allocation.
  long long bytes = static_cast<long long>(count) * element_size;
  void* block = nullptr;
  if (count > 0 && element_size > 0 && bytes <= INT_MAX && !failing_on_demand(bytes)) {
    block = realloc(*variable, static_cast<size_t>(bytes));
  }
  if (block == nullptr) {
    // The old block stays valid after a failed realloc, and the object that
    // holds it still owns it while the hook ends the process: the exit-time
    // destructors release it, once. Only a hook that returns leaves the
    // variable NULL, and then the block is released here.
    error_hook(1, "cannot alloc %ld bytes\n", static_cast<long>(bytes));
    free(*variable);
    *variable = nullptr;
    return;
  }
  *variable = block;
}

// Storage from new ends the process the same way as from reallocate: one
// message through the hook and its status, never an exception that nothing
// catches and that would abort. (A hook that returns leaves new to throw.)
namespace {

void* allocate_or_report(std::size_t bytes) {
  void* block = failing_on_demand(static_cast<long long>(bytes)) ? nullptr : malloc(bytes == 0 ? 1 : bytes);
  if (block != nullptr) return block;
  error_hook(1, "cannot alloc %ld bytes\n", static_cast<long>(bytes));
  throw std::bad_alloc();
}

void* allocate_or_null(std::size_t bytes) noexcept {
  return failing_on_demand(static_cast<long long>(bytes)) ? nullptr : malloc(bytes == 0 ? 1 : bytes);
}

}  // namespace

void* operator new(std::size_t bytes) { return allocate_or_report(bytes); }
void* operator new[](std::size_t bytes) { return allocate_or_report(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return allocate_or_null(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return allocate_or_null(bytes); }
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, std::size_t) noexcept { free(block); }
void operator delete[](void* block, std::size_t) noexcept { free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { free(block); }

char* duplicate_text(const char* text) {
  if (text == nullptr) return nullptr;
  int length = static_cast<int>(strlen(text));
  char* copy = nullptr;
  reallocate(copy, length + 1, 1);
  memcpy(copy, text, length + 1);
  return copy;
}

void exit_with_perror(const char* text, int status) {
  perror(text);
  exit(status);
}

static const char* skip_blanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

const char* next_word_in_place(const char** cursor, std::size_t* length) {
  const char* p = *cursor;
  if (*p == '\0') return nullptr;
  p = skip_blanks(p);
  if (*p == '\0') {
    *cursor = p;
    return nullptr;
  }
  const char* start = p;
  while (*p != '\0' && *p != ' ' && *p != '\t' && *p != ',') ++p;
  *length = static_cast<std::size_t>(p - start);
  p = skip_blanks(p);
  if (*p == ',') p = skip_blanks(p + 1);
  *cursor = p;
  return start;
}

int next_word(char** cursor, char* word, std::size_t size) {
  const char* p = *cursor;
  std::size_t length = 0;
  const char* start = next_word_in_place(&p, &length);
  *cursor = const_cast<char*>(p);
  if (start == nullptr) return 0;
  bool too_long = length > 0 && length >= size;
  if (size > 0) {
    std::size_t kept = too_long ? size - 1 : length;
    memcpy(word, start, kept);
    word[kept] = '\0';
  }
  return too_long ? item_too_long : 1;
}

int word_in_list(const char* word, const char* list) {
  const char* cursor = list;
  std::size_t length = 0;
  while (const char* start = next_word_in_place(&cursor, &length)) {
    if (word_is(start, length, word)) return 1;
  }
  return 0;
}
