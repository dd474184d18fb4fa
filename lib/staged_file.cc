#include "lib/staged_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

staged_file *staged_files = nullptr;  // newest first
int failed_outputs = 0;
int staged_counter = 0;

// This process's id and file creation mask, asked for once and not for every
// file: a run writes thousands. A forked child asks for its id again, so that
// its temporary names never meet its parent's; the programs never change
// their creation mask.
long process_id = 0;
mode_t creation_mask = 0;
bool creation_mask_known = false;

void forget_process() { process_id = 0; }

long this_process() {
  if (process_id == 0) {
    static bool registered = false;
    if (!registered) {
      registered = true;
      pthread_atfork(nullptr, nullptr, forget_process);
    }
    process_id = static_cast<long>(getpid());
  }
  return process_id;
}

// The permissions a new file gets from fopen.
mode_t created_permissions() {
  if (!creation_mask_known) {
    creation_mask = umask(0);
    umask(creation_mask);
    creation_mask_known = true;
  }
  return 0666 & ~creation_mask;
}

}  // namespace

void finish_staged_files_at_exit() {
  while (staged_files != nullptr) {
    staged_file *file = staged_files;
    if (file->complete_ != nullptr && file->stream_ != nullptr) {
      void (*complete)(void *) = file->complete_;
      file->complete_ = nullptr;
      complete(file->owner_);  // normally ends in finish, which delists
      if (staged_files == file) file->finish();
    } else {
      file->discard();
    }
  }
}

staged_file::staged_file(const char *target) : target_(target) {
  // Two files of one process may share a target (two channels on one name).
  temporary_.form("%s.tmp%ld-%d", target, this_process(), ++staged_counter);
}

staged_file::staged_file(const char *target, const char *temporary)
    : target_(target), temporary_(temporary) {}

staged_file::~staged_file() { discard(); }

void staged_file::release_buffer() {
  delete[] buffer_;
  buffer_ = nullptr;
}

void staged_file::set_reason(int error) { reason_ = string2(strerror(error)); }

void staged_file::enlist() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    atexit(finish_staged_files_at_exit);
  }
  next_ = staged_files;
  staged_files = this;
}

void staged_file::delist() {
  for (staged_file **at = &staged_files; *at != nullptr; at = &(*at)->next_) {
    if (*at == this) {
      *at = next_;
      break;
    }
  }
  next_ = nullptr;
}

bool staged_file::open() {
  struct stat status;
  return open(lstat(target_.text, &status) == 0 ? &status : nullptr);
}

bool staged_file::open(const struct stat *target_status) {
  // "x" (O_EXCL) so that an existing file (or a link) of that name is never
  // written through; one that is there is a leftover of a killed run. "e"
  // closes it on exec.
  stream_ = fopen(temporary_.text, "wxe");
  if (stream_ == nullptr && errno == EEXIST && unlink(temporary_.text) == 0)
    stream_ = fopen(temporary_.text, "wxe");
  if (stream_ == nullptr) {
    set_reason(errno);
    return false;
  }
  pending_ = true;
  enlist();
  if (target_status != nullptr && S_ISREG(target_status->st_mode)) {
    mode_t permissions = target_status->st_mode & 07777;
    if (permissions != created_permissions()) fchmod(fileno(stream_), permissions);
  }
  // A record sheet is a quarter of a megabyte: in pieces of the default
  // size it would take sixty writes.
  buffer_ = new char[buffer_size];
  setvbuf(stream_, buffer_, _IOFBF, buffer_size);
  return true;
}

bool staged_file::close() {
  if (stream_ == nullptr) return false;
  errno = 0;
  bool good = fflush(stream_) == 0 && !ferror(stream_);
  if (!good) set_reason(errno != 0 ? errno : EIO);
  // On disk before the rename, so that a crash cannot leave an empty target.
  if (good && fsync(fileno(stream_)) != 0) {
    set_reason(errno);
    good = false;
  }
  if (fclose(stream_) != 0 && good) {
    set_reason(errno);
    good = false;
  }
  stream_ = nullptr;
  release_buffer();
  return good;
}

bool staged_file::commit() {
  if (!pending_ || stream_ != nullptr) return false;
  if (rename(temporary_.text, target_.text) != 0) {
    set_reason(errno);
    return false;
  }
  pending_ = false;
  delist();
  return true;
}

void staged_file::discard() {
  if (stream_ != nullptr) {
    fclose(stream_);
    stream_ = nullptr;
  }
  release_buffer();
  if (pending_) {
    unlink(temporary_.text);
    pending_ = false;
  }
  delist();
}

bool staged_file::finish() {
  if (close() && commit()) return true;
  discard();
  fprintf(stderr, "could not write %s: %s\n", target_.text, reason_.text);
  ++failed_outputs;
  return false;
}

void staged_file::complete_at_exit(void (*complete)(void *owner), void *owner) {
  complete_ = complete;
  owner_ = owner;
}

int failed_output_count() { return failed_outputs; }

void note_failed_output() { ++failed_outputs; }
