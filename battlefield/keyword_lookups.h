#pragma once
// The two lookups by which the game server's resource scanner classifies a
// word as a terrain kind or a hex direction. Both are silent: the caller
// gets the message and tries its next table.

#include "string2.h"

namespace ground_code {
// The terrain row of the word at the cursor, or -1 with the message.
string2 check(string2& result, int& index, char** cursor, const char* separators);
}  // namespace ground_code

namespace mapdir_code {
// The direction (0 to 5, clockwise from north) of the word, or -1 with the message.
string2 check(string2& result, int& index, char** cursor, const char* separators);
}  // namespace mapdir_code
