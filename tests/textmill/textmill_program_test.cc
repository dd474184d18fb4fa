// textmill as the build runs it: command line, progress and error messages,
// exit statuses and the generated files byte for byte.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lib/test_files.h"

namespace fs = std::filesystem;

namespace {

struct run_result {
  int status = -1;  // exit status, or -1 when the program did not exit
  std::string out;
  std::string err;
};


// A scratch directory in which textmill runs; its output and error streams
// are kept outside it, so the directory holds only inputs and outputs.
class TextmillRun : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path.empty());
    fs::create_directory(dir_);
  }

  void write(const std::string &name, const std::string &content) {
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  std::string read(const std::string &name) { return read_file(dir_ / name); }

  std::set<std::string> files() {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
    return names;
  }

  run_result run(const std::vector<std::string> &args) { return run_program(TEXTMILL_PROGRAM, args); }

  // closed: a standard descriptor the program is started without, or -1.
  run_result run_program(const std::string &program, const std::vector<std::string> &args, int closed = -1) {
    fs::path out = root_ / "stdout", err = root_ / "stderr";
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(120);
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(121);
      if (o > 2) close(o);
      if (e > 2) close(e);
      if (closed >= 0) close(closed);
      std::vector<char *> argv{const_cast<char *>(program.c_str())};
      for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(122);
    }
    run_result result;
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return result;
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = read_file(out);
    result.err = read_file(err);
    return result;
  }

  temp_dir scratch_{"textmill-test"};
  fs::path root_ = scratch_.path, dir_ = root_ / "work";
};

const char header_start[] =
    "#define lng_max\t1\n"
    "\n"
    "extern char *Languages[];\n"
    "\n"
    "class MultiLanguageText;\n"
    "extern MultiLanguageText Texts[];\n"
    "\n";

const char source_end[] =
    "};\n"
    "\n"
    "char *Languages[] = {\n"
    "   \"english\"\n"
    "};\n";

TEST_F(TextmillRun, WritesTheTableByteForByte) {
  write("a.txt",
        "hide: greet\n"
        "add: Greeting Hello, world\n"
        "add: farewell Good bye\n"
        "add: hello Hello, world \t\r\n"  // trailing blanks, tab and carriage return go
        "hide: other_\n");
  write("b.txt",
        "hide: greet_\n"  // the same prefix as in a.txt: each file has its own list
        "add: tab_text a\\tb \\\"quoted\\\" \\\\\n"
        "add: FAREWELL So long\n"
        "add: bye So long\n"
        "add:  nameless\n"
        "add: again Hello, world");  // last line without a line feed
  run_result r = run({"tt", "texts/multi_language_text.h", "a.txt", "b.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "reading text data...\n"
            "   reading a.txt... 3 strings.\n"
            "   reading b.txt... 5 strings.\n"
            "packing database...reduced from 7 to 4 strings.\n"
            "writing headers...\n"
            "writing strings...\n");
  EXPECT_EQ(read("tt.h"), std::string("#ifndef __tt_h\n#define __tt_h\n") + header_start +
                              "#define e_greeting\t1\n"
                              "#define e_hello\t1\n"
                              "#define e_again\t1\n"
                              "#define e_farewell\t2\n"
                              "#define e_bye\t2\n"
                              "#define e_tab_text\t3\n"
                              "#define e_\t4\n"
                              "#endif\n");
  EXPECT_EQ(read("tt.cc"), std::string("#include \"texts/multi_language_text.h\"\n"
                                       "MultiLanguageText Texts[] = {\n"
                                       "   { { 0 } },\n"
                                       "   { { \"Hello, world\" } },\n"
                                       "   { { \"So long\" } },\n"
                                       "   { { \"a\\tb \\\"quoted\\\" \\\\\" } },\n"
                                       "   { { \"nameless\" } }\n") +
                               source_end);
  EXPECT_EQ(files(), (std::set<std::string>{"a.txt", "b.txt", "tt.cc", "tt.h"}));
}

// The generated pair as the packing rule defines it, computed the plain way
// (every statement compared with every later one), from the add lines of
// the files in order.
struct expected_pair {
  std::string header;
  std::string source;
};

expected_pair plain_packing(const std::vector<std::string> &contents) {
  struct statement {
    std::string name, text;
    std::vector<std::string> aliases;
  };
  std::vector<statement> statements;
  std::map<std::string, size_t> by_name;
  for (const std::string &content : contents) {
    std::istringstream lines(content);
    for (std::string line; std::getline(lines, line);) {
      line.erase(line.find_last_not_of("\r\n\t ") + 1);
      if (line.compare(0, 5, "add: ") != 0) continue;
      std::string rest = line.substr(5);
      size_t blank = rest.find(' ');
      std::string name = rest.substr(0, blank), text = "\"" + rest.substr(blank + 1) + "\"";
      for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      auto known = by_name.find(name);
      if (known != by_name.end()) {
        statements[known->second].text = text;
      } else {
        by_name[name] = statements.size();
        statements.push_back({name, text, {}});
      }
    }
  }
  std::vector<bool> removed(statements.size(), false);
  for (size_t i = 0; i < statements.size(); i++) {
    if (removed[i]) continue;
    for (size_t j = i + 1; j < statements.size(); j++) {
      if (removed[j] || statements[j].text != statements[i].text) continue;
      statements[i].aliases.push_back(statements[j].name);
      removed[j] = true;
    }
  }
  std::vector<statement> kept;
  for (size_t i = 0; i < statements.size(); i++)
    if (!removed[i]) kept.push_back(statements[i]);
  statements.swap(kept);
  expected_pair pair;
  pair.header = std::string("#ifndef __table_h\n#define __table_h\n") + header_start;
  pair.source = "#include \"h.h\"\nMultiLanguageText Texts[] = {\n   { { 0 } }";
  for (size_t i = 0; i < statements.size(); i++) {
    std::string number = std::to_string(i + 1);
    pair.header += "#define e_" + statements[i].name + "\t" + number + "\n";
    for (const std::string &alias : statements[i].aliases)
      pair.header += "#define e_" + alias + "\t" + number + "\n";
    pair.source += ",\n   { { " + statements[i].text + " } }";
  }
  pair.header += "#endif\n";
  pair.source += std::string("\n") + source_end;
  return pair;
}

// Generated sets: texts repeated under other names, one text shared by
// every name, names added again with a new text. (The sizes where a
// quadratic packing shows are bench/textmill_bench.sh's.)
std::string generated_set(int count, int distinct) {
  std::string set;
  for (int i = 0; i < count; i++)
    set += "add: e_gen_" + std::to_string(i) + " text " + std::to_string(i * 7919 % distinct) + "\n";
  set += "add: E_GEN_3 text 5\nadd: e_gen_0 a text of its own\nadd:  text 1\n";
  return set;
}

TEST_F(TextmillRun, TablesAreThoseOfThePlainPacking) {
  std::vector<std::vector<std::string>> sets = {
      {generated_set(1000, 700)},
      {generated_set(500, 1), generated_set(200, 7)},
      {},
  };
  for (const auto &entry : fs::directory_iterator(fs::path(VOK_SOURCE_DIR) / "texts"))
    if (entry.path().extension() == ".texts") sets[2].push_back(read_file(entry.path()));
  ASSERT_GT(sets[2].size(), 5u);
  for (const auto &set : sets) {
    std::vector<std::string> args{"table", "h.h"};
    for (size_t f = 0; f < set.size(); f++) {
      std::string name = "set" + std::to_string(f) + ".texts";
      write(name, set[f]);
      args.push_back(name);
    }
    run_result r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    expected_pair expected = plain_packing(set);
    EXPECT_TRUE(read("table.h") == expected.header) << "header of a set of " << set.size() << " files";
    EXPECT_TRUE(read("table.cc") == expected.source) << "source of a set of " << set.size() << " files";
  }
}

TEST_F(TextmillRun, EmptyDatabaseWithoutIncludeHeader) {
  run_result r = run({"texts"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "reading text data...\n"
            "packing database...no reduction possible.\n"
            "writing headers...\n"
            "writing strings...\n");
  EXPECT_EQ(read("texts.h"), std::string("#ifndef __texts_h\n#define __texts_h\n") + header_start + "#endif\n");
  EXPECT_EQ(read("texts.cc"), std::string("MultiLanguageText Texts[] = {\n"
                                          "   { { 0 } }\n") +
                                  source_end);
}

TEST_F(TextmillRun, CountsTheAddLinesOfEachFile) {
  write("none.txt", "hide: x\n");
  write("one.txt", "add: a x\n");
  write("twice.txt", "add: b y\nadd: b z\n");  // a repeated name counts again
  run_result r = run({"out.v1", "h.h", "none.txt", "one.txt", "twice.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "reading text data...\n"
            "   reading none.txt... no strings.\n"
            "   reading one.txt... 1 string.\n"
            "   reading twice.txt... 2 strings.\n"
            "packing database...no reduction possible.\n"
            "writing headers...\n"
            "writing strings...\n");
  // Every '.' of the header's name becomes '_' in the guard.
  EXPECT_EQ(read("out.v1.h").substr(0, 38), "#ifndef __out_v1_h\n#define __out_v1_h\n");
}

TEST_F(TextmillRun, LinesUpToTheLimitAreAcceptedLongerOnesRefused) {
  std::string text_253(253 - 7, 'x');  // "add: a " + text = 253 characters
  write("fits.txt", "add: a " + text_253 + "y\n");
  run_result fits = run({"out", "h.h", "fits.txt"});
  EXPECT_EQ(fits.status, 0);
  EXPECT_NE(read("out.cc").find("\"" + text_253 + "y\""), std::string::npos);

  write("long.txt", "add: a " + text_253 + "yz\n");
  run_result refused = run({"long", "h.h", "long.txt"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "reading text data...\n   reading long.txt...long.txt:1: line too long: add: a " + text_253 + "yz\n");
  EXPECT_FALSE(fs::exists(dir_ / "long.cc"));
}

TEST_F(TextmillRun, CommandLine) {
  write("a.txt", "add: a x\n");
  const std::string reading_a =
      "reading text data...\n   reading a.txt... 1 string.\n"
      "packing database...no reduction possible.\nwriting headers...\nwriting strings...\n";
  const std::string letters_only =
      "the base name may hold only letters, digits, '_' and '.': ";
  struct command_case {
    std::vector<std::string> args;
    int status;
    std::string err;
    std::set<std::string> written;  // files besides a.txt
    std::string first_line_of_source;
  };
  const command_case cases[] = {
      // Dependency mode names the command files and opens none of them.
      {{"-M", "out", "h.h", "a.txt", "missing.txt"}, 0, "\na.txt\nmissing.txt", {}, ""},
      {{"--depend-dist", "out", "h.h", "a.txt"}, 0, "\na.txt", {}, ""},
      {{"-M", "--depend-dist", "-w", "out", "h.h", "a.txt"}, 0, "\na.txt", {}, ""},
      {{"-M", "out", "h.h"}, 0, "", {}, ""},
      {{"-w", "out", "h.h", "a.txt"}, 0, reading_a, {"out.cc", "out.h"}, "#include \"h.h\""},
      // Options count only first and in their order: out of order they are
      // names, and a base name with '-' cannot make a header guard.
      {{"-w", "-M", "out", "a.txt"}, 1, letters_only + "-M\n", {}, ""},
      {{"-w", "--depend-dist", "out"}, 1, letters_only + "--depend-dist\n", {}, ""},
      // --version with anything else is a base name.
      {{"--version", "h.h", "a.txt"}, 1, letters_only + "--version\n", {}, ""},
      {{}, 1, "usage: textmill [-M] [--depend-dist] [-w] base-name include-header command-file...\n", {}, ""},
      {{"-M"}, 1, "usage: textmill [-M] [--depend-dist] [-w] base-name include-header command-file...\n", {}, ""},
  };
  for (const command_case &c : cases) {
    std::string what = testing::PrintToString(c.args);
    run_result r = run(c.args);
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_EQ(r.out, "") << what;
    EXPECT_EQ(r.err, c.err) << what;
    std::set<std::string> expected = c.written;
    expected.insert("a.txt");
    EXPECT_EQ(files(), expected) << what;
    if (!c.first_line_of_source.empty()) {
      std::string source = read(*c.written.begin());
      EXPECT_EQ(source.substr(0, source.find('\n')), c.first_line_of_source) << what;
    }
    for (const std::string &name : c.written) fs::remove(dir_ / name);
  }
}

TEST_F(TextmillRun, Version) {
  run_result r = run({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(std::regex_match(
      r.out, std::regex("textmill, the dravo text processor \\(compiled [A-Z][a-z]{2} [ 123][0-9] [0-9]{4}\\)\n")))
      << r.out;
  EXPECT_EQ(files(), std::set<std::string>{});
}

// Each failure reports its message, ends with status 1 and leaves the
// outputs of an earlier run as they were, with no temporary file beside them.
TEST_F(TextmillRun, FailuresLeaveNoOutputBehind) {
  struct failure_case {
    std::string content;
    std::string message;
  };
  const failure_case cases[] = {
      {"add: a x\n\nadd: b y\n", "bad.txt:2: unknown command: \n"},
      {"add: a x\nremove: a\n", "bad.txt:2: unknown command: remove: a\n"},
      {"add:a x\n", "bad.txt:1: unknown command: add:a x\n"},
      {"Add: a x\n", "bad.txt:1: unknown command: Add: a x\n"},
      {"hide: x\nadd: name   \n", "bad.txt:2: command add takes two arguments add: name\n"},
      // Bytes of the file that would act on the terminal are shown escaped.
      {"\x1b[2J\x9b" "2J\x7f\n", "bad.txt:1: unknown command: \\x1b[2J\\x9b2J\\x7f\n"},
      {"add: bad-name x\n", "bad.txt:1: invalid text name: add: bad-name x\n"},
      {"add: a say \"hi\"\n", "bad.txt:1: unescaped quote in text: add: a say \"hi\"\n"},
      {"add: a path\\\n", "bad.txt:1: backslash at end of text: add: a path\\\n"},
      // Texts that the generated source could not hold as they are meant.
      {"add: a x\nadd: b \\x\n", "bad.txt:2: invalid escape \\x in text: add: b \\x\n"},
      {"add: a x\nhide: y\nadd: b \\u12 \n", "bad.txt:3: invalid escape \\u12 in text: add: b \\u12\n"},
      {"add: a \\q\n", "bad.txt:1: invalid escape \\q in text: add: a \\q\n"},
      {"add: a \\8\n", "bad.txt:1: invalid escape \\8 in text: add: a \\8\n"},
      {"add: a \\x1ff\n", "bad.txt:1: invalid escape \\x1ff in text: add: a \\x1ff\n"},
      {"add: a one\rtwo\r\n", "bad.txt:1: control character 0x0d in text: add: a one\\x0dtwo\n"},
      {"add: a one\ttwo\n", "bad.txt:1: control character 0x09 in text: add: a one\\x09two\n"},
      {"add: a \x1b[0m\n", "bad.txt:1: control character 0x1b in text: add: a \\x1b[0m\n"},
  };
  for (const failure_case &c : cases) {
    write("out.cc", "old source");
    write("out.h", "old header");
    write("bad.txt", c.content);
    run_result r = run({"out", "h.h", "bad.txt"});
    EXPECT_EQ(r.status, 1) << c.content;
    EXPECT_EQ(r.err, "reading text data...\n   reading bad.txt..." + c.message) << c.content;
    EXPECT_EQ(read("out.cc"), "old source") << c.content;
    EXPECT_EQ(read("out.h"), "old header") << c.content;
    EXPECT_EQ(files(), (std::set<std::string>{"bad.txt", "out.cc", "out.h"})) << c.content;
  }
}

std::string hex_bytes(const std::string &bytes) {
  std::string hex;
  for (unsigned char c : bytes) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
  return hex;
}

// The generated table of a file holding every kind of escape a text may
// hold compiles, with warnings as errors, against the shipped row type into
// a program that prints each text's bytes: each escape arrives as the bytes
// it stands for.
TEST_F(TextmillRun, EveryAcceptedEscapeCompilesToItsBytes) {
  struct escape_case {
    const char *written;
    std::string bytes;
  };
  const escape_case cases[] = {
      {"\\' \\\" \\? \\\\", "' \" ? \\"},
      {"\\a\\b\\f\\n\\r\\t\\v", "\a\b\f\n\r\t\v"},
      {"\\1\\12\\101\\1012\\377", "\1\12" "A" "A2" "\xff"},
      {"\\x7\\x41\\x0041\\xff\\x4g\\xFf", "\x07" "A" "A" "\xff" "\x04g" "\xff"},
      {"\\u00e9\\u0041\\U0001F600\\U0010FFFF\\uD7FF\\uE000",
       "\xc3\xa9" "A" "\xf0\x9f\x98\x80" "\xf4\x8f\xbf\xbf" "\xed\x9f\xbf" "\xee\x80\x80"},
      {"\\u00e9f", "\xc3\xa9" "f"},
      {"caf\xc3\xa9 100% {} /* //", "caf\xc3\xa9 100% {} /* //"},
      {"end\\0", "end"},
      // Trigraphs: a compiler of C++14 reads ?\?/ as a backslash, and later
      // ones warn about every one; the texts keep their bytes all the same.
      // (In this source "?\?" stands for two question marks.)
      {"?\?= ?\?/ ?\?' ?\?( ?\?) ?\?! ?\?< ?\?> ?\?-", "?\?= ?\?/ ?\?' ?\?( ?\?) ?\?! ?\?< ?\?> ?\?-"},
      {"end?\?/", "end?\?/"},
      {"?\?\?=?\?\?\?\?/", "?\?\?=?\?\?\?\?/"},
      {"\\?\?= \\\\?\?!", "?\?= \\?\?!"},  // after the escapes \? and \\ (a backslash)
      {"?? ?=?", "?? ?=?"},
  };
  std::string texts, dump = "#include <cstdio>\n#include \"texts/multi_language_text.h\"\nint main() {\n";
  std::string expected;
  for (size_t i = 0; i < std::size(cases); i++) {
    std::string name = "t" + std::to_string(i);
    texts += "add: " + name + " " + cases[i].written + "\n";
    dump += "  for (const char *c = text_of(e_" + name +
            "); *c != 0; c++) std::printf(\"%02x\", static_cast<unsigned char>(*c));\n  std::puts(\"\");\n";
    expected += hex_bytes(cases[i].bytes) + "\n";
  }
  dump += "}\n";
  write("escapes.texts", texts);
  write("dump.cc", dump);
  run_result made = run({"text_table", "texts/multi_language_text.h", "escapes.texts"});
  ASSERT_EQ(made.status, 0) << made.err;
  // The generated header where the shipped one looks for it.
  fs::create_directories(dir_ / "include" / "texts");
  fs::copy_file(dir_ / "text_table.h", dir_ / "include" / "texts" / "text_table.h");
  // C++14 still reads trigraphs; C++20 only warns about them.
  for (const char *standard : {"-std=c++20", "-std=c++14"}) {
    run_result compiled = run_program(
        CXX_COMPILER, {standard, "-pedantic-errors", "-Wall", "-Wextra", "-Wtrigraphs", "-Werror", "-Wno-write-strings",
                       "-I", "include", "-I", VOK_SOURCE_DIR, "text_table.cc", "dump.cc", "-o", "dump"});
    ASSERT_EQ(compiled.status, 0) << standard << "\n" << compiled.out << compiled.err;
    run_result dumped = run_program((dir_ / "dump").string(), {});
    EXPECT_EQ(dumped.status, 0) << standard;
    EXPECT_EQ(dumped.out, expected) << standard;
  }
}

TEST_F(TextmillRun, MissingCommandFileStopsBeforeTheNextOne) {
  write("a.txt", "add: a x\n");
  run_result r = run({"out", "h.h", "a.txt", "missing.txt", "a.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "reading text data...\n"
            "   reading a.txt... 1 string.\n"
            "   reading missing.txt...not found: missing.txt\n");
  EXPECT_EQ(files(), std::set<std::string>{"a.txt"});
}

// A name that is there but is no regular file is no command file either:
// the run fails, naming it, instead of compiling a table without its texts.
TEST_F(TextmillRun, CommandFileThatIsNoRegularFileIsRefused) {
  write("a.txt", "add: a x\n");
  fs::create_directory(dir_ / "texts.d");
  run_result r = run({"out", "h.h", "a.txt", "texts.d"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "reading text data...\n"
            "   reading a.txt... 1 string.\n"
            "   reading texts.d...texts.d: is a directory\n");
  EXPECT_EQ(files(), (std::set<std::string>{"a.txt", "texts.d"}));
}

// The generated files are the same in every run, though the sets that
// find names and texts are keyed anew in each.
TEST_F(TextmillRun, TwoRunsWriteTheSameBytes) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "add: n" + std::to_string(i) + " text " + std::to_string(i % 700) + "\n";
  write("a.txt", text);
  std::string outputs[2];
  for (std::string &output : outputs) {
    run_result r = run({"out", "h.h", "a.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("reduced from 3000 to 700 strings."), std::string::npos) << r.err;
    output = read("out.h") + read("out.cc");
  }
  EXPECT_EQ(outputs[0], outputs[1]);
}

// Each run draws a key of its own for its sets: a key fixed at any value
// would let a file be written against it. Two 128-bit keys drawn at random
// agree by chance far less than once in 10^30 runs.
TEST_F(TextmillRun, EachRunDrawsAKeyOfItsOwn) {
  std::string keys[2];
  for (std::string &key : keys) {
    run_result r = run_program(RUN_KEY_PROGRAM, {});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out.size(), 34u) << r.out;
    key = r.out;
  }
  EXPECT_NE(keys[0], keys[1]);
}

// Started with standard output or error closed, textmill writes the same
// pair as with both open: no file it opens takes their place, and its
// progress goes nowhere.
TEST_F(TextmillRun, ClosedStandardStreamsTakeNoFile) {
  write("one.txt", "add: a x\n");
  write("twice.txt", "add: b y\nadd: b z\n");
  const std::vector<std::string> args{"out", "h.h", "one.txt", "twice.txt"};
  ASSERT_EQ(run(args).status, 0);
  const std::string expected = read("out.h") + read("out.cc");
  for (int closed : {0, 1, 2}) {
    fs::remove(dir_ / "out.h");
    fs::remove(dir_ / "out.cc");
    run_result r = run_program(TEXTMILL_PROGRAM, args, closed);
    EXPECT_EQ(r.status, 0) << "descriptor " << closed << " closed: " << r.err;
    EXPECT_EQ(read("out.h") + read("out.cc"), expected) << "descriptor " << closed << " closed";
    EXPECT_EQ(files(), (std::set<std::string>{"one.txt", "twice.txt", "out.h", "out.cc"}));
  }
}

// A command file is never replaced or removed: not as an output of the
// run (by its own name or through a link), nor as what looks like a
// leftover of a killed run or an old copy of the source.
TEST_F(TextmillRun, CommandFilesAreNeverReplacedOrRemoved) {
  const std::string commands = "add: a x\n";
  // The id of a process that is gone: its leftovers would go.
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  const std::string leftover = "out.cc.tmp" + std::to_string(gone) + "-1";
  write(leftover, commands);
  run_result r = run({"out", "h.h", leftover});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read(leftover), commands);
  EXPECT_EQ(files(), (std::set<std::string>{leftover, "out.cc", "out.h"}));

  fs::create_symlink("cmd.cc", dir_ / "link.h");
  const struct {
    const char *base;
    const char *message;
  } outputs[] = {
      {"cmd", "the output cmd.cc would replace the command file cmd.cc, which is read\n"},
      {"link", "the output link.h would replace the command file cmd.cc, which is read\n"},
  };
  for (const auto &output : outputs) {
    write("cmd.cc", commands);
    r = run({output.base, "h.h", "cmd.cc"});
    EXPECT_EQ(r.status, 1) << output.base;
    EXPECT_EQ(r.err, output.message) << output.base;
    EXPECT_EQ(read("cmd.cc"), commands) << output.base;
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.h")) << output.base;
  }
}

TEST_F(TextmillRun, PrefixHiddenTwiceInOneFileIsAnInternalError) {
  write("hide.txt", "hide: x\nadd: a b\nhide: x_\n");
  run_result r = run({"out", "h.h", "hide.txt"});
  EXPECT_EQ(r.status, 255);
  EXPECT_TRUE(std::regex_match(r.err, std::regex("reading text data...\n   reading hide.txt...panic in \\S+ in line [0-9]+\n")))
      << r.err;
  EXPECT_EQ(files(), std::set<std::string>{"hide.txt"});
}

// Names that could not make a pair that compiles are refused before
// anything is read or written.
TEST_F(TextmillRun, BaseNamesAndIncludeHeadersThatCannotCompile) {
  write("a.txt", "add: a x\n");
  const std::string letters = "the base name may hold only letters, digits, '_' and '.': ";
  const std::string sized = "the base name must have 1 to 240 characters: ";
  const std::string header =
      "the include header cannot hold quotes, backslashes or control characters: ";
  const std::string longest(240, 'b');
  struct name_case {
    std::string base;
    std::string include;
    std::string err;
  } cases[] = {
      {"dir/out", "h.h", letters + "dir/out\n"},
      {"/tmp/out", "h.h", letters + "/tmp/out\n"},
      {"text-table", "h.h", letters + "text-table\n"},
      {"out\"x", "h.h", letters + "out\"x\n"},
      {"", "h.h", sized + "\n"},
      {longest + "b", "h.h", sized + longest + "b\n"},
      {"out", "h\".h", header + "h\".h\n"},
      {"out", "h\\.h", header + "h\\.h\n"},
      {"out", "h\n.h", header + "h\n.h\n"},
      {"out", "", "the include header must have 1 to 255 characters: \n"},
  };
  for (const name_case &c : cases) {
    run_result r = run({c.base, c.include, "a.txt"});
    EXPECT_EQ(r.status, 1) << c.base << " " << c.include;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(files(), std::set<std::string>{"a.txt"}) << c.base;
  }
  // The longest base name and a header in another directory are fine.
  EXPECT_EQ(run({longest, "texts/multi_language_text.h", "a.txt"}).status, 0);
  EXPECT_TRUE(fs::exists(dir_ / (longest + ".h")));
}

TEST_F(TextmillRun, NulBytesInALineAreRefused) {
  write("nul.txt", "add: a x\nadd: b y" + std::string(1, '\0') + "z\nadd: c w\n");
  run_result r = run({"out", "h.h", "nul.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "reading text data...\n   reading nul.txt...nul.txt:2: NUL byte in line: add: b y\n");
  EXPECT_EQ(files(), std::set<std::string>{"nul.txt"});
}

// When the header cannot be put in place, the source that was there before
// comes back: the old pair stays whole.
TEST_F(TextmillRun, FailedHeaderRenameKeepsTheOldSource) {
  write("a.txt", "add: a x\n");
  ASSERT_EQ(run({"out", "h.h", "a.txt"}).status, 0);
  const std::string old_source = read("out.cc");
  fs::remove(dir_ / "out.h");
  fs::create_directory(dir_ / "out.h");
  write("out.h/keep", "");  // a header that cannot be replaced
  write("a.txt", "add: a changed\n");
  run_result r = run({"out", "h.h", "a.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("could not write out.h\n"), std::string::npos) << r.err;
  EXPECT_EQ(read("out.cc"), old_source);
  EXPECT_EQ(files(), (std::set<std::string>{"a.txt", "out.cc", "out.h"}));
}

TEST_F(TextmillRun, OutputsThatCannotBeWritten) {
  write("a.txt", "add: a x\n");
  const std::string progress =
      "reading text data...\n   reading a.txt... 1 string.\n"
      "packing database...no reduction possible.\n";
  struct write_case {
    std::string base;
    std::string in_the_way;  // a directory where an output goes
    std::string err;
  };
  const write_case cases[] = {
      {"out", "out.cc", progress + "writing headers...\nwriting strings...\ncould not write out.cc\n"},
      // The source is already in place when the header fails: it goes again.
      {"out", "out.h", progress + "writing headers...\nwriting strings...\ncould not write out.h\n"},
  };
  for (const write_case &c : cases) {
    if (!c.in_the_way.empty()) fs::create_directory(dir_ / c.in_the_way);
    run_result r = run({c.base, "h.h", "a.txt"});
    EXPECT_EQ(r.status, 1) << c.base << " " << c.in_the_way;
    EXPECT_EQ(r.err, c.err) << c.base << " " << c.in_the_way;
    std::set<std::string> expected{"a.txt"};
    if (!c.in_the_way.empty()) expected.insert(c.in_the_way);
    EXPECT_EQ(files(), expected) << c.base << " " << c.in_the_way;
    if (!c.in_the_way.empty()) fs::remove(dir_ / c.in_the_way);
  }
}

}  // namespace
