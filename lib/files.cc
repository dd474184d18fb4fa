#include "lib/files.h"
#include "lib/shared_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

int file_exists(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 ? 1 : 0;
}

int is_directory(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode) ? 1 : 0;
}

const char* base_name(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

char* base_name(char* path) { return const_cast<char*>(base_name(static_cast<const char*>(path))); }

namespace {

int nothing_resolved(char* buffer, std::size_t size) {
  if (size > 0) buffer[0] = '\0';
  return 0;
}

// The target of the link at link_path, whose text is target: a relative
// target is taken from the link's directory. The directory part is made
// real, so the result is absolute and free of "." and ".."; the last name
// stays as it is (it may be a link again). 0 when it does not fit.
int link_target_path(char* buffer, std::size_t size, const char* link_path, const char* target) {
  std::string combined = target;
  if (target[0] != '/') {
    const char* slash = strrchr(link_path, '/');
    std::string directory = slash == nullptr ? "./" : std::string(link_path, slash - link_path + 1);
    combined = directory + target;
  }
  std::size_t last = combined.rfind('/');
  std::string directory = last == 0 ? "/" : combined.substr(0, last);
  std::string name = combined.substr(last + 1);
  char real[PATH_MAX];
  if (realpath(directory.c_str(), real) != nullptr) {
    combined = std::string(real) + (strcmp(real, "/") == 0 ? "" : "/") + name;
  } else if (combined[0] != '/') {
    char current[PATH_MAX];
    if (getcwd(current, sizeof current) == nullptr) return 0;
    combined = std::string(current) + "/" + combined;
  }
  if (combined.size() >= size) return 0;
  memcpy(buffer, combined.c_str(), combined.size() + 1);
  return 1;
}

}  // namespace

int resolve_path(char* buffer, std::size_t size, const char* path) {
  if (size == 0) return 0;
  char name[link_text_limit + 1];
  std::string current = path;
  int followed = 0;
  while (followed < link_chain_limit) {
    // One byte more than the limit is asked for, so that a cut target shows.
    ssize_t length = readlink(current.c_str(), name, link_text_limit + 1);
    if (length < 0) break;
    if (length > link_text_limit) return nothing_resolved(buffer, size);
    name[length] = '\0';
    if (!link_target_path(buffer, size, current.c_str(), name)) return nothing_resolved(buffer, size);
    current = buffer;
    ++followed;
  }
  if (followed > 0) return 1;

  int written;
  if (path[0] == '/') {
    written = snprintf(buffer, size, "%s", path);
  } else {
    char directory[link_text_limit];
    if (getcwd(directory, sizeof directory) == nullptr) return nothing_resolved(buffer, size);
    written = snprintf(buffer, size, "%s/%s", directory, path);
  }
  if (written < 0 || static_cast<std::size_t>(written) >= size) return nothing_resolved(buffer, size);
  return 1;
}

namespace {

// Ends the line read: a carriage return before its line feed belongs to the
// line end, and is neither counted nor kept.
void end_bounded_line(char* buffer, size_t kept, bounded_line& line, bool ended, char last) {
  line.ended = ended;
  if (ended && line.length > 0 && last == '\r') {
    --line.length;
    if (kept > line.length) kept = line.length;
  }
  buffer[kept] = '\0';
}

}  // namespace

bool read_bounded_line(FILE* file, char* buffer, size_t size, bounded_line& line) {
  line = bounded_line();
  size_t kept = 0;
  char last = '\0';
  // Unlocked: one reader, and files of many thousands of lines.
  int c = getc_unlocked(file);
  if (c == EOF) return false;
  for (; c != EOF && c != '\n'; c = getc_unlocked(file)) {
    line.length++;
    if (c == '\0') line.nul = true;
    if (!line.nul && kept + 1 < size) buffer[kept++] = static_cast<char>(c);
    last = static_cast<char>(c);
  }
  end_bounded_line(buffer, kept, line, c == '\n', last);
  return true;
}

bool regular_file_lines::open(const char* file_name) {
  failure_ = 0;
  block_length_ = position_ = 0;
  return file_.open(file_name, text_file_limit);
}

bool regular_file_lines::next_line(char* buffer, std::size_t size, bounded_line& line) {
  line = bounded_line();
  std::size_t kept = 0;
  char last = '\0';
  bool ended = false;
  if (position_ == block_length_ && !fill_block()) return false;
  // The line is taken a piece at a time: the rest of the block up to the
  // line feed, and on in the next block when the line goes on there.
  for (;;) {
    const char* piece = block_ + position_;
    std::size_t available = block_length_ - position_;
    const char* line_feed = static_cast<const char*>(memchr(piece, '\n', available));
    std::size_t length = line_feed != nullptr ? static_cast<std::size_t>(line_feed - piece) : available;
    if (!line.nul) {
      // What fits is kept, up to the first NUL byte.
      const char* nul = static_cast<const char*>(memchr(piece, '\0', length));
      std::size_t text = nul != nullptr ? static_cast<std::size_t>(nul - piece) : length;
      std::size_t room = size - 1 - kept;
      if (text > room) text = room;
      memcpy(buffer + kept, piece, text);
      kept += text;
      line.nul = nul != nullptr;
    }
    line.length += length;
    position_ += length;
    // The carriage return of a line end may close one block and its line
    // feed open the next.
    if (length > 0) last = piece[length - 1];
    if (line_feed != nullptr) {
      ++position_;
      ended = true;
      break;
    }
    if (!fill_block()) break;
  }
  end_bounded_line(buffer, kept, line, ended, last);
  return true;
}

bool regular_file_lines::rewind() {
  block_length_ = position_ = 0;
  if (failure_ != 0 && !changed()) return false;
  failure_ = 0;
  return file_.rewind();
}

bool regular_file_lines::fill_block() {
  block_length_ = position_ = 0;
  // Read to the end the descriptor reports, as a stream would: a file that
  // grew since it was opened, or one whose size reads 0, is read in full,
  // up to its limit.
  if (!file_.is_open()) return false;
  ssize_t got = file_.read(block_, block_size);
  if (got < 0) {
    failure_ = errno != 0 ? errno : EIO;
    if (!changed()) file_.close();
  }
  // At its end the file stays open, to be read again (rewind).
  if (got <= 0) return false;
  block_length_ = static_cast<std::size_t>(got);
  return true;
}

namespace {

bool under_proc(const std::string& path) { return path == "/proc" || path.rfind("/proc/", 0) == 0; }

// The directory a name lies in, made real (its links followed): "/dev/fd"
// is "/proc/self/fd". Empty when it cannot be found.
std::string real_directory(const std::string& name) {
  std::error_code error;
  std::filesystem::path directory =
      std::filesystem::weakly_canonical(std::filesystem::absolute(name, error).parent_path(), error);
  return error ? std::string() : directory.string();
}

}  // namespace

std::string replacement_place(const char* name, std::string& refusal, bool* stream) {
  refusal.clear();
  if (stream != nullptr) *stream = false;
  auto refuse = [&](std::string reason, bool is_stream) {
    refusal = std::move(reason);
    if (stream != nullptr) *stream = is_stream;
    return std::string();
  };
  std::string current = name;
  for (int step = 0;; ++step) {
    struct stat status;
    const bool found = lstat(current.c_str(), &status) == 0;
    const bool link = found && S_ISLNK(status.st_mode);
    if (!link && step == 0) return current;
    // Whatever lies in /proc (a descriptor's link such as /dev/fd/1, or
    // where a link leads there) is a stream of a process, never a file to
    // put another in the place of: what a descriptor's link names is the
    // file behind the descriptor, which is not the run's to replace.
    const std::string directory = real_directory(current);
    if (under_proc(directory)) return refuse("is a symbolic link into /proc", true);
    if (!link) {
      const char* kind = found ? not_regular_kind(status.st_mode) : nullptr;
      if (kind != nullptr) {
        // "is a FIFO" gives "is a symbolic link to a FIFO".
        return refuse(std::string("is a symbolic link to ") + (strncmp(kind, "is ", 3) == 0 ? kind + 3 : kind),
                      !S_ISDIR(status.st_mode));
      }
      return current;
    }
    if (step == link_chain_limit) {
      return refuse(std::string("is a symbolic link that cannot be followed: ") + strerror(ELOOP), false);
    }
    if (foreign_in_shared_directory(directory, status)) {
      return refuse("is another user's symbolic link in a directory open to all (such as /tmp)", false);
    }
    char text[PATH_MAX];
    const ssize_t length = readlink(current.c_str(), text, sizeof text - 1);
    if (length <= 0) {
      const int error = errno;
      return refuse(std::string("is a symbolic link that cannot be read: ") + strerror(error), false);
    }
    std::string next(text, static_cast<std::size_t>(length));
    if (next[0] != '/') {
      const std::size_t slash = current.rfind('/');
      if (slash != std::string::npos) next = current.substr(0, slash + 1) + next;
    }
    current = next;
  }
}
