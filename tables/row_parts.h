#pragma once
// The small parts every item row is built from: availability records, the
// technology flag word, source references, the design lists saying where an
// item may be mounted, and the two code printers that decide whether item
// codes are written with their tech-base prefix.

#include "tables/code_table.h"

// A groups text for a record: a copy of text (NULL stays NULL) in a block
// from reallocate, or for "" one constant text shared by all records.
char* copy_group_text(const char* text);
// Releases a groups text made by copy_group_text or duplicate_text and
// leaves NULL; the shared "" is left alone.
void release_group_text(char*& groups);

// One availability record: from this date the item exists for these groups.
// The record owns its group text (made with copy_group_text); rows of the
// built tables hold such texts for the life of the process. Whoever replaces
// the text releases the old one with release_group_text.
struct availability_entry {
  // Comma list of group codes; "" means every group, "-" none. NULL only in
  // unused records.
  char* groups;
  int year;
  int month;  // 0 when only the year is known
  int day;    // 0 when unknown
  int flag;   // 1: the Star League record, the first of an item, with groups ""

  // groups "" and a zero date.
  availability_entry();
  // A record of a row image: groups is copied (NULL stays NULL).
  availability_entry(const char* groups, int year, int month = 0, int day = 0, int flag = 0);
  availability_entry(const availability_entry& other);
  availability_entry& operator=(const availability_entry& other);
  ~availability_entry();

  // Takes year, month, day and flag from other and keeps its own groups.
  void copy_date(const availability_entry& other);

  // year * 10000 + month * 100 + day, in 64 bits: years of a design file
  // may be as large as an int holds.
  long long date_key() const;

  // qsort callback over an array of pointers to records: earliest first,
  // records of the same date equal.
  static int compare_dates(const void* first, const void* second);
};

// tech_flags: the bit set every item row carries and a design collects.
enum tech_flag_bits : int {
  tech_inner_sphere = 0x001,
  tech_not_inner_sphere = 0x002,  // bare row of an item only the Clans have
  tech_clan = 0x004,
  tech_not_clan = 0x008,  // prefixed row of an item only the Inner Sphere has
  tech_unrated = 0x010,
  tech_level_1 = 0x020,
  tech_level_2 = 0x040,
  tech_level_3 = 0x080,
  tech_not_official = 0x100,
};

// Where an item's rules are published. The texts are constants of the row
// image and are not copied.
struct source_ref {
  int book;  // index into book_table
  const char* page;
  int page_given;  // 1 in every stored reference
  const char* contributor;
  const char* date;
  int date_given;  // 1 in every stored reference
};

// Where an item may be mounted: comma lists of words.
struct unit_types {
  const char* classes;       // "mech", "vehicle", "aircraft"
  const char* not_designs;   // design types excluded, may be ""
  const char* only_designs;  // when not "", the only design types allowed
};

// Prints an item code in a design's output.
typedef const char* (*code_printer)(const char* code);

// The code unchanged.
const char* keep_tech_prefix(const char* code);

// keep_tech_prefix for a design of mixed technology (an Inner Sphere bit and
// a Clan bit), strip_tech_prefix for any other.
code_printer code_printer_for(int tech_flags);
