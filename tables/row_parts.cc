#include "tables/row_parts.h"

#include "lib/error_core.h"

availability_entry::availability_entry()
    : groups(duplicate_text("")), year(0), month(0), day(0), flag(0) {}

availability_entry::availability_entry(const char* groups, int year, int month, int day, int flag)
    : groups(duplicate_text(groups)), year(year), month(month), day(day), flag(flag) {}

availability_entry::availability_entry(const availability_entry& other)
    : groups(duplicate_text(other.groups)),
      year(other.year),
      month(other.month),
      day(other.day),
      flag(other.flag) {}

availability_entry& availability_entry::operator=(const availability_entry& other) {
  if (this != &other) {
    char* copy = duplicate_text(other.groups);
    reallocate(groups, 0, 1);
    groups = copy;
    copy_date(other);
  }
  return *this;
}

availability_entry::~availability_entry() {
  reallocate(groups, 0, 1);
}

void availability_entry::copy_date(const availability_entry& other) {
  year = other.year;
  month = other.month;
  day = other.day;
  flag = other.flag;
}

long long availability_entry::date_key() const {
  return year * 10000LL + month * 100LL + day;
}

int availability_entry::compare_dates(const void* first, const void* second) {
  // Compared, not subtracted: a difference of two keys can overflow.
  long long a = (*static_cast<availability_entry* const*>(first))->date_key();
  long long b = (*static_cast<availability_entry* const*>(second))->date_key();
  return a < b ? -1 : a > b ? 1 : 0;
}

const char* keep_tech_prefix(const char* code) {
  return code;
}

code_printer code_printer_for(int tech_flags) {
  bool inner_sphere = tech_flags & (tech_inner_sphere | tech_not_inner_sphere);
  bool clan = tech_flags & (tech_clan | tech_not_clan);
  return inner_sphere && clan ? keep_tech_prefix : strip_tech_prefix;
}
