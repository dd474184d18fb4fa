#pragma once
// One parse of one resource file on behalf of a resource database: the
// scanner is pointed at the file, the grammar registers every resource it
// completes, and the reports of the parse come back as text. Scanner, grammar
// and the reports share the parse state of lib/parse_state.h; one parse runs
// at a time.

#include "lib/parse_state.h"
#include "string2.h"

class resource_database;

// Where the last token stood (the scanner sets it for every token).
extern parse_position token_location;
// 0, or TAB_WEAPON or TAB_GROUP: that table is searched first for the next
// word. Set only by the grammar.
extern int scanner_context;

// "" on success, else the collected reports. "-" reads standard input. A
// file that cannot be opened or read is a report "could not load".
string2 parse_resource_file(resource_database& database, const string2& file);

// The parser's entry for a syntax error: flags the parse, prints the message
// on standard error and collects it.
void yyerror(const char* message);

// Where the scanner stands; the last line and column are left unset.
parse_position current_parse_position();

// The generated parser and scanner.
int yyparse();
int yylex();
