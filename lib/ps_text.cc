// Texts, fonts and the width and maximum caches of the PostScript writer.
//
// The system never measures a font: a width is a PostScript expression the
// printer evaluates.  Each distinct width or maximum is defined once in the
// output under a generated name and used by that name from then on.

#include "lib/ps_text.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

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

const char *current_font = "AvantGarde-Book";

int find_font(const char *family, int style) {
  for (int i = 0; i < font_count; ++i)
    if (strcasecmp(font_table[i].family, family) == 0 && font_table[i].style == style) return i;
  panic(__FILE_NAME__, __LINE__, NULL);
}

string2 ps_string_body(const char *text) {
  string2 body;
  for (const unsigned char *p = (const unsigned char *)text; *p; ++p) {
    const unsigned char *run = p;
    while (*p >= 32 && *p <= 126 && *p != '\\' && *p != '(' && *p != ')') ++p;
    if (p != run) body.append((const char *)run, p - run);
    if (*p == 0) break;
    if (*p == '\\' || *p == '(' || *p == ')') {
      body += '\\';
      body += (char)*p;
    } else {
      body.append_form("\\%03o", *p);
    }
  }
  return body;
}

// y is the top of the text: the baseline lies one font size lower.
void ps_writer::place_text(const char *text, ps_value size, ps_value x, ps_value y,
                           const char *show) {
  to_points(y);
  to_points(size);
  ps_value top = page_y(y) - size;
  put({page_x(x).c_text(), " ", top.c_text(), " moveto\n/", current_font, " findfont ", size.c_text(),
       " scalefont setfont\n(", ps_string_body(text).text, ") ", show});
}

void ps_writer::text_left(const char *text, ps_value size, ps_value x, ps_value y) {
  place_text(text, size, x, y, "show\n");
}

void ps_writer::text(const char *text, ps_value size, ps_value x, ps_value y) {
  text_left(text, size, x, y);
}

void ps_writer::text_centered(const char *text, ps_value size, ps_value x, ps_value y) {
  place_text(text, size, x, y, "dup stringwidth pop 2 neg div 0 rmoveto show\nstroke\n");
}

void ps_writer::text_right(const char *text, ps_value size, ps_value x, ps_value y) {
  place_text(text, size, x, y, "dup stringwidth pop 1 neg div 0 rmoveto show\nstroke\n");
}

// The font is scaled by the size as the caller gives it (tenths of a
// millimetre), so the printer returns the width in that unit and it can be
// added to user coordinates directly.
ps_value ps_writer::string_width_expression(ps_value size, const char *text) const {
  string2 expression;
  expression.form("/%s findfont %s scalefont setfont (", current_font, size.c_text());
  expression += ps_string_body(text);
  expression += string2(") stringwidth pop");
  return ps_value(expression);
}

namespace {

// One key of two texts; the NUL cannot occur in either.
std::string pair_key(const char *first, const char *second) {
  std::string key(first);
  key += '\0';
  key += second;
  return key;
}

ps_value cached_name(const char *prefix, int index) {
  char name[32];
  snprintf(name, sizeof name, "%s%d", prefix, index);
  return ps_value(name);
}

}  // namespace

// Keyed on the raw text and the size's text; the font is not part of the
// key, so a width defined under one font is reused under another.
ps_value ps_writer::cached_string_width(ps_value size, const char *text) {
  auto [found, added] = size_index.try_emplace(pair_key(text, size.c_text()), size_cache.count);
  int index = found->second;
  if (added) {
    ps_cache_entry &entry = size_cache.insert(-1);
    entry.value = size;
    entry.first_key = string2(text);
    emit("\n/cachedsize%d %s def\n", index, string_width_expression(size, text).c_text());
  }
  return cached_name("cachedsize", index);
}

// The pair is ordered: (b, a) is another key than (a, b).
ps_value ps_writer::cached_max(ps_value a, ps_value b) {
  auto [found, added] = max_index.try_emplace(pair_key(a.c_text(), b.c_text()), max_cache.count);
  int index = found->second;
  if (added) {
    ps_cache_entry &entry = max_cache.insert(-1);
    entry.first_key = a.text();
    entry.second_key = b.text();
    emit("\n/cachedmax%d %s def\n", index, ps_max(a, b).c_text());
  }
  return cached_name("cachedmax", index);
}

ps_value ps_writer::cached_max(ps_value a, ps_value b, ps_value c) {
  return cached_max(cached_max(a, b), c);
}

// A frame with a drop shadow and a title band hanging from its top edge, as
// wide as the title plus one line width on each side.  Colour and line width
// are those in force before the call.
void ps_writer::titled_box(ps_value x1, ps_value y1, ps_value x2, ps_value y2, ps_value w,
                           ps_value dx, ps_value dy, ps_color shade, const char *title,
                           ps_value size, ps_value pad) {
  shadow_strips(x1, y1, x2, y2, dx, dy, shade);
  emit("gsave\n");
  box_outline(x1, y1, x2, y2, w);
  ps_value t = cached_string_width(size, title);
  fill_rectangle(((x1 + x2) - t) / ps_value(2) - w, y1 + w, ((x1 + x2) + t) / ps_value(2) + w,
                 ((y1 + ps_value(2) * w) + size) + pad);
  set_color(ps_color::white());
  text_centered(title, size, (x1 + x2) / ps_value(2), y1 + w);
  emit("grestore\n");
}
