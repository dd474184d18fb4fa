/*
 * Runs one parse over a file or standard input and turns its outcome into text.
 * parse_resource_file opens the input, resets the shared parse state, runs the grammar between
 * scanner_start and scanner_stop, and then weighs a read error against the parse result; yyerror
 * adds to the same report text.
 */
#include "resource/parser.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "lib/error_core.h"
#include "lib/input_file.h"
#include "resource/scanner_input.h"

parse_position token_location;
int scanner_context = 0;

namespace {

string2 could_not_load(const string2& file, const char* reason) {
  return string2("could not load \"") + file + "\": " + reason + "\n";
}

}  // namespace

string2 parse_resource_file(resource_database& database, const string2& file) {
  FILE* input = stdin;
  bool from_stdin = strcmp(file.text, "-") == 0;
  if (!from_stdin) {
    input_file opened;
    if (!opened.open(file.text, text_file_limit)) return could_not_load(file, opened.reason().text);
    input = opened.release_stream();
    if (input == nullptr) return could_not_load(file, strerror(errno));
  }
  parse_file_name = from_stdin ? string2() : file;
  parse_line = 1;
  parse_column = 1;
  // A database still set means another parse has not finished, and the shared state holds only
  // one.
  if (parse_database != nullptr) panic(__FILE__, __LINE__);
  parse_database = &database;
  parse_error_flag = 0;
  parse_error_text = "";
  parse_warning_count = 0;
  scanner_context = 0;

  scanner_start(input);
  int result = yyparse();
  int read_error = scanner_read_error();
  scanner_stop();

  parse_database = nullptr;
  if (!from_stdin) fclose(input);
  // A read error is tested first because the grammar may have accepted input that was cut short.
  if (read_error != 0) return parse_error_text + could_not_load(from_stdin ? string2("-") : file, read_failure(read_error));
  // The flag can be set although yyparse returns 0, so both are tested.
  if (result != 0 || parse_error_flag) return parse_error_text;
  return "";
}

void yyerror(const char* message) {
  if (!count_parse_error(current_parse_position())) return;
  fprintf(stderr, "%s\n", message);
  parse_error_text += message;
  parse_error_text += '\n';
}

parse_position current_parse_position() {
  parse_position here;
  here.first_line = parse_line;
  here.first_column = parse_column;
  here.file_name = parse_file_name;
  return here;
}
