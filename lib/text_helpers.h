#pragma once
// Small helpers on C texts and argument vectors.

// 1 when text is shorter than suffix, otherwise strcmp of text's last
// strlen(suffix) characters with suffix (0: text ends with suffix).
int compare_suffix(const char* text, const char* suffix);

// Map every letter in place (C locale); return text.
char* to_lower_in_place(char* text);
char* to_upper_in_place(char* text);

// How often c occurs in text.
int count_char(const char* text, char c);

// 1 when every character is a decimal digit or occurs in set (1 for "").
int is_digits_or_in(const char* text, const char* set);

// Removes argv[index]: the later entries move down and *argc decrements.
void remove_argument(int index, int* argc, char** argv);
