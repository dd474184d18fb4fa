#pragma once

// The planets of the setting: where each lies on the star map and which
// groups owned it from when. The rows are compiled in; the owner codes are
// codes of the group table.

struct owner_entry {
  const char* owners;  // comma list of group codes; several when the planet is shared
  int year;            // the entry holds from this date on
  int month;           // 1-12, 0 when not given
  int day;             // 0 when not given
};

// Date key of a date: year * 10000 + month * 100 + day. A month or day of 0
// sorts before every given month or day of the same year. Wide enough for any
// date a statement can give.
long long owner_date_key(int year, int month, int day);

// Index of the valid entry that holds at the date (the largest key not after
// the date's key, the first of equal keys; stored order does not matter), or
// -1 when the date lies before every entry or there is none.
int find_owner_entry(const owner_entry* entries, int count, int year, int month, int day);

struct planet {
  static constexpr int history_capacity = 4;

  const char* name;
  const char* alternative_name;  // another form of the name, or null; not read by the poster
  owner_entry history[history_capacity];
  int history_count;  // valid entries, 0 to 4
  int no_position;    // 1: x and y are 0 and mean nothing
  double x;           // light years from the map centre, growing to the right
  double y;           // light years from the map centre, growing upwards
  int capacity;       // always history_capacity

  // find_owner_entry over this row's history.
  int owner_at(int year, int month, int day) const;
};

extern const planet planet_table[];
extern const int planet_count;

// Index of the first row whose name equals, without regard to case, the word
// read at the cursor up to one of the separators. An unknown name puts the
// cursor back and reports 'Unknown planet "<name>"' through the error hook.
int find_planet(char** cursor, const char* separators);
