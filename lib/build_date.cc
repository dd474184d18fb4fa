/*
 * Parses text such as "Mar  5 2024 12:34:56": the month by its name, then the numbers at fixed
 * columns, absent ones becoming 0.
 */
#include "lib/build_date.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "lib/error_core.h"

namespace {

constexpr const char* month_names = "JanFebMarAprMayJunJulAugSepOctNovDec";

// The number at position, or 0 when the text ends before it.
int number_at(const char* text, size_t position) {
  // Keeps strtol from starting past the terminator; a text ending exactly at position passes and
  // still gives 0.
  if (strnlen(text, position) < position) return 0;
  return static_cast<int>(strtol(text + position, nullptr, 10));
}

}  // namespace

void parse_build_date(const char* text, build_date* record) {
  int month = 0;
  for (int i = 0; i < 12 && month == 0; ++i) {
    if (strncasecmp(text, month_names + 3 * i, 3) == 0) month = i + 1;
  }
  if (month == 0) panic(__FILE_NAME__, __LINE__);
  record->month = month;
  // A day padded with a blank works too, since strtol skips it.
  record->day = number_at(text, 4);
  record->year = number_at(text, 7);
  record->hour = number_at(text, 12);
  record->minute = number_at(text, 15);
  record->second = number_at(text, 18);
}
