/*
 * Scans and edits C texts and argument vectors in the caller's own storage; nothing is allocated
 * and no state is kept between calls.
 */
#include "lib/text_helpers.h"

#include <cctype>
#include <cstring>

int compare_suffix(const char* text, const char* suffix) {
  size_t length = strlen(text);
  size_t suffix_length = strlen(suffix);
  // Keeps the unsigned subtraction below from wrapping; "design.mech" with ".mech" compares from
  // offset 11 - 5 = 6.
  if (length < suffix_length) return 1;
  return strcmp(text + length - suffix_length, suffix);
}

char* to_lower_in_place(char* text) {
  // tolower takes unsigned char values or EOF, so a negative char must be cast first.
  for (char* p = text; *p != '\0'; ++p) *p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
  return text;
}

char* to_upper_in_place(char* text) {
  for (char* p = text; *p != '\0'; ++p) *p = static_cast<char>(toupper(static_cast<unsigned char>(*p)));
  return text;
}

int count_char(const char* text, char c) {
  int count = 0;
  for (const char* p = text; *p != '\0'; ++p) count += *p == c;
  return count;
}

int is_digits_or_in(const char* text, const char* set) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (!isdigit(static_cast<unsigned char>(*p)) && strchr(set, *p) == nullptr) return 0;
  }
  return 1;
}

void remove_argument(int index, int* argc, char** argv) {
  for (int i = index; i + 1 < *argc; ++i) argv[i] = argv[i + 1];
  --*argc;
}
