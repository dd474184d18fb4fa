#pragma once
// File-system helpers. Failing system calls are not reported: they end a
// loop or give 0.

#include <cstddef>
#include <cstdio>
#include <string>

#include "lib/input_file.h"

// 1 when stat succeeds on path.
int file_exists(const char* path);
// 1 when stat succeeds and path is a directory.
int is_directory(const char* path);

// The part of path behind its last '/' (all of it when it has none).
const char* base_name(const char* path);
char* base_name(char* path);

// Longest symbolic-link text read in one step, and longest current directory.
constexpr int link_text_limit = 256;
// Links followed before a chain is taken to loop.
constexpr int link_chain_limit = 32;

// Where path leads, into buffer (size bytes). While the current name is a
// symbolic link, its target replaces the buffer: a relative target is taken
// from the link's directory, and the target's directory is made real, so
// after at least one link the buffer holds the absolute path of the last
// target. A path that is no link is
// made absolute: itself when it starts with '/', else the current directory,
// "/" and the path. A chain longer than link_chain_limit stops at the last
// target read. Returns 1; 0 with the empty text when the result, a link text
// or the current directory does not fit its limit.
int resolve_path(char* buffer, std::size_t size, const char* path);

template <std::size_t N>
int resolve_path(char (&buffer)[N], const char* path) {
  return resolve_path(buffer, N, path);
}

// What read_bounded_line saw of a line.
struct bounded_line {
  std::size_t length = 0;  // characters of the line, without its line end
  bool nul = false;        // the line holds a NUL byte
  bool ended = false;      // a line feed ended it (the file did not)
};
// One line of a text file without its line end: a line feed, or a carriage
// return and a line feed, so that a file saved on another system has the
// lines of the same lengths and every reader holds a line to its bound
// alike. The buffer keeps what fits (size - 1 characters, up to the first
// NUL byte); the rest of a longer line is passed over, so it never reads as
// a line of its own. false at the end of the file.
bool read_bounded_line(std::FILE* file, char* buffer, std::size_t size, bounded_line& line);

// The lines of a regular file, taken one by one as read_bounded_line takes
// them from a stream, read in blocks straight from the descriptor: a file
// that fits one block takes an open, an fstat, two reads and a close.
class regular_file_lines {
 public:
  regular_file_lines() = default;
  regular_file_lines(const regular_file_lines&) = delete;
  regular_file_lines& operator=(const regular_file_lines&) = delete;

  // Opens the file as input_file does, with the limit of a text file:
  // false when it is no regular file, is too large or cannot be opened
  // (see file()).
  bool open(const char* file_name);
  // The next line, as read_bounded_line; false after the last, or when a
  // read failed (see unreadable).
  bool next_line(char* buffer, std::size_t size, bounded_line& line);
  // Back to the first line of the file opened, the same file whatever has
  // since taken its name; false when it cannot be read again (a read that
  // failed, other than for a change).
  bool rewind();
  // A read of the file failed, the file grew past its limit, or it was
  // written while it was read (see changed); the lines before it were given.
  bool unreadable() const { return failure_ != 0; }
  // The file was read to its end, but it was written while it was read: its
  // stamp at the end is not what it was at the open (or the rewind). The
  // file stays open, to be read again.
  bool changed() const { return failure_ == input_file::changed_error; }
  // Why the read failed, as words ("changed while it was read", or the
  // system's text); "" when none did.
  const char* failure() const { return failure_ != 0 ? read_failure(failure_) : ""; }
  // The file, and why the last open failed; what of it was read since the
  // open or the rewind (input_file::bytes_read), and whether it holds that
  // now (input_file::holds).
  const input_file& file() const { return file_; }

  static constexpr std::size_t block_size = 8192;

 private:
  bool fill_block();

  input_file file_;
  int failure_ = 0;
  std::size_t block_length_ = 0;
  std::size_t position_ = 0;
  char block_[block_size];
};

// Where a file written to replace `name` is put: `name` itself, or, for a
// symbolic link, where it leads, resolved once here so that the link stays
// and the file it leads to is replaced (a dangling link has that file
// made). Nowhere ("", with the reason, such as "is a symbolic link into
// /proc") for a name that stands for no file to replace: whatever lies in
// /proc or a link that leads there (a stream of a process: /dev/stdout,
// /dev/fd/1), a link to what is no regular file (a device), and a link
// that cannot be followed (a loop). A link in a directory that anyone may
// write to and that keeps each name to its owner (/tmp) is followed only
// when it belongs to this process's user or to the directory's owner.
// `stream`, when given, tells whether the name stands for a stream or a
// device (which a caller may write in place) rather than a refused link.
std::string replacement_place(const char* name, std::string& refusal, bool* stream = nullptr);
