#include "lib/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib/terminal_size.h"
#include "lib/test_files.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary directory, removed afterwards.
class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch.path.empty());
    std::ofstream(dir / "plain") << "x";
    fs::create_directory(dir / "sub");
  }
  std::string at(const char* name) { return (dir / name).string(); }
  temp_dir scratch{"vok-files"};
  fs::path dir = scratch.path;
};

TEST_F(FilesTest, ExistsAndDirectory) {
  EXPECT_EQ(file_exists(at("plain").c_str()), 1);
  EXPECT_EQ(file_exists(at("sub").c_str()), 1);
  EXPECT_EQ(file_exists(at("missing").c_str()), 0);
  EXPECT_EQ(is_directory(at("sub").c_str()), 1);
  EXPECT_EQ(is_directory(at("plain").c_str()), 0);
  EXPECT_EQ(is_directory(at("missing").c_str()), 0);
}

TEST(BaseNameTest, PartBehindTheLastSlash) {
  EXPECT_STREQ(base_name("/a/b/c"), "c");
  EXPECT_STREQ(base_name("c"), "c");
  EXPECT_STREQ(base_name("a/"), "");
  char path[] = "dir/orbis.mech";
  EXPECT_EQ(base_name(path), path + 4);
}

TEST_F(FilesTest, ResolvePathMakesPlainPathsAbsolute) {
  char buffer[1024];
  EXPECT_EQ(resolve_path(buffer, at("plain").c_str()), 1);
  EXPECT_EQ(std::string(buffer), at("plain"));

  fs::path saved = fs::current_path();
  fs::current_path(dir);
  EXPECT_EQ(resolve_path(buffer, "sub/x"), 1);
  fs::current_path(saved);
  EXPECT_EQ(std::string(buffer), fs::canonical(dir).string() + "/sub/x");
}

TEST_F(FilesTest, ResolvePathFollowsLinksToTheLastTarget) {
  fs::create_symlink(at("plain"), at("second"));
  fs::create_symlink(at("second"), at("first"));
  char buffer[1024];
  EXPECT_EQ(resolve_path(buffer, at("first").c_str()), 1);
  EXPECT_EQ(std::string(buffer), fs::canonical(dir).string() + "/plain");
}

// A relative target leads from the link's directory, not from the working
// directory; what is kept is the absolute path of the file it leads to.
TEST_F(FilesTest, ResolvePathTakesARelativeTargetFromTheLinksDirectory) {
  std::string real = fs::canonical(dir).string();
  fs::create_directory(dir / "sub" / "deeper");
  fs::create_symlink("../plain", dir / "sub" / "up");
  fs::create_symlink("../up", dir / "sub" / "deeper" / "chain");
  fs::create_symlink("plain", dir / "beside");
  fs::create_symlink(".", dir / "sub" / "here");
  struct {
    std::string link;  // relative to the scratch directory
    std::string target;
  } cases[] = {
      {.link = "sub/up", .target = real + "/plain"},
      {.link = "sub/deeper/chain", .target = real + "/plain"},
      {.link = "beside", .target = real + "/plain"},
      {.link = "sub/here/up", .target = real + "/plain"},
  };
  fs::path saved = fs::current_path();
  for (const auto& c : cases) {
    char buffer[1024];
    EXPECT_EQ(resolve_path(buffer, at(c.link.c_str()).c_str()), 1) << c.link;
    EXPECT_EQ(std::string(buffer), c.target) << c.link;
    // The same from the scratch directory with a relative argument.
    fs::current_path(dir);
    EXPECT_EQ(resolve_path(buffer, c.link.c_str()), 1) << c.link;
    EXPECT_EQ(std::string(buffer), c.target) << c.link;
    fs::current_path(saved);
  }
}

TEST_F(FilesTest, ResolvePathEndsALinkLoop) {
  fs::create_symlink(at("loop-b"), at("loop-a"));
  fs::create_symlink(at("loop-a"), at("loop-b"));
  char buffer[1024];
  EXPECT_EQ(resolve_path(buffer, at("loop-a").c_str()), 1);
  std::string result = buffer;
  EXPECT_TRUE(result == at("loop-a") || result == at("loop-b")) << result;
}

// Where a replacement of a name goes: the name, or where its links lead;
// nowhere for a link that stands for a stream or a device.
TEST_F(FilesTest, ReplacementPlaceFollowsLinksOnceToAFileOrNowhere) {
  fs::create_symlink("../plain", at("sub/up"));         // relative to the link's directory
  fs::create_symlink("sub/up", at("chain"));            // a link to a link
  fs::create_symlink(at("sub/new"), at("dangling"));    // leads where nothing is yet
  fs::create_symlink("/proc/self/fd/1", at("stdout"));  // a stream of the process
  fs::create_symlink("/dev/null", at("device"));
  fs::create_symlink(at("sub"), at("folder"));
  fs::create_symlink(at("loop-b"), at("loop-a"));
  fs::create_symlink(at("loop-a"), at("loop-b"));
  fs::create_symlink("/dev/fd/1", at("viadevfd"));  // /dev/fd is /proc/self/fd
  const struct {
    const char* name;
    std::string place;    // "" when refused
    const char* refusal;  // the start of the reason
  } cases[] = {
      {.name = "plain", .place = at("plain"), .refusal = ""},
      {.name = "missing", .place = at("missing"), .refusal = ""},
      {.name = "chain", .place = at("sub/../plain"), .refusal = ""},
      {.name = "dangling", .place = at("sub/new"), .refusal = ""},
      {.name = "stdout", .place = "", .refusal = "is a symbolic link into /proc"},
      {.name = "device", .place = "", .refusal = "is a symbolic link to a character device"},
      {.name = "folder", .place = "", .refusal = "is a symbolic link to a directory"},
      {.name = "loop-a", .place = "", .refusal = "is a symbolic link that cannot be followed: Too many levels"},
      {.name = "viadevfd", .place = "", .refusal = "is a symbolic link into /proc"},
      {.name = "/dev/fd/1", .place = "", .refusal = "is a symbolic link into /proc"},
  };
  for (const auto& c : cases) {
    std::string refusal;
    const std::string place = replacement_place(c.name[0] == '/' ? c.name : at(c.name).c_str(), refusal);
    EXPECT_EQ(place, c.place) << c.name;
    EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << c.name << ": " << refusal;
    EXPECT_EQ(refusal.empty(), c.refusal[0] == '\0') << c.name;
  }
}

TEST_F(FilesTest, ResolvePathNeverWritesPastTheBuffer) {
  char small[8];
  EXPECT_EQ(resolve_path(small, at("plain").c_str()), 0);
  EXPECT_STREQ(small, "");

  std::string long_target(300, 't');
  fs::create_symlink(long_target, at("long"));
  char buffer[1024];
  EXPECT_EQ(resolve_path(buffer, at("long").c_str()), 0);
  EXPECT_STREQ(buffer, "");

  fs::create_symlink("short", at("fits"));
  std::string target = fs::canonical(dir).string() + "/short";
  std::vector<char> exact(target.size() + 1);
  EXPECT_EQ(resolve_path(exact.data(), exact.size(), at("fits").c_str()), 1);
  EXPECT_EQ(std::string(exact.data()), target);
  std::vector<char> one_short(target.size());
  EXPECT_EQ(resolve_path(one_short.data(), one_short.size(), at("fits").c_str()), 0);
}

// Every line regular_file_lines gives, with what it saw of each, next to
// what read_bounded_line gives from a stream of the same file.
std::string lines_of(regular_file_lines& file, std::size_t size) {
  std::string seen;
  std::string buffer(size, '\0');
  bounded_line line;
  while (file.next_line(buffer.data(), size, line)) {
    seen += buffer.c_str();
    seen += '|' + std::to_string(line.length) + (line.nul ? " nul" : "") + "\n";
  }
  return seen;
}

std::string stream_lines_of(const std::string& path, std::size_t size) {
  FILE* stream = fopen(path.c_str(), "r");
  if (stream == nullptr) return "(not opened)";
  std::string seen;
  std::string buffer(size, '\0');
  bounded_line line;
  while (read_bounded_line(stream, buffer.data(), size, line)) {
    seen += buffer.c_str();
    seen += '|' + std::to_string(line.length) + (line.nul ? " nul" : "") + "\n";
  }
  fclose(stream);
  return seen;
}

TEST_F(FilesTest, RegularFileLinesAreTheLinesOfTheStream) {
  const std::size_t block = regular_file_lines::block_size;
  std::string spanning;  // lines that cross the ends of blocks
  for (int i = 0; spanning.size() < 2 * block + 100; ++i) spanning += "weapon=ml:ra;" + std::to_string(i) + "\n";
  const std::string contents[] = {
      "",
      "\n",
      "one\ntwo\r\n\nlast without line feed",
      std::string("nul\0byte\nafter\n", 16),
      std::string(40, 'x') + "\nshort\n",  // longer than the buffer below
      spanning,
      std::string(block, 'y'),  // exactly one block, no line feed
      std::string(block - 1, 'z') + "\n",
  };
  for (const std::string& content : contents) {
    std::ofstream(dir / "design", std::ios::binary) << content;
    for (std::size_t size : {std::size_t{16}, std::size_t{2048}}) {
      regular_file_lines file;
      ASSERT_TRUE(file.open(at("design").c_str()));
      EXPECT_EQ(lines_of(file, size), stream_lines_of(at("design"), size)) << content.substr(0, 40);
      EXPECT_FALSE(file.unreadable());
      bounded_line line;
      char buffer[8];
      EXPECT_FALSE(file.next_line(buffer, sizeof buffer, line));  // stays at the end
    }
  }
}

// A carriage return before the line feed is the line's end with it, in
// either reader and wherever the blocks of the file end: it is neither
// counted nor kept. Any other carriage return is a character of the line.
TEST_F(FilesTest, ACarriageReturnBeforeTheLineFeedEndsTheLine) {
  const std::size_t block = regular_file_lines::block_size;
  struct {
    std::string content;
    std::size_t size;
    std::string lines;
  } const cases[] = {
      {"ab\r\ncd\n", 16, "ab|2\ncd|2\n"},
      {"ab\r\r\n", 16, "ab\r|3\n"},
      {"a\rb\n", 16, "a\rb|3\n"},
      {"ab\r", 16, "ab\r|3\n"},  // no line end: the file ends within the line
      {"\r\n", 16, "|0\n"},
      // The bound: the line fits the buffer whole with or without the
      // carriage return; one more character is one past.
      {"abc\r\n", 4, "abc|3\n"},
      {"abcd\r\n", 4, "abc|4\n"},
      // The carriage return closes a block and the line feed opens the next.
      {std::string(block - 1, 'q') + "\r\nnext\n", 16, std::string(15, 'q') + "|" + std::to_string(block - 1) + "\nnext|4\n"},
  };
  for (const auto& c : cases) {
    std::ofstream(dir / "lines", std::ios::binary) << c.content;
    regular_file_lines file;
    ASSERT_TRUE(file.open(at("lines").c_str()));
    EXPECT_EQ(lines_of(file, c.size), c.lines) << c.content.substr(0, 20);
    EXPECT_EQ(stream_lines_of(at("lines"), c.size), c.lines) << c.content.substr(0, 20);
  }
}

// Read again from its first line, the file is the one opened, whatever file
// has taken its name since, and every line comes again, across blocks too.
TEST_F(FilesTest, RegularFileLinesReadAgainTheFileOpenedWhateverTakesItsName) {
  std::string first;
  for (int i = 0; first.size() < 2 * regular_file_lines::block_size; ++i) first += "line " + std::to_string(i) + "\n";
  std::ofstream(dir / "script", std::ios::binary) << first;
  std::ofstream(dir / "copy", std::ios::binary) << first;
  regular_file_lines file;
  ASSERT_TRUE(file.open(at("script").c_str()));
  std::string once = lines_of(file, 64);
  ASSERT_EQ(once, stream_lines_of(at("copy"), 64));
  std::ofstream(dir / "other", std::ios::binary) << "team#1:w\n";
  ASSERT_EQ(rename(at("other").c_str(), at("script").c_str()), 0);
  ASSERT_TRUE(file.rewind());
  EXPECT_EQ(lines_of(file, 64), once);
  EXPECT_FALSE(file.unreadable());
}

// Like a stream, the reader goes on to the end the file has when it is read,
// not the size it had when it was opened; but a file written while it was
// read is told as changed at its end, and read again from its start, it is
// whole.
TEST_F(FilesTest, RegularFileLinesReadWhatWasAddedAfterOpening) {
  std::ofstream(dir / "design", std::ios::binary) << "first\n";
  regular_file_lines file;
  ASSERT_TRUE(file.open(at("design").c_str()));
  std::ofstream(dir / "design", std::ios::binary | std::ios::app) << "added\n";
  EXPECT_EQ(lines_of(file, 16), "first|5\nadded|5\n");
  EXPECT_TRUE(file.unreadable());
  EXPECT_TRUE(file.changed());
  EXPECT_STREQ(file.failure(), "changed while it was read");
  ASSERT_TRUE(file.rewind());
  EXPECT_EQ(lines_of(file, 16), "first|5\nadded|5\n");
  EXPECT_FALSE(file.unreadable());
  EXPECT_STREQ(file.failure(), "");
}

TEST_F(FilesTest, RegularFileLinesOpenNothingButRegularFiles) {
  ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
  regular_file_lines file;
  EXPECT_FALSE(file.open(at("missing").c_str()));
  EXPECT_FALSE(file.open(at("sub").c_str()));
  EXPECT_FALSE(file.open(at("fifo").c_str()));  // returns at once: no writer is waited for
  bounded_line line;
  char buffer[8];
  EXPECT_FALSE(file.next_line(buffer, sizeof buffer, line));
  EXPECT_TRUE(file.open(at("plain").c_str()));
  EXPECT_EQ(lines_of(file, sizeof buffer), "x|1\n");
}

// Runs terminal_size with standard error on another descriptor.
void terminal_size_on(int descriptor, int* columns, int* rows) {
  int saved = dup(STDERR_FILENO);
  dup2(descriptor, STDERR_FILENO);
  terminal_size(columns, rows);
  dup2(saved, STDERR_FILENO);
  close(saved);
}

TEST(TerminalSizeTest, FallsBackWhenStandardErrorIsNoTerminal) {
  int null = open("/dev/null", O_WRONLY);
  ASSERT_GE(null, 0);
  int columns = 0, rows = 0;
  terminal_size_on(null, &columns, &rows);
  close(null);
  EXPECT_EQ(columns, 80);
  EXPECT_EQ(rows, -1);
}

TEST(TerminalSizeTest, ReadsTheWindowSizeOfATerminal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  struct winsize size = {};
  size.ws_col = 123;
  size.ws_row = 45;
  ASSERT_EQ(ioctl(terminal, TIOCSWINSZ, &size), 0);
  int columns = 0, rows = 0;
  terminal_size_on(terminal, &columns, &rows);
  close(terminal);
  close(master);
  EXPECT_EQ(columns, 123);
  EXPECT_EQ(rows, 45);
}

}  // namespace
