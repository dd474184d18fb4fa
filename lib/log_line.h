#pragma once
// The log of a program that keeps one (the game server): one line per event
// on standard error, each "%-19.19s :: %s\n" with the local time in
// asctime's form without the year. Every part of the program that reports
// an event writes it here, so that every line of the log has that form.

#include <cstdio>

#include "string2.h"

// Writes the text as a log line. A text of several lines gives several log
// lines, each with the time; line ends at its end give no empty line.
void log_message(const char* text);
void log_text(const string2& text);
// A gate every line of log_message and log_text passes first: one that
// says false keeps the line out of the log (the server charges the lines
// it writes on a peer's behalf to the peer's share of the log). None by
// default.
using log_gate = bool (*)(const char* text);
void set_log_gate(log_gate gate);
// Writes past the gate: the gate's own lines.
void log_message_ungated(const char* text);
void log_text_ungated(const string2& text);
// Writes what the program says of its own failure, just before it stops
// (the trace before an internal error): past the gate, whoever's line was
// running, since no share of the log may keep out why the program ended.
// The hook, when one is set, is told of the text first (the server
// charges it as a line of its own).
void log_failure_message(const char* text);
void log_failure_text(const string2& text);
using own_line_hook = void (*)(const char* text);
void set_own_line_hook(own_line_hook hook);
// Text from outside (a peer's ident answer or host name, a received line, a
// team name) as the log shows it: well-formed UTF-8 as it stands, but
// control characters (C0, DEL, the C1 controls U+0080-U+009F, the
// controls of the text's direction: U+061C, U+200E-U+200F, U+202A-U+202E
// and U+2066-U+2069, and the line and paragraph separators U+2028-U+2029)
// and bytes that are no part of a well-formed UTF-8
// character escaped byte by byte,
// as "\x1b", and the backslash as "\\", so that nothing a peer sends acts on
// the terminal that shows the log or passes for a log line of its own.
string2 visible_text(const char* text);
// The same, cut before the first character whose form would make it longer
// than most_shown characters (as character_count counts them): never
// inside an escape, nor inside a UTF-8 character; bytes_shown tells how
// many bytes of the text it shows.
string2 visible_text(const char* text, size_t most_shown, size_t& bytes_shown);
// The bytes of the character at the start of a NUL-terminated text: those
// of a well-formed UTF-8 character, else 1 (a byte that is not part of one
// is a character of its own).
size_t character_length(const unsigned char* text);
// The characters of a text, so counted.
size_t character_count(const char* text);
// A stream that writes to the descriptor and puts the time, in the log's
// form, in front of every line written to it (the time the stream's buffer
// goes out).
FILE* open_stamping_stream(int fd);
// Makes standard error such a stream, so that every line anything in the
// program writes there (notes of the rules, a library's warning, the text of
// a fatal error) is a log line; log_message then leaves the time to it.
void stamp_standard_error();
// Whether visible_text shows the character at the start of the text (its
// bytes as character_length counts them) escaped byte by byte rather than
// as itself. The default error hook shows its messages (which quote lines
// and words of input files) by the same rule, the line feed excepted.
bool shown_escaped(const unsigned char* character, size_t bytes);
// Writes out what is logged but not written yet (standard error may be
// buffered). Everything that sends on a socket calls it first, so a log line
// is never later than what the server did after it.
void flush_log();
