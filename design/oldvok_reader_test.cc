#include "design/oldvok_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "design/oldvok_fixture.h"
#include "design/oldvok_values.h"
#include "lib/exact_stderr.h"
#include "lib/recording_error_hook.h"
#include "lib/thousandths.h"
#include "tables/code_table.h"

namespace {

class OldvokReaderTest : public oldvok_fixture {};

// The reader compares lines with the keys as written, folding only the
// line's case: a key with a capital letter could never match.
TEST(OldvokKeysTest, KeysAreWrittenInLowerCase) {
  for (const oldvok_keys* keys : {&oldvok_base_keys, &oldvok_part_keys}) {
    for (int i = 0; i < keys->count; ++i) {
      const char* key = keys->keys[i].key;
      ASSERT_NE(key[0], '\0');
      for (const char* c = key; *c != '\0'; ++c) EXPECT_EQ(*c, ascii_lower(*c)) << key;
    }
  }
}

// Weights are read digit by digit into thousandths; every fraction elsewhere
// is read as a double and converted. Both must give the same figure, also
// where the double is not exact (0.1, 0.7) and at the largest weights.
TEST(OldvokValuesTest, ThousandthsAgreeWithTheConversionOfADouble) {
  const char* numbers[] = {"0",     "7",      "0.1",    ".7",        "2.5",       "12.345",
                           "0.001", "99.999", "0.07",   "100.01",    "3.14",      "999999.999",
                           "999999", "123456.789", "65535.001", "0.999", "1.1", "4.005"};
  for (const char* number : numbers) {
    std::string text = std::string(number) + "]";
    char* cursor = &text[0];
    int value = -1;
    string2 message = read_thousandths(&cursor, &value, "]", {0, 999999999});
    EXPECT_STREQ(message.text, "") << number;
    EXPECT_EQ(value, to_thousandths(strtod(number, nullptr))) << number;
    EXPECT_EQ(*cursor, ']') << number;
  }
  // Every value of up to three decimals below 100 tons as well.
  for (int thousandths = 0; thousandths < 100000; thousandths += 7) {
    std::string text = std::to_string(thousandths / 1000) + "." + std::to_string(thousandths % 1000 + 1000).substr(1);
    char* cursor = &text[0];
    int value = -1;
    read_thousandths(&cursor, &value, "0", {0, 999999999});
    ASSERT_EQ(value, to_thousandths(strtod(text.c_str(), nullptr))) << text;
  }
}

TEST_F(OldvokReaderTest, LinesAreTrimmedCountedAndCommentsSkipped) {
  EXPECT_EQ(read("  name=Foo Bar \t\r\n"
                 "\n"
                 "# a comment=\n"
                 "\ttype=x\n"),
            "unknown command \"\ttype=x\"");
  EXPECT_STREQ(design_.config.names.name, "Foo Bar");
  EXPECT_EQ(design_.common_part.source_line.number, 4);
  EXPECT_EQ(design_read_position, &design_.common_part.source_line);
  EXPECT_EQ(result_, 1);
}

TEST_F(OldvokReaderTest, WholeDesignWithSections) {
  EXPECT_EQ(read("name=Scout\n"
                 "TYPE=scout\n"
                 "fulltype=Scout Walker\n"
                 "clantype=Eyes\n"
                 "version=b\n"
                 "code=SC-1\n"
                 "family=scouts\n"
                 "subversion=2\n"
                 "omni  \n"
                 "tonnage=22.5\n"
                 "gyroscope=[1,3-4]\n"
                 "turret=\n"
                 "pilot=Ana Lee/4/5\n"
                 "round=SOFT\n"
                 "start=vtol\n"
                 "override_armorvalue=12\n"
                 "override_mpwalk=4\n"
                 "override_weight=1.25\n"
                 "com-sys=Talker\n"
                 "source-ref=p. 7\n"
                 "producer=Works A\n"
                 "producer=Works B\n"
                 "[Prime]\n"
                 "tt-sys=Tracker\n"
                 "picture-url=u\n"
                 "[B]\n"
                 "override_weight=.25\n"),
            "");
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(status_, 2);
  const design_config& c = design_.config;
  EXPECT_STREQ(c.names.name, "Scout");
  EXPECT_STREQ(c.names.type, "scout");
  EXPECT_STREQ(c.names.fulltype, "Scout Walker");
  EXPECT_STREQ(c.names.clantype, "Eyes");
  EXPECT_STREQ(c.names.version, "b");
  EXPECT_STREQ(c.names.code, "SC-1");
  EXPECT_STREQ(c.names.family, "scouts");
  EXPECT_EQ(c.names.subversion, 2);
  EXPECT_EQ(c.omni, 1);
  EXPECT_EQ(c.tonnage, 22500);
  EXPECT_EQ(c.gyro_hits, 0b1101);
  EXPECT_EQ(c.turret_hits, 0);
  EXPECT_STREQ(c.pilot_name, "Ana Lee");
  EXPECT_EQ(c.piloting, 4);
  EXPECT_EQ(c.gunnery, 5);
  EXPECT_EQ(c.round_mode, 0);
  EXPECT_EQ(c.start_mode, 1);
  EXPECT_EQ(c.override_armor_value, 12);
  EXPECT_EQ(c.override_walk, 4);

  const design_part& common = design_.common_part;
  EXPECT_EQ(common.override_weight, 1250);
  EXPECT_STREQ(common.com_system.text, "Talker");
  EXPECT_STREQ(common.source_ref.text, "p. 7");
  ASSERT_EQ(common.producers.count, 2);
  EXPECT_STREQ(common.producers[1].text, "Works B");
  EXPECT_EQ(common.part_kind, part_common);
  EXPECT_EQ(common.owner_config, &design_.config);

  ASSERT_EQ(design_.parts.count, 2);
  const design_part& prime = design_.parts[0];
  EXPECT_STREQ(prime.configuration_name, "Prime");
  EXPECT_EQ(prime.part_kind, part_pod);
  EXPECT_EQ(prime.owner_config, &design_.config);
  EXPECT_STREQ(prime.tt_system.text, "Tracker");
  EXPECT_EQ(prime.picture_urls.count, 1);
  EXPECT_STREQ(prime.source_line.line, "[Prime]");
  EXPECT_EQ(prime.source_line.number, 23);
  EXPECT_STREQ(prime.source_line.file_name, "d.mech");
  EXPECT_STREQ(common.tt_system.text, "");
  EXPECT_EQ(design_.parts[1].override_weight, 250);
  EXPECT_EQ(design_.config.current_part, &design_.parts[1]);
  EXPECT_EQ(design_.report, &mech_design::report_design_error_at_line);
}

TEST_F(OldvokReaderTest, StatementMessages) {
  struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"tonnage=5.1234", "too many digits..."},
      {"tonnage=55t", "expected: one of \"0\" instead of \"t\""},
      {"tonnage=x", "digit expected"},
      {"tonnage=5.", "digit expected"},
      {"override_weight=2.5kg", "expected: one of \"0\" instead of \"kg\""},
      {"round=up", "unknown option: \"up\""},
      {"start=space", "unknown option: start=space"},
      {"override_armorvalue=3\noverride_armorvalue=4", "cannot specify 2 armor values"},
      {"override_mpwalk=3\noverride_mpwalk=4", "cannot specify 2 walk values"},
      {"override_mpwalk=3x", "\\0 expected (instead of )"},
      {"gyroscope=[1]x", "\\0 expected (instead of )"},
      {"omni now", "unknown command \"omni now\""},
      {"[Prime", "unknown command \"[Prime\""},
      {"subversion=2a", "unknown command \"subversion=2a\""},
      {"name", "unknown command \"name\""},
      {"[A]\nname=x", "unknown command \"name=x\" (or base command)"},
      {"[A]\nwhatever", "unknown command \"whatever\" (or base command)"},
      {"available=2750 x", "digit expected (x)"},
  };
  for (const auto& c : cases) {
    recording_error_hook hook;  // fatal reports return here, as in the server
    EXPECT_EQ(read(c.text), c.message) << c.text;
    EXPECT_EQ(result_, 1) << c.text;
  }
}

// What a file holds or is cannot make the reader hang, cut a line in two,
// or pass for an empty design.
TEST_F(OldvokReaderTest, HostileFilesAndLines) {
  const std::string long_comment = '#' + std::string(5000, 'c') + "round=up";
  const std::string longest = "name=" + std::string(2047 - 5, 'n');
  const std::string too_long = "name=" + std::string(2043, 'n') + "round=up";
  std::string sections, lasers;
  for (int i = 1; i <= 313; ++i) sections += "[P" + std::to_string(i) + "]\n";
  for (int i = 1; i <= 313; ++i) lasers += "weapon=ml:la\n";
  // Lines that each add an entry to a list, one past its bound.
  auto lines = [](const std::string& line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line;
    return text;
  };
  struct {
    std::string text;
    std::string message;
    int line;
  } cases[] = {
      {long_comment + "\nname=x\n", "", 2},
      {longest + "\n", "", 1},
      {too_long + "\n", "line longer than 2047 characters", 1},
      {"name=a\nname=b" + std::string(1, '\0') + "c\nround=up\n", "NUL byte in line", 2},
      {std::string(1, '\0') + "\n", "NUL byte in line", 1},
      {"code=A$1\n", "\"$\" and control characters cannot stand in a name: \"A$1\"", 1},
      {"version=b\x1b[2J\n",
       "\"$\" and control characters cannot stand in a name: \"b\x1b[2J\"", 1},
      {"type=$F\n", "\"$\" and control characters cannot stand in a name: \"$F\"", 1},
      {"name=$5 and <&>\n", "", 1},  // not part of any file name
      {"[P$C1]\n", "\"$\" and control characters cannot stand in a name: \"P$C1\"", 1},
      // Each configuration is a record of its own: a design holds no more
      // than a configuration holds items.
      {sections, "more than 312 configurations", 313},
      // No part holds more items than a unit has places for.
      {lasers, "more than 312 items", 313},
      {"[P]\n" + lasers, "more than 312 items", 314},
      // Nor more engines than there are types of them, nor more of the
      // entries a part lists line by line than it may have items.
      {lines("engine=200xl\n", 16), "", 16},
      {lines("engine=200xl\n", 17), "more than 16 engines", 17},
      {lines("producer=Works\n", 312), "", 312},
      {lines("producer=Works\n", 313), "more than 312 producers", 313},
      {"[P]\n" + lines("available=3025\n", 313), "more than 312 availability entries", 314},
      {lines("picture-url=http://a/b\n", 313), "more than 312 picture addresses", 313},
      {lines("source=1604\n", 313), "more than 312 source lines", 313},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read(c.text), c.message) << c.text.substr(0, 60);
    EXPECT_EQ(design_.common_part.source_line.number, c.line) << c.text.substr(0, 60);
  }
  read(longest + "\n");
  EXPECT_EQ(std::string(design_.config.names.name), longest.substr(5, 255));
}

// A free text goes into readouts, lists and exports as it stands: a
// control character in it (a carriage return cuts a readout's table row)
// refuses the line, whichever key takes the text. A tab stays, and so does
// the carriage return of a line end.
TEST_F(OldvokReaderTest, ControlCharactersInFreeTextsRefuseTheLine) {
  struct {
    std::string text;
    std::string message;
    int line;
  } cases[] = {
      {"weapon=ml(Mk\rII):la\n", "control character ^M in a text", 1},
      {"engine=200(Mk\rII)\n", "control character ^M in a text", 1},
      {"armor=(Pl\x1b[2Jates)\n", "control character ^[ in a text", 1},
      {"equipment=case(M\x01k):lt\n", "control character ^A in a text", 1},
      {"name=Sc\rout\n", "control character ^M in a text", 1},
      {"fulltype=a\x7f\n", "control character ^? in a text", 1},
      {"clantype=a\x0b" "b\n", "control character ^K in a text", 1},
      {"family=a\rb\n", "control character ^M in a text", 1},
      {"pilot=Ana\rLee/4/5\n", "control character ^M in a text", 1},
      {"name=x\n[P]\nproducer=Works\rB\n", "control character ^M in a text", 3},
      {"source-ref=p.\r7\n", "control character ^M in a text", 1},
      {"source-time=a\rb\n", "control character ^M in a text", 1},
      {"source-author=a\rb\n", "control character ^M in a text", 1},
      {"picture-url=a\rb\n", "control character ^M in a text", 1},
      {"com-sys=a\rb\n", "control character ^M in a text", 1},
      {"bat-com=a\rb\n", "control character ^M in a text", 1},
      {"tt-sys=a\rb\n", "control character ^M in a text", 1},
      {"producer=Works\tB\r\nweapon=ml(Mk\tII):la\r\n", "", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read(c.text), c.message) << c.text;
    EXPECT_EQ(design_.common_part.source_line.number, c.line) << c.text;
  }
}

TEST_F(OldvokReaderTest, PathsThatAreNoRegularFileAreRefusedByTheirKind) {
  alarm(20);  // opening a FIFO for reading would wait for a writer
  ASSERT_EQ(mkdir("dir.mech", 0700), 0);
  ASSERT_EQ(mkfifo("fifo.mech", 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", "zero.mech"), 0);
  struct {
    const char* path;
    const char* message;
  } const cases[] = {
      {"dir.mech", "dir.mech: is a directory"},
      {"fifo.mech", "fifo.mech: is a FIFO"},
      {"zero.mech", "zero.mech: is a character device"},
      {"missing.mech", "file missing.mech not found"},
      {"dir.mech/x", "file dir.mech/x not found"},
  };
  for (const auto& c : cases) {
    void* handle = nullptr;
    int status = 0;
    string2 message;
    EXPECT_EQ(design_.import_oldvok(&handle, c.path, &status, &message), 1) << c.path;
    EXPECT_EQ(std::string(message.text), c.message);
    EXPECT_EQ(status, 0) << c.path;
  }
  alarm(0);
}

TEST_F(OldvokReaderTest, FirstMessageEndsTheReading) {
  EXPECT_EQ(read("name=A\nround=up\nname=B\n"), "unknown option: \"up\"");
  EXPECT_STREQ(design_.config.names.name, "A");
  EXPECT_EQ(design_.common_part.source_line.number, 2);
  EXPECT_STREQ(design_.common_part.source_line.line, "round=up");
}

// Input the format once called fatal ends the reading with its message, as
// any other statement error, so the design is refused naming its file and
// line; nothing reaches the error hook, which would end the program.
TEST_F(OldvokReaderTest, InputErrorsAreMessagesNotReports) {
  struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"pilot=Ana", "/ expected"},
      {"pilot=Ana/x/3", "digit expected (x/3)"},
      {"pilot=Ana/3-3", "'/' expected (instead of 3)"},
      {"gyroscope=[1;2]", "syntax error: ;2]"},
      {"turret=[0]", "syntax error: ]"},
      {"turret=[33]", "syntax error: ]"},
      {"turret=[1\\", "syntax error: \\"},
      {"override_mpwalk=x", "digit expected (x)"},
      {"subversion=x", "digit expected (x)"},
      {"design=mech\\", "any of 0 expected"},
      {"movement=nothing", "Unknown movement \"nothing\"\n"},
  };
  for (const auto& c : cases) {
    recording_error_hook hook;
    EXPECT_EQ(read(std::string("name=A\n") + c.text + "\n"), c.message) << c.text;
    EXPECT_EQ(design_.common_part.source_line.number, 2) << c.text;
    EXPECT_EQ(hook.messages(), "") << c.text;
  }
}

TEST_F(OldvokReaderTest, NamesAreCutAtTheirFields) {
  std::string long_name(300, 'n');
  EXPECT_EQ(read("name=" + long_name + "\n[" + long_name + "]\n"), "");
  EXPECT_EQ(std::string(design_.config.names.name), long_name.substr(0, 255));
  EXPECT_EQ(std::string(design_.parts[0].configuration_name), long_name.substr(0, 255));
}

TEST_F(OldvokReaderTest, LongestLineIsOneLine) {
  std::string piece = "name=" + std::string(2042, 'a');  // 2,047 characters
  // a longer one is refused (see HostileFilesAndLines), its tail never runs
  EXPECT_EQ(read(piece + "tonnage=5\n"), "line longer than 2047 characters");
  EXPECT_EQ(design_.config.tonnage, 0);
  EXPECT_EQ(read(piece + "\ntonnage=6\n"), "");
  EXPECT_EQ(design_.config.tonnage, 6000);
  EXPECT_EQ(std::string(design_.config.names.name), std::string(2042, 'a').substr(0, 255));
  EXPECT_EQ(design_.common_part.source_line.number, 2);
}

TEST_F(OldvokReaderTest, Availability) {
  EXPECT_EQ(read("available=2750\navailable=3025 4 17\n"), "");
  const auto& a = design_.common_part.availability;
  ASSERT_EQ(a.count, 2);
  EXPECT_STREQ(a[0].groups, "");
  EXPECT_EQ(a[0].year, 2750);
  EXPECT_EQ(a[0].month, 0);
  EXPECT_EQ(a[0].flag, 0);
  EXPECT_EQ(a[1].year, 3025);
  EXPECT_EQ(a[1].month, 4);
  EXPECT_EQ(a[1].day, 17);
}

TEST_F(OldvokReaderTest, FileNotFoundAndSecondCall) {
  void* handle = nullptr;
  int status = 0;
  string2 message;
  EXPECT_EQ(design_.import_oldvok(&handle, "missing.mech", &status, &message), 1);
  EXPECT_STREQ(message.text, "file missing.mech not found");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(design_.import_oldvok(&handle, "missing.mech", &status, &message), 0);

  EXPECT_EQ(read("name=A\n"), "");
  EXPECT_EQ(status_, 2);
  void* used = &status;  // any handle already set
  EXPECT_EQ(design_.import_oldvok(&used, "d.mech", &status, &message), 0);
  EXPECT_STREQ(design_.config.names.name, "");  // the reader resets before it looks
}

}  // namespace
