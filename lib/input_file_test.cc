#include "lib/input_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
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

// A file written while it is read is not the file whose first bytes were
// read: cut at a line end, or written over in place, it would read as a
// whole file. The read that finds the end fails and says so, also through
// the stream, whatever of the stamp moved: the size, the written time, or
// only the change time when other bytes of the same size were written over
// the part already read and the written time set back (as a copy keeping
// times does). Read again from its start, the file is read whole as it is
// now.
TEST_F(InputFileTest, AFileWrittenWhileItIsReadFailsAtItsEnd) {
  const std::string text = "first line\nsecond line\nthird line\n";
  const std::string other = "FIRST LINE\nsecond line\nthird line\n";
  const timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
  // The change time moves on the next tick of the file system's clock:
  // touched until it has, the file's stamp is never what it was.
  auto change_time_moved = [&](const std::string& name, const input_file::stamp& opened) {
    while (input_file::of_name(name.c_str()).changed_ns == opened.changed_ns) {
      if (chmod(name.c_str(), 0600) != 0) return false;
    }
    return true;
  };
  auto write_over = [&](const std::string& name, const std::string& bytes) {
    const int file = ::open(name.c_str(), O_WRONLY | O_TRUNC);
    bool written = file >= 0 && ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (file >= 0) close(file);
    return written;
  };
  struct {
    const char* name;
    std::function<bool(const std::string&, const input_file::stamp&)> change;
    std::string now;  // what the file holds after the change
  } const cases[] = {
      {"cut at a line end",
       [](const std::string& name, const input_file::stamp&) { return truncate(name.c_str(), 11) == 0; },
       "first line\n"},
      {"written over in place with its own bytes",
       [&](const std::string& name, const input_file::stamp&) { return write_over(name, text); }, text},
      {"written over with other bytes of its size, its times set back",
       [&](const std::string& name, const input_file::stamp& opened) {
         return write_over(name, other) && utimensat(AT_FDCWD, name.c_str(), long_ago, 0) == 0 &&
                change_time_moved(name, opened);
       },
       other},
      {"grown within its limit",
       [&](const std::string&, const input_file::stamp&) {
         append("file", "fourth line\n");
         return true;
       },
       text + "fourth line\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool stream : {false, true}) {
      write("file", text);
      // Written long ago: a write now moves its written time, however
      // coarse the clock.
      ASSERT_EQ(utimensat(AT_FDCWD, at("file").c_str(), long_ago, 0), 0);
      input_file file;
      ASSERT_TRUE(file.open(at("file").c_str(), 1000));
      const input_file::stamp opened = file.now();
      input_file::whole_reads reads(opened);
      char buffer[256];
      std::string read;
      if (!stream) {
        ASSERT_EQ(file.read(buffer, 11), 11);
        ASSERT_TRUE(c.change(at("file"), opened));
        ssize_t got;
        while ((got = file.read(buffer, sizeof buffer)) > 0) read.append(buffer, static_cast<size_t>(got));
        EXPECT_EQ(got, -1);
        EXPECT_EQ(errno, input_file::changed_error);
        EXPECT_STREQ(read_failure(errno), "changed while it was read");
        // A read that failed is no whole read.
        EXPECT_EQ(reads.last().size, -1);
        // Read again, the file as it is now is whole.
        ASSERT_TRUE(file.rewind());
        read.clear();
        while ((got = file.read(buffer, sizeof buffer)) > 0) read.append(buffer, static_cast<size_t>(got));
        EXPECT_EQ(got, 0);
        EXPECT_EQ(read, c.now);
        EXPECT_EQ(reads.last().size, static_cast<long long>(c.now.size()));
      } else {
        FILE* file_stream = file.release_stream();
        ASSERT_NE(file_stream, nullptr);
        setvbuf(file_stream, nullptr, _IOFBF, 4);  // the first read leaves the rest unread
        ASSERT_NE(getc(file_stream), EOF);
        ASSERT_TRUE(c.change(at("file"), opened));
        while (getc(file_stream) != EOF) {
        }
        EXPECT_TRUE(ferror(file_stream));
        EXPECT_EQ(errno, input_file::changed_error);
        fclose(file_stream);
      }
    }
  }
}

// A file no one writes while it is read reads to its end whatever happens
// to its inode meanwhile: a name made, taken away or moved, a mode, an
// access time or an attribute set, its own bytes written over it with its
// times set back. Each moves the change time but leaves the bytes; the
// file, read again at the end, holds those read, also through the stream,
// and a name that knows only its stamp and those bytes finds it the same.
TEST_F(InputFileTest, AFileWhoseInodeAloneChangesWhileItIsReadReadsWhole) {
  const std::string text = "first line\nsecond line\n";
  const timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
  const timespec access_only[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
  const std::string file_name = at("file");
  const char* name = file_name.c_str();
  auto set_attribute = [&] {
    // Every file system here keeps user attributes: one that did not
    // would leave this case untried, which the test says.
    const bool set = setxattr(name, "user.vok.checked", "1", 1, 0) == 0;
    EXPECT_TRUE(set) << "no user attribute on " << name << ": " << strerror(errno);
    return set;
  };
  struct {
    const char* name;
    std::function<bool()> change;
  } const cases[] = {
      {"a link made", [&] { return link(name, at("link").c_str()) == 0; }},
      {"a link made and taken away",
       [&] { return link(name, at("link").c_str()) == 0 && unlink(at("link").c_str()) == 0; }},
      {"moved away and back",
       [&] { return rename(name, at("away").c_str()) == 0 && rename(at("away").c_str(), name) == 0; }},
      {"its access time set", [&] { return utimensat(AT_FDCWD, name, access_only, 0) == 0; }},
      {"its mode set to what it was", [&] { return chmod(name, 0640) == 0; }},
      {"an attribute set", set_attribute},
      {"written over with its own bytes, its times set back",
       [&] {
         std::ofstream(name, std::ios::binary) << text;
         return utimensat(AT_FDCWD, name, long_ago, 0) == 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool stream : {false, true}) {
      SCOPED_TRACE(stream ? "through the stream" : "by read");
      // A new file each time: an attribute set again to what it is moves
      // nothing.
      unlink(at("link").c_str());
      unlink(name);
      write("file", text);
      ASSERT_EQ(chmod(name, 0640), 0);
      ASSERT_EQ(utimensat(AT_FDCWD, name, long_ago, 0), 0);
      input_file file;
      ASSERT_TRUE(file.open(name, 1000));
      const input_file::stamp opened = file.now();
      input_file::whole_reads reads(opened);
      char buffer[64];
      FILE* file_stream = nullptr;
      if (stream) {
        file_stream = file.release_stream();
        ASSERT_NE(file_stream, nullptr);
        setvbuf(file_stream, nullptr, _IOFBF, 11);  // the first read leaves the rest unread
        ASSERT_EQ(fread(buffer, 1, 11, file_stream), 11u);
      } else {
        ASSERT_EQ(file.read(buffer, 11), 11);
      }
      // Past the next tick of the file system's clock, so that the change
      // moves the file's change time.
      wait_past_change_time(at("tick"), opened.changed_ns);
      ASSERT_TRUE(c.change());
      const input_file::stamp changed = input_file::of_name(name);
      ASSERT_NE(changed.changed_ns, opened.changed_ns);
      if (stream) {
        EXPECT_EQ(fread(buffer, 1, sizeof buffer, file_stream), 12u);
        EXPECT_TRUE(feof(file_stream));
        EXPECT_FALSE(ferror(file_stream));
        fclose(file_stream);
      } else {
        EXPECT_EQ(file.read(buffer, sizeof buffer), 12);
        EXPECT_EQ(file.read(buffer, sizeof buffer), 0);
      }
      ASSERT_EQ(reads.last().size, static_cast<long long>(text.size()));
      EXPECT_TRUE(input_file::still_at(name, opened, changed, reads.last()));
    }
  }
}

// A name that knows only the stamp of the file read and what was read of
// it finds it the same while nothing was written, and another file as soon
// as anything was: written over with other bytes of its size and its times
// set back (only the change time tells), another file given the name;
// and never by the bytes when what was read was not all of it, or is not
// known.
TEST_F(InputFileTest, ANameFindsTheFileReadOnlyWhileItHoldsTheBytesRead) {
  const std::string text = "first line\nsecond line\n";
  const timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
  const std::string file_name = at("file");
  const char* name = file_name.c_str();
  constexpr long long whole = 1000, nothing_known = 0;
  // What a read of up to `limit` bytes from the start read (the file is
  // read to its end when it has no more).
  auto read_of = [&](long long limit) {
    input_file file;
    if (limit == nothing_known || !file.open(name, 1000)) return input_file::contents();
    char buffer[64];
    while (file.bytes_read().size < limit) {
      const long long left = limit - file.bytes_read().size;
      if (file.read(buffer, left < 64 ? static_cast<size_t>(left) : sizeof buffer) <= 0) break;
    }
    return file.bytes_read();
  };
  auto write_long_ago = [&](const std::string& bytes, const char* where) {
    std::ofstream(at(where), std::ios::binary) << bytes;
    return utimensat(AT_FDCWD, at(where).c_str(), long_ago, 0) == 0;
  };
  auto set_mode = [&] { return chmod(name, 0600) == 0; };
  struct {
    const char* name;
    std::function<bool()> change;  // after the read
    long long read;                // bytes read from the start
    bool same;
  } const cases[] = {
      {"its mode set", set_mode, whole, true},
      {"written over with other bytes of its size, its times set back",
       [&] { return write_long_ago("FIRST LINE\nsecond line\n", "file"); }, whole, false},
      {"an identical copy renamed over it",
       [&] { return write_long_ago(text, "copy") && rename(at("copy").c_str(), name) == 0; }, whole, false},
      {"its mode set, only its first line read", set_mode, 11, false},
      {"its mode set, what was read not known", set_mode, nothing_known, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(write_long_ago(text, "file"));
    ASSERT_EQ(chmod(name, 0644), 0);
    const input_file::stamp then = input_file::of_name(name);
    const input_file::contents read = read_of(c.read);
    ASSERT_EQ(read.size, c.read == whole ? static_cast<long long>(text.size()) : c.read == 11 ? 11 : -1);
    wait_past_change_time(at("tick"), then.changed_ns);
    ASSERT_TRUE(c.change());
    const input_file::stamp now = input_file::of_name(name);
    ASSERT_NE(now, then);  // the bytes must settle it
    EXPECT_EQ(input_file::still_at(name, then, now, read), c.same);
  }
}

// A file no one writes reads to its end however its name changes: a link
// made to it moves its change time, but only before the open.
TEST_F(InputFileTest, AFileWrittenBeforeItsOpenReadsWhole) {
  write("file", "whole\n");
  ASSERT_EQ(link(at("file").c_str(), at("link").c_str()), 0);
  input_file file;
  ASSERT_TRUE(file.open(at("file").c_str(), 100));
  char buffer[64];
  EXPECT_EQ(file.read(buffer, sizeof buffer), 6);
  EXPECT_EQ(file.read(buffer, sizeof buffer), 0);
  EXPECT_EQ(file.now(), input_file::of_name(at("link").c_str()));
}

}  // namespace
