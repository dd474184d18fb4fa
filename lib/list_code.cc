/*
 * Keeps a comma-separated text in a heap block of its own and parses it step by step, one item per
 * call of next. Progress lives in cursors, each pairing a caller's buffer address with a pointer
 * into list_text. Whatever replaces that block must therefore drop the cursors, as replace_text
 * does, or move them, as append does. contains uses the same iteration with a scratch buffer.
 */
#include "lib/list_code.h"

#include <cstring>

#include "lib/error_core.h"

list_code::list_code() : list_text(duplicate_text("")) {}

list_code::list_code(const char* source) : list_text(duplicate_text(source)) {}

list_code::list_code(const string2& source) : list_text(duplicate_text(source.text)) {}

// The cursors stay behind because they point into other's block, not into this copy.
list_code::list_code(const list_code& other) : list_text(duplicate_text(other.list_text)) {}

list_code::~list_code() { reallocate(list_text, 0, 1); }

void list_code::replace_text(const char* source) {
  char* copy = duplicate_text(source);  // source may be our own text
  reallocate(list_text, 0, 1);
  list_text = copy;
  cursors.clear();
}

list_code& list_code::operator=(const list_code& other) {
  if (this != &other) replace_text(other.list_text);
  return *this;
}

list_code& list_code::operator=(const string2& source) {
  replace_text(source.text);
  return *this;
}

list_code& list_code::operator=(const char* source) {
  replace_text(source);
  return *this;
}

void list_code::append(const list_code& other) {
  const char* added = other.list_text != nullptr ? other.list_text : "";
  int length = list_text != nullptr ? static_cast<int>(strlen(list_text)) : 0;
  int added_length = static_cast<int>(strlen(added));
  int comma = length > 0 ? 1 : 0;
  char* joined = nullptr;
  // Room for both texts, the comma and the final NUL: "a" and "x" take 1 + 1 + 1 + 1 = 4. The old
  // block is released last, since other may be this very list and the cursor offsets are measured
  // from it.
  reallocate(joined, length + comma + added_length + 1, 1);
  if (length > 0) memcpy(joined, list_text, length);
  if (comma) joined[length] = ',';
  memcpy(joined + length + comma, added, added_length + 1);
  // Cursors keep their place in the moved text rather than dangle.
  for (int i = 0; i < cursors.count; ++i) {
    cursors[i].position = joined + (cursors[i].position - list_text);
  }
  reallocate(list_text, 0, 1);
  list_text = joined;
}

static const char* skip_blanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

int list_code::next(char* buffer, std::size_t size) {
  int index = 0;
  while (index < cursors.count && cursors[index].buffer != buffer) ++index;
  if (index == cursors.count) {
    list_cursor& added = cursors.insert(-1);
    added.position = list_text;
    added.buffer = buffer;
  }
  list_cursor& cursor = cursors[index];
  if (cursor.position == nullptr) panic(__FILE_NAME__, __LINE__);
  const char* p = cursor.position;
  if (*p == '\0') {
    cursors.remove(index);
    return 0;
  }
  p = skip_blanks(p);
  if (*p == '\0') {
    // Nothing but blanks was left: the iteration is over, and a cursor kept
    // for it could outlive the text it points into.
    cursors.remove(index);
    return 0;
  }
  // length counts the whole item; only what fits is stored.
  std::size_t length = 0;
  char previous = '\0';
  for (; *p != '\0' && *p != '\t'; ++p) {
    char c = *p;
    if (c == ',') {
      if (previous != '\\') break;
      // In "a\,b" length is 2 after the backslash and goes back to 1, so the comma overwrites
      // index 1.
      --length;  // the comma takes the backslash's place
    }
    if (length + 1 < size) buffer[length] = c;
    ++length;
    previous = c;
  }
  p = skip_blanks(p);
  // Takes one comma at most, so "a,,b" still yields an empty item, while "a," leaves the cursor at
  // the end and yields none.
  if (*p == ',') p = skip_blanks(p + 1);
  cursor.position = const_cast<char*>(p);
  if (size == 0) return item_too_long;
  buffer[length < size ? length : size - 1] = '\0';
  return length < size ? 1 : item_too_long;
}

void list_code::end_iteration(char* buffer) {
  for (int i = 0; i < cursors.count; ++i) {
    if (cursors[i].buffer == buffer) {
      cursors.remove(i);
      return;
    }
  }
}

int list_code::contains(const char* item) {
  // No item is longer than the whole text, so each one fits in scratch.
  std::size_t size = (list_text != nullptr ? strlen(list_text) : 0) + 1;
  char* scratch = nullptr;
  reallocate(scratch, static_cast<int>(size), 1);
  int found = 0;
  while (next(scratch, size) != 0) {
    if (strcmp(scratch, item) == 0) {
      found = 1;
      // Leaving early keeps a cursor for scratch; without this, a later buffer at the same address
      // would resume the old iteration.
      end_iteration(scratch);
      break;
    }
  }
  reallocate(scratch, 0, 1);
  return found;
}
