#pragma once

// An output file that is written under a temporary name beside its target
// and moved into place only when it is complete: a reader never sees half a
// file, and a failed or killed run leaves the older target intact. No
// file is ever written through: a symbolic link at the target is resolved
// once, when the file is made, and the file it leads to is replaced; the
// link stays, and the replacement keeps that file's owner, group and mode.
// A link into /proc or to a device is refused (open gives the reason).
// Leftovers of killed runs go only where the program's removal check lets
// them.
//
// Every file the programs write goes through here, and so does an output
// written where it is (a device, a pipe, a descriptor of the caller's),
// which has no temporary name and is put nowhere. Whatever writes to the
// stream, the reason of the first write, sync or close that failed is kept
// and is the one reported: a stream alone keeps no more than its error flag.
//
// A run that ends through exit while a file is still staged has the file
// discarded, or, when its owner gave a completion, completed and put in
// place.
//
// The temporary name is the target's with ".tmp<process>-<count>" behind
// it, the target's own name shortened where that would not fit a name of
// the file system. Opening a file removes what runs that are gone left
// under such names for the same target.

#include <cstdio>
#include <string>

#include <sys/stat.h>

#include "lib/input_file.h"
#include "string2.h"

class staged_file {
 public:
  explicit staged_file(const char *target);
  // The temporary file has this exact name; whoever holds it exclusively
  // (the design database under its lock) reuses what a killed run left,
  // and no other leftovers are looked for.
  staged_file(const char *target, const char *temporary);
  ~staged_file();  // discards what was not committed
  staged_file(const staged_file &) = delete;
  staged_file &operator=(const staged_file &) = delete;

  // Creates the temporary file; false, with the reason, when it cannot be
  // created. A target that is a regular file lends its permissions.
  bool open();
  // The same for a caller that has just looked at the target itself:
  // target_status is what lstat gave for it, NULL when there is none.
  bool open(const struct stat *target_status);
  // Opens the target itself (a device, a pipe), or a duplicate of the
  // descriptor given (the target then names it in messages), to be written
  // in place: commit has nothing to do, discard only closes it, nothing is
  // synced.
  bool open_in_place(int descriptor = -1);
  bool in_place() const { return in_place_; }
  FILE *stream() const { return stream_; }
  // Where the file is put: the target, or where a link there leads.
  const char *target() const { return target_.text; }
  const char *temporary() const { return temporary_.text; }
  // Why the last step failed (the system's error text).
  const char *reason() const { return reason_.text; }
  // Where a commit over the file read set aside what it took out of the
  // target's place when a newer save had taken that place meanwhile (a
  // name no later run removes), or "".
  const char *kept_as() const { return kept_as_.text; }

  // Whether close syncs the file to disk before it is renamed: on (the
  // default) for a file that replaces what the user cannot make again, off
  // for products a run makes anew, which are only renamed into place.
  void sync_before_rename(bool sync) { sync_ = sync && !in_place_; }
  // The target is replaced only while it is the file of this stamp (the
  // design file as it was read) holding the bytes read of it: one written,
  // or another file given its name, since then holds what this file may
  // not have, and commit fails and leaves it. One whose change time alone
  // moved (a name made or moved, a mode or an access time set) is read
  // again and compared with the bytes read (input_file::still_at).
  void replace_only(const input_file::stamp &target, const input_file::contents &read) {
    replaced_ = target;
    replaced_contents_ = read;
    replaced_known_ = true;
  }

  // Cuts the file back to its first `length` bytes and goes on writing
  // there; false when what the stream held could not be written first, or
  // the file cannot be cut (one written in place).
  bool cut_back(long length);

  // Flushes, syncs (see sync_before_rename) and closes the temporary file;
  // false when anything written to it was lost.
  bool close();
  // Renames the closed temporary file onto the target (a file that was not
  // synced exchanges names with an older file, which then goes).
  bool commit();
  // Closes and removes the temporary file, if there is one.
  void discard();

  // close and commit; on failure the temporary file is removed, "could not
  // write <target>: <reason>" goes to standard error and the failure is
  // counted (failed_output_count).
  bool finish();
  // finish in two steps: closing the temporary file, and later putting it
  // in place; a process that exits in between drops it (the older file
  // stays). Each fails as finish does.
  bool finish_closing();
  bool finish_placing();

  // Called for a file still staged when the process exits: the owner ends
  // its document; the file is then finished. Without it the file is
  // discarded.
  void complete_at_exit(void (*complete)(void *owner), void *owner);

  // How the removal of a file read ended: removed; kept because the name
  // no longer holds the file read (it changed since it was read); not
  // removed because nothing is at the name any more; kept because the
  // system refused a step (the reason says which).
  enum class removal { removed, changed, gone, failed };
  // Removes the file read at the name as a replacement over it goes in
  // (see replace_only): only while the name holds the file of the stamp
  // with the bytes read, and then moved aside under a name of this process
  // that no later run takes for a leftover, checked there again, and
  // removed. A save that took the name between the look and the move
  // comes back under it; should a newer one have taken the name
  // meanwhile, that one keeps it and the other stays beside it under the
  // name it was moved to, and the reason says where (kept_as is then that
  // path, else ""). The name
  // itself goes, a symbolic link too: the file it leads to stays.
  // `reason`: why the file is not removed.
  static removal remove_file_read(const char *name, const input_file::stamp &read,
                                  const input_file::contents &bytes, string2 &reason, string2 &kept_as);

 private:
  // commit of a file that replaces only the file read (replace_only).
  bool commit_over_file_read();
  bool place_over_file_read(int directory);
  // A replacement as it went in over the file read.
  struct placed_file {
    input_file::stamp stamp;
    input_file::contents bytes;
    bool is_entry(int directory, const char *name) const;
  };
  void put_back(int directory, const placed_file &replacement);
  removal move_aside_and_remove(int directory, const input_file::stamp &read, const input_file::contents &bytes);
  removal gone();
  void bring_back(int directory);
  void set_aside(int directory, const char *what);
  void note_kept_as(int directory, const std::string &kept, const char *what);
  friend void finish_staged_files_at_exit();
  void set_reason(int error);
  // The stream's own functions: every write of the stream's buffer, its
  // seeks and its close go through them.
  static ssize_t write_out(void *file, const char *data, size_t size);
  static int seek(void *file, off64_t *offset, int whence);
  static int close_descriptor(void *file);
  bool open_stream(int descriptor);  // false, with the reason, when it cannot be had
  void keep_error(int error);
  void report_failure();  // removes the file, says why, counts it
  void release_buffer();  // after the stream is closed
  void enlist();
  void delist();

  string2 name_;  // as given, for messages
  string2 target_;
  string2 refusal_;  // why the target is no place to write, or ""
  string2 temporary_;
  string2 reason_;
  string2 kept_as_;
  FILE *stream_ = nullptr;
  int descriptor_ = -1;
  int first_error_ = 0;  // why the first write, sync or close failed; nothing is written after it
  bool in_place_ = false;
  static constexpr int buffer_size = 64 * 1024;
  char *buffer_ = nullptr;  // the stream's, freed once the stream is closed
  bool pending_ = false;  // a temporary file exists on disk
  bool sync_ = true;
  input_file::stamp replaced_;
  input_file::contents replaced_contents_;
  bool replaced_known_ = false;
  bool named_here_ = false;  // the temporary name is of the kind made here
  void (*complete_)(void *) = nullptr;
  void *owner_ = nullptr;
  staged_file *next_ = nullptr;  // the files staged in this process
};

// Whether a file that is in the way of a staged file (what a killed run
// left under a temporary name) may be removed: a program that knows the
// files its run reads or keeps sets a check that refuses those; without
// one, every such file may go.
void set_removal_check(bool (*may_remove)(const char *path));
// Every removal of a file the program did not make in this very step (a
// leftover, a lock, an old copy) goes through here: the file is removed
// when it is a regular file (the programs make no other kind there) and
// the check lets it. False when it was not removed: errno is 0 when it was
// kept, else why the removal failed.
bool remove_if_allowed(const char *path);
// Whether the check lets the file go (a file the run reads stays).
bool removal_allowed(const char *path);

// Outputs of this process that could not be written (see finish); a run
// reports them in its exit status.
int failed_output_count();
// Counts one more output that could not be written, reported by the caller.
void note_failed_output();
