#pragma once
// Test support: the argument words of a command, as the dispatcher hands
// them to an executor.

#include <initializer_list>

#include "memarr.h"
#include "string2.h"

inline memarr<string2> words_of(std::initializer_list<const char*> words) {
  memarr<string2> list;
  for (const char* word : words) list.insert(-1) = word;
  return list;
}
