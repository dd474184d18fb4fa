#include "printtool/design_removal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "lib/test_files.h"

namespace {

const timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};

// Written long ago: a write now moves its written time, however coarse the
// clock.
bool write_long_ago(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
  return utimensat(AT_FDCWD, name.c_str(), long_ago, 0) == 0;
}

// What a read of the file to its end read.
input_file::contents read_whole(const std::string& name) {
  input_file file;
  if (!file.open(name.c_str(), text_file_limit)) return {};
  char buffer[64];
  while (file.read(buffer, sizeof buffer) > 0) {
  }
  return file.bytes_read();
}

// A design file read for --delete is removed only when it is still the file
// that was read: one written over in place since (other bytes of its size,
// its times set back, as a copy keeping times does) or replaced by an
// identical copy holds what no output may have, and stays. One whose inode
// alone changed (a link made, a mode, an access time set, a name moved
// away and back) holds the bytes read, and goes.
TEST(DesignRemoval, RemovesOnlyTheFileAsItWasRead) {
  temp_dir scratch("vok-removal");
  ASSERT_FALSE(scratch.path.empty());
  const std::string path = scratch.file("BG-2-a.mech");
  const std::string text = "name=BG\n[one]\n[two]\n";
  const timespec access_only[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
  struct {
    const char* name;
    std::function<bool()> change;  // after the read
    bool removed;
  } const cases[] = {
      {"unchanged", [] { return true; }, true},
      {"cut at a line end", [&] { return truncate(path.c_str(), 8) == 0; }, false},
      {"written over in place with other bytes of its size, its times set back",
       [&] { return write_long_ago(path, "name=BG\n[one]\n[TWO]\n"); }, false},
      {"replaced by an identical copy",
       [&] { return write_long_ago(path + ".new", text) && rename((path + ".new").c_str(), path.c_str()) == 0; },
       false},
      {"a link made", [&] { return link(path.c_str(), (path + ".link").c_str()) == 0; }, true},
      {"its mode set to what it was", [&] { return chmod(path.c_str(), 0644) == 0; }, true},
      {"its access time set", [&] { return utimensat(AT_FDCWD, path.c_str(), access_only, 0) == 0; }, true},
      {"moved away and back",
       [&] {
         return rename(path.c_str(), (path + ".away").c_str()) == 0 && rename((path + ".away").c_str(), path.c_str()) == 0;
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    unlink((path + ".link").c_str());
    ASSERT_TRUE(write_long_ago(path, text));
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    const input_file::stamp before = input_file::of_name(path.c_str());
    design_file_read read;
    ASSERT_EQ(design_file_as_read(path, before, read_whole(path), read), "");
    wait_past_change_time(scratch.file("tick"), input_file::of_name(path.c_str()).changed_ns);
    ASSERT_TRUE(c.change());
    // Each change but none moves the file's stamp: the bytes settle it.
    if (c.name != std::string("unchanged")) {
      ASSERT_NE(input_file::of_name(path.c_str()), read.stamp);
    }
    const std::string kept = remove_design_file(read);
    if (c.removed) {
      EXPECT_EQ(kept, "");
      EXPECT_NE(access(path.c_str(), F_OK), 0);
    } else {
      EXPECT_EQ(kept, path + " is kept: it changed after it was read");
      EXPECT_EQ(access(path.c_str(), F_OK), 0);
    }
  }
}

// A file that changed between the look before its read and the one after
// (written while it was read, or another file given its name) is told as
// such, and never listed for removal as read (one that is gone, as not
// there); one that gained a name
// meanwhile holds the bytes read and is the file read. Without the bytes
// read to its end, only the stamp can tell.
TEST(DesignRemoval, AFileChangedWhileItWasReadIsToldSo) {
  temp_dir scratch("vok-removal");
  ASSERT_FALSE(scratch.path.empty());
  const std::string path = scratch.file("design.mech");
  const std::string text = "name=A\n";
  struct {
    const char* name;
    std::function<bool()> change;  // after the read
    bool read_known;
    std::string said;
  } const cases[] = {
      {"another file given its name",
       [&] { return write_long_ago(path + ".new", text) && rename((path + ".new").c_str(), path.c_str()) == 0; },
       true, "is kept: it changed while it was read"},
      {"a link made", [&] { return link(path.c_str(), (path + ".link").c_str()) == 0; }, true, ""},
      {"a link made, not read to its end", [&] { return link(path.c_str(), (path + ".link").c_str()) == 0; }, false,
       "is kept: it changed while it was read"},
      {"removed", [&] { return unlink(path.c_str()) == 0; }, true, "is not removed: it is no longer there"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    unlink((path + ".link").c_str());
    ASSERT_TRUE(write_long_ago(path, text));
    const input_file::stamp before = input_file::of_name(path.c_str());
    const input_file::contents contents = c.read_known ? read_whole(path) : input_file::contents();
    wait_past_change_time(scratch.file("tick"), input_file::of_name(path.c_str()).changed_ns);
    ASSERT_TRUE(c.change());
    ASSERT_NE(input_file::of_name(path.c_str()), before);
    design_file_read read;
    EXPECT_EQ(design_file_as_read(path, before, contents, read), c.said.empty() ? "" : path + " " + c.said);
  }
}

}  // namespace
