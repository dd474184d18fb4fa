#include "lib/parse_state.h"

#include <cstdio>
#include <cstring>

int parse_line = 1;
int parse_column = 1;
string2 parse_file_name;
int parse_error_flag = 0;
string2 parse_error_text;
resource_database* parse_database = nullptr;

bool operator==(const parse_position& a, const parse_position& b) {
  return a.first_line == b.first_line && a.first_column == b.first_column && a.last_line == b.last_line &&
         a.last_column == b.last_column && strcmp(a.file_name.text, b.file_name.text) == 0;
}

void report_parse_message(const parse_position& where, const string2& message, bool is_error) {
  // Built by joining, not through one formatted text: file names and
  // messages of any length make a report.
  string2 line = where.file_name;
  line.append_form(":%d", where.first_line);
  if (where.first_column != 0) line.append_form(".%d", where.first_column);
  if (!is_error) line += " warning:";
  line += ' ';
  line += message;
  line += '\n';
  if (is_error) {
    parse_error_flag = 1;
    parse_error_text += line;
  } else {
    fputs(line.text, stderr);
  }
}
