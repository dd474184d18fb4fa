#include "string2.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "lib/error_core.h"
#include "lib/measured_characters.h"

namespace {

constexpr int form_buffer_size = 2048;  // formatted results: at most 2,047 characters
constexpr int stream_piece_size = 1024;
constexpr int line_chunk_size = 1024;

// Counted for the tests (lib/measured_characters.h).
constinit thread_local long long measured = 0;

int length_of(const char* text) {
  size_t length = strlen(text);
  measured += static_cast<long long>(length);
  return static_cast<int>(length);
}

}  // namespace

long long characters_measured() { return measured; }

void string2::set_length(int length) {
  if (length + 1 > room) {
    int wanted = room * 2 > length + 1 ? room * 2 : length + 1;
    if (text == inner) {
      char* block = nullptr;
      reallocate(block, wanted, 1);
      memcpy(block, inner, inline_size);
      text = block;
    } else {
      reallocate(text, wanted, 1);
    }
    room = wanted;
  }
  text[length] = '\0';
}

void string2::replace_text(const char* source, int length) {
  set_length(length);
  memcpy(text, source, length);
}

void string2::append_text(const char* source, int length) {
  int old_length = length_of(text);
  if (source >= text && source < text + room) {
    // A piece of this very text: the room may move while it grows.
    int offset = static_cast<int>(source - text);
    set_length(old_length + length);
    memmove(text + old_length, text + offset, length);
  } else {
    set_length(old_length + length);
    memcpy(text + old_length, source, length);
  }
}

string2::string2(const char* source) : string2() {
  if (source == nullptr) return;
  size_t length = strlen(source);
  // Most texts are short: straight into the inner buffer, terminator and all.
  if (length < inline_size)
    memcpy(inner, source, length + 1);
  else
    replace_text(source, static_cast<int>(length));
}

string2::string2(char c) : string2() {
  if (c == '\0') return;
  set_length(1);
  text[0] = c;
}

string2::string2(int count, char c) : string2() {
  if (count <= 0 || c == '\0') return;
  set_length(count);
  memset(text, c, count);
}

string2::string2(const string2& other) : string2() { copy_text(other); }

string2::string2(string2&& other) noexcept : string2() {
  if (other.text == other.inner) {
    take_inner(other);
  } else {
    take_block(other);
  }
}

void string2::release() {
  if (text != inner) reallocate(text, 0, 1);
  reallocate(pending, 0, 1);
  pending_length = 0;
}

string2& string2::operator=(const string2& other) {
  if (this == &other) return *this;
  copy_text(other);
  return *this;
}

string2& string2::operator=(string2&& other) noexcept {
  if (this == &other) return *this;
  if (other.text == other.inner) {
    take_inner(other);
  } else {
    if (text != inner) reallocate(text, 0, 1);
    take_block(other);
  }
  return *this;
}

// A short text is copied with the whole inner buffer, whose bytes after the
// terminator are of no account: one fixed-size copy costs less than
// measuring the text. The room here is never below the inner buffer's.
void string2::copy_text(const string2& other) {
  if (other.text == other.inner)
    memcpy(text, other.inner, inline_size);
  else
    replace_text(other.text, length_of(other.text));
}

void string2::take_inner(string2& other) {
  copy_text(other);
  other.inner[0] = '\0';
}

void string2::take_block(string2& other) {
  text = other.text;
  room = other.room;
  other.text = other.inner;
  other.room = inline_size;
  other.inner[0] = '\0';
}

string2& string2::operator+=(const string2& other) {
  append_text(other.text, length_of(other.text));  // other may be *this
  return *this;
}

string2& string2::operator+=(const char* source) {
  if (source != nullptr) append_text(source, length_of(source));  // source may lie in this text
  return *this;
}

string2& string2::append(const char* source, int length) {
  append_text(source, length);
  return *this;
}

string2& string2::operator+=(char c) {
  if (c == '\0') return *this;
  int length = length_of(text);
  set_length(length + 1);
  text[length] = c;
  return *this;
}

string2 operator+(string2 left, const string2& right) {
  left += right;
  return left;
}

static void index_out_of_range(const char* text, int index, int length) {
  fprintf(stderr, "str:>%s< %d %d (%d %d)\n", text, index, length, index < -length ? 1 : 0,
          index > length ? 1 : 0);
  panic(__FILE_NAME__, __LINE__);
}

char& string2::at(int index) {
  int length = length_of(text);
  if (index < -length || index > length) index_out_of_range(text, index, length);
  if (index < 0) return text[length + index];
  // The old terminator stays at the length until a character is stored there.
  if (index == length) set_length(length + 1);
  return text[index];
}

char string2::at(int index) const {
  int length = length_of(text);
  if (index < -length || index > length) index_out_of_range(text, index, length);
  if (index < 0) return text[length + index];
  return text[index];
}

// Whether every conversion of the format is a bare "%d", "%i", "%s", "%c"
// or "%%": no flags, width, precision or length.
static bool only_bare_conversions(const char* format) {
  for (const char* p = strchr(format, '%'); p != nullptr; p = strchr(p + 2, '%'))
    if (p[1] == '\0' || strchr("disc%", p[1]) == nullptr) return false;
  return true;
}

// Formats the bare conversions as printf does, without its set-up, which
// costs more than the short pieces the readouts format; the result's length,
// or -1 when it does not fit.
static int format_bare(char (&buffer)[form_buffer_size], const char* format, va_list arguments) {
  int used = 0;
  auto add = [&](const char* piece, size_t length) {
    if (used + length >= form_buffer_size) return false;
    memcpy(buffer + used, piece, length);
    used += static_cast<int>(length);
    return true;
  };
  for (const char* p = format; *p != '\0';) {
    const char* percent = strchrnul(p, '%');
    if (!add(p, percent - p)) return -1;
    if (*percent == '\0') break;
    char letter = percent[1];
    p = percent + 2;
    if (letter == 'd' || letter == 'i') {
      int value = va_arg(arguments, int);
      // Written backwards from the end; the magnitude as unsigned holds INT_MIN.
      char digits[12];
      char* start = digits + sizeof digits;
      unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
      do *--start = static_cast<char>('0' + magnitude % 10); while ((magnitude /= 10) != 0);
      if (value < 0) *--start = '-';
      if (!add(start, digits + sizeof digits - start)) return -1;
    } else if (letter == 's') {
      const char* text = va_arg(arguments, const char*);
      if (text == nullptr) text = "(null)";
      if (!add(text, strlen(text))) return -1;
    } else if (letter == 'c') {
      char c = static_cast<char>(va_arg(arguments, int));
      if (!add(&c, 1)) return -1;
    } else if (!add("%", 1)) {
      return -1;
    }
  }
  buffer[used] = '\0';
  return used;
}

// Formats into the fixed buffer; a result that does not fit is an internal error.
static void format_into(char (&buffer)[form_buffer_size], const char* format, va_list arguments)
    __attribute__((format(printf, 2, 0)));
static void format_into(char (&buffer)[form_buffer_size], const char* format, va_list arguments) {
  int n = only_bare_conversions(format) ? format_bare(buffer, format, arguments)
                                        : vsnprintf(buffer, sizeof buffer, format, arguments);
  if (n < 0 || n >= form_buffer_size) panic(__FILE_NAME__, __LINE__);
}

string2& string2::vform(const char* format, va_list arguments) {
  char buffer[form_buffer_size];
  format_into(buffer, format, arguments);
  replace_text(buffer, length_of(buffer));
  return *this;
}

string2& string2::form(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  vform(format, arguments);
  va_end(arguments);
  return *this;
}

string2& string2::append_form(const char* format, ...) {
  char buffer[form_buffer_size];
  va_list arguments;
  va_start(arguments, format);
  format_into(buffer, format, arguments);
  va_end(arguments);
  append_text(buffer, length_of(buffer));
  return *this;
}

string2 string2::substr(unsigned position, unsigned count) const {
  unsigned length = strlen(text);
  // Compared without forming position + count, which could wrap around.
  if (position > length || count > length - position) {
    fprintf(stderr, "%d %d of %s\n", static_cast<int>(position), static_cast<int>(count), text);
    panic(__FILE_NAME__, __LINE__);
  }
  string2 part;
  part.replace_text(text + position, count);
  return part;
}

string2 string2::substr(unsigned position) const {
  unsigned length = strlen(text);
  if (position > length) {
    fprintf(stderr, "%d of %s\n", static_cast<int>(position), text);
    panic(__FILE_NAME__, __LINE__);
  }
  return string2(text + position);
}

memarr<string2> string2::split(char separator, int flag) const {
  memarr<string2> parts;
  if (flag) {
    string2& whole = parts.insert(-1);
    whole = *this;
    int length = length_of(text);
    if (length >= 2 && text[0] == '"' && text[length - 1] == '"') whole = substr(1, length - 2);
    return parts;
  }
  string2* current = &parts.insert(-1);
  bool quoted = false;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == separator && !quoted) {
      current = &parts.insert(-1);
      while (p[1] == ' ' || p[1] == '\t') ++p;
    } else if (*p == '"') {
      quoted = !quoted;
    } else {
      *current += *p;
    }
  }
  if (parts.last().text[0] == '\0') parts.remove(parts.count - 1);
  return parts;
}

void string2::trim() {
  const char* start = text;
  while (*start == ' ' || *start == '\t') ++start;
  int length = length_of(start);
  while (length > 0 && strchr(" \t\r\n", start[length - 1]) != nullptr) --length;
  memmove(text, start, length);
  set_length(length);
}

void string2::replace_all(string2 pattern, string2 replacement) {
  int pattern_length = length_of(pattern.text);
  if (pattern_length == 0) return;
  string2 result;
  const char* p = text;
  for (const char* found; (found = strstr(p, pattern.text)) != nullptr; p = found + pattern_length) {
    string2 before;
    before.set_length(found - p);
    memcpy(before.text, p, found - p);
    result += before;
    result += replacement;
  }
  result += string2(p);
  *this = result;
}

int string2::read_stream(FILE* stream) {
  *this = string2();
  // The length read so far is kept here: measuring the text at every piece
  // would make a long line cost the square of its length.
  int length = 0;
  char piece[stream_piece_size];
  int used = 0;
  bool nul = false;
  bool any = false;
  auto keep_piece = [&] {
    set_length(length + used);
    memcpy(text + length, piece, used);
    length += used;
    used = 0;
  };
  for (int c = getc(stream); c != EOF; c = getc(stream)) {
    any = true;
    if (c == '\0') nul = true;
    if (!nul) {
      piece[used++] = static_cast<char>(c);
      if (used == stream_piece_size - 1 || c == '\n') keep_piece();
    }
    if (c == '\n') break;
  }
  if (nul) {
    *this = string2();
    return -1;
  }
  if (used > 0) keep_piece();
  return any ? 1 : 0;
}

// Puts bytes back in front of the pending ones, keeping their order.
void string2::push_pending_front(const char* bytes, int length) {
  if (length == 0) return;
  reallocate(pending, pending_length + length, 1);
  memmove(pending + length, pending, pending_length);
  memcpy(pending, bytes, length);
  pending_length += length;
}

// Takes up to most bytes from the front of the pending ones; the rest keeps an
// exact block, released when empty.
int string2::take_pending_front(char* bytes, int most) {
  int taken = pending_length < most ? pending_length : most;
  if (taken == 0) return 0;
  memcpy(bytes, pending, taken);
  memmove(pending, pending + taken, pending_length - taken);
  pending_length -= taken;
  reallocate(pending, pending_length, 1);
  return taken;
}

int string2::read_line(int descriptor) {
  *this = string2();
  int text_length = 0;
  for (;;) {
    char work[line_chunk_size];
    int held = take_pending_front(work, line_chunk_size);
    if (held < line_chunk_size && memchr(work, '\n', held) == nullptr) {
      if (end_of_input) {
        end_of_input = 0;
        // The unfinished line goes back whole: the pieces already moved into
        // the text (a line longer than one chunk) ahead of the work bytes.
        push_pending_front(work, held);
        push_pending_front(text, text_length);
        *this = string2();
        return 0;
      }
      int wanted = line_chunk_size - held;
      ssize_t got = read(descriptor, work + held, wanted);
      if (got <= 0) {
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) end_of_file = 1;
        got = 0;
      }
      end_of_input = got < wanted ? 1 : 0;
      held += static_cast<int>(got);
    }
    // Append the work bytes; a NUL byte in the input would end the text early,
    // so the length is tracked here and not taken from strlen.
    set_length(text_length + held);
    memcpy(text + text_length, work, held);
    text_length += held;
    // The text before the work bytes holds no line feed: only they are searched.
    char* line_feed = static_cast<char*>(memchr(text + text_length - held, '\n', held));
    if (line_feed != nullptr) {
      int line_length = static_cast<int>(line_feed - text) + 1;
      push_pending_front(line_feed + 1, text_length - line_length);
      set_length(line_length);
      return 1;
    }
    if (held < line_chunk_size) {
      push_pending_front(text, text_length);
      *this = string2();
      return 0;
    }
  }
}

string2 center_text(string2 text, int width) {
  int length = length_of(text.text);
  if (width <= length) return text;
  int before = (width - length) / 2;
  string2 result(before, ' ');
  result += text;
  for (int i = before + length; i < width; ++i) result += ' ';
  return result;
}

string2 to_lower(string2 text) {
  string2 result;
  for (const char* p = text.text; *p != '\0'; ++p) result += static_cast<char>(tolower(static_cast<unsigned char>(*p)));
  return result;
}

string2 to_upper(string2 text) {
  string2 result;
  for (const char* p = text.text; *p != '\0'; ++p) result += static_cast<char>(toupper(static_cast<unsigned char>(*p)));
  return result;
}

string2 reversed(string2 text) {
  int length = length_of(text.text);
  string2 result;
  for (int i = length - 1; i >= 0; --i) result += text.text[i];
  return result;
}

int common_prefix_length(const char* a, const char* b) {
  int n = 0;
  while (a[n] != '\0' && a[n] == b[n]) ++n;
  return n;
}

int common_prefix_length_ignoring_case(const char* a, const char* b) {
  int n = 0;
  while (a[n] != '\0' && b[n] != '\0' &&
         toupper(static_cast<unsigned char>(a[n])) == toupper(static_cast<unsigned char>(b[n]))) {
    ++n;
  }
  return n;
}
