// The resource database over resource trees in temporary directories: each
// test has its own "resources/" with an index and runs from the sibling
// directory "run/", as the programs run from "bin/".

#include "resource/resources.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "battlefield/landscape.h"
#include "battlefield/map.h"
#include "design/output_settings.h"
#include "lib/test_case_names.h"
#include "lib/test_files.h"
#include "resource/resource_index.h"
#include "resource/resource_tree_fixture.h"

namespace {

// The name this text defines, "map other", differs from the "map m1" its case in the table asks
// for, so the file is read without error and yet the lookup after the parse fails.
const char plain_map[] = "map other { defaultground normal; }\n";

// The landscape is parsed first and registers its two maps as needs. Then load calls itself for
// each need, and each of those calls finds its own index line and file.
TEST_F(resource_tree, loads_a_landscape_and_its_maps_through_the_index) {
  // The blank line between entries and the tab, blank and carriage return after west.map are part
  // of the test. Were the trailing characters kept as part of the path, the file written below as
  // maps/west.map would not be found.
  index("landscape standart standart.land\n\nmap west maps/west.map\t \r\nmap east maps/east.map\n");
  data_file("standart.land", "landscape standart { map 1 west; map 2 east 0000 on 1600,1; }\n");
  mkdir(dir.file("resources/maps").c_str(), 0755);
  data_file("maps/west.map", map_text("west"));
  data_file("maps/east.map", map_text("east"));
  resource* land = nullptr;
  EXPECT_EQ(load("landscape standart", &land), "");
  ASSERT_NE(land, nullptr);
  landscape* loaded = dynamic_cast<landscape*>(land);
  ASSERT_NE(loaded, nullptr);
  // load clears the list once every need is loaded, so a later load of the same landscape has
  // nothing left to follow.
  EXPECT_EQ(loaded->needed.count, 0);
  // The need's slot points into the placement, so loading "map east" fills this pointer. The lock
  // here returns the same registered object, and since the map is read-only it adds no mark to the
  // list checked next.
  EXPECT_EQ(loaded->placements[1].map, db.lock("map east"));
  // The order is that of registration: the landscape is complete before its needs are loaded, so
  // it precedes its maps. It shows as locked because load takes it through lock, which marks only
  // resources that are not read-only.
  EXPECT_STREQ(db.list_loaded().text,
               "loaded resources:\nlandscape standart (locked)\nmap west (readonly)\nmap east (readonly)\n");
  // Loaded once: a second load finds it.
  resource* again = nullptr;
  // The lock at the start of load already finds the name, so neither the index nor a file is read
  // and the count below stays at three.
  EXPECT_EQ(load("landscape standart", &again), "");
  EXPECT_EQ(again, land);
  EXPECT_EQ(db.loaded.count, 3);
}

TEST_F(resource_tree, files_in_the_working_directory) {
  // An empty index names nothing, so locate goes on to build "./local.map" from the second word of
  // the name and the extension of its kind.
  index("");
  here("local.map", map_text("local"));
  EXPECT_EQ(load("map local"), "");
  string2 path;
  // A second database has nothing registered and must do the whole search itself. locate parses
  // the candidate into a scratch database to see that it defines the name, and hands back only the
  // path; nothing is registered in this one.
  resource_database other;
  EXPECT_STREQ(other.locate("map local", path).text, "");
  EXPECT_STREQ(path.text, "./local.map");
}

// An index file that is not there counts as one without entries. Unlike an index with an over-long
// line, it gives no refusal that would end locate before the working directory is tried.
TEST_F(resource_tree, without_an_index_the_working_directory_still_serves) {
  here("local.map", map_text("local"));
  EXPECT_EQ(load("map local"), "");
}

// A line of the longest length the index takes is an entry like any other
// (its trailing blanks go); the longer one is refused in the table below.
TEST_F(resource_tree, an_index_line_of_the_longest_length_is_read_whole) {
  // The entry has 13 characters, so with the limit of 2047 that the table's message reports, 2034
  // blanks bring the line to exactly the limit. One more character would make it the refused case.
  std::string entry = "map m1 m1.map";
  index("map m0 m0.map\n" + entry + std::string(resource_index::index_line_limit - entry.size(), ' ') + "\n");
  data_file("m1.map", "map m1 { defaultground normal; }\n");
  EXPECT_EQ(load("map m1"), "");
}

// One row of the table: the files to lay out, the name to ask for and the text to expect. The
// fields are bare pointers, so a text built at run time, such as over_long_index_line, has to
// outlive the tests; a temporary string's c_str() would dangle.
struct failure_case {
  const char* what;
  const char* index;
  // The text that follows is written only when this names a file; for a directory it is ignored.
  const char* data_name;  // a file under resources/ ("" none; ending in '/' a directory)
  const char* data_text;
  const char* here_name;  // a file in the working directory
  const char* here_text;
  // The full name, kind and word together, as load takes it. The kind also decides which extension
  // is tried in the working directory.
  const char* request;
  // Compared as a whole, with context lines and final line break, so a change of wording in
  // locate, load, the parser or a check shows up here.
  const char* message;
};

// GoogleTest finds this by argument lookup and prints the case's description instead of the raw
// bytes of the struct.
void PrintTo(const failure_case& c, std::ostream* out) { *out << c.what; }

// An index line longer than the index takes, whose tail past that length
// would name a map of its own.
const std::string over_long_index_line =
    "map pad " + std::string(resource_index::index_line_limit - 8, 'x') + "map m1 m1.map\n";

// Each row runs as a test of its own with a new fixture object, so no row sees resources that
// another one registered.
class load_failures : public resource_tree, public testing::WithParamInterface<failure_case> {};

TEST_P(load_failures, exact_texts) {
  const failure_case& c = GetParam();
  index(c.index);
  std::string data_name = c.data_name;
  // The slash is tested on a std::string after the check for empty, because back() on an empty
  // string is undefined.
  if (!data_name.empty() && data_name.back() == '/') {
    mkdir(dir.file("resources/" + data_name).c_str(), 0755);
  } else if (!data_name.empty()) {
    data_file(data_name, c.data_text);
  }
  if (c.here_name[0] != '\0') here(c.here_name, c.here_text);
  // The start value is neither null nor a resource and must not be followed. load overwrites it
  // with the result of lock before anything can fail: null when the name is not registered. When
  // only the final check refuses, the slot is left pointing at the registered resource.
  resource* slot = reinterpret_cast<resource*>(&slot);
  EXPECT_EQ(load(c.request, &slot), c.message) << c.what;
  // This has to hold on each way out of a failed load, whether a parse broke off, a check refused
  // the result or no file was parsed at all.
  EXPECT_EQ(parse_database, nullptr);
}

// Rows differ in where the load stops. A refused index ends locate at once; an unknown kind ends
// it before a file name can be built. A missing need gets the "needed by" line of the landscape
// above the map's own line, as each level of load puts its context in front. With seven maps in
// the wrong file, five are named and "2 more" follows. In "1.31" the first number is the line and
// the second the column, counted from 1. Where landscape and maps share a file, one parse
// registers all three, so the maps' index lines are not looked up.
INSTANTIATE_TEST_SUITE_P(
    resources, load_failures,
    testing::Values(
        failure_case{"neither index entry nor file", "map other o.map\n", "", "", "", "", "map m1",
                     "while loading resource \"map m1\":\ncould not locate resource \"map m1\" in database.\n"},
        failure_case{"unknown kind", "", "", "", "", "", "tank m1",
                     "while loading resource \"tank m1\":\ncould not locate resource \"tank m1\" in database.\n"},
        failure_case{"needed map missing", "landscape standart s.land\n", "s.land",
                     "landscape standart { map 1 m1; }\n", "", "", "landscape standart",
                     "while loading resources needed by \"landscape standart\":\n"
                     "while loading resource \"map m1\":\n"
                     "could not locate resource \"map m1\" in database.\n"},
        failure_case{"index line longer than the index takes", over_long_index_line.c_str(), "m1.map",
                     "map m1 { defaultground normal; }\n", "", "", "map m1",
                     "while loading resource \"map m1\":\n../resources/content:1: line longer than 2047 characters\n"},
        failure_case{"index names a missing file", "map m1 gone.map\n", "", "", "", "", "map m1",
                     "while loading resource \"map m1\":\n"
                     "could not load \"../resources/gone.map\": No such file or directory\n"},
        failure_case{"index names a directory", "map m1 maps\n", "maps/", "", "", "", "map m1",
                     "while loading resource \"map m1\":\ncould not load \"../resources/maps\": is a directory\n"},
        // A file that was found and read but defines other resources is
        // named with what it defines.
        failure_case{"index entry whose file lacks the resource", "map m1 other.map\n", "other.map",
                     plain_map, "", "", "map m1",
                     "while loading resource \"map m1\":\n"
                     "could not locate resource \"map m1\" in the file the index names for it.\n"
                     "file \"../resources/other.map\" defines \"map other\".\n"},
        failure_case{"index entry whose file defines another landscape", "landscape standart four.land\n",
                     "four.land", "landscape four { map 1 west; }\nmap west { defaultground normal; }\n", "", "",
                     "landscape standart",
                     "while loading resource \"landscape standart\":\n"
                     "could not locate resource \"landscape standart\" in the file the index names for it.\n"
                     "file \"../resources/four.land\" defines \"landscape four\", \"map west\".\n"},
        failure_case{"index entry whose file defines many others", "map m1 many.map\n", "many.map",
                     "map p1 { defaultground normal; }\nmap p2 { defaultground normal; }\n"
                     "map p3 { defaultground normal; }\nmap p4 { defaultground normal; }\n"
                     "map p5 { defaultground normal; }\nmap p6 { defaultground normal; }\n"
                     "map p7 { defaultground normal; }\n", "", "", "map m1",
                     "while loading resource \"map m1\":\n"
                     "could not locate resource \"map m1\" in the file the index names for it.\n"
                     "file \"../resources/many.map\" defines \"map p1\", \"map p2\", \"map p3\", \"map p4\", "
                     "\"map p5\" and 2 more.\n"},
        failure_case{"index entry whose file defines nothing", "map m1 empty.map\n", "empty.map", "// nothing\n", "",
                     "", "map m1",
                     "while loading resource \"map m1\":\n"
                     "could not locate resource \"map m1\" in the file the index names for it.\n"
                     "file \"../resources/empty.map\" defines no resource.\n"},
        failure_case{"working-directory file without the resource", "", "", "", "m1.map", "map m2 { defaultground normal; }\n", "map m1",
                     "while loading resource \"map m1\":\n"
                     "could not locate resource \"map m1\" in database or current directory.\n"
                     "file \"./m1.map\" defines \"map m2\".\n"},
        failure_case{"working-directory file that does not parse", "", "", "", "m1.map",
                     "map m1 { defaultground normal }\n", "map m1",
                     "while loading resource \"map m1\":\n./m1.map:1.31 parse error at '}', expected ';'\n"},
        failure_case{"indexed file with errors", "map m1 m1.map\n", "m1.map", "map m1 { ground rough 0101; }\n", "",
                     "", "map m1",
                     "while loading resource \"map m1\":\n"
                     "../resources/m1.map:1.30 hex 0000 has no ground and there is no default ground\n"},
        failure_case{"landscape whose maps disagree", "landscape l l.land\nmap west l.land\nmap east l.land\n", "l.land",
                     "landscape l { map 1 west; map 2 east 0000 on 1600,1; }\n"
                     "map west { defaultground normal; }\nmap east { defaultground rough; }\n", "", "", "landscape l",
                     "while loading resource \"landscape l\":\n"
                     "maps 1 and 2 differ at hex 16/0\nmaps 1 and 2 differ at hex 16/1\n"
                     "maps 1 and 2 differ at hex 16/2\nmaps 1 and 2 differ at hex 16/3\n"
                     "maps 1 and 2 differ at hex 16/4\nmaps 1 and 2 differ at hex 16/5\n"
                     "maps 1 and 2 differ at hex 16/6\nmaps 1 and 2 differ at hex 16/7\n"
                     "maps 1 and 2 differ at hex 16/8\nmaps 1 and 2 differ at hex 16/9\n"
                     "maps 1 and 2 differ at hex 16/10\nmaps 1 and 2 differ at hex 16/11\n"
                     "maps 1 and 2 differ at hex 16/12\nmaps 1 and 2 differ at hex 16/13\n"
                     "maps 1 and 2 differ at hex 16/14\nmaps 1 and 2 differ at hex 16/15\n"
                     "maps 1 and 2 differ at hex 16/16\nmaps 1 and 2 differ at hex 16/17\n"},
        failure_case{"design that fails its completion", "mech t t.mech\n", "t.mech", "mech \"t\" {\n   tonnage 20;\n}\n",
                     "", "", "mech t",
                     "while loading resource \"mech t\":\n"
                     "mech:      is:   your design should have exactly one engine\n"
                     "mech:      clan: your design should have exactly one engine\n"
                     "quad:      is:   your design should have exactly one engine\n"
                     "quad:      clan: your design should have exactly one engine\n"
                     "centaur:   is:   your design should have exactly one engine\n"
                     "centaur:   clan: your design should have exactly one engine\n"
                     "quad-tl:   is:   your design should have exactly one engine\n"
                     "quad-tl:   clan: your design should have exactly one engine\n"
                     "quad-tr:   is:   your design should have exactly one engine\n"
                     "quad-tr:   clan: your design should have exactly one engine\n"
                     "lam:       is:   your design should have exactly one engine\n"
                     "lam:       clan: your design should have exactly one engine\n"
                     "vehicle:   is:   your design should have exactly one engine\n"
                     "vehicle:   clan: your design should have exactly one engine\n"
                     "aerospace: is:   an aerospace fighter must be outfittet with an fusion engine.\n"
                     "aerospace: clan: an aerospace fighter must be outfittet with an fusion engine.\n"
                     "aircraft:  is:   your design should have exactly one engine\n"
                     "aircraft:  clan: your design should have exactly one engine\n"},
        failure_case{"design refused before a type is tried", "mech t t.mech\n", "t.mech",
                     "mech \"t\" {\n   tonnage 20;\n   weapon ml\n      ra\n      n\n   ;\n}\n", "", "", "mech t",
                     "while loading resource \"mech t\":\nno design possible cause slots\n"}),
    [](const testing::TestParamInfo<failure_case>& info) { return case_name(info.param.what); });

// A caller that gives the check a message channel gets the refusal there
// and as the load's answer, also for a design refused before any type was
// tried, whose completion leaves no failure table.
TEST_F(resource_tree, a_failing_design_is_refused_on_the_callers_message_channel_too) {
  // The index entry leads to a design that parses and registers; the refusal comes from check, the
  // last step of load, which is the only one that receives the settings.
  index("mech t t.mech\n");
  data_file("t.mech", "mech \"t\" {\n   tonnage 20;\n   weapon ml\n      ra\n      n\n   ;\n}\n");
  std::string messages = dir.file("messages");
  std::string answer;
  {
    // The settings live in a block of their own, so their destructor has run before the messages
    // file is read below. The answer is declared outside because it is compared afterwards.
    output_settings settings;
    settings.reader_mode = mode_keep_name;
    // The size bounds the copy into the channel's pattern: a path of 256 characters or more would
    // be cut and the file read below would be a different one.
    snprintf(settings.channels[channel_messages].pattern, 256, "%s", messages.c_str());
    settings.activate(channel_messages);
    settings.open_channels();
    resource* slot = nullptr;
    // load returns a temporary string2; assigning its text to a std::string copies the characters
    // before the temporary is gone.
    answer = db.load("mech t", &slot, &settings).text;
  }
  EXPECT_EQ(answer, "while loading resource \"mech t\":\nno design possible cause slots\n");
  // rfind with position 0 can match only at the very start, so this tests for a prefix and leaves
  // open what follows in the file. The file's content is printed if it fails.
  EXPECT_EQ(read_file(messages).rfind("an error occured:\nno design possible cause slots\n", 0), 0u) << read_file(messages);
}

// stat succeeds on a directory, so locate does not answer "could not locate"; it goes on to parse
// the candidate and passes on the reader's reason.
TEST_F(resource_tree, a_directory_in_the_working_directory_is_refused_as_unreadable) {
  index("");
  mkdir(dir.file("run/m1.map").c_str(), 0755);
  EXPECT_EQ(load("map m1"), "while loading resource \"map m1\":\ncould not load \"./m1.map\": is a directory\n");
}

TEST_F(resource_tree, load_file_registers_without_loading_and_remembers_the_file) {
  index("");
  data_file("both.res", map_text("one") + "landscape two { map 1 one; }\n");
  // What the parse writes to stderr is captured and discarded, which keeps it out of the test's
  // own output.
  testing::internal::CaptureStderr();
  EXPECT_STREQ(db.load_file("../resources/both.res").text, "");
  testing::internal::GetCapturedStderr();
  // No "(locked)" here, in contrast to a landscape obtained through load: load_file only registers
  // and never calls lock.
  EXPECT_STREQ(db.list_loaded().text, "loaded resources:\nmap one (readonly)\nlandscape two\n");
  ASSERT_EQ(db.file_index.count, 2);
  // The entry is the full name, a blank and the file. locate takes the path from behind the second
  // blank, which relies on a full name having exactly one blank.
  EXPECT_STREQ(db.file_index[1].text, "landscape two ../resources/both.res");
  string2 path;
  // The entries of load_file are searched before the index, so the empty index and the working
  // directory play no part in this answer.
  EXPECT_STREQ(db.locate("landscape two", path).text, "");
  EXPECT_STREQ(path.text, "../resources/both.res");
  memarr<string2> names = db.loaded_names();
  ASSERT_EQ(names.count, 2);
  EXPECT_STREQ(names[0].text, "map one");
  // The need stays open although "map one" is registered from the same file; only load connects
  // the two.
  EXPECT_EQ(db.loaded[1]->needed.count, 1);
  testing::internal::CaptureStderr();
  // load_all runs load for each resource registered at its start. The map is already there, so the
  // landscape's need is met by lock without reading a file.
  EXPECT_STREQ(db.load_all().text, "");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(db.loaded[1]->needed.count, 0);

  // The text has seven characters and stops inside the map's block, so the error is reported at
  // column 8, the end of the input.
  data_file("bad.res", "map x {");
  testing::internal::CaptureStderr();
  EXPECT_STREQ(db.load_file("../resources/bad.res").text,
               "while loading resource file \"../resources/bad.res\":\n../resources/bad.res:1.8 parse error at end of "
               "input, expected ground, defaultground, level, road or '}'\n");
  testing::internal::GetCapturedStderr();
  // The name is reset on failure too. If it stayed set, resources registered by later loads would
  // be entered in file_index under this file.
  EXPECT_STREQ(db.loading_file.text, "");
}

// One file holds many maps and a landscape that places each of them once,
// side by side. Loading the landscape finds each map by its name without a
// walk over everything registered before it.
// A loaded landscape "wide" whose placements hold the maps m1 .. m<count> in order.
void expect_maps_in_order(resource* land, int count) {
  // A null or non-landscape argument gives null here and is caught by the next line. The ASSERT
  // macros leave only this helper, so the calling test continues after a failure.
  landscape* loaded = dynamic_cast<landscape*>(land);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->placements.count, count);
  for (int i = 0; i < count; ++i) {
    resource* sheet = loaded->placements[i].map;
    ASSERT_NE(sheet, nullptr) << i;
    // Placements count from 0 and the names from 1: placement 6 must hold "map m7".
    EXPECT_EQ(std::string(sheet->name.text), "map m" + std::to_string(i + 1)) << i;
  }
}

TEST_F(resource_tree, many_maps_of_a_landscape_are_each_found_by_name) {
  // Enough names to make the name table grow several times. It starts with 64 places and doubles
  // when a new name would fill more than half, at the 33rd, 65th, 129th and 257th name, ending at
  // 1024 places; each growth has to re-place the earlier entries.
  const int count = 300;
  std::string text;
  for (int i = 1; i <= count; ++i) text += map_text('m' + std::to_string(i));
  text += "landscape wide {\n map 1 m1;\n";
  // In rows of 25, each north of the one before, within a landscape's span.
  for (int i = 2; i <= count; ++i) {
    // Map 2 is placed against map 1, map 3 against map 2, and so on along the row. At i = 26 the
    // remainder is 0, so map 26 starts a new row and is placed against map 1, 25 before it.
    text += " map " + std::to_string(i) + " m" + std::to_string(i) +
            ((i - 1) % 25 != 0 ? " 0000 on 1600," + std::to_string(i - 1) : " 0018 on 0000," + std::to_string(i - 25)) +
            ";\n";
  }
  text += "}\n";
  index("landscape wide wide.land\n");
  data_file("wide.land", text);
  resource* land = nullptr;
  // The counter is shared by all lists of this type and runs on through the program, so only the
  // difference around the load means anything.
  long long before = looked_at_list<resource*>::looks;
  EXPECT_EQ(load("landscape wide", &land), "");
  // The bound is 600 looks for 300 maps. A walk from the start would need k looks to reach map k,
  // 45150 in all. Name comparisons inside place_of do not count, as it reads through a plain
  // memarr reference.
  EXPECT_LE(looked_at_list<resource*>::looks - before, 2 * count);
  expect_maps_in_order(land, count);
  // The file registered a second time: a name still finds its first registration.
  testing::internal::CaptureStderr();
  EXPECT_STREQ(db.load_file("../resources/wide.land").text, "");
  testing::internal::GetCapturedStderr();
  // Registering does not refuse duplicates: 300 maps and one landscape, twice, make 602 entries.
  ASSERT_EQ(db.loaded.count, 2 * (count + 1));
  // The maps stand first in the file, so m7 is at index 6 and its second copy at 307. add_parsed
  // leaves a filled name place alone, which keeps pointers handed out earlier in agreement with
  // later lookups.
  EXPECT_EQ(db.lock("map m7"), db.loaded[6]);
  EXPECT_EQ(db.lock("landscape wide"), land);
}

// The bundled battlefield's way: each map in a file of its own, found
// through the index. The index is read once for the landscape, not once
// for each of its maps; the first line of a name counts.
TEST_F(resource_tree, many_maps_in_files_of_their_own_are_found_through_one_reading_of_the_index) {
  const int count = 500;
  std::string entries = "landscape wide wide.land\n", text = "landscape wide {\n map 1 m1;\n";
  for (int i = 1; i <= count; ++i) {
    std::string name = 'm' + std::to_string(i);
    entries += "map " + name + " maps/" + name + ".map\n";
    // In rows of 25, each north of the one before, within a landscape's span.
    if (i > 1) {
      text += " map " + std::to_string(i) + " " + name +
              ((i - 1) % 25 != 0 ? " 0000 on 1600," + std::to_string(i - 1) : " 0018 on 0000," + std::to_string(i - 25)) +
              ";\n";
    }
  }
  text += "}\n";
  mkdir(dir.file("resources/maps").c_str(), 0755);
  // Every map needs a parse of its own here, so load is entered once more for each of the 500, all
  // inside the landscape's load. That outer load holds the index until it ends.
  for (int i = 1; i <= count; ++i) data_file("maps/m" + std::to_string(i) + ".map", map_text('m' + std::to_string(i)));
  // Later lines of a name already given, and a name that only begins alike,
  // all naming files that are not there: taking one of them fails the load.
  index(entries + "map m7 gone.map\nmap m7x gone.map\nmap m7 x gone.map\n");
  data_file("wide.land", text);
  resource* land = nullptr;
  long long read_before = resource_index::lines_read, compared_before = resource_index::lines_compared;
  EXPECT_EQ(load("landscape wide", &land), "");
  // The index has 504 lines: the landscape, 500 maps and the three extra ones. The bound of 1008
  // leaves room for two readings, while one reading per name would come to 501 times 504, or
  // 252504 lines.
  EXPECT_LE(resource_index::lines_read - read_before, 2 * (count + 4));
  // Each name is compared with the lines that begin with its two words, not
  // with every line of the index.
  EXPECT_LE(resource_index::lines_compared - compared_before, 2 * (count + 4));
  expect_maps_in_order(land, count);
  // The index as it is at the next load: a new line is found.
  data_file("new.map", map_text("fresh", "rough"));
  // The same database is used on purpose of this check: the outer load dropped its index when its
  // depth returned to 0, so the next one must read the rewritten file.
  index(entries + "map fresh new.map\n");
  EXPECT_EQ(load("map fresh"), "");
  EXPECT_NE(db.lock("map fresh"), nullptr);
}

TEST_F(resource_tree, lock_and_unlock) {
  index("");
  here("l.land", "landscape l { map 1 m; }\n");
  here("m.map", map_text("m"));
  // This load already marks the landscape as locked. The map it brings in is read-only and gets no
  // mark, so the count is 1 after both loads.
  EXPECT_EQ(load("landscape l"), "");
  EXPECT_EQ(load("map m"), "");
  resource* land = db.lock("landscape l");
  EXPECT_EQ(db.locked.count, 1);
  // Marks are not counted: one unlock removes the single entry, however many times lock returned
  // the resource.
  db.unlock(land);
  EXPECT_EQ(db.locked.count, 0);
  EXPECT_EQ(db.lock("landscape l"), land);
  EXPECT_EQ(db.lock("landscape l"), land);
  EXPECT_EQ(db.locked.count, 1);
  resource* sheet = db.lock("map m");
  db.unlock(sheet);  // read-only: nothing to do
  // An unknown name yields null and leaves the list of locked resources as it was.
  EXPECT_EQ(db.lock("map nothing"), nullptr);
  db.unlock(land);
  // The landscape has no mark left, so this unlock panics. EXPECT_EXIT runs the statement in a
  // child process and matches its stderr, so the test process itself goes on.
  EXPECT_EXIT(db.unlock(land), testing::ExitedWithCode(255),
              "^panic in .*resources.cc in line [0-9]+\n$");
}

// resource_db belongs to the whole process, not to the fixture: "map g" stays registered in it
// after this test, and its slot stays valid, unlike what the fixture's own database holds.
TEST_F(resource_tree, global_wrappers_use_the_one_database) {
  index("");
  here("g.map", map_text("g"));
  resource* slot = nullptr;
  EXPECT_STREQ(load_resource("map g", &slot, nullptr).text, "");
  EXPECT_NE(slot, nullptr);
  // The list is searched for one line instead of compared whole, since the shared database may
  // hold other resources as well.
  EXPECT_NE(strstr(list_loaded_resources().text, "map g (readonly)\n"), nullptr);
  // The name is taken as a path exactly as given, with no directory or extension added. Only the
  // beginning of the message is checked, up to the failure to load.
  EXPECT_NE(strstr(load_resource_file("nothing").text, "while loading resource file \"nothing\":\ncould not load"),
            nullptr);
}

}  // namespace
