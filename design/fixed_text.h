#pragma once
// The fixed text fields of the design records: 256 bytes, at most 255
// characters and a NUL. Longer values are cut, never written past the field.

#include <cstddef>
#include <cstring>

// The value cut to size - 1 characters and terminated in the size bytes at
// field, as snprintf with "%s" leaves it, without the formatting machinery.
// The two must not overlap.
inline void set_fixed_text(char* field, std::size_t size, const char* value) {
  if (size == 0) return;
  std::size_t length = value == nullptr ? 0 : strnlen(value, size - 1);
  if (length > 0) memcpy(field, value, length);
  field[length] = '\0';
}

template <std::size_t N>
void set_fixed_text(char (&field)[N], const char* value) {
  set_fixed_text(field, N, value);
}

// Appends, cutting at the end of the field.
template <std::size_t N>
void append_fixed_text(char (&field)[N], const char* value) {
  std::size_t used = strnlen(field, N - 1);
  std::size_t length = value == nullptr ? 0 : strnlen(value, N - 1 - used);
  if (length > 0) memcpy(field + used, value, length);
  field[used + length] = '\0';
}
