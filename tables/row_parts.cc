#include "tables/row_parts.h"

#include "lib/error_core.h"

namespace {

// The groups text of most records is "": all of them share this one, so that
// building the tables and intersecting availabilities makes no block for it.
// Writers of a groups text only ever shorten it in place, so the shared text
// stays "".
char shared_every_group[1] = "";

}  // namespace

char* copy_group_text(const char* text) {
  if (text != nullptr && text[0] == '\0') return shared_every_group;
  return duplicate_text(text);
}

void release_group_text(char*& groups) {
  if (groups == shared_every_group) {
    groups = nullptr;
    return;
  }
  reallocate(groups, 0, 1);
}

availability_entry::availability_entry() : groups(shared_every_group), year(0), month(0), day(0), flag(0) {}

availability_entry::availability_entry(const char* groups, int year, int month, int day, int flag)
    : groups(copy_group_text(groups)), year(year), month(month), day(day), flag(flag) {}

availability_entry::availability_entry(const availability_entry& other)
    : groups(copy_group_text(other.groups)),
      year(other.year),
      month(other.month),
      day(other.day),
      flag(other.flag) {}

availability_entry& availability_entry::operator=(const availability_entry& other) {
  if (this != &other) {
    char* copy = copy_group_text(other.groups);
    release_group_text(groups);
    groups = copy;
    copy_date(other);
  }
  return *this;
}

availability_entry::~availability_entry() {
  release_group_text(groups);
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
