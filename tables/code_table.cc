/*
 * Holds the lookup parts that do not depend on a row type: reading a code word, and building and
 * sending the unknown-code message.
 */
#include "tables/code_table.h"

#include "lib/cursor.h"
#include "lib/error_core.h"

string2 unknown_code_message(const char* type_word, const char* code) {
  // Built by concatenation: the code comes from outside and may be of any
  // length or hold '%'.
  string2 message("Unknown ");
  message += string2(type_word != nullptr && type_word[0] != '\0' ? type_word : "type");
  message += string2(" \"");
  message += string2(code);
  message += string2("\"\n");
  return message;
}

void report_code_message(const char* message) {
  error_hook(1, "%s", message);
}

void report_unknown_code(const char* type_word, const char* code) {
  report_code_message(unknown_code_message(type_word, code).text);
}

string2 read_code_word(char** cursor, const char* separators) {
  string2 word;
  read_word(cursor, word, separators);
  return word;
}

string2 read_code_word(string2 text) {
  string2 word;
  read_word(text, word, nullptr);
  return word;
}

const char* strip_tech_prefix(const char* code) {
  // Testing code[0] first keeps an empty code from being read past its end. Any first character
  // counts as a prefix, so "x-y" gives "y".
  if (code[0] != '\0' && code[1] == '-') return code + 2;
  return code;
}
