#pragma once
// For tests: the characters the calling thread's texts (string2) have been
// measured over so far to find their lengths. A text built piece by piece
// measures no more than the pieces, never again what it holds already, so
// the count grows with the text's length, not with its square.

long long characters_measured();
