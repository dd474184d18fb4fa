#pragma once
// A comma-separated list of codes ("lc,fcs,la") held as one text, handing out
// its items one at a time. An iteration is identified by the address of the
// caller's destination buffer: call next with the same buffer until it
// returns 0. Iterations with different buffers run independently.
//
// Items are separated by commas; blanks and tabs before an item are skipped,
// blanks inside and at the end of an item belong to it, a tab ends it, and a
// comma right after a backslash belongs to the item (the backslash is dropped).

#include <cstddef>

#include "memarr.h"
#include "string2.h"

struct list_cursor {
  char* position = nullptr;  // reading position inside the list's text
  char* buffer = nullptr;    // destination buffer identifying the iteration
};

class list_code {
 public:
  memarr<list_cursor> cursors;

  list_code();                      // the empty text
  list_code(const char* source);    // a copy; NULL stays NULL (iterating it is an internal error)
  list_code(const string2& source);
  list_code(const list_code& other);  // the text only; iterations are not copied
  ~list_code();
  // Each replaces the text and drops every running iteration.
  list_code& operator=(const list_code& other);
  list_code& operator=(const string2& source);
  list_code& operator=(const char* source);

  char* text() const { return list_text; }

  // Appends other's text, with a "," between when this text is not empty.
  // Not while an iteration of this list runs.
  void append(const list_code& other);

  // 1 with the next item in buffer, 0 when none is left (the cursor is then
  // dropped, so the next call with this buffer starts again). An item longer
  // than size - 1 gives item_too_long with as much as fits; the iteration
  // goes on behind it.
  int next(char* buffer, std::size_t size);
  template <std::size_t N>
  int next(char (&buffer)[N]) {
    return next(buffer, N);
  }

  // Drops the cursor of buffer: the next call of next with it starts again.
  void end_iteration(char* buffer);

  // 1 when an item equals item exactly (strcmp).
  int contains(const char* item);

 private:
  void replace_text(const char* source);
  char* list_text;
};
