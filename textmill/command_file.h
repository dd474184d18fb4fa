#pragma once

// The command files of the text database.  Each line is one command:
//   add: <name> <text>   gives the name (e_<name> in the generated header)
//                        the text, copied into a C string literal as it is
//                        (literal_text.h: what it may hold)
//   hide: <prefix>       names a prefix (kept for the file, without effect)
// Anything else, the empty line included, is an error.

#include "textmill/text_database.h"

// Longest line of a command file, without its line feed.
constexpr int command_line_limit = 254;

// Reads one command file into the database, reporting "   reading <file>..."
// and the number of texts on standard error.  Every error goes to the error
// hook, which ends the program; false should a hook return.  Errors of a
// line are told as "<file>:<line>: <what>: <the line>".  When lines_read is given, it
// receives the number of lines read through (the one refused not counted).
bool read_command_file(text_database &database, const char *file_name, int *lines_read = nullptr);

// Why a name cannot become an e_ constant, or NULL when it can: only
// letters, digits and '_' (the empty name included).
const char *name_fault(const char *name);
