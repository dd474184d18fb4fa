#pragma once
// The cells of one readout table row, given as texts.

#include <initializer_list>

#include "memarr.h"
#include "string2.h"

inline memarr<string2> cells_of(std::initializer_list<const char*> texts) {
  memarr<string2> cells;
  for (const char* text : texts) cells.insert(-1) = string2(text);
  return cells;
}
