#pragma once

// The text table as the programs read it.  textmill generates
// texts/text_table.h (lng_max, Languages[], Texts[] and one e_ number per
// text name) and texts/text_table.cc (the rows); this header gives the rows
// their type and reads them.  Include this one, not the generated header.

#include "texts/text_table.h"

// One row of Texts[]: the text in every language, in the order of
// Languages[]; NULL where a language has none.  Row 0 has no text at all.
class MultiLanguageText {
 public:
  const char *text[lng_max];
};

// The first language's text of an e_ number, or "" when it has none.  The
// number is not checked: it comes from the generated header.
inline const char *text_of(int number) {
  const char *text = Texts[number].text[0];
  return text != nullptr ? text : "";
}
