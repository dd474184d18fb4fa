#pragma once
// The fonts of the PostScript writer and the safe form of PostScript strings.

#include <string_view>

#include "lib/ps_line.h"
#include "string2.h"

struct font_row {
  const char *family;
  const char *name;
  int style;  // 0 plain, 1 bold, 2 italic (oblique), 3 bold italic
};

inline constexpr int font_count = 8;
extern const font_row font_table[font_count];

// The font every text and width expression uses; only the markup writer
// switches it.  Always one of the names of font_table; held with its length,
// as every text and width names it and it seldom changes.
extern std::string_view current_font;

// The first row of font_table with this family (ignoring case) and style;
// there being none is an internal error.
int find_font(const char *family, int style);

// The text as the body of a PostScript string: backslash and both
// parentheses escaped, bytes outside printable ASCII as octal escapes.
string2 ps_string_body(const char *text);
// The same body appended to out.
void append_ps_string_body(ps_line &out, const char *text);
// The same for a text whose length the caller knows; it holds no NUL.
void append_ps_string_body(ps_line &out, std::string_view text);
