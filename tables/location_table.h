#pragma once
// The 26 locations of a unit (head, torsos and limbs of walkers, the sides of
// vehicles, nose and wings of aircraft). A location's row index is its number
// in every design, game state and record; location lists ('2ct,la') name
// locations by their codes.

#include <cstdio>
#include <string>

#include "memarr.h"
#include "string2.h"
#include "tables/code_table.h"
#include "tables/table_list.h"

struct location_row {
  const char* code;
  int text;   // text id of the display name
  int flags;  // location_flag_bits
};

// Row indexes.
enum location_index : int {
  loc_h = 0,
  loc_ct = 1,
  loc_lt = 2,
  loc_rt = 3,
  loc_la = 4,
  loc_ra = 5,
  loc_ll = 6,
  loc_rl = 7,
  loc_rfl = 8,
  loc_lfl = 9,
  loc_rrl = 10,
  loc_lrl = 11,
  loc_f = 12,
  loc_ls = 13,
  loc_rs = 14,
  loc_r = 15,
  loc_t = 16,
  loc_b = 17,
  loc_rot = 18,
  loc_any = 19,  // not placed yet; also "none" in location fields
  loc_n = 20,
  loc_rw = 21,
  loc_lw = 22,
  loc_c = 23,
  loc_e = 24,
  loc_fl = 25,
};

enum location_flag_bits : int {
  location_torso = 0x01,       // carries rear armour
  location_leg = 0x02,         // under water in shallow water
  location_arm = 0x04,         // arm actuators modify weapon fire
  location_limb = 0x08,        // can be blown off
  location_upper_body = 0x10,  // upper body
  location_lower_body = 0x20,  // leg-mounted weapons
};

extern const location_row location_table[location_count];

// The largest repeat count of one location-list item; a larger one is refused
// like an unknown code.
inline constexpr int location_repeat_limit = 999;

namespace location_code {

int find(char** cursor, const char* separators);
string2 check(string2& result, int& index, char** cursor, const char* separators);
string2 check_string(string2& result, int& index, string2 code);

// -1 for a left location, 1 for a right one, else 0 (by the display name).
int side(const location_row& row);
// The location on the other side ("Left Front Leg" gives "Right Front Leg"),
// -1 when the row has no side or no counterpart.
int mirror(const location_row& row);
// The display name without its leading "Left ", "Right " or "Center ".
const char* name_without_side(const location_row& row);

// Reads a list such as '2ct,la' up to a character of separators (or the end)
// and appends its entries. "" on success, with the cursor on the character
// that ended the list; otherwise the message of the failing item, the cursor
// on that item and the entries of the items before it appended.
string2 read_list(string2& result, char** cursor, memarr<int>& list, const char* separators);
// read_list handing each entry to add (a function of the location's index)
// instead of appending it to a list.
template <typename Add>
string2 read_list_into(string2& result, char** cursor, const char* separators, Add add);
// read_list that appends to list only when the whole list could be read.
string2 append_list(string2& result, char** cursor, valarr<int>& list, const char* separators);
// read_list up to the character end, which is consumed on success.
string2 read_list_until(string2& result, char** cursor, memarr<int>& list, char end);
string2 append_list_until(string2& result, char** cursor, valarr<int>& list, char end);

// Writes prefix and the list grouped by location in order of first occurrence
// ([ct, la, ct] gives '2ct,la'). Nothing at all for an empty list, nor, unless
// with_any is set, for a list of nothing but "any".
void write_list(FILE* out, memarr<int> list, const char* prefix, int with_any);

// The repeat count in front of a list item: digits are taken as long as they
// come, but the value stops growing past the limit, so no count however long
// can overflow; a value above the limit is refused by the reader of the list.
int read_repeat_count(char** cursor);
// The message for an item with a repeat count above the limit, naming the
// item as written; the cursor goes back to the item.
string2 repeat_count_message(char** cursor, char* item);

template <typename Add>
string2 read_list_into(string2& result, char** cursor, const char* separators, Add add) {
  // The separators of one item: those of the list (NULL: none), ',' and
  // the end.
  std::string item_separators(separators != nullptr ? separators : "");
  item_separators.push_back(',');
  item_separators.push_back('0');
  for (;;) {
    char* item = *cursor;
    int count = 1;
    if (**cursor >= '0' && **cursor <= '9') count = read_repeat_count(cursor);
    int index;
    check(result, index, cursor, item_separators.c_str());
    if (index < 0) return result;
    if (count > location_repeat_limit) {
      result = repeat_count_message(cursor, item);
      return result;
    }
    for (int i = 0; i < count; ++i) add(index);
    if (**cursor != ',') break;
    ++*cursor;
  }
  if (result.text[0] != '\0') result = string2();
  return result;
}

}  // namespace location_code
