#pragma once
// The token of a word that is no keyword: the first code table (in the
// scanner's order, the weapon and group tables first when the scanner
// context names them) holding a row with that code, or STRING.

// The token; index receives the row (-1 for STRING). Words longer than 255
// characters are STRING without a lookup.
int look_up_word(const char* word, int context, int& index);

// The row of the table of token (one of the table tokens above) whose code
// is the word, -1 when that table has none.
int table_row(const char* word, int token);
