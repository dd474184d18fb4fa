#pragma once
// Test support: regular expressions for death tests that pin the whole
// standard-error text of a fatal ending.

#include <string>
#include <string_view>

// Escapes text for a POSIX extended regular expression.
inline std::string regex_escaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// Matches exactly text, nothing before or after it.
// (Built by appending: g++ 12 warns falsely on a literal + std::string chain.)
inline std::string exact_stderr(std::string_view text) {
  std::string pattern = "^";
  pattern += regex_escaped(text);
  pattern += '$';
  return pattern;
}

// Matches exactly text followed by the panic line of a check in the source
// unit file (any line number), as written by panic without a text.
inline std::string stderr_then_panic(std::string_view text, std::string_view file) {
  std::string pattern = "^";
  pattern += regex_escaped(text);
  pattern += "panic in ";
  pattern += regex_escaped(file);
  pattern += " in line [0-9]+\n$";
  return pattern;
}
