// The scanner on texts: token kinds, their values and where they stand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "grammar.h"
#include "lib/parse_state.h"
#include "lib/test_case_names.h"
#include "resource/parser.h"
#include "resource/scanner_input.h"
#include "tables/location_table.h"
#include "tables/weapon_table.h"

namespace {

using namespace std::string_literals;

// Pairs a token's number with its own spelling, so TOKEN(MAP) becomes {MAP, "MAP"}. The # operator
// takes the argument as written, so the name survives even where a token is itself a macro.
#define TOKEN(t) {t, #t}
// Holds the kinds that the expected texts below call by name. A kind left out still works, but
// describe() then prints it by number, so a case that should read well needs its kind added here.
const std::map<int, std::string> token_names = {
    TOKEN(SCENARIO), TOKEN(TEAM), TOKEN(NAME), TOKEN(MAP), TOKEN(MECH), TOKEN(OMNIMECH), TOKEN(LOCATIONS),
    TOKEN(UPSIDEDOWN), TOKEN(SUBVERSION), TOKEN(PARTIALTON), TOKEN(PICTUREURL), TOKEN(BATCOM),
    TOKEN(COMSYS), TOKEN(TTSYS), TOKEN(POINTS), TOKEN(ROAD), TOKEN(PART), TOKEN(ON), TOKEN(FIRE),
    TOKEN(STRING), TOKEN(EXTSTRING), TOKEN(NUM), TOKEN(NEGNUM), TOKEN(NUMF), TOKEN(COP),
    TOKEN(VMECHCOUNT), TOKEN(VTONNAGE), TOKEN(VCOMBATVAL), TOKEN(HEX), TOKEN(BAND), TOKEN(BOR),
    TOKEN(BNOT), TOKEN(HEX_IN), TOKEN(HEX_IE), TOKEN(NEGHEX_IN), TOKEN(NEGHEX_IE), TOKEN(TAB_GROUND),
    TOKEN(TAB_LOC), TOKEN(TAB_WEAPON), TOKEN(TAB_MAPDIR), TOKEN(TAB_GROUP), TOKEN(LEVEL),
    TOKEN(DEFAULTGROUND), TOKEN(GROUND), TOKEN(LANDSCAPE), TOKEN(FORCESTRENGTH), TOKEN(HITS),
    TOKEN(HIT), TOKEN(SMOKE)};
#undef TOKEN

// One token as "KIND value@line.first-last" (characters stand for themselves).
std::string describe(int token) {
  // Reads the globals yylval and token_location, which hold the values of the token scanned last.
  // It must therefore run once for each token, before the next yylex(): a second call for the same
  // token would delete its value twice.
  std::string text;
  auto name = token_names.find(token);
  if (name != token_names.end()) {
    text = name->second;
  } else if (token < 256) {
    // The std::string around the first quote makes this a joining of texts. A bare literal plus a
    // char would move the literal's pointer instead.
    text = std::string("'") + char(token) + "'";
  } else {
    // A named kind that the table above lacks ends here: TYPE, the second in the shared order,
    // would print as "token 259".
    text = "token " + std::to_string(token);
  }
  // The kind decides which member of yylval holds the value, so only the matching member may be
  // read. Kinds without a case here, such as the plain keywords, are described by name and place
  // alone.
  switch (token) {
    case NUM: case NEGNUM: case COP: case VMECHCOUNT: case VTONNAGE: case VCOMBATVAL:
    case TAB_GROUND: case TAB_LOC: case TAB_WEAPON: case TAB_MAPDIR: case TAB_GROUP:
      text += " " + std::to_string(yylval.number);
      break;
    case NUMF: {
      char buffer[64];
      // %g drops trailing zeros, so 2.5 prints as "2.5" where std::to_string would give
      // "2.500000".
      snprintf(buffer, sizeof buffer, " %g", yylval.fraction);
      text += buffer;
      break;
    }
    case HEX:
      text += " " + std::to_string(yylval.hex->column) + "," + std::to_string(yylval.hex->row) + "," +
              std::to_string(yylval.hex->map);
      // Hexes, pairs and texts come from the scanner on the heap, and whoever takes the token owns
      // them. No parser runs here to take them over, so they are deleted as soon as they are
      // printed.
      delete yylval.hex;
      break;
    case HEX_IN: case HEX_IE: case NEGHEX_IN: case NEGHEX_IE:
      // These four kinds carry a column and a row but no map number: "0512;" gives 5,12, two
      // digits for each. NEGHEX_IN and NEGHEX_IE print the same unsigned values, the minus showing
      // only in the kind.
      text += " " + std::to_string(yylval.pair->column) + "," + std::to_string(yylval.pair->row);
      delete yylval.pair;
      break;
    case STRING: case EXTSTRING:
      text += " <" + std::string(yylval.text->text) + ">";
      delete yylval.text;
      break;
    default:
      break;
  }
  text += "@" + std::to_string(token_location.first_line) + "." + std::to_string(token_location.first_column) +
          "-" + std::to_string(token_location.last_column);
  return text;
}

// What one scan left behind, kept by channel: errors are what gathered in parse_error_text,
// warnings are what went to standard error. A test can so tell a warning that lets the parse go on
// from an error.
struct scan_result {
  std::string tokens;  // one per line
  std::string errors;
  std::string warnings;
};

// Runs the scanner alone over a text, without the parser, and gathers all it gives until the end.
// The scanner works through globals, so each of them is set afresh before scanner_start() and no
// case depends on the one before it. The context is a token kind such as TAB_WEAPON, or 0 for
// none.
scan_result scan(const std::string& input, int context = 0) {
  // The size is passed along, so NUL bytes inside the input reach the scanner rather than ending
  // it. The stream is opened for reading only, which is why casting away the const does no harm.
  FILE* file = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
  // fmemopen may refuse a size of zero, so an empty input is read from a file that ends at once.
  if (input.empty()) file = fopen("/dev/null", "r");
  // Lines and columns count from 1, and the file name "t" is what the expected messages begin
  // with, as in "t:1.5 illegal character 0114".
  parse_line = 1;
  parse_column = 1;
  parse_file_name = "t";
  parse_error_flag = 0;
  parse_error_text = "";
  token_location = parse_position();
  scanner_context = context;
  scan_result result;
  // Capturing starts before the scanner does, so that no warning escapes it. GoogleTest allows one
  // capture of a stream at a time, so a caller of scan() must not be capturing standard error
  // itself; standard output is free for it to capture.
  testing::internal::CaptureStderr();
  scanner_start(file);
  // yylex() answers 0 at the end of the input, which closes the loop. Each token is described at
  // once because the next call overwrites its value and place.
  for (int token; (token = yylex()) != 0;) result.tokens += describe(token) + "\n";
  // The scanner lets go of its buffers while the stream is still open; the stream is closed here,
  // by the one who opened it. Tests ask scanner_refills() and scanner_examined_bytes() after
  // scan() has returned, so these counts must outlast scanner_stop().
  scanner_stop();
  result.warnings = testing::internal::GetCapturedStderr();
  result.errors = parse_error_text.text;
  scanner_context = 0;
  fclose(file);
  return result;
}

// The input is a std::string so that it can hold NUL bytes, but only if the literal has the s
// suffix: without it the text would be cut at the first NUL. The expected texts hold none and stay
// plain pointers.
struct scanner_case {
  const char* name;
  std::string input;
  const char* tokens;
  const char* errors;
};

// GoogleTest finds this function by the type of its argument and prints a parameter with it.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const scanner_case& c, std::ostream* out) { *out << c.name; }

class scanner_cases : public testing::TestWithParam<scanner_case> {};

TEST_P(scanner_cases, tokens_values_and_positions) {
  const scanner_case& c = GetParam();
  // A scanner made by lex copies text that no rule matches to standard output. Comparing the
  // captured output with nothing shows that every byte was taken by some rule.
  testing::internal::CaptureStdout();
  scan_result result = scan(c.input);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(result.tokens, c.tokens) << "input: " << c.input;
  EXPECT_EQ(result.errors, c.errors) << "input: " << c.input;
  EXPECT_EQ(result.warnings, "");
}

// Illegal characters are reported in octal: 0114 is 'L', so "Landscape" gives an error at column 5
// and then the word "andscape". A tab moves to the column after the next multiple of 8: in the
// second line of tabs_and_lines, two blanks and a tab lead to column 9, a blank fills it, and
// "map" starts at 10. Four digits are a hex only if a character follows them, hence "0512;"
// against "0512". The case names become test names, so they must differ from each other.
INSTANTIATE_TEST_SUITE_P(
    scanner, scanner_cases,
    testing::Values(
        // Keyword forms: only the listed capitalisations.
        scanner_case{"keyword_capitalisation", "map Landscape MAP\n",
                     "MAP@1.1-3\nSTRING <andscape>@1.6-13\n",
                     "t:1.5 illegal character 0114\nt:1.15 illegal character 0115\n"
                     "t:1.16 illegal character 0101\nt:1.17 illegal character 0120\n"},
        scanner_case{"mechs_mech_and_longer_words", "mechs mech mechsx Mech OMNIMECH ",
                     "VMECHCOUNT 0@1.1-5\nMECH@1.7-10\nSTRING <mechsx>@1.12-17\nMECH@1.19-22\nOMNIMECH@1.24-31\n", ""},
        scanner_case{"listed_keyword_forms",
                     "location LOCATIONS UpSideDown PartialTon picture-URL BATCOM com-sys tt-sys Points ",
                     "LOCATIONS@1.1-8\nLOCATIONS@1.10-18\nUPSIDEDOWN@1.20-29\nPARTIALTON@1.31-40\n"
                     "PICTUREURL@1.42-52\nBATCOM@1.54-59\nCOMSYS@1.61-67\nTTSYS@1.69-74\nPOINTS@1.76-81\n", ""},
        scanner_case{"capital_first_letter_alone", "Team", "STRING <eam>@1.2-4\n", "t:1.1 illegal character 0124\n"},
        scanner_case{"condition_values",
                     "cv tonnage forcestrength", "VCOMBATVAL 1@1.1-2\nVTONNAGE 2@1.4-10\nFORCESTRENGTH@1.12-24\n", ""},
        // Hexes and numbers.
        scanner_case{"hex_before_a_character", "0512;", "HEX_IN 5,12@1.1-4\n';'@1.5-5\n", ""},
        scanner_case{"hex_from_column_ten", "1205 ", "HEX_IE 12,5@1.1-4\n", ""},
        scanner_case{"four_digits_at_the_end_are_a_number", "0512", "NUM 512@1.1-4\n", ""},
        scanner_case{"five_digits_are_a_number", "05123 ", "NUM 5123@1.1-5\n", ""},
        scanner_case{"hex_with_map_number", "0512,2 ", "HEX 5,12,2@1.1-6\n", ""},
        scanner_case{"column_beyond_a_map", "1805,1 ", "HEX_IE 18,5@1.1-4\n','@1.5-5\nNUM 1@1.6-6\n", ""},
        scanner_case{"row_beyond_a_map", "0518,1 ", "HEX_IN 5,18@1.1-4\n','@1.5-5\nNUM 1@1.6-6\n", ""},
        scanner_case{"hex_then_negative_hex", "0101-0305 ", "HEX_IN 1,1@1.1-4\nNEGHEX_IN 3,5@1.6-9\n", ""},
        scanner_case{"negative_hex_from_column_ten", "-1205 ", "NEGHEX_IE 12,5@1.2-5\n", ""},
        scanner_case{"minus_signs",
                     "-12 - 12 5-3 ", "NEGNUM -12@1.1-3\n'-'@1.5-5\nNUM 12@1.7-8\nNUM 5@1.10-10\nNEGNUM -3@1.11-12\n", ""},
        scanner_case{"fractions", "2.5 -0.5 ", "NUMF 2.5@1.1-3\nNUMF -0.5@1.5-8\n", ""},
        scanner_case{"point_without_digits_on_both_sides",
                     "1. .5", "NUM 1@1.1-1\nNUM 5@1.5-5\n", "t:1.2 illegal character 056\nt:1.4 illegal character 056\n"},
        scanner_case{"number_out_of_range",
                     "99999999999 ", "NUM 0@1.1-11\n", "t:1.1 number 99999999999 is out of range\n"},
        // A number of any length is quoted by its first 40 digits.
        scanner_case{"long_number_quoted_by_its_first_digits",
                     "12345678901234567890123456789012345678901 ", "NUM 0@1.1-41\n",
                     "t:1.1 number 1234567890123456789012345678901234567890... is out of range\n"},
        // Operators and characters.
        scanner_case{"operators_and_characters", "< <= == != > >= ! && || ( ) , - / ; [ ] { }",
                     "COP 0@1.1-1\nCOP 1@1.3-4\nCOP 2@1.6-7\nCOP 3@1.9-10\nCOP 4@1.12-12\nCOP 5@1.14-15\n"
                     "BNOT@1.17-17\nBAND@1.19-20\nBOR@1.22-23\n'('@1.25-25\n')'@1.27-27\n','@1.29-29\n"
                     "'-'@1.31-31\n'/'@1.33-33\n';'@1.35-35\n'['@1.37-37\n']'@1.39-39\n'{'@1.41-41\n'}'@1.43-43\n",
                     ""},
        scanner_case{"illegal_characters", "# =", "", "t:1.1 illegal character 043\nt:1.3 illegal character 075\n"},
        scanner_case{"carriage_return", "map\r\nmap", "MAP@1.1-3\nMAP@2.1-3\n", "t:1.4 illegal character 015\n"},
        // Words against the tables.
        scanner_case{"words_against_the_tables",
                     "wood_l north la ravine ", "TAB_GROUND 2@1.1-6\nTAB_MAPDIR 0@1.8-12\nTAB_LOC 4@1.14-15\n"
                                                 "STRING <ravine>@1.17-22\n", ""},
        // Blank space, tabs and lines.
        scanner_case{"tabs_and_lines", "\tmap\n  \t map", "MAP@1.9-11\nMAP@2.10-12\n", ""},
        // Strings.
        scanner_case{"escaped_quote", "\"a\\\"b\" x", "EXTSTRING <a\"b>@1.1-6\nSTRING <x>@1.8-8\n", ""},
        scanner_case{"line_feed_in_a_string", "\"two\nlines\" map", "EXTSTRING <two\nlines>@1.1-6\nMAP@2.8-10\n", ""},
        scanner_case{"string_open_at_the_end", "map \"open", "MAP@1.1-3\n", ""},
        scanner_case{"backslash_at_the_end", "\"a\\", "", "t:1.3 illegal character 0134\n"},
        // Comments.
        scanner_case{"line_comment", "map // comment\nmap", "MAP@1.1-3\nMAP@2.1-3\n", ""},
        scanner_case{"line_comment_without_line_feed",
                     "map // no line feed", "MAP@1.1-3\n'/'@1.5-5\n'/'@1.6-6\nSTRING <no>@1.8-9\nSTRING <line>@1.11-14\n"
                                            "STRING <feed>@1.16-19\n", ""},
        scanner_case{"block_comment", "/* a\n b */ map", "MAP@2.7-9\n", ""},
        scanner_case{"block_comment_open_at_the_end", "map /* never closed", "MAP@1.1-3\n", ""},
        // NUL bytes: nothing in a quoted text, also after a backslash;
        // skipped in comments; an illegal character elsewhere.
        scanner_case{"nul_in_a_string",
                     "name \"na\0me\";"s, "NAME@1.1-4\nEXTSTRING <name>@1.6-12\n';'@1.13-13\n", ""},
        scanner_case{"nul_after_a_backslash", "name \"na\\\0me\";"s,
                     "NAME@1.1-4\nEXTSTRING <name>@1.6-13\n';'@1.14-14\n", ""},
        scanner_case{"nul_in_a_line_comment", "map // a\0b\nmap"s, "MAP@1.1-3\nMAP@2.1-3\n", ""},
        scanner_case{"nul_after_slashes_without_line_feed", "map //a\0x"s,
                     "MAP@1.1-3\n'/'@1.5-5\n'/'@1.6-6\nSTRING <a>@1.7-7\nSTRING <x>@1.9-9\n",
                     "t:1.8 illegal character 00\n"},
        scanner_case{"nul_in_a_block_comment", "/* a\0b */ map"s, "MAP@1.11-13\n", ""},
        scanner_case{"nul_between_words", "map\0map"s, "MAP@1.1-3\nMAP@1.5-7\n", "t:1.4 illegal character 00\n"}),
    [](const auto& info) { return case_name(info.param.name); });

TEST(scanner, nested_comment_opening_warns_and_ends_at_first_close) {
  scan_result result = scan("/* a /* b */ map");
  EXPECT_EQ(result.tokens, "MAP@1.14-16\n");
  EXPECT_EQ(result.warnings, "t:1.6 warning: `/*' within comment\n");
  EXPECT_EQ(result.errors, "");
  // The slash before the inner opening does not hide it: the warning names column 5, the second of
  // the two slashes.
  EXPECT_EQ(scan("/* //* */").warnings, "t:1.5 warning: `/*' within comment\n");
}

TEST(scanner, weapon_and_group_codes_win_only_in_their_context) {
  // The index is looked up rather than written down, so the test holds when weapons are added to
  // the table. Should the code "ml" be gone, the assertion stops the test before a negative index
  // is compared.
  int weapon = weapon_table.index_of_code("ml");
  ASSERT_GE(weapon, 0);
  EXPECT_EQ(scan("ml ", TAB_WEAPON).tokens, "TAB_WEAPON " + std::to_string(weapon) + "@1.1-2\n");
  // rfind with position 0 looks at the very start only, so npos means that the text does not begin
  // with TAB_WEAPON. What the word is without the context is left open.
  EXPECT_EQ(scan("ml ").tokens.rfind("TAB_WEAPON", 0), std::string::npos);
  // "la" is a location code; it stays one when the weapon table holds no such code.
  EXPECT_EQ(scan("la", TAB_WEAPON).tokens, "TAB_LOC 4@1.1-2\n");
}

TEST(scanner, long_words_and_tokens) {
  std::string word(300, 'a');
  EXPECT_EQ(scan(word + " ").tokens, "STRING <" + word + ">@1.1-300\n");
  // A string far larger than the input buffer is one token.
  std::string text(40000, 'x');
  // Both quotes count in the token's place but not in its value: 40000 characters stand at columns
  // 1 to 40002.
  EXPECT_EQ(scan("\"" + text + "\"").tokens, "EXTSTRING <" + text + ">@1.1-40002\n");
  std::string blanks(40000, ' ');
  EXPECT_EQ(scan(blanks + "map").tokens, "MAP@1.40001-40003\n");
}

// After a refill the scanner reads a token that reached the end of its
// buffer again from its start. Each refill fills all the room of the buffer,
// which doubles when a token fills it, so a token of megabytes takes a
// handful of refills; reads of a fixed size would take one per piece and
// time quadratic in the token's length.
TEST(scanner, a_token_of_megabytes_takes_few_refills) {
  // Two megabytes, 2097152 bytes. Doubling from 16384 bytes, for example, gets there in 7 steps,
  // whereas pieces of 8192 bytes would take 256 reads, so the limit of 40 below tells the two ways
  // apart with room to spare.
  const int size = 2 << 20;
  // One input for each kind of long run: a word, a number, a quoted text and blank space. The
  // number is far out of range, but only the refills matter here, so the result of the scan is
  // dropped.
  const std::string inputs[] = {std::string(size, 'a') + " ", std::string(size, '7') + " ",
                                "\"" + std::string(size, 'x') + "\"", std::string(size, ' ') + "map"};
  for (const std::string& input : inputs) {
    scan(input);
    // The message shows only the end of the input, as printing all of it would flood the log with
    // megabytes. Every input is longer than size, so the start of the substring lies within it.
    EXPECT_LE(scanner_refills(), 40) << input.substr(size - 2);
  }
}

// NUL bytes inside a comment or a quoted text once made the scanner walk
// back over the whole token at each of them, and a "//" on a last line
// without a line feed made it read to the end of the input for each "//":
// time in the square of the input's size. The scanner looks at every byte a
// bounded number of times, whatever the bytes are.
TEST(scanner, looks_at_each_byte_a_bounded_number_of_times) {
  const int count = 4000;
  std::string pairs;
  // The length of 2 is needed: built from the literal alone, the string would end before the NUL.
  for (int i = 0; i < count; ++i) pairs += std::string("x\0", 2);
  std::string slashes;
  for (int i = 0; i < count; ++i) slashes += "a //";
  // Each shape names its last token as well, so that a scanner which gave up early could not pass
  // for a quick one. With a count of 4000 the pairs take 8000 columns: the block comment adds two
  // marks of two characters, which puts "map" at 8005 to 8007, and the quoted text adds two
  // quotes, which puts it at 8003 to 8005.
  const struct {
    const char* name;
    std::string input;
    std::string last_token;
  } shapes[] = {
      {"line comment", "//" + pairs + "\nmap", "MAP@2.1-3\n"},
      {"block comment", "/*" + pairs + "*/map", "MAP@1." + std::to_string(2 * count + 5) + "-" +
                                                    std::to_string(2 * count + 7) + "\n"},
      {"quoted text", "\"" + pairs + "\"map", "MAP@1." + std::to_string(2 * count + 3) + "-" +
                                                 std::to_string(2 * count + 5) + "\n"},
      {"slashes without a line feed", slashes, "'/'@1." + std::to_string(4 * count) + "-" +
                                                   std::to_string(4 * count) + "\n"},
  };
  for (const auto& shape : shapes) {
    std::string tokens = scan(shape.input).tokens;
    // The limit grows with the input's size, not with its square. For the line comment of 8006
    // bytes it is 64048 looks, while walking back over the token at each of its 4000 NUL bytes
    // would take about 16 million.
    EXPECT_LE(scanner_examined_bytes(), 8 * static_cast<long long>(shape.input.size())) << shape.name;
    // The next line subtracts these sizes, which are unsigned: with too short a text the
    // difference would wrap round and substr would throw. Hence an assertion, which ends the test
    // here.
    ASSERT_GE(tokens.size(), shape.last_token.size()) << shape.name;
    EXPECT_EQ(tokens.substr(tokens.size() - shape.last_token.size()), shape.last_token) << shape.name;
  }
}

TEST(scanner, token_kinds_follow_the_shared_order) {
  // Bison numbers named tokens from 258 in the order of their declaration, so SCENARIO is 258 and
  // TYPE 259. A token put in the middle of the grammar's list shifts all those after it and has to
  // be put at the same place here.
  const int in_order[] = {
      SCENARIO, TYPE, RUN, WALK, HITS, ISTRUCT, MUSCLES, HEATSINKS, HIT, ARMOR, FULL, TONS, POINTS, TEAM, MODEL,
      DAMAGE, NAME, WEAPON, DIRECTION, AMMO, FULLTYPE, CLANTYPE, CODE, VERSION, FAMILY, CONFIGURATION, OMNIMECH,
      PARTIALTON, SHOTS, EQUIPMENT, COMSYS, TTSYS, SOURCE, SOURCEAUTHOR, SOURCETIME, PRODUCER, SOURCEREF, ARM,
      BATCOM, VIOLATES, AVAILABLE, COCKPIT, TO, CORRECTED, ROUND, HARD, SOFT, FIRE, SMOKE, MAP, PICTUREURL, DESIGN,
      SUBVERSION, ON, UPSIDEDOWN, STRING, EXTSTRING, NUM, NEGNUM, NUMF, COP, VMECHCOUNT, VTONNAGE, VCOMBATVAL, HEX,
      FORCESTRENGTH, BAND, BOR, HEX_IN, HEX_IE, NEGHEX_IN, NEGHEX_IE, LANDSCAPE, MECH, LOCATIONS, TAB_LOC,
      TAB_ENGINE, TAB_ISTRUCT, TAB_MUSCLES, TAB_HEATSINK, TAB_ARMOR, TAB_WEAPON, TAB_DIR, TAB_GROUND, TAB_AMMO,
      TAB_EQUIPMENT, TAB_RULE, TAB_GROUP, TAB_COCKPIT, TAB_DESIGN, ENGINE, TAB_MAPDIR, GROUND, DEFAULTGROUND, LEVEL,
      ROAD, PART, LT, LET, ET, NET, GT, GET, BNOT};
  for (size_t i = 0; i < sizeof in_order / sizeof in_order[0]; ++i) EXPECT_EQ(in_order[i], 258 + int(i)) << i;
}

// Every accepted form of every keyword, and a form that is not accepted.
TEST(scanner, every_keyword_form) {
  // A token and the spellings that must give it, written as one input. The blanks between them are
  // also what the count of expected tokens is taken from.
  struct forms {
    int token;
    const char* accepted;  // separated by blanks
  };
  const forms keywords[] = {
      {VMECHCOUNT, "mechs"}, {VTONNAGE, "tonnage"}, {VCOMBATVAL, "cv"}, {FORCESTRENGTH, "forcestrength"},
      {MAP, "map"}, {GROUND, "ground"}, {DEFAULTGROUND, "defaultground"}, {LEVEL, "level"},
      {LANDSCAPE, "landscape"}, {COMSYS, "com-sys"}, {TTSYS, "tt-sys"},
      {SCENARIO, "scenario SCENARIO"}, {TEAM, "team TEAM"}, {NAME, "name NAME"}, {TONS, "tons TONS"},
      {LOCATIONS, "location LOCATION locations LOCATIONS"}, {ENGINE, "engine ENGINE"},
      {ISTRUCT, "internalstructure INTERNALSTRUCTURE"}, {TYPE, "type TYPE"}, {MUSCLES, "muscles MUSCLES"},
      {MODEL, "model MODEL"}, {RUN, "run RUN"}, {WALK, "walk WALK"}, {HITS, "hits HITS"}, {HIT, "hit HIT"},
      {ARMOR, "armor ARMOR"}, {FULL, "full FULL"}, {HEATSINKS, "heatsinks HEATSINKS"}, {ON, "on ON"},
      {MECH, "mech MECH Mech"}, {OMNIMECH, "omnimech OMNIMECH Omnimech"}, {POINTS, "points POINTS Points"},
      {DAMAGE, "damage DAMAGE Damage"}, {WEAPON, "weapon WEAPON Weapon"},
      {DIRECTION, "direction DIRECTION Direction"}, {AMMO, "ammo AMMO Ammo"}, {CODE, "code CODE Code"},
      {VERSION, "version VERSION Version"}, {FULLTYPE, "fulltype FULLTYPE Fulltype"},
      {CLANTYPE, "clantype CLANTYPE Clantype"}, {FAMILY, "family FAMILY Family"},
      {CONFIGURATION, "configuration CONFIGURATION Configuration"}, {SHOTS, "shots SHOTS Shots"},
      {EQUIPMENT, "equipment EQUIPMENT Equipment"}, {SOURCE, "source SOURCE Source"},
      {PRODUCER, "producer PRODUCER Producer"}, {ARM, "arm ARM Arm"}, {VIOLATES, "violates VIOLATES Violates"},
      {CORRECTED, "corrected CORRECTED Corrected"}, {AVAILABLE, "available AVAILABLE Available"},
      {COCKPIT, "cockpit COCKPIT Cockpit"}, {TO, "to TO To"}, {ROUND, "round ROUND Round"},
      {HARD, "hard HARD Hard"}, {SOFT, "soft SOFT Soft"}, {FIRE, "fire FIRE Fire"},
      {SMOKE, "smoke SMOKE Smoke"}, {DESIGN, "design DESIGN Design"}, {ROAD, "road ROAD Road"},
      {PART, "part PART Part"},
      {SUBVERSION, "subversion Subversion SubVersion SUBVERSION"},
      {PARTIALTON, "partialton partialTon Partialton PartialTon PARTIALTON"},
      {SOURCEAUTHOR, "source-author source-Author Source-author Source-Author SOURCE-AUTHOR"},
      {SOURCETIME, "source-time source-Time Source-time Source-Time SOURCE-TIME"},
      {SOURCEREF, "source-ref source-Ref Source-ref Source-Ref SOURCE-REF"},
      {BATCOM, "bat-com bat-Com Bat-com Bat-Com BATCOM"},
      {UPSIDEDOWN, "upsidedown Upsidedown UpSidedown UpSideDown UPSIDEDOWN"},
      {PICTUREURL, "picture-url picture-URL Picture-url Picture-URL PICTURE-URL"}};
  for (const forms& keyword : keywords) {
    std::string text = keyword.accepted;
    // Only kinds are compared, so this loop drives the scanner itself instead of going through
    // scan() and its descriptions. It clears the error text but not the line and column, which run
    // on from one keyword to the next. The last form ends with the input, so a keyword with
    // nothing after it is tried too.
    FILE* file = fmemopen(text.data(), text.size(), "r");
    parse_error_text = "";
    scanner_start(file);
    int count = 0;
    for (int token; (token = yylex()) != 0; ++count) EXPECT_EQ(token, keyword.token) << text;
    scanner_stop();
    fclose(file);
    // One token more than there are blanks: "team TEAM" has one blank and must give two. Without
    // this a scanner that returned nothing would pass, since the loop would compare nothing.
    EXPECT_EQ(count, int(std::count(text.begin(), text.end(), ' ')) + 1) << text;
    EXPECT_STREQ(parse_error_text.text, "") << text;
  }
  // Forms not listed are not keywords: "Scenario" begins with an illegal
  // character, "SubVERSION" is no form at all.
  EXPECT_EQ(scan("Scenario").errors, "t:1.1 illegal character 0123\n");
  // The capitals make a mix that no rule lists, so some error must come; which one is left open.
  EXPECT_NE(scan("SubVERSION").errors, "");
}

TEST(scanner, every_scan_starts_in_the_normal_state) {
  // The scans go in pairs and their order is the point. The first of each pair ends inside a
  // comment or a quoted text; if that state were still in force, the "map" of the second would be
  // swallowed and no token would come.
  EXPECT_EQ(scan("map /* open").tokens, "MAP@1.1-3\n");
  EXPECT_EQ(scan("map").tokens, "MAP@1.1-3\n");
  EXPECT_EQ(scan("\"open").tokens, "");
  EXPECT_EQ(scan("map").tokens, "MAP@1.1-3\n");
}

}  // namespace
