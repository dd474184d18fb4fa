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

// A design file read for --delete is removed only when it is still the file
// that was read: one written over in place since (its own bytes, its times
// set back, as a copy keeping times does) or replaced by an identical copy
// holds what no output may have, and stays.
TEST(DesignRemoval, RemovesOnlyTheFileAsItWasRead) {
  temp_dir scratch("vok-removal");
  ASSERT_FALSE(scratch.path.empty());
  const std::string path = scratch.file("BG-2-a.mech");
  const std::string text = "name=BG\n[one]\n[two]\n";
  const timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
  auto write = [&](const std::string& name) {
    std::ofstream(name, std::ios::binary) << text;
    // Written long ago: a write now moves its written time, however coarse
    // the clock.
    return utimensat(AT_FDCWD, name.c_str(), long_ago, 0) == 0;
  };
  struct {
    const char* name;
    std::function<bool()> change;  // after the read
    bool removed;
  } const cases[] = {
      {"unchanged", [] { return true; }, true},
      {"cut at a line end", [&] { return truncate(path.c_str(), 8) == 0; }, false},
      {"written over in place, its times set back",
       [&] {
         // Only the change time tells it: touched until the file system's
         // clock has moved it.
         const long long read_at = input_file::of_name(path.c_str()).changed_ns;
         if (!write(path)) return false;
         while (input_file::of_name(path.c_str()).changed_ns == read_at) {
           if (chmod(path.c_str(), 0644) != 0) return false;
         }
         return true;
       },
       false},
      {"replaced by an identical copy",
       [&] { return write(path + ".new") && rename((path + ".new").c_str(), path.c_str()) == 0; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(write(path));
    const input_file::stamp before = input_file::of_name(path.c_str());
    design_file_read read;
    ASSERT_EQ(design_file_as_read(path, before, read), "");
    ASSERT_TRUE(c.change());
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
// such, and never listed for removal as read.
TEST(DesignRemoval, AFileChangedWhileItWasReadIsToldSo) {
  temp_dir scratch("vok-removal");
  ASSERT_FALSE(scratch.path.empty());
  const std::string path = scratch.file("design.mech");
  std::ofstream(path) << "name=A\n";
  const input_file::stamp before = input_file::of_name(path.c_str());
  std::ofstream(path + ".new") << "name=A\n";
  ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
  design_file_read read;
  EXPECT_EQ(design_file_as_read(path, before, read), "it changed while it was read");
}

}  // namespace
