#include "lib/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool clear_nonblocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

input_file::stamp stamp_of(const struct stat& status) {
  return {static_cast<long long>(status.st_size),
          static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec,
          static_cast<long long>(status.st_ctim.tv_sec) * 1000000000LL + status.st_ctim.tv_nsec,
          static_cast<long long>(status.st_dev), static_cast<long long>(status.st_ino)};
}

// The records of whole reads that live, in a list.
input_file::whole_reads* whole_read_records = nullptr;

}  // namespace

const char* read_failure(int error) {
  return error == input_file::changed_error ? "changed while it was read" : strerror(error);
}

const char* not_regular_kind(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISFIFO(mode)) return "is a FIFO";
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISCHR(mode)) return "is a character device";
  if (S_ISBLK(mode)) return "is a block device";
  if (S_ISSOCK(mode)) return "is a socket";
  return "is no regular file";
}

bool input_file::open(const char* name, long long limit) {
  close();
  name_ = name;
  reason_ = "";
  error_ = 0;
  size_ = read_ = 0;
  digest_ = byte_digest();
  limit_ = limit;
  // Not waiting: a FIFO opened for reading would wait here for a writer.
  // A regular file never waits; should a read of it, it is read again
  // waiting.
  int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error_ = errno;
    // A socket cannot be opened at all; it is told by its kind too.
    struct stat status;
    const char* kind = stat(name, &status) == 0 ? not_regular_kind(status.st_mode) : nullptr;
    if (kind != nullptr) {
      error_ = 0;
      reason_ = kind;
    } else {
      reason_ = strerror(error_);
    }
    return false;
  }
  struct stat status;
  if (fstat(fd, &status) != 0) {
    error_ = errno;
    reason_ = strerror(error_);
  } else if (const char* kind = not_regular_kind(status.st_mode)) {
    reason_ = kind;
  } else if (status.st_size > limit) {
    reason_.form("is %lld bytes long, more than the %lld read of such a file", static_cast<long long>(status.st_size),
                 limit);
  } else {
    size_ = status.st_size;
    opened_ = stamp_of(status);
    descriptor_ = fd;
    return true;
  }
  ::close(fd);
  return false;
}

void input_file::close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

bool input_file::rewind() {
  if (descriptor_ < 0 || lseek(descriptor_, 0, SEEK_SET) != 0) return false;
  read_ = 0;
  digest_ = byte_digest();
  opened_ = now();
  return true;
}

// One byte past the limit is asked for, so that a file that grew past it
// shows as one, never as a shortened file. The file was opened not to
// wait; the rare regular file that would make a read wait is read again
// waiting.
ssize_t input_file::read_within_limit(void* buffer, size_t size, long long offset, bool where_reads_stand) const {
  if (descriptor_ < 0) {
    errno = EBADF;
    return -1;
  }
  long long room = limit_ + 1 - offset;
  if (room <= 0) {
    errno = EFBIG;
    return -1;
  }
  if (static_cast<long long>(size) > room) size = static_cast<size_t>(room);
  auto read_once = [&] {
    return where_reads_stand ? ::read(descriptor_, buffer, size) : ::pread(descriptor_, buffer, size, offset);
  };
  ssize_t got = read_once();
  while (got < 0 && (errno == EINTR || (errno == EAGAIN && clear_nonblocking(descriptor_)))) got = read_once();
  if (got > 0 && offset + got > limit_) {
    errno = EFBIG;
    return -1;
  }
  return got;
}

ssize_t input_file::read_at(void* buffer, size_t size, long long offset) const {
  return read_within_limit(buffer, size, offset, false);
}

input_file::stamp input_file::now() const {
  struct stat status;
  if (descriptor_ < 0 || fstat(descriptor_, &status) != 0) return stamp();
  return stamp_of(status);
}

input_file::stamp input_file::of_name(const char* name) {
  struct stat status;
  if (stat(name, &status) != 0) return stamp();
  return stamp_of(status);
}

input_file::stamp input_file::of_entry(int directory, const char* name) {
  struct stat status;
  if (fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return stamp();
  return stamp_of(status);
}

namespace {

// The bytes a file gives from its start to its end, piece by piece through
// read_at(buffer, size, offset); size -1 when a read fails.
template <typename Read>
input_file::contents contents_read(Read read_at) {
  byte_digest bytes;
  char block[16384];
  for (long long at = 0;;) {
    const ssize_t got = read_at(block, sizeof block, at);
    if (got < 0) return input_file::contents();
    if (got == 0) break;
    bytes.add(block, static_cast<size_t>(got));
    at += got;
  }
  return input_file::contents{bytes.length(), bytes.value()};
}

}  // namespace

input_file::contents input_file::of_entry_bytes(int directory, const char* name) {
  const int descriptor = openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return contents();
  struct stat status;
  contents bytes;
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    bytes = contents_read([descriptor](void* buffer, size_t size, long long offset) {
      ssize_t got;
      do {
        got = pread(descriptor, buffer, size, offset);
      } while (got < 0 && errno == EINTR);
      return got;
    });
  }
  ::close(descriptor);
  return bytes;
}

bool input_file::holds(const contents& read, const stamp& now) const {
  if (read.size < 0 || now.size != read.size) return false;
  const contents again =
      contents_read([this](void* buffer, size_t size, long long offset) { return read_at(buffer, size, offset); });
  return again.size >= 0 && again == read && this->now() == now;
}

bool input_file::still_at(const char* name, const stamp& then, const stamp& now, const contents& read) {
  if (now == then) return true;
  if (now.written_since(then) || read.size < 0) return false;
  input_file again;
  if (!again.open(name, read.size)) return false;
  const stamp opened = again.now();
  return opened.device == then.device && opened.inode == then.inode && again.holds(read, opened);
}

input_file::whole_reads::whole_reads(const stamp& file)
    : device_(file.device), inode_(file.inode), next_(whole_read_records) {
  whole_read_records = this;
}

input_file::whole_reads::~whole_reads() {
  whole_reads** at = &whole_read_records;
  while (*at != this) at = &(*at)->next_;
  *at = next_;
}

bool input_file::read_as_it_is() {
  const stamp now = this->now();
  const contents read = bytes_read();
  if (now != opened_) {
    // A write that sets the written time back moves the change time alone,
    // as a name made does: only the bytes tell them apart.
    if (now.written_since(opened_) || !holds(read, now)) return false;
    opened_ = now;
  }
  for (whole_reads* record = whole_read_records; record != nullptr; record = record->next_) {
    if (record->device_ == now.device && record->inode_ == now.inode) record->last_ = read;
  }
  return true;
}

ssize_t input_file::read(void* buffer, size_t size) {
  ssize_t got = read_within_limit(buffer, size, read_, true);
  // At the end, the bytes read are the file only if no one wrote it since
  // the open: cut at a line end, or written over in place after a part was
  // read, it would read as a whole shorter file.
  if (got == 0 && !read_as_it_is()) {
    errno = changed_error;
    return -1;
  }
  if (got > 0) {
    read_ += got;
    digest_.add(buffer, static_cast<size_t>(got));
  } else if (got < 0 && errno == EFBIG) {
    // Past the limit: every later read says so.
    read_ = limit_ + 1;
  }
  return got;
}

namespace {

input_file* stream_files = nullptr;

ssize_t stream_read(void* cookie, char* buffer, size_t size) {
  return static_cast<input_file*>(cookie)->read(buffer, size);
}

}  // namespace

int close_stream_file(void* cookie) {
  input_file* file = static_cast<input_file*>(cookie);
  if (file->previous_stream_ != nullptr) file->previous_stream_->next_stream_ = file->next_stream_;
  if (file->next_stream_ != nullptr) file->next_stream_->previous_stream_ = file->previous_stream_;
  if (stream_files == file) stream_files = file->next_stream_;
  delete file;
  return 0;
}

FILE* input_file::release_stream() {
  if (descriptor_ < 0) return nullptr;
  input_file* owner = new input_file;
  owner->descriptor_ = descriptor_;
  owner->size_ = size_;
  owner->limit_ = limit_;
  owner->read_ = read_;
  owner->digest_ = digest_;
  owner->opened_ = opened_;
  owner->name_ = name_;
  descriptor_ = -1;
  cookie_io_functions_t functions = {
      .read = stream_read, .write = nullptr, .seek = nullptr, .close = close_stream_file};
  FILE* stream = fopencookie(owner, "r", functions);
  if (stream == nullptr) {
    delete owner;
    return nullptr;
  }
  owner->next_stream_ = stream_files;
  if (stream_files != nullptr) stream_files->previous_stream_ = owner;
  stream_files = owner;
  return stream;
}

string2 input_file::refusal() const { return name_ + ": " + reason_; }
