#include "lib/staged_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/files.h"
#include "lib/shared_directory.h"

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

bool (*removal_check)(const char *path) = nullptr;

bool may_remove(const char *path) { return removal_check == nullptr || removal_check(path); }

// Where the target is written (see replacement_place); the reason in
// `refusal` when nowhere.
string2 place_of(const char *target, string2 &refusal) {
  std::string reason;
  std::string place = replacement_place(target, reason);
  if (!reason.empty()) {
    refusal = string2(reason.c_str());
    return string2(target);
  }
  return string2(place.c_str());
}

// The part of a temporary name behind its target's name.
constexpr std::string_view temporary_mark = ".tmp";
// How many names a file set aside tries before it stays where it is.
constexpr int most_set_aside_names = 100;

// For a name "<prefix>.tmp<process>-<count>": the length of the prefix and
// the process; false for any other name.
bool read_temporary_name(std::string_view name, size_t &prefix, long &process) {
  size_t mark = name.rfind(temporary_mark);
  if (mark == std::string_view::npos) return false;
  std::string_view rest = name.substr(mark + temporary_mark.size());
  size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9 || dash + 1 == rest.size()) return false;
  if (rest.find_first_not_of("0123456789-") != std::string_view::npos || rest.find('-', dash + 1) != rest.npos)
    return false;
  long number = 0;
  for (char digit : rest.substr(0, dash)) number = number * 10 + (digit - '0');
  prefix = mark;
  process = number;
  return true;
}

// The directory of a path as a prefix of its files' names: "" or "<path>/".
std::string directory_part(const char *path) {
  const char *slash = strrchr(path, '/');
  return slash == nullptr ? std::string() : std::string(path, slash - path + 1);
}

// The last part of a path: the name within its directory.
const char *own_name(const char *path) {
  const char *slash = strrchr(path, '/');
  return slash == nullptr ? path : slash + 1;
}

// The temporary names of every directory that a file of this process was
// staged in, read once from the directory when the first file is: a run
// that writes thousands of files reads each directory once.
struct directory_leftovers {
  std::string directory;
  std::vector<std::string> names;
};
std::vector<directory_leftovers> scanned_directories;

// The directory is named as a prefix of its files' names: "" or "<path>/".
std::vector<std::string> &temporary_names_in(const std::string &directory) {
  for (directory_leftovers &scanned : scanned_directories) {
    if (scanned.directory == directory) return scanned.names;
  }
  directory_leftovers &scanned = scanned_directories.emplace_back();
  scanned.directory = directory;
  if (DIR *listing = opendir(directory.empty() ? "." : directory.c_str())) {
    size_t prefix;
    long process;
    while (const dirent *entry = readdir(listing)) {
      if (read_temporary_name(entry->d_name, prefix, process)) scanned.names.emplace_back(entry->d_name);
    }
    closedir(listing);
  }
  return scanned.names;
}

// Whether the process that named a temporary file is gone. Not this one,
// nor one that lives under that id (it may be writing the file now).
bool process_gone(long process) {
  if (process <= 0 || process == this_process()) return false;
  return kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

// Whether a leftover lies in a directory open to all and is another user's:
// no run of this user left it, and it stays.
bool another_users_leftover(const char *leftover, const std::string &directory) {
  struct stat entry;
  if (lstat(leftover, &entry) != 0) return false;
  return foreign_in_shared_directory(directory.empty() ? std::string(".") : directory, entry);
}

// Removes what runs that are gone left while they wrote the target: its
// name and ".tmp<process>-<count>", or, where that did not fit, a name of
// the longest length that begins with a part of the target's name.
void remove_leftovers_of(const char *target) {
  std::string directory = directory_part(target);
  std::string_view own = own_name(target);
  std::vector<std::string> &names = temporary_names_in(directory);
  for (size_t i = 0; i < names.size();) {
    size_t prefix;
    long process;
    read_temporary_name(names[i], prefix, process);
    std::string_view of = std::string_view(names[i]).substr(0, prefix);
    bool belongs = of == own || (names[i].size() == NAME_MAX && prefix < own.size() && own.starts_with(of));
    if (belongs && process_gone(process) && !another_users_leftover((directory + names[i]).c_str(), directory) &&
        remove_if_allowed((directory + names[i]).c_str())) {
      names.erase(names.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

// Puts a file that was not synced in place over an older file (or a link)
// by exchanging the two names and removing the older file under the
// temporary name. A rename over a file has the file system write the new
// file out at once (ext4 does, for files replaced without a sync), which
// made a run of a few hundred outputs wait for the disk a tenth of a second
// and more; the exchange is as atomic: the name holds the older or the newer
// whole file at every moment. False when there is nothing to exchange with
// (no file) or the file system cannot exchange: then rename.
bool exchange_names(const char *temporary, const char *target) {
  return renameat2(AT_FDCWD, temporary, AT_FDCWD, target, RENAME_EXCHANGE) == 0;
}

bool exchange_into_place(const char *temporary, const char *target) {
  if (!exchange_names(temporary, target)) return false;
  if (unlink(temporary) == 0) return true;
  // What came out is no file (a directory): it goes back, and the rename
  // reports why the name cannot be replaced.
  exchange_names(temporary, target);
  return false;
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

namespace {

// A temporary name of this process beside the target.
string2 temporary_beside(const string2 &target) {
  // Two files of one process may share a target (two channels on one name).
  string2 suffix;
  suffix.form("%.*s%ld-%d", static_cast<int>(temporary_mark.size()), temporary_mark.data(), this_process(),
              ++staged_counter);
  // A name that fits the file system keeps a temporary name that fits: the
  // target's own name is shortened to leave room for the suffix.
  const char *slash = strrchr(target.text, '/');
  size_t own_length = strlen(slash == nullptr ? target.text : slash + 1);
  size_t suffix_length = strlen(suffix.text);
  if (own_length + suffix_length <= NAME_MAX) return target + suffix;
  size_t kept = strlen(target.text) - own_length + (NAME_MAX - suffix_length);
  return target.substr(0, static_cast<unsigned>(kept)) + suffix;
}

}  // namespace

namespace {

// Gives the entry `from` the first free name of those no later run takes
// for a leftover, made of the temporary name: the temporary one with "old"
// in place of "tmp" (as long, so it fits where that fits); where that is
// taken (by a file set aside by a run of an earlier process of the same
// number), the next ones, each cut to fit, the last made of the file's
// inode number. False, with errno, when none could be given.
bool move_to_kept_name(int directory, const char *from, const char *temporary, long long inode, std::string &kept) {
  std::string head = temporary;
  std::string tail = ".old";
  const size_t mark = head.rfind(temporary_mark);
  if (mark != std::string::npos) {
    tail += head.substr(mark + temporary_mark.size());
    head.resize(mark);
  }
  for (int other = 0; other <= most_set_aside_names; ++other) {
    const std::string ending = other == 0                      ? tail
                               : other < most_set_aside_names ? tail + "." + std::to_string(other)
                                                               : tail + ".i" + std::to_string(inode);
    std::string name = head.substr(0, std::min(head.size(), static_cast<size_t>(NAME_MAX) - ending.size())) + ending;
    if (renameat2(directory, from, directory, name.c_str(), RENAME_NOREPLACE) == 0) {
      kept = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

staged_file::staged_file(const char *target) : name_(target), named_here_(true) {
  target_ = place_of(target, refusal_);
  temporary_ = temporary_beside(target_);
}

staged_file::staged_file(const char *target, const char *temporary)
    : name_(target), target_(target), temporary_(temporary) {}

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
  if (refusal_.text[0] != '\0') {
    reason_ = refusal_;
    return false;
  }
  // The caller looked at the name it gave; the file is put where a link
  // there leads.
  struct stat place_status;
  if (strcmp(name_.text, target_.text) != 0)
    target_status = lstat(target_.text, &place_status) == 0 ? &place_status : nullptr;
  if (named_here_) remove_leftovers_of(target_.text);
  // O_EXCL so that an existing file (or a link) of that name is never
  // written through; one that is there is a leftover of a killed run.
  constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
  int descriptor = ::open(temporary_.text, flags, 0666);
  int error = errno;
  if (descriptor < 0 && error == EEXIST) {
    // What is there is kept when the run reads it: the file exists.
    if (remove_if_allowed(temporary_.text)) {
      descriptor = ::open(temporary_.text, flags, 0666);
      error = errno;
    } else if (errno != 0) {
      error = errno;
    }
  }
  if (descriptor < 0) {
    set_reason(error);
    // The file in the way is named: it is not the target.
    if (error == EEXIST) reason_ = temporary_ + string2(": ") + reason_;
    return false;
  }
  if (target_status != nullptr && S_ISREG(target_status->st_mode)) {
    // The file replaced keeps its owner and group where this process may
    // give them (root may, or a member of the group); the mode after, as
    // a change of owner clears the set-id bits.
    struct stat made;
    const bool other_owner = fstat(descriptor, &made) != 0 || made.st_uid != target_status->st_uid ||
                             made.st_gid != target_status->st_gid;
    if (other_owner && fchown(descriptor, target_status->st_uid, target_status->st_gid) != 0 &&
        fchown(descriptor, static_cast<uid_t>(-1), target_status->st_gid) != 0) {
      // Owner and group stay this process's: it may give neither.
    }
    mode_t permissions = target_status->st_mode & 07777;
    if (other_owner || permissions != created_permissions()) fchmod(descriptor, permissions);
  }
  pending_ = true;
  if (open_stream(descriptor)) return true;
  unlink(temporary_.text);
  pending_ = false;
  return false;
}

bool staged_file::open_in_place(int descriptor) {
  // No O_CREAT: a node that went away since it was looked at is not made
  // a plain file written where it stands.
  int own = descriptor < 0 ? ::open(target_.text, O_WRONLY | O_TRUNC | O_CLOEXEC)
                           : fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (own < 0) {
    set_reason(errno);
    return false;
  }
  in_place_ = true;
  sync_ = false;
  return open_stream(own);
}

bool staged_file::open_stream(int descriptor) {
  descriptor_ = descriptor;
  first_error_ = 0;
  stream_ = fopencookie(this, "w", cookie_io_functions_t{nullptr, write_out, seek, close_descriptor});
  if (stream_ == nullptr) {
    set_reason(errno);
    ::close(descriptor);
    descriptor_ = -1;
    return false;
  }
  enlist();
  // A record sheet is a quarter of a megabyte: in pieces of the default
  // size it would take sixty writes.
  buffer_ = new char[buffer_size];
  setvbuf(stream_, buffer_, _IOFBF, buffer_size);
  return true;
}

void staged_file::keep_error(int error) {
  if (first_error_ == 0) first_error_ = error != 0 ? error : EIO;
}

// A short count tells the stream that the write failed; once one has,
// nothing more is written, so that no later piece lands behind a gap.
ssize_t staged_file::write_out(void *file, const char *data, size_t size) {
  staged_file &staged = *static_cast<staged_file *>(file);
  size_t done = 0;
  while (staged.first_error_ == 0 && done < size) {
    ssize_t written = ::write(staged.descriptor_, data + done, size - done);
    if (written > 0) {
      done += static_cast<size_t>(written);
    } else if (written == 0 || errno != EINTR) {
      staged.keep_error(written == 0 ? EIO : errno);
    }
  }
  if (done < size) errno = staged.first_error_;
  return static_cast<ssize_t>(done);
}

int staged_file::seek(void *file, off64_t *offset, int whence) {
  off_t at = lseek(static_cast<staged_file *>(file)->descriptor_, *offset, whence);
  if (at < 0) return -1;
  *offset = at;
  return 0;
}

int staged_file::close_descriptor(void *file) {
  staged_file &staged = *static_cast<staged_file *>(file);
  int closed = ::close(staged.descriptor_);
  if (closed != 0) staged.keep_error(errno);
  staged.descriptor_ = -1;
  return closed;
}

bool staged_file::cut_back(long length) {
  if (stream_ == nullptr || in_place_) return false;
  return fflush(stream_) == 0 && first_error_ == 0 && ftruncate(descriptor_, length) == 0 &&
         fseek(stream_, length, SEEK_SET) == 0;
}

bool staged_file::close() {
  if (stream_ == nullptr) return false;
  fflush(stream_);
  // An error flag without a failed write of the file's own (none is known).
  if (ferror(stream_)) keep_error(EIO);
  // On disk before the rename, so that a crash cannot leave an empty target.
  if (first_error_ == 0 && sync_ && fsync(descriptor_) != 0) keep_error(errno);
  fclose(stream_);
  stream_ = nullptr;
  release_buffer();
  if (first_error_ == 0) return true;
  set_reason(first_error_);
  return false;
}

bool staged_file::commit() {
  if (in_place_ && stream_ == nullptr) {
    delist();
    return true;
  }
  if (!pending_ || stream_ != nullptr) return false;
  if (replaced_known_) return commit_over_file_read();
  // A synced file has its blocks already: the rename costs nothing more.
  bool exchanged = !sync_ && exchange_into_place(temporary_.text, target_.text);
  if (!exchanged && rename(temporary_.text, target_.text) != 0) {
    set_reason(errno);
    return false;
  }
  pending_ = false;
  delist();
  return true;
}

// The target is checked, then exchanged with this file, and the file that
// came out is checked again under the temporary name: a save that landed
// between the first check and the exchange (an editor that writes the file
// in place) is put back under its name, never removed. The exchanges, the
// put-back and the removal go through a descriptor of the target's
// directory taken before the check, so that a directory moved meanwhile is
// followed, not lost; the checks go by name, and a directory moved under
// them fails the commit as a changed file does.
bool staged_file::commit_over_file_read() {
  const std::string directory_name = directory_part(target_.text);
  const int directory = ::open(directory_name.empty() ? "." : directory_name.c_str(),
                               O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) {
    set_reason(errno);
    return false;
  }
  const bool placed = place_over_file_read(directory);
  ::close(directory);
  return placed;
}

bool staged_file::place_over_file_read(int directory) {
  const char *target = own_name(target_.text);
  const char *temporary = own_name(temporary_.text);
  const input_file::stamp checked = input_file::of_name(target_.text);
  if (!input_file::still_at(target_.text, replaced_, checked, replaced_contents_)) {
    reason_ = "the file changed after it was read";
    return false;
  }
  // The replacement as it goes in, its bytes too: only this file, holding
  // them, is ever removed should it have to come out again.
  const placed_file replacement{input_file::of_entry(directory, temporary),
                                input_file::of_entry_bytes(directory, temporary)};
  if (renameat2(directory, temporary, directory, target, RENAME_EXCHANGE) != 0) {
    // The name went since the check (an editor that moves the file aside
    // before it saves): the file read is no longer there to replace, and a
    // rename would put the replacement where the save is on its way.
    if (errno == ENOENT) {
      reason_ = "the file changed after it was read";
      return false;
    }
    // A file system that cannot exchange: the rename is the only step, and
    // the check above the last.
    if (renameat(directory, temporary, directory, target) != 0) {
      set_reason(errno);
      return false;
    }
  } else {
    // The exchange moved the change time of the file that came out; a
    // write moves more, and the bytes settle the rest.
    const input_file::stamp out = input_file::of_name(temporary_.text);
    if (out.written_since(checked) ||
        (replaced_contents_.size >= 0 && !input_file::still_at(temporary_.text, checked, out, replaced_contents_))) {
      reason_ = "the file changed after it was read";
      put_back(directory, replacement);
      return false;
    }
    if (unlinkat(directory, temporary, 0) != 0) {
      // What came out is no file (a directory): it goes back.
      set_reason(errno);
      put_back(directory, replacement);
      return false;
    }
  }
  pending_ = false;
  delist();
  return true;
}

// Whether the entry of the name is the replacement as it went in: the same
// file, not written since, holding the same bytes (a write that set its
// times back changed them). A link made to it or a mode set is no save.
staged_file::removal staged_file::remove_file_read(const char *name, const input_file::stamp &read,
                                                   const input_file::contents &bytes, string2 &reason,
                                                   string2 &kept_as) {
  // The name as given, not where a link there leads: the link is what goes.
  staged_file aside(name, temporary_beside(string2(name)).text);
  const std::string directory_name = directory_part(name);
  const int directory = ::open(directory_name.empty() ? "." : directory_name.c_str(),
                               O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) {
    reason = string2(strerror(errno));
    kept_as = string2("");
    return removal::failed;
  }
  const removal outcome = aside.move_aside_and_remove(directory, read, bytes);
  ::close(directory);
  reason = aside.reason_;
  kept_as = aside.kept_as_;
  return outcome;
}

// As commit_over_file_read, with nothing to put in: the file is checked,
// moved out of its name, checked again under the name it was moved to,
// and only then removed; what came out that is not the file read (a save
// that landed between the check and the move) goes back. Moved aside, it
// has a name no later run takes for a leftover: a run killed before the
// removal leaves it there, whatever it holds, for the user.
staged_file::removal staged_file::move_aside_and_remove(int directory, const input_file::stamp &read,
                                                        const input_file::contents &bytes) {
  const char *target = own_name(target_.text);
  const input_file::stamp checked = input_file::of_name(target_.text);
  if (!input_file::still_at(target_.text, read, checked, bytes)) {
    if (input_file::of_entry(directory, target).inode < 0) return gone();
    reason_ = "it changed after it was read";
    return removal::changed;
  }
  std::string aside;
  if (!move_to_kept_name(directory, target, own_name(temporary_.text), checked.inode, aside)) {
    if (errno == ENOENT) return gone();
    set_reason(errno);
    return removal::failed;
  }
  temporary_ = string2((directory_part(target_.text) + aside).c_str());
  // The move set the change time of what came out; a write moves more,
  // and the bytes settle the rest.
  const input_file::stamp out = input_file::of_name(temporary_.text);
  if (out.written_since(checked) || (bytes.size >= 0 && !input_file::still_at(temporary_.text, checked, out, bytes))) {
    reason_ = "it changed after it was read";
    bring_back(directory);
    return removal::changed;
  }
  if (unlinkat(directory, aside.c_str(), 0) != 0) {
    set_reason(errno);
    bring_back(directory);
    return removal::failed;
  }
  return removal::removed;
}

staged_file::removal staged_file::gone() {
  reason_ = "it is no longer there";
  return removal::gone;
}

void staged_file::bring_back(int directory) {
  const char *aside = own_name(temporary_.text);
  if (renameat2(directory, aside, directory, own_name(target_.text), RENAME_NOREPLACE) == 0) return;
  // A newer save took the name meanwhile: it keeps it, and what came out
  // stays where it was moved.
  note_kept_as(directory, aside, "the older save");
}

bool staged_file::placed_file::is_entry(int directory, const char *name) const {
  const input_file::stamp now = input_file::of_entry(directory, name);
  if (now.device != stamp.device || now.inode != stamp.inode || now.written_since(stamp)) return false;
  // A replacement its own writer may not read (a mode kept that denies
  // the owner reading) is known by its stamp alone.
  return bytes.size < 0 || input_file::of_entry_bytes(directory, name) == bytes;
}

// What came out of the exchange (under the temporary name) goes back under
// the target's name while that still holds the replacement as it went in,
// which is then removed; or takes the name again should it have gone. A
// save that landed under the name since (by a rename, written over the
// replacement, a directory put there) is newer and keeps the name: what
// came out is set aside. Nothing else is ever removed, and from here on
// discard leaves the temporary name alone.
void staged_file::put_back(int directory, const placed_file &replacement) {
  const char *target = own_name(target_.text);
  const char *temporary = own_name(temporary_.text);
  pending_ = false;
  const input_file::stamp came_out = input_file::of_entry(directory, temporary);
  // Twice at most: a name that goes, or is given, between the look and the
  // step is looked at once more.
  for (int look = 0; look < 2; ++look) {
    const input_file::stamp at_name = input_file::of_entry(directory, target);
    if (at_name.inode < 0) {
      if (renameat2(directory, temporary, directory, target, RENAME_NOREPLACE) == 0) return;
      if (errno == EEXIST) continue;
      break;
    }
    if (!replacement.is_entry(directory, target)) break;
    if (renameat2(directory, temporary, directory, target, RENAME_EXCHANGE) != 0) {
      if (errno == ENOENT) continue;
      break;
    }
    if (replacement.is_entry(directory, temporary)) {
      unlinkat(directory, temporary, 0);
      return;
    }
    // A save landed over the replacement between the look and the
    // exchange: it is newer than what went back, and takes the name.
    if (renameat2(directory, temporary, directory, target, RENAME_EXCHANGE) != 0) {
      set_aside(directory, "the newer save");
      return;
    }
    // What comes out now is what came out first, unless yet another save
    // took the name meanwhile.
    const input_file::stamp out = input_file::of_entry(directory, temporary);
    set_aside(directory, out.device == came_out.device && out.inode == came_out.inode ? "the older file" : "a newer save");
    return;
  }
  set_aside(directory, "the older file");
}

// What is under the temporary name (a save, which the words tell) is
// given a name of its own that no later run takes for a leftover.
void staged_file::set_aside(int directory, const char *what) {
  const char *temporary = own_name(temporary_.text);
  std::string kept;
  if (!move_to_kept_name(directory, temporary, temporary, input_file::of_entry(directory, temporary).inode, kept))
    kept = temporary;
  note_kept_as(directory, kept, what);
}

// The reason tells where the save is kept (its own name in the target's
// directory), the directory by the name it has now.
void staged_file::note_kept_as(int directory, const std::string &kept, const char *what) {
  std::string where = directory_part(target_.text);
  struct stat held;
  struct stat named;
  if (fstat(directory, &held) == 0 &&
      (stat(where.empty() ? "." : where.c_str(), &named) != 0 || named.st_dev != held.st_dev ||
       named.st_ino != held.st_ino)) {
    // The directory was moved: its name now, as the system knows it.
    char moved[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(directory);
    const ssize_t length = readlink(link.c_str(), moved, sizeof moved - 1);
    if (length > 0) where = std::string(moved, static_cast<size_t>(length)) + "/";
  }
  kept_as_ = string2((where + kept).c_str());
  reason_ = string2(reason_.text) + "; " + what + " is kept as " + kept_as_;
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
  report_failure();
  return false;
}

bool staged_file::finish_closing() {
  if (close()) return true;
  report_failure();
  return false;
}

bool staged_file::finish_placing() {
  if (commit()) return true;
  report_failure();
  return false;
}

void staged_file::report_failure() {
  discard();
  fprintf(stderr, "could not write %s: %s\n", name_.text, reason_.text);
  ++failed_outputs;
}

void staged_file::complete_at_exit(void (*complete)(void *owner), void *owner) {
  complete_ = complete;
  owner_ = owner;
}

void set_removal_check(bool (*may_remove)(const char *path)) { removal_check = may_remove; }

bool removal_allowed(const char *path) { return may_remove(path); }

bool remove_if_allowed(const char *path) {
  // What the programs make there is a regular file: a link, a device or a
  // FIFO of that name is someone's, and stays.
  struct stat status;
  const bool foreign = lstat(path, &status) == 0 && !S_ISREG(status.st_mode);
  if (foreign || !may_remove(path)) {
    errno = 0;
    return false;
  }
  return unlink(path) == 0;
}

int failed_output_count() { return failed_outputs; }

void note_failed_output() { ++failed_outputs; }
