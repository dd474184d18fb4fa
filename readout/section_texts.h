#pragma once
// Small helpers the readout sections share: the cells of a table row, and
// the names they build from table texts.

#include <cstring>
#include <initializer_list>

#include "memarr.h"
#include "string2.h"
#include "tables/text_templates.h"
#include "texts/multi_language_text.h"

// Index of the readout name (with count markup) among the seven texts of a
// component, weapon, ammunition or equipment row.
inline constexpr int readout_name_text = 5;

inline memarr<string2> cells_of(std::initializer_list<const char*> texts) {
  memarr<string2> cells;
  cells.reserve(static_cast<int>(texts.size()));
  for (const char* text : texts) cells.append_moved(string2(text));
  return cells;
}

// A table text with count markup, expanded for count; -1 gives the singular
// without a number.
inline string2 counted_text(int text, int count) {
  char name[256];
  expand_plural(name, text_of(text), count);
  return string2(name);
}

// format with the table text in place of its "%s", the format's only
// conversion.
inline string2 with_text(const char* format, int text) {
  const char* slot = strstr(format, "%s");
  if (slot == nullptr) return string2(format);
  string2 name;
  name.append(format, static_cast<int>(slot - format));
  name += text_of(text);
  name += slot + 2;
  return name;
}
