#pragma once
// The operators of force-strength conditions written back as text.

#include <cstdio>

// Comparison codes, in the order of their texts.
enum comparison_code {
  comparison_less = 0,           // "<"
  comparison_less_or_equal = 1,  // "<="
  comparison_equal = 2,          // "=="
  comparison_not_equal = 3,      // "!="
  comparison_greater = 4,        // ">"
  comparison_greater_or_equal = 5,  // ">="
};

// Writes the operator of code without blanks; any other code writes nothing.
void write_comparison_operator(FILE* stream, int code);
