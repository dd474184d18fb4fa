// The name column of a mechlist line into the names it stands for: what the
// list's reader takes and what its writer checks a name against.

#include "design/mechlist_name.h"

#include <cstring>

#include "design/fixed_text.h"
#include "lib/text_helpers.h"

// Copies 17 bytes whatever they hold, so start must have that many readable. Fields the name
// doesn't supply keep what the caller passed in.
int parse_mechlist_name(const char* start, design_names& names) {
  char name[18];
  memcpy(name, start, 17);
  name[17] = '\0';
  std::size_t length = strlen(name);
  while (length > 0 && name[length - 1] == ' ') name[--length] = '\0';
  int four_legged = 0;
  if (length > 0 && name[length - 1] == '*') {
    name[--length] = '\0';  // a blank before the mark stays
    four_legged = 1;
  }

  char* second = strchr(name, ' ');
  // A single word splits at its first dash: "abc-1d" gives type "abc" and version "1d".
  if (second == nullptr) {
    char* dash = strchr(name, '-');
    if (dash != nullptr) {
      *dash = '\0';
      set_fixed_text(names.version, dash + 1);
    }
    set_fixed_text(names.type, name);
  } else {
    *second++ = '\0';
    const char* a = name;
    char* third = strchr(second, ' ');
    if (third != nullptr) {
      *third = '\0';
      set_fixed_text(names.code, a);
      set_fixed_text(names.type, second);
      set_fixed_text(names.version, third + 1);
    } else if (strchr(a, '-') != nullptr || (strlen(a) >= 1 && strlen(a) <= 3 && strlen(second) >= 5)) {
      // The first word is a code if it has a dash, or if it is one to three characters long before
      // a word of at least five: "x1 Scout" gives code "x1" and type "scout".
      set_fixed_text(names.code, a);
      set_fixed_text(names.type, second);
    } else if (char* dash = strchr(second, '-'); dash != nullptr) {
      *dash = '\0';
      // "Storm Fox-2" lands here: type "storm fox", version "2".
      set_fixed_text(names.type, a);
      append_fixed_text(names.type, " ");
      append_fixed_text(names.type, second);
      set_fixed_text(names.version, dash + 1);
    } else {
      set_fixed_text(names.type, a);
      set_fixed_text(names.version, second);
    }
  }
  // Done after the splitting, so '=' and '_' can carry a dash or blank inside the type: "a=b_c"
  // becomes "a-b c".
  for (char* c = names.type; *c != '\0'; ++c) {
    if (*c == '=') *c = '-';
    if (*c == '_') *c = ' ';
  }
  to_lower_in_place(names.code);
  to_lower_in_place(names.type);
  to_lower_in_place(names.version);
  return four_legged;
}
