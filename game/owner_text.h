#pragma once
// Test support: a text as its owner reads what the server says about a mech.

#include <string>

// Every line after the leading line feeds begins with the owner's name for
// the mech and ": ".
inline std::string to_owner(const std::string& alias, const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size() && text[i] == '\n') out += text[i++];
  bool line_start = true;
  for (; i < text.size(); ++i) {
    if (line_start) out += alias + ": ";
    out += text[i];
    line_start = text[i] == '\n';
  }
  return out;
}
