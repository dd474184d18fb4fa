/*
 * Writes a comparison's operator from a table whose order must match comparison_code's values.
 */
#include "lib/comparison_operator.h"

void write_comparison_operator(FILE* stream, int code) {
  static const char* const operators[] = {"<", "<=", "==", "!=", ">", ">="};
  if (code >= 0 && code < static_cast<int>(sizeof operators / sizeof operators[0])) fputs(operators[code], stream);
}
