#pragma once
// How a program ends when something goes wrong, and the one wrapper through
// which all growable storage is obtained, resized and released.
//
//   error_hook  reported errors (bad input, exhausted memory); exits with the level
//   panic       internal inconsistency; exit status 255
//   fail        violated array bound; abort, leaving a core image

#include <cstddef>

// The report function every fatal report goes through. The installed value
// prints the message and ends the process; a program may put its own in place.
typedef void (*error_hook_function)(int level, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
extern error_hook_function error_hook;

// Level 0 warns that no error level was given; format may be NULL.
[[noreturn]] void default_error_hook(int level, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// "panic in <file> in line <line>", then ": <text>" when text is given, then a
// line feed in any case; exit status 255.
[[noreturn]] void panic(const char* file, int line, const char* text = nullptr);
// Set by panic as it ends the process. An output still being written then is
// cut off at an inconsistency: the exit handlers discard it and leave the
// older file, where an error exit would end the document and put it in place.
extern bool ending_in_panic;

// Writes the message (or "fail called\n" for a NULL format) and aborts.
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Resizes *variable to exactly count * element_size bytes: NULL and count 0
// does nothing, count 0 frees and leaves NULL, otherwise malloc or realloc.
// A failing allocation (or a size above INT_MAX bytes or below 0) is reported
// through error_hook with "cannot alloc %ld bytes\n"; *variable still holds
// its block while the hook runs, so whatever owns the block releases it once.
void reallocate_block(void** variable, int count, int element_size);

template <class T>
void reallocate(T*& variable, int count, int element_size) {
  // Releasing nothing is common (empty arrays and texts going out of scope)
  // and needs no call.
  if (count == 0 && variable == nullptr) return;
  void* block = variable;
  reallocate_block(&block, count, element_size);
  variable = static_cast<T*>(block);
}

// Storage from new is reported the same way: the replaced operator new ends
// the process through error_hook with "cannot alloc %ld bytes\n".

// For tests: the allocation after the given number of successful ones (of
// reallocate, new and the error hook's room for a long report) fails as if
// memory were exhausted; -1 cancels.
void fail_allocation_after(long successful);
// For tests: as fail_allocation_after, but every allocation after that one
// fails too, as when memory stays exhausted; -1 cancels.
void fail_every_allocation_after(long successful);
// For tests: how many of the allocations that fail_allocation_after allowed
// are still to succeed (-1 when none is to fail), so that a test can count
// the allocations of the work it bounds.
long allocations_before_failure();

// A copy of text in a block from reallocate; NULL for NULL. The caller owns it.
char* duplicate_text(const char* text);

// perror(text), then exit(status).
[[noreturn]] void exit_with_perror(const char* text, int status);

// Returned by the bounded word and item readers when an item does not fit the
// caller's buffer: the buffer holds as much of it as fits, terminated, and the
// reading position stands behind the whole item, so iteration can go on.
constexpr int item_too_long = -1;

// The next word of a list separated by blanks, tabs and single commas, left
// where it stands: its start, with its length in *length, or NULL at the end
// of the text. The cursor moves behind the word and its separator.
const char* next_word_in_place(const char** cursor, std::size_t* length);

// 1 when the length characters at word are text, byte for byte and whole.
inline int word_is(const char* word, std::size_t length, const char* text) {
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] != word[i]) return 0;
  }
  return text[length] == '\0';
}

// Takes the next word of a list separated by blanks, tabs and single commas
// into word (at most size - 1 characters) and advances the cursor. 1 when a
// word (possibly empty) was taken, 0 at the end of the text, item_too_long
// when the word was longer than the buffer.
int next_word(char** cursor, char* word, std::size_t size);

template <std::size_t N>
int next_word(char** cursor, char (&word)[N]) {
  return next_word(cursor, word, N);
}

// 1 when word equals (byte for byte) one of the words next_word yields from list.
int word_in_list(const char* word, const char* list);
