// The design database file: read whole when the database is made, written
// whole when it goes.

#include "design/vokbase.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/file.h>

#include "design/fixed_text.h"
#include "lib/files.h"
#include "lib/input_file.h"
#include "lib/staged_file.h"

namespace {
string2 unreadable(const char* name, const input_file& opened) {
  string2 text;
  text.form("design database %.1000s could not be read: %s", name, opened.reason().text);
  return text;
}
}  // namespace

vokbase::vokbase(const char* name, int load, int read_only) : file_name(name), read_only(read_only) {
  // A link at the name is followed once: a database shared through links
  // is recorded where it lies, under its one lock.
  std::string reason;
  std::string place = replacement_place(name, reason);
  stored = string2(reason.empty() ? place.c_str() : name);
  if (!reason.empty()) place_refusal.form("design database %.1000s %s", name, reason.c_str());
  // A FIFO or a device at the name is no database: a run that builds it
  // from scratch, without reading it, must not put a file in its place.
  struct stat found;
  const char* kind = reason.empty() && lstat(place.c_str(), &found) == 0 ? not_regular_kind(found.st_mode) : nullptr;
  if (kind != nullptr) place_refusal.form("design database %.1000s %s", name, kind);
  if (!read_only && load) {
    // Read now and locked only once the run changes the database: a run that
    // changes nothing (one that only prints) neither locks nor writes, so it
    // also works where it cannot write.
    deferred = 1;
    keeps_image = 1;
    read_file();
    return;
  }
  if (!read_only) lock();
  if (load && refusal.text[0] == '\0') read_file();
}

std::string vokbase::image() const {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(entries.count) * vokbase_record_size);
  unsigned char record[vokbase_record_size];
  for (int i = 0; i < entries.count; ++i) {
    encode_vokbase_record(entries[i], record);
    bytes.append(reinterpret_cast<const char*>(record), sizeof record);
  }
  return bytes;
}

void vokbase::read_file() {
  const char* name = file_name.text;
  input_file opened;
  FILE* file = opened.open(name, database_file_limit) ? opened.release_stream() : nullptr;
  if (file == nullptr) {
    // A database not yet written is empty; one that is there but cannot be
    // read must survive this run untouched.
    if (!opened.missing()) refusal = unreadable(name, opened);
    return;
  }
  if (opened.size() % vokbase_record_size != 0) {
    refusal.form("%.1000s is no design database: its %lld bytes are no whole number of records", name,
                 opened.size());
  }
  unsigned char record[vokbase_record_size];
  while (refusal.text[0] == '\0' && fread(record, 1, sizeof record, file) == sizeof record) {
    if (!vokbase_record_is_sound(record)) {
      refusal.form("%.1000s is no design database: record %d is damaged", name, entries.count + 1);
      break;
    }
    decode_vokbase_record(record, entries.insert(-1));
  }
  if (refusal.text[0] == '\0' && ferror(file)) {
    refusal.form("design database %.1000s could not be read (%s)", name, read_failure(errno));
  }
  fclose(file);
  if (refusal.text[0] != '\0') entries.clear();
  if (keeps_image) loaded_image = image();
}

void vokbase::begin_change() {
  if (!deferred) return;
  deferred = 0;
  // Another run may have written the database since this one looked: read
  // again under the lock.
  entries.clear();
  loaded_image.clear();
  refusal = string2();
  lock();
  if (refusal.text[0] == '\0') read_file();
}

vokbase::~vokbase() {
  if (read_only || saved) return;
  string2 message;
  if (!save(&message)) fputs(message.text, stderr);
}

void vokbase::lock() {
  // The lock file is made anew by whoever finds none, and removed by its
  // holder when done: a lock taken on a file that is gone by then is taken
  // again on the one there now.
  if (place_refusal.text[0] != '\0') {
    // A file that cannot be read is told by why; one that can, by where
    // its link leads.
    input_file probe;
    const bool unread = !probe.open(file_name.text, database_file_limit) && !probe.missing();
    refusal = unread ? unreadable(file_name.text, probe) : place_refusal;
    return;
  }
  string2 lock_name = stored + string2(".lock");
  bool told = false;
  for (;;) {
    // Only a regular file is a lock: a FIFO, a device or a link of that
    // name is the user's, and is neither used nor removed.
    int descriptor = open(lock_name.text, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    const int error = errno;
    struct stat found;
    const char* kind = nullptr;
    if (descriptor >= 0 ? fstat(descriptor, &found) == 0 : lstat(lock_name.text, &found) == 0) {
      kind = S_ISLNK(found.st_mode) ? "is a symbolic link" : not_regular_kind(found.st_mode);
    }
    // A file the run reads is none either: its holder would remove it.
    if (kind == nullptr && descriptor >= 0 && !removal_allowed(lock_name.text)) kind = "is a file this run reads";
    if (kind != nullptr) {
      if (descriptor >= 0) close(descriptor);
      refusal.form("design database %.1000s cannot be locked: %.1000s %s, not a lock file", file_name.text,
                   lock_name.text, kind);
      return;
    }
    if (descriptor < 0) {
      refusal.form("design database %.1000s cannot be locked: %.1000s: %s", file_name.text, lock_name.text,
                   strerror(error));
      return;
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
      if (!told) fprintf(stderr, "design database %.1000s is in use by another run; waiting\n", file_name.text);
      told = true;
      while (flock(descriptor, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
    struct stat held, named;
    if (fstat(descriptor, &held) == 0 && stat(lock_name.text, &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      lock_descriptor = descriptor;
      return;
    }
    close(descriptor);
  }
}

void vokbase::release_lock() {
  if (lock_descriptor < 0) return;
  // Through the run's removal check like any removal: a lock name that is
  // also a file the run reads is left.
  remove_if_allowed((stored + string2(".lock")).text);
  close(lock_descriptor);
  lock_descriptor = -1;
}

int vokbase::save(string2* message) {
  if (saved) return 1;
  if (open_batch != nullptr) open_batch->end(-1);
  if (keeps_image && image() == loaded_image) {
    // The entries are what was read (or, with no file, none): there is
    // nothing to write, remove or report.
    saved = 1;
    release_lock();
    return 1;
  }
  if (deferred) {
    // Entries given straight, not through the operations: written as they are.
    deferred = 0;
    lock();
  }
  saved = 1;
  const char* name = stored.text;
  if (refusal.text[0] != '\0') {
    release_lock();
    message->form("%.2000s; it is left as it is\n", refusal.text);
    return 0;
  }
  // Its own reader would refuse the file from then on.
  const long long size = static_cast<long long>(entries.count) * vokbase_record_size;
  if (size > database_file_limit) {
    release_lock();
    message->form(
        "design database %.1000s would be %lld bytes long (%d records), more than the %lld read of such a file; "
        "the change is refused and the file is left as it is\n",
        file_name.text, size, entries.count, database_file_limit);
    return 0;
  }
  int result = 1;
  if (entries.count == 0) {
    if (unlink(name) != 0 && errno != ENOENT) {
      message->form("cannot remove design database %.1000s: %s\n", name, strerror(errno));
      result = 0;
    }
    remove_if_allowed((stored + string2(".tmp")).text);
  } else {
    // Under the lock the temporary name is this run's alone; a file of that
    // name is what a killed run left, and goes.
    staged_file staged(name, (stored + string2(".tmp")).text);
    bool written = staged.open();
    for (int i = 0; written && i < entries.count; ++i) {
      unsigned char record[vokbase_record_size];
      encode_vokbase_record(entries[i], record);
      written = fwrite(record, 1, sizeof record, staged.stream()) == sizeof record;
    }
    if (!written || !staged.close() || !staged.commit()) {
      message->form("cannot write design database %.1000s: %s\n", name,
                    staged.reason()[0] != '\0' ? staged.reason() : strerror(errno));
      staged.discard();
      result = 0;
    }
  }
  release_lock();
  return result;
}

void vokbase::sort_by_name() { entries.sort(compare_entries_by_name); }

int vokbase::remove_file(const char* path) {
  file_batch batch(*this);
  return batch.remove_file(path);
}

int vokbase::register_file(const char* path, int time) {
  file_batch batch(*this);
  return batch.end(batch.register_file(path, time));
}

int vokbase::replace_file(memarr<design_config> configs, const char* path, int time) {
  file_batch batch(*this);
  return batch.replace_file(std::move(configs), path, time);
}

bool vokbase::path_fits(const char* path) { return strlen(path) < sizeof vokbaseentry::path; }
