#pragma once
// Names of the cases of parameterized tests, so that a failing case says
// which it is: the generator that INSTANTIATE_TEST_SUITE_P takes last turns
// a case's own description (or its file's name) into a test name.

#include <string>

// The text as a test name: letters and digits stay, every run of other
// characters becomes one '_', none at either end.
inline std::string case_name(const std::string& text) {
  std::string name;
  bool gap = false;
  for (char c : text) {
    bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!kept) {
      gap = true;
      continue;
    }
    if (gap && !name.empty()) name += '_';
    gap = false;
    name += c;
  }
  return name;
}
