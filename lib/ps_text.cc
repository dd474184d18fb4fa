// Texts, fonts and the width and maximum caches of the PostScript writer.
//
// The system never measures a font: a width is a PostScript expression the
// printer evaluates.  Each distinct width or maximum is defined once in the
// output under a generated name and used by that name from then on.

#include "lib/ps_text.h"

#include <strings.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "lib/error_core.h"
#include "lib/ps_writer.h"

const font_row font_table[font_count] = {
    {.family = "AvantGarde", .name = "AvantGarde-Book",        .style = 0},
    {.family = "AvantGarde", .name = "AvantGarde-Demi",        .style = 1},
    {.family = "AvantGarde", .name = "AvantGarde-BookOblique", .style = 2},
    {.family = "AvantGarde", .name = "AvantGarde-DemiOblique", .style = 3},
    {.family = "Courier",    .name = "Courier",                .style = 0},
    {.family = "Courier",    .name = "Courier-Bold",           .style = 1},
    {.family = "Courier",    .name = "Courier-Oblique",        .style = 2},
    {.family = "Courier",    .name = "Courier-BoldOblique",    .style = 3},
};

std::string_view current_font = "AvantGarde-Book";

int find_font(const char *family, int style) {
  for (int i = 0; i < font_count; ++i)
    if (strcasecmp(font_table[i].family, family) == 0 && font_table[i].style == style) return i;
  panic(__FILE_NAME__, __LINE__, NULL);
}

namespace {

// The bytes a PostScript string takes as they are: printable ASCII but the
// backslash and the parentheses.
struct plain_bytes {
  bool plain[256];
  constexpr plain_bytes() : plain() {
    for (int c = 32; c <= 126; ++c) plain[c] = c != '\\' && c != '(' && c != ')';
  }
};
constexpr plain_bytes plain_byte;

// Whether any of eight bytes needs an escape, tested on the word at once:
// most texts are plain for a dozen bytes or more. Each test is exact about
// whether some byte qualifies (a borrow only ever starts at a byte that
// does), so a word said to be plain is plain.
constexpr uint64_t each_byte = 0x0101010101010101u;
constexpr uint64_t high_bits = 0x8080808080808080u;
// Some byte below n, for n up to 128.
constexpr bool some_byte_below(uint64_t word, uint64_t n) {
  return ((word - each_byte * n) & ~word & high_bits) != 0;
}
// Some byte above n, for n up to 127; no byte carries into the next.
constexpr bool some_byte_above(uint64_t word, uint64_t n) {
  return (((word + each_byte * (127 - n)) | word) & high_bits) != 0;
}
constexpr bool word_needs_escape(uint64_t word) {
  return some_byte_below(word, 32) || some_byte_above(word, 126) ||
         some_byte_below(word ^ each_byte * '\\', 1) ||
         // '(' and ')' are 0x28 and 0x29: the only bytes that become 0 or 1.
         some_byte_below(word ^ each_byte * '(', 2);
}

// One byte of the body at o; returns the end of what it wrote.
char *put_body_byte(char *o, unsigned char c) {
  if (plain_byte.plain[c]) {
    *o = static_cast<char>(c);
    return o + 1;
  }
  if (c == '\\' || c == '(' || c == ')') {
    o[0] = '\\';
    o[1] = static_cast<char>(c);
    return o + 2;
  }
  o[0] = '\\';
  o[1] = static_cast<char>('0' + (c >> 6));
  o[2] = static_cast<char>('0' + (c >> 3 & 7));
  o[3] = static_cast<char>('0' + (c & 7));
  return o + 4;
}

}  // namespace

// Written straight into room for the longest body (four bytes a byte), the
// unused rest given back: a plain word is one load and one store, a word
// that needs an escape goes byte by byte.
void append_ps_string_body(ps_line &out, const char *text) {
  append_ps_string_body(out, std::string_view(text));
}

void append_ps_string_body(ps_line &out, std::string_view text) {
  size_t length = text.size();
  char *start = out.room(4 * length), *o = start;
  const char *p = text.data(), *end = p + length;
  for (uint64_t word; end - p >= 8; p += 8) {
    memcpy(&word, p, sizeof word);
    if (!word_needs_escape(word)) {
      memcpy(o, &word, sizeof word);
      o += 8;
      continue;
    }
    for (int i = 0; i < 8; ++i) o = put_body_byte(o, static_cast<unsigned char>(p[i]));
  }
  for (; p != end; ++p) o = put_body_byte(o, static_cast<unsigned char>(*p));
  out.give_back(4 * length - static_cast<size_t>(o - start));
}

string2 ps_string_body(const char *text) {
  ps_line body;
  append_ps_string_body(body, text);
  string2 result;
  result.append(body.data(), static_cast<int>(body.size()));
  return result;
}

// y is the top of the text: the baseline lies one font size lower.
void ps_writer::place_text(const char *text, const ps_value &size, const ps_value &x, const ps_value &y,
                           std::string_view show) {
  ps_terms t;
  if (all_numbers({&size, &x, &y})) {
    number points{in_points(size)};
    add_pieces(page_x(x), " ", number{page_top() - in_points(y) - points.value}, " moveto\n/",
               current_font, " findfont ", points, " scalefont setfont\n(");
  } else {
    const ps_terms::term &points = t.points(size);
    const ps_terms::term &px = page_x(t, x);
    add_pieces(px, " ", t.sub(page_y(t, t.points(y)), points), " moveto\n/", current_font,
               " findfont ", points, " scalefont setfont\n(");
  }
  append_ps_string_body(line_, text);
  line_ += ") ";
  line_ += show;
  write_line();
}

void ps_writer::text_left(const char *text, const ps_value &size, const ps_value &x, const ps_value &y) {
  place_text(text, size, x, y, "show\n");
}

void ps_writer::text(const char *text, const ps_value &size, const ps_value &x, const ps_value &y) {
  text_left(text, size, x, y);
}

void ps_writer::text_centered(const char *text, const ps_value &size, const ps_value &x, const ps_value &y) {
  place_text(text, size, x, y, "dup stringwidth pop 2 neg div 0 rmoveto show\nstroke\n");
}

void ps_writer::text_right(const char *text, const ps_value &size, const ps_value &x, const ps_value &y) {
  place_text(text, size, x, y, "dup stringwidth pop 1 neg div 0 rmoveto show\nstroke\n");
}

namespace {

void append_width_expression(ps_line &out, const ps_value &size, std::string_view text) {
  out += '/';
  out += current_font;
  out += " findfont ";
  out += size.view();
  out += " scalefont setfont (";
  append_ps_string_body(out, text);
  out += ") stringwidth pop";
}

}  // namespace

// The font is scaled by the size as the caller gives it (tenths of a
// millimetre), so the printer returns the width in that unit and it can be
// added to user coordinates directly.
ps_value ps_writer::string_width_expression(const ps_value &size, const char *text) const {
  ps_line expression;
  append_width_expression(expression, size, text);
  return ps_value(std::string(expression.view()));
}

namespace {

// A cache's entry is named by a prefix of a few letters and its index; the
// name is made in place when it is asked for, which costs less than a copy
// of a kept value.
class cached_name {
public:
  cached_name(std::string_view prefix, int index) {
    memcpy(chars_, prefix.data(), prefix.size());
    length_ = std::to_chars(chars_ + prefix.size(), chars_ + sizeof chars_, index).ptr - chars_;
  }
  std::string_view view() const { return {chars_, length_}; }
  ps_value value() const { return ps_value(view()); }

private:
  char chars_[40];
  size_t length_;
};

}  // namespace

ps_value ps_writer::begin_cached_definition(std::string_view prefix, int index) {
  cached_name name(prefix, index);
  line_ += "\n/";
  line_ += name.view();
  line_ += ' ';
  return name.value();
}

void ps_writer::end_cached_definition() {
  line_ += " def\n";
  write_line();
}

// Keyed on the raw text and the size's text; the font is not part of the
// key, so a width defined under one font is reused under another.
ps_value ps_writer::cached_string_width(const ps_value &size, const char *text) {
  std::string_view size_text = size.view(), key_text = text;
  uint64_t hash = ps_cache_index::hash(key_text, size_text);
  int found = size_index.find(hash, key_text, size_text);
  if (found >= 0) return cached_name("cachedsize", found).value();
  size_index.add(hash, key_text, size_text);
  ps_cache_entry &entry = size_cache.insert(-1);
  entry.value = size;
  entry.first_key.append(key_text.data(), static_cast<int>(key_text.size()));
  ps_value name = begin_cached_definition("cachedsize", static_cast<int>(size_index.count()) - 1);
  append_width_expression(line_, size, key_text);
  end_cached_definition();
  return name;
}

// The pair is ordered: (b, a) is another key than (a, b).
ps_value ps_writer::cached_max(const ps_value &a, const ps_value &b) {
  std::string_view a_text = a.view(), b_text = b.view();
  uint64_t hash = ps_cache_index::hash(a_text, b_text);
  int found = max_index.find(hash, a_text, b_text);
  if (found >= 0) return cached_name("cachedmax", found).value();
  max_index.add(hash, a_text, b_text);
  ps_cache_entry &entry = max_cache.insert(-1);
  entry.first_key.append(a_text.data(), static_cast<int>(a_text.size()));
  entry.second_key.append(b_text.data(), static_cast<int>(b_text.size()));
  ps_value name = begin_cached_definition("cachedmax", static_cast<int>(max_index.count()) - 1);
  append_ps_max(line_, a, b);
  end_cached_definition();
  return name;
}

ps_value ps_writer::cached_max(const ps_value &a, const ps_value &b, const ps_value &c) {
  return cached_max(cached_max(a, b), c);
}

// A frame with a drop shadow and a title band hanging from its top edge, as
// wide as the title plus one line width on each side.  Colour and line width
// are those in force before the call.
void ps_writer::titled_box(const ps_value &x1, const ps_value &y1, const ps_value &x2,
                           const ps_value &y2, const ps_value &w,
                           const ps_value &dx, const ps_value &dy, ps_color shade, const char *title,
                           const ps_value &size, const ps_value &pad) {
  shadow_strips(x1, y1, x2, y2, dx, dy, shade);
  put({"gsave\n"});
  box_outline(x1, y1, x2, y2, w);
  ps_value t = cached_string_width(size, title);
  // The sums the band and the title share are built once.
  ps_value across = x1 + x2, below_top = y1 + w;
  fill_rectangle((across - t) / ps_value(2) - w, below_top, (across + t) / ps_value(2) + w,
                 ((y1 + ps_value(2) * w) + size) + pad);
  set_color(ps_color::white());
  text_centered(title, size, across / ps_value(2), below_top);
  put({"grestore\n"});
}
