#include "lib/parse_state.h"

#include <cstdio>
#include <cstring>

int parse_line = 1;
int parse_column = 1;
string2 parse_file_name;
int parse_error_flag = 0;
string2 parse_error_text;
int parse_error_count = 0;
int parse_warning_count = 0;
resource_database* parse_database = nullptr;

bool operator==(const parse_position& a, const parse_position& b) {
  return a.first_line == b.first_line && a.first_column == b.first_column && a.last_line == b.last_line &&
         a.last_column == b.last_column && strcmp(a.file_name.text, b.file_name.text) == 0;
}

namespace {

// "<file>:<line>[.<column>]", built by joining, not through one formatted
// text: file names and messages of any length make a report.
string2 position_text(const parse_position& where) {
  string2 text = where.file_name;
  text.append_form(":%d", where.first_line);
  if (where.first_column != 0) text.append_form(".%d", where.first_column);
  return text;
}

}  // namespace

void report_parse_message(const parse_position& where, const string2& message, bool is_error) {
  // Counted before the line is built: a statement may repeat a report for
  // every hex it names, long after the last one shown.
  if (is_error ? !count_parse_error(where) : !parse_warning_shown()) return;
  string2 line = position_text(where);
  if (!is_error) line += " warning:";
  line += ' ';
  line += message;
  line += '\n';
  if (is_error) {
    parse_error_text += line;
  } else {
    ++parse_warning_count;
    fputs(line.text, stderr);
  }
}

bool parse_warning_shown() { return parse_warning_count < most_parse_warnings; }

bool count_parse_error(const parse_position& where) {
  if (!parse_error_flag) parse_error_count = 0;
  parse_error_flag = 1;
  ++parse_error_count;
  if (parse_error_count <= most_parse_errors) return true;
  if (parse_error_count == most_parse_errors + 1) {
    parse_error_text += position_text(where) + " too many errors\n";
  }
  return false;
}

bool parse_reading_stopped() { return parse_error_flag && parse_error_count > most_parse_errors; }
