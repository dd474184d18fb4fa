#pragma once
// string2: the system's own text type. It owns the room its terminated text
// lives in: short texts in a buffer inside the object, longer ones in a block
// from reallocate that doubles when it is full, so building a text character
// by character or piece by piece costs few reallocations. Passed and returned
// by value; a copy has its own room.

#include <cstdarg>
#include <cstdio>

#include "memarr.h"

class string2 {
 public:
  // The characters, in the object's own buffer or in a block from
  // reallocate; never NULL while the object lives. Writing into the text
  // (not past its terminator) is allowed; the length is always strlen(text).
  char* text;
  // Bytes read_line has read from its descriptor but not yet returned.
  char* pending;
  int pending_length;
  // Set by read_line when its last read() returned fewer bytes than asked for.
  unsigned char end_of_input;
  // Set by read_line when read() reported the end of the file (or failed);
  // read_line's results alone cannot tell a closed descriptor from a slow one.
  unsigned char end_of_file;

  string2() : text(inner), pending(nullptr), pending_length(0), end_of_input(0), end_of_file(0), room(inline_size) {
    inner[0] = '\0';
  }
  string2(const char* source);  // NULL gives the empty text
  string2(char c);              // NUL gives the empty text
  string2(int count, char c);   // count copies of c
  string2(const string2& other);
  // Moves give the same text as copies, taking over other's block instead of
  // copying a long text; other is left the empty text. Like a copy, a move
  // takes nothing of other's pending input or end flags.
  string2(string2&& other) noexcept;
  // Most texts own no block: nothing to release, and no call.
  ~string2() {
    if (text != inner || pending != nullptr) release();
  }
  string2& operator=(const string2& other);
  string2& operator=(string2&& other) noexcept;

  string2& operator+=(const string2& other);
  string2& operator+=(char c);  // appending NUL changes nothing
  string2& operator+=(const char* source);  // NULL appends nothing
  // The first length characters at source, which may lie in this text.
  string2& append(const char* source, int length);

  // Indexes run from -length to length. A negative index counts from the end;
  // the index equal to the length grows the block by one, so that storing a
  // character there appends it. Anything else is an internal error.
  char& at(int index);
  // The same indexes; at the length it returns the terminator and changes nothing.
  char at(int index) const;

  // Replace (form) or extend (append_form) the text with a printf-formatted
  // result of at most 2,047 characters; a longer one is an internal error.
  string2& form(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // form with a va_list. Not an overload of form: form("%d", 0) would pick it.
  string2& vform(const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));
  string2& append_form(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // count characters from position; a range outside the text is an internal error.
  string2 substr(unsigned position, unsigned count) const;
  string2 substr(unsigned position) const;

  // Splits at separator; double quotes group (and are dropped), blanks and tabs
  // after a separator are skipped, an empty last part is dropped. With flag set
  // the whole text is the one part, its enclosing double quotes removed.
  memarr<string2> split(char separator, int flag) const;

  // Removes leading blanks and tabs and trailing CR, LF, tabs and blanks.
  void trim();
  // Replaces every occurrence, left to right, never searching inserted text.
  void replace_all(string2 pattern, string2 replacement);

  // One line of any length, its line feed kept: 1, or 0 at the end of the file.
  // A line that holds a NUL byte cannot be a text: it is read to its end and
  // the result is -1 with the text empty, so it is neither cut short nor
  // merged with the next line.
  int read_stream(FILE* stream);
  // 1 with the next complete line from the descriptor; 0 when none is complete
  // now. Bytes read beyond the line stay pending for the next call.
  int read_line(int descriptor);

 private:
  // Texts shorter than this live in the object itself.
  static constexpr int inline_size = 40;
  // Bytes text has room for: inline_size while text is the inner buffer.
  int room;
  char inner[inline_size];

  // Room for length characters and the terminator; the characters already
  // there stay, the terminator is put at length.
  void set_length(int length);
  void replace_text(const char* source, int length);  // source may not lie in text
  void append_text(const char* source, int length);   // source may lie in text
  // Takes over other's block (which must not be its inner buffer) and leaves
  // other the empty text in its own buffer.
  void take_block(string2& other);
  void release();  // the blocks of text and pending
  void copy_text(const string2& other);  // other is not this text
  // Copies other's text, which lives in its inner buffer, and leaves other
  // the empty text.
  void take_inner(string2& other);
  void push_pending_front(const char* bytes, int length);
  int take_pending_front(char* bytes, int most);
};

string2 operator+(string2 left, const string2& right);

// text padded with blanks to width: floor((width - length) / 2) in front, the
// rest behind. A width below the length gives the text unchanged.
string2 center_text(string2 text, int width);
string2 to_lower(string2 text);
string2 to_upper(string2 text);
string2 reversed(string2 text);

int common_prefix_length(const char* a, const char* b);
int common_prefix_length_ignoring_case(const char* a, const char* b);
