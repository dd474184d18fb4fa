/*
 * Checks the location table and the functions built on it. The first tests pin row order, names,
 * flag bits and the side functions; the later ones read lists from text, write them, and pass one
 * through both directions. Two helpers turn lists into strings, so that expectations can be
 * written as plain text. The readers move a char pointer through the text, so the tests give them
 * writable buffers that outlive the call and then compare what the cursor has left.
 */
#include "tables/location_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "lib/error_core.h"
#include "texts/multi_language_text.h"

namespace {

// Joins the codes with blanks and expands repeats, so "2ct,la" once read shows as "ct ct la". This
// keeps the result distinct from the grouped form of write_list.
std::string listed(const memarr<int>& list) {
  std::string text;
  for (int i = 0; i < list.count; ++i) {
    if (i > 0) text += ' ';
    text += location_table[list[i]].code;
  }
  return text;
}

std::string written(const memarr<int>& list, const char* prefix, int with_any) {
  char* buffer = nullptr;
  size_t size = 0;
  // write_list needs a FILE, so the output is collected in a memory stream.
  FILE* out = open_memstream(&buffer, &size);
  location_code::write_list(out, list, prefix, with_any);
  // Closing flushes the stream and brings buffer and size up to date; they must not be read before
  // this.
  fclose(out);
  std::string text(buffer, size);
  // The buffer of open_memstream belongs to the caller and is released with free once text holds a
  // copy.
  free(buffer);
  return text;
}

// Location numbers are stored in every design and game state, so the order of
// the codes and their names is fixed.
TEST(LocationTableTest, CodesAndNamesStandInLocationNumberOrder) {
  const char* const rows[location_count][2] = {
      {"h", "Head"},          {"ct", "Center Torso"},     {"lt", "Left Torso"},
      {"rt", "Right Torso"},  {"la", "Left Arm"},         {"ra", "Right Arm"},
      {"ll", "Left Leg"},     {"rl", "Right Leg"},        {"rfl", "Right Front Leg"},
      {"lfl", "Left Front Leg"}, {"rrl", "Right Rear Leg"}, {"lrl", "Left Rear Leg"},
      {"f", "Front"},         {"ls", "Left Side"},        {"rs", "Right Side"},
      {"r", "Rear"},          {"t", "Turret"},            {"b", "Body"},
      {"rot", "Rotor"},       {"any", "tempstorage"},     {"n", "Nose"},
      {"rw", "Right Wing"},   {"lw", "Left Wing"},        {"c", "Cockpit"},
      {"e", "Engine"},        {"fl", "Fuselage"},
  };
  for (int i = 0; i < location_count; ++i) {
    // The row number is printed on a failure, since a shifted table would make the codes
    // themselves misleading.
    EXPECT_STREQ(location_table[i].code, rows[i][0]) << i;
    EXPECT_STREQ(text_of(location_table[i].text), rows[i][1]) << i;
  }
}

// Each flag bit is set on exactly the locations it describes, and no row
// carries a bit beyond them.
TEST(LocationTableTest, FlagBitsMarkExactlyTheirLocations) {
  // The same six codes serve the leg, limb and lower body bits.
  const char* const legs = "ll,rl,rfl,lfl,rrl,lrl";
  const struct {
    int bit;
    std::string codes;
  } bits[] = {
      {location_torso, "ct,lt,rt,t"},
      {location_leg, legs},
      {location_arm, "la,ra"},
      {location_limb, std::string("h,la,ra,") + legs},
      {location_upper_body, "h,ct,lt,rt,la,ra,t"},
      {location_lower_body, legs},
  };
  int all_bits = 0;
  for (const auto& b : bits) {
    all_bits |= b.bit;
    for (const location_row& row : location_table) {
      // Inside the loop this local hides the helper function of the same name.
      bool listed = word_in_list(row.code, b.codes.c_str());
      // Comparing both ways catches a missing bit as well as a surplus one.
      EXPECT_EQ((row.flags & b.bit) != 0, listed) << row.code << " bit " << b.bit;
    }
  }
  // all_bits is 0x3f after the loop above, so this fails for a flag bit that the list of cases
  // does not cover.
  for (const location_row& row : location_table) EXPECT_EQ(row.flags & ~all_bits, 0) << row.code;
}

TEST(LocationTableTest, SidesMirrorsAndNamesWithoutSide) {
  // The cases cover both sides, names of two and three words, and rows without a side. "Center
  // Torso" has side 0 and no mirror, yet still loses its first word.
  struct name_case {
    int location;
    int side;
    int mirror;
    const char* without_side;
  } cases[] = {
      {loc_la, -1, loc_ra, "Arm"},
      {loc_rt, 1, loc_lt, "Torso"},
      {loc_ct, 0, -1, "Torso"},
      {loc_h, 0, -1, "Head"},
      {loc_lfl, -1, loc_rfl, "Front Leg"},
      {loc_rrl, 1, loc_lrl, "Rear Leg"},
      {loc_lw, -1, loc_rw, "Wing"},
      {loc_any, 0, -1, "tempstorage"},
  };
  for (const name_case& c : cases) {
    const location_row& row = location_table[c.location];
    EXPECT_EQ(location_code::side(row), c.side) << row.code;
    EXPECT_EQ(location_code::mirror(row), c.mirror) << row.code;
    EXPECT_STREQ(location_code::name_without_side(row), c.without_side) << row.code;
  }
  // Every sided location has a counterpart on the other side, and back.
  for (int i = 0; i < location_count; ++i) {
    const location_row& row = location_table[i];
    if (location_code::side(row) == 0) continue;
    int other = location_code::mirror(row);
    // A fatal assertion is needed here, because other indexes the table in the next lines and -1
    // would read before its start.
    ASSERT_GE(other, 0) << row.code;
    EXPECT_EQ(location_code::side(location_table[other]), -location_code::side(row));
    // Mirroring twice has to return to the start: la (4) gives ra (5), which gives la again.
    EXPECT_EQ(location_code::mirror(location_table[other]), i);
  }
}

TEST(LocationListTest, ReadsGroupedLists) {
  // Each case holds the input, the separators, the expected entries, the message and the text left
  // at the cursor. A count of 0 checks the code but adds nothing, so "0ct,h" yields just h. A
  // trailing comma starts another, empty item, which fails after ct has been added.
  struct read_case {
    const char* text;
    const char* separators;
    const char* entries;
    const char* message;
    const char* rest;
  } cases[] = {
      {"2ct,la", "", "ct ct la", "", ""},
      {"CT,La;x", ";", "ct la", "", ";x"},
      {"ct,xx", "", "ct", "Unknown location \"xx\"\n", "xx"},
      {"0ct,h", "", "h", "", ""},
      {"12any", "", "any any any any any any any any any any any any", "", ""},
      {"h,99999999999999999999999ct", "", "h", "Unknown location \"99999999999999999999999ct\"\n",
       "99999999999999999999999ct"},
      {"ct,", "", "ct", "Unknown location \"\"\n", ""},
  };
  for (const read_case& c : cases) {
    // The text is copied because read_list wants a pointer to writable characters, and c.text is a
    // literal.
    std::string text = c.text;
    char* cursor = text.data();
    memarr<int> list;
    string2 message;
    location_code::read_list(message, &cursor, list, c.separators);
    EXPECT_EQ(listed(list), c.entries) << c.text;
    EXPECT_STREQ(message.text, c.message) << c.text;
    EXPECT_STREQ(cursor, c.rest) << c.text;
  }
}

TEST(LocationListTest, RepeatCountsUpToTheLimit) {
  // Builds "999ct", the largest accepted count, and below "1000ct", the smallest refused one.
  std::string text = std::to_string(location_repeat_limit) + "ct";
  char* cursor = text.data();
  memarr<int> list;
  string2 message;
  location_code::read_list(message, &cursor, list, "");
  EXPECT_STREQ(message.text, "");
  EXPECT_EQ(list.count, location_repeat_limit);

  text = std::to_string(location_repeat_limit + 1) + "ct";
  cursor = text.data();
  memarr<int> refused;
  location_code::read_list(message, &cursor, refused, "");
  // The message names the item with its count, not just the code.
  EXPECT_EQ(std::string(message.text), "Unknown location \"" + text + "\"\n");
  // The limit is checked before the first entry is added, so a refused item leaves nothing behind.
  EXPECT_EQ(refused.count, 0);
}

TEST(LocationListTest, ReadUntilConsumesTheEndCharacter) {
  char text[] = "2ct,la;rest";
  char* cursor = text;
  memarr<int> list;
  string2 message;
  location_code::read_list_until(message, &cursor, list, ';');
  EXPECT_STREQ(message.text, "");
  EXPECT_EQ(listed(list), "ct ct la");
  EXPECT_STREQ(cursor, "rest");

  // Without an end character the list may also stop at the end of the text.
  char at_end[] = "h";
  cursor = at_end;
  location_code::read_list_until(message, &cursor, list, ';');
  EXPECT_STREQ(message.text, "");
  // The cursor is on the terminator, one past "h", and has not been moved beyond it.
  EXPECT_EQ(cursor, at_end + 1);
}

TEST(LocationListTest, AppendListAddsNothingWhenAnItemFails) {
  valarr<int> list;
  // An entry present beforehand shows that appending keeps what the list already held.
  list.insert(-1) = loc_h;
  string2 message;

  char bad[] = "ct,xx";
  char* cursor = bad;
  location_code::append_list(message, &cursor, list, "");
  EXPECT_STREQ(message.text, "Unknown location \"xx\"\n");
  // ct was read successfully before xx failed, yet it must not appear. The assertion is fatal
  // because later checks index the list.
  ASSERT_EQ(list.count, 1);

  char good[] = "ct,2la]";
  cursor = good;
  // message still holds the previous error on entry, so this also covers that a successful read
  // clears it.
  location_code::append_list_until(message, &cursor, list, ']');
  EXPECT_STREQ(message.text, "");
  // h from before, ct, and la twice make 4 entries.
  ASSERT_EQ(list.count, 4);
  EXPECT_EQ(list[1], loc_ct);
  EXPECT_EQ(list[3], loc_la);
  EXPECT_STREQ(cursor, "");
}

TEST(LocationListTest, WritesEntriesGroupedInOrderOfFirstOccurrence) {
  // A list of nothing but any depends on with_any, and an empty list writes no prefix even when it
  // is set. any mixed with other locations is written with with_any at 0 too.
  struct write_case {
    std::initializer_list<int> entries;
    int with_any;
    const char* text;
  } cases[] = {
      {{loc_ct, loc_la, loc_ct}, 0, "loc=2ct,la"},
      {{loc_any, loc_any}, 0, ""},
      {{loc_any, loc_any}, 1, "loc=2any"},
      {{}, 1, ""},
      {{loc_rl, loc_any, loc_rl, loc_rl, loc_h}, 0, "loc=3rl,any,h"},
  };
  for (const write_case& c : cases) {
    memarr<int> list;
    for (int entry : c.entries) list.insert(-1) = entry;
    EXPECT_EQ(written(list, "loc=", c.with_any), c.text);
    EXPECT_EQ(list.count, static_cast<int>(c.entries.size()));  // caller's list unchanged
  }
}

TEST(LocationListTest, WrittenListsReadBack) {
  memarr<int> list;
  // The third lt stands apart from the first two, so grouping moves it: the text is "3lt,rfl,any".
  for (int entry : {loc_lt, loc_lt, loc_rfl, loc_any, loc_lt}) list.insert(-1) = entry;
  std::string text = written(list, "", 1);
  char* cursor = text.data();
  memarr<int> read;
  string2 message;
  location_code::read_list(message, &cursor, read, "");
  EXPECT_STREQ(message.text, "");
  // The counts survive the round trip, but the original order does not: equal locations come back
  // next to each other.
  EXPECT_EQ(listed(read), "lt lt lt rfl any");
}

}  // namespace
