#pragma once
// Test support: what a program part wrote to its log, with the time of each
// line checked and taken off, so a test compares the texts.

#include <gtest/gtest.h>

#include <regex>
#include <string>

// The regular expression of the time in front of every log line.
inline const char* const log_stamp_pattern =
    "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} :: ";

// The texts of the captured log lines, each with its line end; a line
// without the time fails the test and is kept as it stands.
inline std::string logged_lines(const std::string& captured) {
  static const std::regex stamped(std::string(log_stamp_pattern) + "(.*)");
  std::string texts;
  for (size_t start = 0, end; start < captured.size(); start = end + 1) {
    end = captured.find('\n', start);
    if (end == std::string::npos) end = captured.size();
    std::string line = captured.substr(start, end - start);
    std::smatch parts;
    if (std::regex_match(line, parts, stamped)) {
      texts += parts[1].str() + "\n";
    } else {
      ADD_FAILURE() << "a log line without its time: \"" << line << "\"";
      texts += line + "\n";
    }
  }
  return texts;
}
