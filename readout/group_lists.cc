// Comma lists of group codes as availability entries hold them.

#include <cstring>

#include "lib/error_core.h"
#include "readout/availability.h"
#include "readout/incarnations.h"
#include "tables/group_table.h"

namespace {

// A group text of at most group_text_limit characters, built code by code.
class bounded_group_text {
 public:
  // Appends code unless it would not fit whole; once one does not fit,
  // nothing more is taken, so the text is cut at a code boundary.
  void add(const char* code) {
    if (full_) return;
    int length = static_cast<int>(strlen(code));
    int comma = text_.text[0] != '\0' ? 1 : 0;
    if (length_ + comma + length > group_text_limit) {
      full_ = true;
      return;
    }
    if (comma) text_ += ',';
    text_ += string2(code);
    length_ += comma + length;
  }
  // Takes nothing more: a code too long for any text was met.
  void stop() { full_ = true; }
  const string2& text() const { return text_; }

 private:
  string2 text_;
  int length_ = 0;
  bool full_ = false;
};

// The whole text when it fits, else the codes before the last comma that
// leaves a fitting text; "-" when not even the first code fits (an empty
// text would mean every group).
string2 fitted_group_text(const char* text) {
  int length = static_cast<int>(strlen(text));
  if (length <= group_text_limit) return string2(text);
  for (int cut = group_text_limit; cut > 0; --cut) {
    if (text[cut] == ',') return string2(text).substr(0, cut);
  }
  return string2("-");
}

void replace_groups(char*& groups, const string2& text) {
  char* copy = duplicate_text(text.text);
  release_group_text(groups);
  groups = copy;
}

}  // namespace

void intersect_group_lists(char*& groups, const char* a, const char* b) {
  // The result is complete before groups is replaced, so a or b may be it.
  string2 result;
  if (a[0] == '\0') {
    result = fitted_group_text(b);
  } else if (b[0] == '\0') {
    result = fitted_group_text(a);
  } else if (strcmp(a, "-") != 0 && strcmp(b, "-") != 0) {
    list_code first(a);
    list_code second(b);
    bounded_group_text both;
    char code[group_text_limit + 1];
    for (int got; (got = first.next(code)) != 0;) {
      if (got == item_too_long) {
        both.stop();
      } else if (second.contains(code)) {
        both.add(code);
      }
    }
    result = both.text().text[0] != '\0' ? both.text() : string2("-");
  } else {
    result = string2("-");
  }
  replace_groups(groups, result);
}

void remove_group_codes(char* groups, const char* codes) {
  list_code removed(codes);
  char* write = groups;
  const char* read = groups;
  while (*read != '\0') {
    const char* end = strchr(read, ',');
    if (end == nullptr) end = read + strlen(read);
    string2 code = string2(read).substr(0, static_cast<unsigned>(end - read));
    if (!removed.contains(code.text)) {
      if (write != groups) *write++ = ',';
      // The code moves towards the front, never past what is still unread.
      memmove(write, read, end - read);
      write += end - read;
    }
    read = *end == ',' ? end + 1 : end;
  }
  *write = '\0';
}

bool names_no_group(const availability_entry& entry) { return strcmp(entry.groups, "-") == 0; }

void set_entry_groups(availability_entry& entry, const char* groups) {
  char* copy = duplicate_text(groups);
  release_group_text(entry.groups);
  entry.groups = copy;
}

list_code child_groups_at_date(int group, int year, int month, int day) {
  const char* parent = group_table[group].code;
  incarnations_at_date children(year, month, day);
  for (int r = 0; r < group_count; ++r) {
    if (strcmp(group_table[r].parent, parent) == 0) children.add(group_table[r]);
  }
  return list_code(children.codes());
}
