#pragma once
// Where a resource file is being read, and the reports made about it. The
// scanner, the grammar, the map and landscape readers and the design blocks
// all share one set of this state: one parse runs at a time.

#include "string2.h"

class resource_database;

// A stretch of a resource file: every token and grammar symbol carries one.
// Reports name the first line and column and the file.
struct parse_position {
  int first_line = 0;
  int first_column = 0;
  int last_line = 0;
  int last_column = 0;
  string2 file_name;
};

// The same stretch of the same file.
bool operator==(const parse_position& a, const parse_position& b);

// Position of the next character of the running parse, both 1 at its start.
extern int parse_line;
extern int parse_column;
// The file being read; empty while reading standard input.
extern string2 parse_file_name;
// Set and filled by every error report of the running parse; cleared and
// emptied when a parse starts. Warnings touch neither.
extern int parse_error_flag;
extern string2 parse_error_text;
// The database that receives what the running parse completes; null while
// no parse runs.
extern resource_database* parse_database;

// One report line "<file>:<line>[.<column>][ warning:] <message>\n". An
// error is collected into parse_error_text (and flags the parse); a warning
// goes to standard error at once.
//
// A file of garbage would make a report of every byte: after
// most_parse_errors errors one more line "too many errors" ends the text and
// the parse stops reading (parse_reading_stopped); after most_parse_warnings
// warnings the rest of them are not shown.
void report_parse_message(const parse_position& where, const string2& message, bool is_error);

inline constexpr int most_parse_errors = 100;
inline constexpr int most_parse_warnings = 100;
// Errors since parse_error_flag was last cleared; warnings shown since the
// parse began (the parse driver clears it).
extern int parse_error_count;
extern int parse_warning_count;
// Whether a warning reported now would be shown: a caller that would build
// the warning's text, or look up where it points, asks first.
bool parse_warning_shown();
// Counts one error: false once there have been too many, when it is not to
// be collected. The error after the last one collected adds "too many
// errors" at where.
bool count_parse_error(const parse_position& where);
// True once too many errors were reported: the scanner ends the input.
bool parse_reading_stopped();
