#include "lib/staged_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "lib/byte_digest.h"
#include "lib/mfile.h"
#include "lib/test_files.h"

namespace {

mode_t permissions_of(const std::string &name) {
  struct stat status;
  if (stat(name.c_str(), &status) != 0) return static_cast<mode_t>(-1);
  return status.st_mode & 07777;
}

// The permissions a file made now gets; the mask is put back at once.
mode_t fresh_file_permissions() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A file put in place over a regular file takes that file's permissions,
// whether or not they are those a new file gets; through the staged file on
// its own and through the markup writer, which looks at the target itself.
TEST(StagedFileTest, TargetKeepsItsPermissions) {
  const mode_t fresh = fresh_file_permissions();
  const mode_t cases[] = {fresh, 0600, 0640, 0755, 0444, 0604};
  temp_dir scratch("vok-staged");
  ASSERT_FALSE(scratch.path.empty());
  for (mode_t wanted : cases) {
    for (bool through_writer : {false, true}) {
      std::string target = scratch.file("out");
      write_file(target, "old\n");
      ASSERT_EQ(chmod(target.c_str(), wanted), 0);
      if (through_writer) {
        mfile writer(target.c_str(), mfile_plain);
        writer.write(string2("new"));
      } else {
        staged_file staged(target.c_str());
        ASSERT_TRUE(staged.open()) << staged.reason();
        fputs("new\n", staged.stream());
        ASSERT_TRUE(staged.finish());
      }
      EXPECT_EQ(read_file(target), "new\n");
      EXPECT_EQ(permissions_of(target), wanted)
          << std::oct << "target made " << wanted << (through_writer ? " (markup writer)" : "");
      ASSERT_EQ(unlink(target.c_str()), 0);
    }
  }
  // A new target gets what any new file gets.
  std::string target = scratch.file("new");
  {
    mfile writer(target.c_str(), mfile_plain);
    writer.write(string2("new"));
  }
  EXPECT_EQ(permissions_of(target), fresh);
}

// A file that replaces the design file it was made from goes in place only
// over that file as it was read: one written over in place since (other
// bytes of its size, its times set back as a copy keeping times does), or
// another file given its name, stays, and the failure says why. One whose
// inode alone changed (a link made and taken away, its mode set to what it
// was, moved away and back, its own bytes written over it with its times
// set back) holds the bytes read, and is replaced; without those bytes
// known, only its stamp could tell, and it stays.
TEST(StagedFileTest, ReplacesOnlyTheFileAsItWasRead) {
  temp_dir scratch("vok-staged");
  ASSERT_FALSE(scratch.path.empty());
  const std::string target = scratch.file("BG-2-a.mech");
  const timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
  auto write_long_ago = [&](const std::string& name, const char* text = "old\n") {
    write_file(name, text);
    return utimensat(AT_FDCWD, name.c_str(), long_ago, 0) == 0;
  };
  auto set_mode = [&] { return chmod(target.c_str(), 0644) == 0; };
  struct {
    const char* name;
    std::function<bool()> change;  // after the stamp was taken
    bool bytes_known;
    bool replaced;
    const char* left = "old\n";  // what the change left, when not replaced
  } const cases[] = {
      {"unchanged", [] { return true; }, true, true},
      {"written over in place, other bytes, its times set back", [&] { return write_long_ago(target, "odd\n"); },
       true, false, "odd\n"},
      {"replaced by an identical copy",
       [&] { return write_long_ago(target + ".copy") && rename((target + ".copy").c_str(), target.c_str()) == 0; },
       true, false},
      {"a link made and taken away",
       [&] { return link(target.c_str(), (target + ".link").c_str()) == 0 && unlink((target + ".link").c_str()) == 0; },
       true, true},
      {"its mode set to what it was", set_mode, true, true},
      {"moved away and back",
       [&] {
         return rename(target.c_str(), (target + ".away").c_str()) == 0 &&
                rename((target + ".away").c_str(), target.c_str()) == 0;
       },
       true, true},
      {"written over with its own bytes, its times set back", [&] { return write_long_ago(target); }, true, true},
      {"its mode set to what it was, the bytes read not known", set_mode, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(write_long_ago(target));
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    const input_file::stamp read = input_file::of_name(target.c_str());
    input_file::contents bytes;
    if (c.bytes_known) {
      byte_digest digest;
      digest.add("old\n", 4);
      bytes = {digest.length(), digest.value()};
    }
    // Past the next tick of the file system's clock: whatever is done to
    // the file moves its change time.
    wait_past_change_time(scratch.file("tick"), read.changed_ns);
    staged_file staged(target.c_str());
    staged.replace_only(read, bytes);
    ASSERT_TRUE(staged.open()) << staged.reason();
    fputs("new\n", staged.stream());
    ASSERT_TRUE(c.change());
    if (c.name != std::string("unchanged")) {
      ASSERT_NE(input_file::of_name(target.c_str()), read);
    }
    ASSERT_TRUE(staged.close());
    EXPECT_EQ(staged.commit(), c.replaced);
    EXPECT_EQ(read_file(target), c.replaced ? "new\n" : c.left);
    if (!c.replaced) {
      EXPECT_STREQ(staged.reason(), "the file changed after it was read");
      staged.discard();
    }
  }
}

// A forked child names its temporary files by its own process id: the names
// of parent and child never meet, so neither takes the other's file for a
// leftover of a killed run and removes it.
TEST(StagedFileTest, ForkedChildNamesItsOwnTemporaryFiles) {
  temp_dir scratch("vok-staged");
  ASSERT_FALSE(scratch.path.empty());
  std::string target = scratch.file("out");
  staged_file before(target.c_str());  // the parent has named files already
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    staged_file in_child(target.c_str());
    const char *name = in_child.temporary();
    ssize_t ignored = write(pipe_ends[1], name, strlen(name));
    (void)ignored;
    _exit(0);
  }
  close(pipe_ends[1]);
  char buffer[4096];
  ssize_t got = read(pipe_ends[0], buffer, sizeof buffer - 1);
  close(pipe_ends[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_GT(got, 0);
  buffer[got] = 0;
  std::string child_name(buffer);
  staged_file in_parent(target.c_str());
  EXPECT_NE(child_name, std::string(in_parent.temporary()));
  EXPECT_NE(child_name.find(".tmp" + std::to_string(child) + "-"), std::string::npos) << child_name;
  EXPECT_NE(std::string(in_parent.temporary()).find(".tmp" + std::to_string(getpid()) + "-"),
            std::string::npos)
      << in_parent.temporary();
}

}  // namespace
