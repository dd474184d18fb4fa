// Location lists in their text form: items separated by ',', each a location
// code with an optional decimal repeat count ('2ct,la').

#include <cctype>

#include "tables/location_table.h"

namespace location_code {

int read_repeat_count(char** cursor) {
  int count = 0;
  // isdigit is undefined for negative values other than EOF, which a plain char can hold, hence
  // the cast.
  while (isdigit(static_cast<unsigned char>(**cursor))) {
    // The test comes before the multiplication, so 999 may still grow to 9999. Later digits are
    // consumed without changing count.
    if (count <= location_repeat_limit) count = count * 10 + (**cursor - '0');
    ++*cursor;
  }
  return count;
}

string2 repeat_count_message(char** cursor, char* item) {
  // An absurd count is reported like an unknown code, naming the item.
  string2 text;
  // The item's text has to be copied before the cursor moves back, because the cursor marks its
  // end.
  for (const char* c = item; c < *cursor; ++c) text += *c;
  *cursor = item;
  return unknown_code_message(location_type_word, text.text);
}

string2 read_list(string2& result, char** cursor, memarr<int>& list, const char* separators) {
  return read_list_into(result, cursor, separators, [&list](int index) { list.insert(-1) = index; });
}

string2 append_list(string2& result, char** cursor, valarr<int>& list, const char* separators) {
  // Entries go to scratch first, since read_list keeps those before a failing item and they must
  // not reach list.
  memarr<int> scratch;
  read_list(result, cursor, scratch, separators);
  if (result.text[0] == '\0') {
    for (int i = 0; i < scratch.count; ++i) list.insert(-1) = scratch[i];
  }
  return result;
}

namespace {

template <typename List, typename Reader>
string2 read_until(string2& result, char** cursor, List& list, char end, Reader reader) {
  // The single end character becomes a terminated string, the form the readers expect.
  char separators[2] = {end, '\0'};
  reader(result, cursor, list, separators);
  // After a success the cursor is on end or on the terminator. The terminator is not stepped over,
  // so the cursor stays inside the text.
  if (result.text[0] == '\0' && **cursor != '\0') ++*cursor;
  return result;
}

}  // namespace

string2 read_list_until(string2& result, char** cursor, memarr<int>& list, char end) {
  return read_until(result, cursor, list, end, read_list);
}

string2 append_list_until(string2& result, char** cursor, valarr<int>& list, char end) {
  return read_until(result, cursor, list, end, append_list);
}

// The list is taken by value because the loop below empties it while counting.
void write_list(FILE* out, memarr<int> list, const char* prefix, int with_any) {
  bool only_any = true;
  for (int i = 0; i < list.count; ++i) only_any = only_any && list[i] == loc_any;
  if (list.count == 0 || (only_any && !with_any)) return;
  fputs(prefix, out);
  while (list.count > 0) {
    int location = list[0];
    int count = 0;
    // Going backwards keeps a removal from shifting entries not yet visited. For [ct, la, ct] the
    // first pass removes indexes 2 and 0, counts 2 and leaves [la] for the next pass.
    for (int i = list.count - 1; i >= 0; --i) {
      if (list[i] == location) {
        list.remove(i);
        ++count;
      }
    }
    if (count > 1) fprintf(out, "%d", count);
    fputs(location_table[location].code, out);
    if (list.count > 0) fputc(',', out);
  }
}

}  // namespace location_code
