#pragma once
// The game's political powers ("groups"): a hierarchy of three roots, the
// realms below them and a few sub-groups, each founded at a date; a realm can
// pass into a later incarnation (its member list names the chain) or end and
// hand its place to a successor. Items become available to groups, designs
// name the group that built them, and the star map colours planets by group.

#include "string2.h"
#include "tables/code_table.h"
#include "tables/table_list.h"

struct group_row {
  const char* name;
  const char* code;
  double red, green, blue;  // 0.0 to 1.0
  // The groups that make up this one through time; always holds the row's
  // own code; at most three codes.
  const char* members;
  const char* parent;  // one level up; "" for the roots
  int category;        // 0 to 10, how the groups are listed and drawn
  int level;           // 0 roots, 1 realms, 2 sub-groups
  int founded_year, founded_month, founded_day;
  int ended_year, ended_month, ended_day;  // year 0: still exists
  const char* successor;                   // takes over at the end date, "" for none
};

extern const group_row group_table[group_count];

namespace groups_code {

int find(char** cursor, const char* separators);
// The whole text is the code, read as the parse cursor reads it (a backslash
// escapes the next character); an unknown code is reported.
int find_string(string2 code);
string2 check(string2& result, int& index, char** cursor, const char* separators);

// The row's index, found by its own code.
int index_of(const group_row& row);

// 1 when one of the row's members was founded on or before the date, so that
// group_at_date has an answer. Callers with dates from outside ask this first.
int has_group_at_date(const group_row& row, int year, int month, int day);
// The group the row stands for at the date: the member founded latest on or
// before it (the first listed among equal dates), or that member's successor
// once it has ended. A date before every member is an internal error.
int group_at_date(const group_row& row, int year, int month, int day);

// The member founded earliest after the row's own founding, or -1.
int next_group(const group_row& row);
// The member founded latest before the row's own founding, or -1.
int previous_group(const group_row& row);
// The earliest incarnation: previous_group followed as far as it goes.
int first_group(const group_row& row);

// The row's ancestor at level (its own index at its own level), -1 when the
// chain of parents does not reach it. A row below the level is an internal
// error.
int ancestor_at_level(const group_row& row, int level);

}  // namespace groups_code
