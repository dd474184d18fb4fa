#include "lib/input_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "lib/test_files.h"

namespace {

class InputFileTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(scratch.path.empty()); }
  std::string at(const char* name) const { return scratch.file(name); }
  void write(const char* name, const std::string& text) const {
    std::ofstream(at(name), std::ios::binary) << text;
  }
  void append(const char* name, const std::string& text) const {
    std::ofstream(at(name), std::ios::binary | std::ios::app) << text;
  }
  temp_dir scratch{"vok-input"};
};

// Only a regular file is opened; every other kind is refused by its name
// and kind, at once (a FIFO has no writer here); a path that leads to
// nothing is missing, and a loop of links is neither, with the system's
// reason.
TEST_F(InputFileTest, RefusesEveryKindButRegularFilesByName) {
  alarm(20);  // a FIFO opened to wait for a writer would stop here
  ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(at("dir").c_str(), 0700), 0);
  ASSERT_EQ(symlink("/dev/zero", at("zero").c_str()), 0);
  ASSERT_EQ(symlink("loop", at("loop").c_str()), 0);
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(at("socket").size(), sizeof address.sun_path);
  strcpy(address.sun_path, at("socket").c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  struct {
    const char* name;
    bool refused;
    bool missing;
    int error;
    std::string reason;
  } const cases[] = {
      {"fifo", true, false, 0, "is a FIFO"},
      {"dir", true, false, 0, "is a directory"},
      {"zero", true, false, 0, "is a character device"},
      {"socket", true, false, 0, "is a socket"},
      {"missing", false, true, ENOENT, strerror(ENOENT)},
      {"loop", false, false, ELOOP, strerror(ELOOP)},
  };
  for (const auto& c : cases) {
    input_file file;
    EXPECT_FALSE(file.open(at(c.name).c_str(), text_file_limit)) << c.name;
    EXPECT_FALSE(file.is_open()) << c.name;
    EXPECT_EQ(file.refused(), c.refused) << c.name;
    EXPECT_EQ(file.missing(), c.missing) << c.name;
    EXPECT_EQ(file.error(), c.error) << c.name;
    EXPECT_EQ(std::string(file.reason().text), c.reason) << c.name;
    EXPECT_EQ(std::string(file.refusal().text), at(c.name) + ": " + c.reason) << c.name;
  }
  close(listener);
  alarm(0);
}

// A file of the limit is read whole; one byte more is refused with its
// size, before anything is read.
TEST_F(InputFileTest, ReadsAFileOfItsLimitAndRefusesOneByteMore) {
  write("at", std::string(100, 'a'));
  write("past", std::string(101, 'a'));
  input_file file;
  ASSERT_TRUE(file.open(at("at").c_str(), 100));
  EXPECT_EQ(file.size(), 100);
  char buffer[256];
  EXPECT_EQ(file.read(buffer, sizeof buffer), 100);
  EXPECT_EQ(file.read(buffer, sizeof buffer), 0);
  EXPECT_FALSE(file.open(at("past").c_str(), 100));
  EXPECT_TRUE(file.refused());
  EXPECT_EQ(std::string(file.refusal().text), at("past") + ": is 101 bytes long, more than the 100 read of such a file");
}

// A file that grows past its limit after it was opened fails its read
// there, also through the stream: it never reads as a shortened file, and
// nothing past the limit is read.
TEST_F(InputFileTest, AFileThatGrowsPastItsLimitFailsItsRead) {
  write("growing", std::string(60, 'a'));
  {
    input_file file;
    ASSERT_TRUE(file.open(at("growing").c_str(), 100));
    append("growing", std::string(60, 'b'));
    char buffer[256];
    EXPECT_EQ(file.read(buffer, sizeof buffer), -1);
    EXPECT_EQ(errno, EFBIG);
  }
  write("growing", std::string(60, 'a'));
  input_file file;
  ASSERT_TRUE(file.open(at("growing").c_str(), 100));
  FILE* stream = file.release_stream();
  ASSERT_NE(stream, nullptr);
  EXPECT_FALSE(file.is_open());  // the stream has it now
  append("growing", std::string(60, 'b'));
  std::string read;
  for (int c = getc(stream); c != EOF; c = getc(stream)) read += static_cast<char>(c);
  EXPECT_TRUE(ferror(stream));
  EXPECT_LE(read.size(), 100u);
  fclose(stream);
}

}  // namespace
