/*
 * Reads the statements of the old design format that set plain values: numbers, hit masks, names
 * and free text. Handlers find their text at s.value, store the result in the design's config or
 * in the current part, and report errors through message. A return of 1 means the statement was
 * dealt with, even if message holds an error, while omni and subversion can return 0 to say that
 * the line is not theirs. Reading a number moves s.value forward, so the check for the end of the
 * line has to come after it.
 */
#include "design/oldvok_plain_keys.h"

#include <cstring>

#include "design/design_names.h"
#include "design/fixed_text.h"
#include "design/oldvok_values.h"
#include "tables/row_parts.h"
#include "tables/code_table.h"
#include "tables/group_table.h"

namespace oldvok {

namespace {

int mask_to_end(oldvok_statement& s, int* mask, string2& message) {
  message = read_optional_hit_mask(&s.value, mask);
  // The end of the line is checked after success alone, because the assignment would otherwise
  // replace the first error.
  if (!failed(message)) message = expect_end_of_line(&s.value);
  return 1;
}

int number_to_end(oldvok_statement& s, int* value, number_range range, string2& message) {
  message = read_design_number(&s.value, value, range);
  if (!failed(message)) message = expect_end_of_line(&s.value);
  return 1;
}

// N is taken from the field's array type, so the field has to be passed as an array and not as a
// pointer.
template <std::size_t N>
int copy_name(char (&field)[N], oldvok_statement& s) {
  set_fixed_text(field, s.value);
  return 1;
}

// A name that file names are made of.
template <std::size_t N>
int copy_file_name_part(char (&field)[N], oldvok_statement& s, string2& message) {
  // The check comes before the copy, so a refused name leaves the field as it was.
  message = file_name_part_fault(s.value);
  if (!failed(message)) set_fixed_text(field, s.value);
  return 1;
}

int set_text(string2& field, oldvok_statement& s) {
  field = string2(s.value);
  return 1;
}

}  // namespace

int omni(oldvok_statement& s, string2&) {
  if (!equal_ignoring_case(s.line, "omni")) return 0;
  s.design.config.omni = 1;
  return 1;
}

int gyroscope(oldvok_statement& s, string2& message) {
  return mask_to_end(s, &s.design.config.gyro_hits, message);
}

int turret(oldvok_statement& s, string2& message) {
  return mask_to_end(s, &s.design.config.turret_hits, message);
}

int tonnage(oldvok_statement& s, string2& message) {
  message = read_thousandths(&s.value, &s.design.config.tonnage, "0", design_limits::weight());
  return 1;
}

// Expects name/piloting/gunnery. For "Ana/4/5" the first '/' is overwritten to end the name, then
// 4 becomes the piloting and 5 the gunnery skill. A name can therefore not contain a '/'.
int pilot(oldvok_statement& s, string2& message) {
  design_config& config = s.design.config;
  char* slash = strchr(s.value, '/');
  if (slash == nullptr) {
    message = string2("/ expected");
    return 1;
  }
  *slash = '\0';
  set_fixed_text(config.pilot_name, s.value);
  s.value = slash + 1;
  message = read_design_number(&s.value, &config.piloting, design_limits::skill());
  if (!failed(message)) message = expect_design_char(&s.value, '/');
  // The error comes back through message; the returned 1 says nothing about success and is
  // ignored.
  if (!failed(message)) number_to_end(s, &config.gunnery, design_limits::skill(), message);
  return 1;
}

int round(oldvok_statement& s, string2& message) {
  if (equal_ignoring_case(s.value, "hard")) {
    s.design.config.round_mode = 1;
  } else if (equal_ignoring_case(s.value, "soft")) {
    s.design.config.round_mode = 0;
  } else {
    message.form("unknown option: \"%.2000s\"", s.value);
  }
  return 1;
}

int override_armorvalue(oldvok_statement& s, string2& message) {
  // -1 stands for a value not given yet, so a second statement is refused and doesn't replace the
  // first.
  if (s.design.config.override_armor_value != -1) {
    message = string2("cannot specify 2 armor values");
    return 1;
  }
  return number_to_end(s, &s.design.config.override_armor_value, design_limits::armor_points(),
                       message);
}

int override_mpwalk(oldvok_statement& s, string2& message) {
  if (s.design.config.override_walk != -1) {
    message = string2("cannot specify 2 walk values");
    return 1;
  }
  return number_to_end(s, &s.design.config.override_walk, design_limits::movement_points(), message);
}

int start(oldvok_statement& s, string2& message) {
  if (equal_ignoring_case(s.value, "standard")) {
    s.design.config.start_mode = 0;
  } else if (equal_ignoring_case(s.value, "vtol")) {
    s.design.config.start_mode = 1;
  } else {
    message.form("unknown option: %.2000s", s.line);
  }
  return 1;
}

int name(oldvok_statement& s, string2&) { return copy_name(s.design.config.names.name, s); }
int type(oldvok_statement& s, string2& message) {
  return copy_file_name_part(s.design.config.names.type, s, message);
}
int fulltype(oldvok_statement& s, string2&) { return copy_name(s.design.config.names.fulltype, s); }
int clantype(oldvok_statement& s, string2&) { return copy_name(s.design.config.names.clantype, s); }
int version(oldvok_statement& s, string2& message) {
  return copy_file_name_part(s.design.config.names.version, s, message);
}
int code(oldvok_statement& s, string2& message) {
  return copy_file_name_part(s.design.config.names.code, s, message);
}
int family(oldvok_statement& s, string2&) { return copy_name(s.design.config.names.family, s); }

int subversion(oldvok_statement& s, string2& message) {
  // The number goes into a local first, so the design stays unchanged if the line turns out not to
  // fit. For "3b" the 3 is read, the 'b' is left over, and 0 is returned.
  int value = 0;
  message = read_design_number(&s.value, &value, design_limits::subversion());
  if (failed(message)) return 1;
  if (*s.value != '\0') return 0;  // not this key after all
  s.design.config.names.subversion = value;
  return 1;
}

int override_weight(oldvok_statement& s, string2& message) {
  message = read_thousandths(&s.value, &s.part.override_weight, "0", design_limits::weight());
  return 1;
}

int available(oldvok_statement& s, string2& message) {
  availability_entry& entry = s.part.availability.insert(-1);
  entry.flag = 0;
  string2 groups;
  // A digit at the start means that no groups are given and the date follows at once, as in
  // "available=3025 13".
  if (!(*s.value >= '0' && *s.value <= '9')) {
    for (;;) {
      int index = -1;
      groups_code::check(message, index, &s.value, ", ");
      if (failed(message)) return 1;
      if (groups.text[0] != '\0') groups += ',';
      groups += string2(group_table[index].code);
      if (*s.value != ',') break;
      ++s.value;
    }
  }
  // This replaces the whole entry, so it has to come before the date is filled in below.
  entry = availability_entry(groups.text, 0);
  int* date[] = {&entry.year, &entry.month, &entry.day};
  number_range ranges[] = {design_limits::year(), design_limits::month(), design_limits::day()};
  // Year, month and day are read in this order and may stop early: "3025 4" sets the year and
  // month and leaves the day as the constructor set it.
  for (int i = 0; i < 3; ++i) {
    while (*s.value == ' ') ++s.value;
    if (*s.value == '\0') break;
    message = read_design_number(&s.value, date[i], ranges[i]);
    if (failed(message)) return 1;
  }
  message = expect_end_of_line(&s.value);
  return 1;
}

int source_ref(oldvok_statement& s, string2&) { return set_text(s.part.source_ref, s); }
int source_time(oldvok_statement& s, string2&) { return set_text(s.part.source_time, s); }
int source_author(oldvok_statement& s, string2&) { return set_text(s.part.source_author, s); }
int com_sys(oldvok_statement& s, string2&) { return set_text(s.part.com_system, s); }
int bat_com(oldvok_statement& s, string2&) { return set_text(s.part.battle_computer, s); }
int tt_sys(oldvok_statement& s, string2&) { return set_text(s.part.tt_system, s); }

// Repeated lines add further producers, while the text fields above keep the last line's text.
int producer(oldvok_statement& s, string2&) {
  s.part.producers.insert(-1) = string2(s.value);
  return 1;
}

int picture_url(oldvok_statement& s, string2&) {
  s.part.picture_urls.insert(-1) = string2(s.value);
  return 1;
}

}  // namespace oldvok
