#pragma once
// How the parse driver points the scanner at an input: every parse starts
// in the normal state with fresh buffers, whatever the last input left.

#include <cstdio>

void scanner_start(FILE* input);
// The system error number of a failed read of the input, 0 when none failed
// (a failed read ends the input like its end would).
int scanner_read_error();
// Releases the input's buffers.
void scanner_stop();
// How often the input has been read into the scanner's buffer since the
// parse began.
int scanner_refills();
// How many bytes the scanner has looked at since the parse began, each time
// it looked at one.
long long scanner_examined_bytes();
