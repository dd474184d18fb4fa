#include "lib/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
  EXPECT_EQ(std::string(buffer), at("plain"));

  fs::create_symlink("relative/target", at("relative"));
  EXPECT_EQ(resolve_path(buffer, at("relative").c_str()), 1);
  EXPECT_STREQ(buffer, "relative/target");  // kept exactly as stored
}

TEST_F(FilesTest, ResolvePathEndsALinkLoop) {
  fs::create_symlink(at("loop-b"), at("loop-a"));
  fs::create_symlink(at("loop-a"), at("loop-b"));
  char buffer[1024];
  EXPECT_EQ(resolve_path(buffer, at("loop-a").c_str()), 1);
  std::string result = buffer;
  EXPECT_TRUE(result == at("loop-a") || result == at("loop-b")) << result;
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
  char exact[6];
  EXPECT_EQ(resolve_path(exact, at("fits").c_str()), 1);
  EXPECT_STREQ(exact, "short");
  char one_short[5];
  EXPECT_EQ(resolve_path(one_short, at("fits").c_str()), 0);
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
