/*
 * Checks the readers of typed hexes and placements against tables of input, expected error text
 * and expected result. Each input is held in a std::string, because the readers move a cursor
 * through a writable, terminated buffer; two of the tests also compare where the cursor stops. The
 * fixture places a small landscape before each test, so that numbers of maps outside it can be
 * tried. The caret drawing has a test of its own that needs no landscape.
 */
#include <string>

#include <gtest/gtest.h>

#include "battlefield/battlefield_test_support.h"
#include "battlefield/landscape.h"

namespace {

class TypedHexes : public parse_errors_cleared {
 protected:
  void SetUp() override {
    parse_errors_cleared::SetUp();
    field.place(2);
  }
  three_maps field;
  // Bound to field, so field must stay declared above it.
  landscape& land = field.land;
};

TEST_F(TypedHexes, Hexes) {
  struct {
    const char* typed;
    int default_map;
    const char* error;
    hex_position hex;  // on success
    // Characters read. On a digit error this is the index of the offending character, as 2 for
    // 05x2; a refused map number has been read whole, as 6 for 0512,7.
    int consumed;
  } cases[] = {
      {"0512,1", 1, "", {5, 12, 1}, 6},
      {"0512", 2, "", {5, 12, 2}, 4},
      {"0512,2 rest", 1, "", {5, 12, 2}, 6},
      {"1799", 1, "", {17, 99, 1}, 4},  // not tested against the map
      {"0512,7", 1, "the landscape doesn't contain a map 7\n", {}, 6},
      {"0512,", 1, "the landscape doesn't contain a map 0\n", {}, 5},
      {"0512,99999999999999999999", 1, "the landscape doesn't contain a map 99999999999999999999\n", {}, 25},
      // A default map that is not part of the landscape is no hex of it.
      {"0512", 4, "the landscape doesn't contain a map 4\n", {}, 4},
      {"05x2", 1, "05x2\n  ^\ndigit expected\n", {}, 2},
      {"x512", 1, "x512\n^\ndigit expected\n", {}, 0},
      {"0x12", 1, "0x12\n ^\ndigit expected\n", {}, 1},
      {"051", 1, "051\n   ^\ndigit expected\n", {}, 3},
      {"", 1, "\n^\ndigit expected\n", {}, 0},
  };
  for (const auto& c : cases) {
    std::string line = c.typed;
    char* cursor = line.data();
    hex_position hex;
    string2 error = land.parse_hex(&cursor, hex, nullptr, c.default_map);
    EXPECT_STREQ(error.text, c.error) << c.typed;
    EXPECT_EQ(cursor - line.data(), c.consumed) << c.typed;
    if (c.error[0] == '\0') {
      EXPECT_EQ(hex, c.hex) << c.typed;
    }
  }
}

// A map may have the largest number there is; a number past it names no
// map, whatever its digits come to once cut to that size.
TEST_F(TypedHexes, ANumberPastTheLargestNamesNoMap) {
  testing::internal::CaptureStderr();
  // Map 2147483647 has to exist, or the accepted spellings of it would be refused too and the
  // boundary would go untested.
  land.add_map(placed_map(field.east, 2147483647, 0, {0, 0, 2147483647}, {16, 0, 2}));
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(land.has_map(2147483647));
  // 4294967303 is 2^32 + 7, so cut to 32 bits it would be 7. The error has to show the number as
  // typed, less its leading zeros.
  struct {
    const char* typed;
    const char* error;
  } cases[] = {
      {"0512,2147483647", ""},
      {"0512,0002147483647", ""},
      {"0512,2147483648", "the landscape doesn't contain a map 2147483648\n"},
      {"0512,4294967303", "the landscape doesn't contain a map 4294967303\n"},
      {"0512,0002147483648", "the landscape doesn't contain a map 2147483648\n"},
      {"0512,10000000000", "the landscape doesn't contain a map 10000000000\n"},
      {"0512,99999999999999999999", "the landscape doesn't contain a map 99999999999999999999\n"},
  };
  for (const auto& c : cases) {
    std::string line = c.typed;
    char* cursor = line.data();
    hex_position hex;
    string2 error = land.parse_hex(&cursor, hex, nullptr, 1);
    EXPECT_STREQ(error.text, c.error) << c.typed;
    // The cursor passes the whole number even when it is too long to hold.
    EXPECT_EQ(cursor - line.data(), static_cast<long>(line.size())) << c.typed;
    if (c.error[0] == '\0') {
      EXPECT_EQ(hex, hex_position(5, 12, 2147483647)) << c.typed;
    }
  }
  // A placement read goes through the same reader for both its hexes.
  std::string placement = "0808,2147483648:0807,2147483648";
  char* cursor = placement.data();
  unit_placement placed;
  // The first hex fails already, so the error names the map once and the facing hex is not
  // reached.
  EXPECT_STREQ(land.parse_position_and_facing(&cursor, placed, nullptr, 1).text,
               "the landscape doesn't contain a map 2147483648\n");
}

// The caret stands under the character in the whole line.
TEST_F(TypedHexes, ErrorsAreShownInTheWholeLine) {
  std::string line = "addmech vornak 05x2";
  // Fifteen characters precede the hex and the x is two further on, so 17 spaces come before the
  // caret.
  char* cursor = line.data() + 15;
  hex_position hex;
  EXPECT_STREQ(land.parse_hex(&cursor, hex, line.c_str(), 1).text,
               "addmech vornak 05x2\n                 ^\ndigit expected\n");
}

// The direction of a neighbour in the same row depends on the column, as odd and even columns sit
// half a hex apart: from 0512 the hex 0612 is direction 2, while from 0412 the hex 0312 is
// direction 5.
TEST_F(TypedHexes, Placements) {
  struct {
    const char* typed;
    const char* error;
    hex_position hex;
    int facing;
  } cases[] = {
      {"0512:0511", "", {5, 12, 1}, 0},
      {"0512:0612", "", {5, 12, 1}, 2},
      {"0412:0312", "", {4, 12, 1}, 5},
      // Across the border of two maps: the facing hex on the other map.
      {"1605,1:0105,2", "", {16, 5, 1}, 1},
      {"0005,2:1505,1", "", {0, 5, 2}, 5},
      {"0512:0514", "0512,1 is not adjacent to 0514,1\n", {}, 0},
      {"0512:0512", "0512,1 is not adjacent to 0512,1\n", {}, 0},
      {"0512", "0512\n    ^\n':' expected\n\n", {}, 0},
      {"0512 0511", "0512 0511\n    ^\n':' expected\n\n", {}, 0},
      {"0512:0511x", "0512:0511x\n         ^\nend of string expected\n", {}, 0},
      {"0512:05y1", "0512:05y1\n       ^\ndigit expected\n", {}, 0},
      {"05x2:0511", "05x2:0511\n  ^\ndigit expected\n", {}, 0},
      {"0512,9:0511", "the landscape doesn't contain a map 9\n", {}, 0},
  };
  for (const auto& c : cases) {
    std::string line = c.typed;
    char* cursor = line.data();
    // The starting values differ from those a successful read should write, so a field it fails to
    // set shows up.
    unit_placement placement{{1, 1, 1}, 3, 1, 2, 1, 4};
    string2 error = land.parse_position_and_facing(&cursor, placement, nullptr, 1);
    EXPECT_STREQ(error.text, c.error) << c.typed;
    if (c.error[0] != '\0') continue;
    EXPECT_EQ(placement.position, c.hex) << c.typed;
    EXPECT_EQ(placement.facing, c.facing) << c.typed;
    EXPECT_EQ(placement.torso_twist, 0);
    EXPECT_EQ(placement.turret_facing, -1);
    // Prone and the facing at the start of the movement stay.
    EXPECT_EQ(placement.prone, 1);
    EXPECT_EQ(placement.start_facing, 4);
  }
}

TEST(MarkInputError, LineCaretAndMessage) {
  const char* line = "fire 0512";
  // Five characters before the error give five spaces. A message that ends in its own newline, as
  // in the second check, leaves a blank line after it.
  EXPECT_STREQ(mark_input_error(line + 5, line, "digit expected").text, "fire 0512\n     ^\ndigit expected\n");
  EXPECT_STREQ(mark_input_error(line, line, "':' expected\n").text, "fire 0512\n^\n':' expected\n\n");
}

}  // namespace
