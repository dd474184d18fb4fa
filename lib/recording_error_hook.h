#pragma once
// Test support: while an object of this class lives, error_hook records each
// report (level and formatted message) and returns instead of ending the
// process, so a test can check what code does after a report.

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/error_core.h"

class recording_error_hook {
 public:
  struct report {
    int level;
    std::string message;
  };

  recording_error_hook() : saved_(error_hook) {
    current_ = this;
    error_hook = record;
  }
  ~recording_error_hook() {
    error_hook = saved_;
    current_ = nullptr;
  }
  recording_error_hook(const recording_error_hook&) = delete;
  recording_error_hook& operator=(const recording_error_hook&) = delete;

  std::vector<report> reports;

  // The messages of all reports, joined.
  std::string messages() const {
    std::string all;
    for (const report& r : reports) all += r.message;
    return all;
  }

 private:
  static void record(int level, const char* format, ...) {
    std::string message;
    if (format != nullptr) {
      va_list arguments;
      va_start(arguments, format);
      va_list again;
      va_copy(again, arguments);
      int length = vsnprintf(nullptr, 0, format, arguments);
      message.resize(length > 0 ? length : 0);
      vsnprintf(message.data(), message.size() + 1, format, again);
      va_end(again);
      va_end(arguments);
    }
    current_->reports.push_back({level, message});
  }

  error_hook_function saved_;
  static inline recording_error_hook* current_ = nullptr;
};
