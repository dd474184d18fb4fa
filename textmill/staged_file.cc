#include "textmill/staged_file.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

staged_file::staged_file(const char *target)
    : target_(target), stream_(nullptr), pending_(false) {
  temporary_.form("%s.tmp%ld", target, static_cast<long>(getpid()));
}

staged_file::~staged_file() { discard(); }

bool staged_file::open() {
  // O_EXCL so that an existing file (or a link) of that name is never
  // written through; a leftover of an earlier run with the same process id
  // is ours to replace.
  int fd = ::open(temporary_.text, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0 && errno == EEXIST && unlink(temporary_.text) == 0)
    fd = ::open(temporary_.text, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return false;
  pending_ = true;
  stream_ = fdopen(fd, "w");
  if (stream_ == nullptr) {
    ::close(fd);
    discard();
    return false;
  }
  return true;
}

bool staged_file::close() {
  if (stream_ == nullptr) return false;
  bool good = fflush(stream_) == 0 && !ferror(stream_);
  if (fclose(stream_) != 0) good = false;
  stream_ = nullptr;
  return good;
}

bool staged_file::commit() {
  if (!pending_ || stream_ != nullptr) return false;
  if (rename(temporary_.text, target_.text) != 0) return false;
  pending_ = false;
  return true;
}

void staged_file::discard() {
  if (stream_ != nullptr) {
    fclose(stream_);
    stream_ = nullptr;
  }
  if (pending_) {
    unlink(temporary_.text);
    pending_ = false;
  }
}
