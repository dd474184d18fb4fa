#pragma once
// Every file the programs read from outside goes through here. Only a
// regular file is read: opening a FIFO would wait for a writer that may
// never come, a device such as /dev/zero never ends, and a directory reads
// as an empty file or as an error. And no file is read past the size its
// kind may have, so a file that is too large, or one that grows while it is
// read, cannot make a reader grow without end. A file written while it is
// read (cut, grown, or written over in place as an editor saves) is no file
// at all: a line format cut at a line end reads as a whole shorter file, so
// the read that finds the end fails when the file was written since the
// open. A file whose inode changed while nothing was written (a name made
// or moved, a mode, an access time or an attribute set) is read again at
// the end and its bytes compared with those read: the same bytes are the
// file, whatever happened to its inode.

#include <sys/types.h>

#include <cerrno>
#include <cstdio>

#include "lib/byte_digest.h"
#include "string2.h"

// The most a text file is read: designs, resource files and their index,
// command files of the text database, the setup script, lists, mail.
constexpr long long text_file_limit = 16LL << 20;
// The most a binary file is read: the design databases and imported design
// files, whose records are fixed-size.
constexpr long long database_file_limit = 64LL << 20;

class input_file {
 public:
  input_file() = default;
  input_file(const input_file&) = delete;
  input_file& operator=(const input_file&) = delete;
  ~input_file() { close(); }

  // Opens the file for reading when it is a regular file of at most limit
  // bytes; false otherwise (see error and reason). Never waits.
  bool open(const char* name, long long limit);
  void close();

  bool is_open() const { return descriptor_ >= 0; }
  // The last open found the file and would not read it: no regular file,
  // or too large. A file that cannot be opened at all is not refused (see
  // error and missing).
  bool refused() const { return descriptor_ < 0 && error_ == 0 && reason_.text[0] != '\0'; }
  // The last open found no file of the name (nor the file a symbolic link
  // names). Any other failure, a loop of links or a file the user may not
  // read, is told by its reason: it is no missing file.
  bool missing() const { return descriptor_ < 0 && error_ == ENOENT; }
  // The size the file had when it was opened.
  long long size() const { return size_; }

  // Up to size bytes from where the last read ended: the count, 0 at the
  // end, -1 when the read failed (errno), when the file has grown past its
  // limit since it was opened (errno EFBIG), or when at the end the file
  // was written while it was read (errno changed_error): its size, the time
  // it was written or its inode is not what it was at the open, or only the
  // time its inode changed moved and the file, read again from its start,
  // does not hold the bytes read.
  ssize_t read(void* buffer, size_t size);
  // The error of a read at the end of a file that was written while it was
  // read. The system's word for a file that changed under its reader.
  static constexpr int changed_error = ESTALE;
  // Back to the start of the open file, to be read again from there, the
  // limit counted afresh, the bytes read forgotten and the file's stamp
  // taken anew; false when no file is open or it cannot be.
  bool rewind();
  // Up to size bytes from offset, where reads leave off untouched: the
  // count, 0 past the end, -1 when the read failed (errno) or the bytes lie
  // past the file's limit (errno EFBIG).
  ssize_t read_at(void* buffer, size_t size, long long offset) const;

  // The open file's size, the time it was last written and the time its
  // inode last changed (to the nanosecond), as they are now. The file's
  // device and inode tell another file that has taken its name. All -1
  // when no file is open or it cannot be asked.
  struct stamp {
    long long size = -1;
    long long written_ns = -1;
    long long changed_ns = -1;
    long long device = -1;
    long long inode = -1;
    bool operator==(const stamp& other) const = default;
    // Whether the file was written since the earlier stamp, or is another
    // file. Its change time is not asked: it moves with every name made or
    // moved and every mode, access time or attribute set, none of which
    // writes; and a writer that sets the written time back (as copying
    // with times kept does) moves only the change time. Stamps that differ
    // in nothing else are told apart by the file's bytes (holds).
    bool written_since(const stamp& earlier) const {
      return size != earlier.size || written_ns != earlier.written_ns || device != earlier.device ||
             inode != earlier.inode;
    }
  };
  stamp now() const;
  // The stamp of the file that has the name now (a link followed), as
  // now() gives it of an open one; all -1 when there is none.
  static stamp of_name(const char* name);
  // The stamp of the entry of the name in the directory (a descriptor)
  // itself, a link not followed; all -1 when there is none.
  static stamp of_entry(int directory, const char* name);

  // What was read of a file, without its bytes: how many, and their digest.
  struct contents {
    long long size = -1;  // -1: nothing known
    byte_digest::sum digest;
    bool operator==(const contents& other) const = default;
  };
  // The bytes read() has given since the open or the rewind.
  contents bytes_read() const { return {digest_.length(), digest_.value()}; }
  // The bytes of the regular file that is the entry of the name in the
  // directory (a descriptor), a link not followed; size -1 when there is
  // none or it cannot be read whole.
  static contents of_entry_bytes(int directory, const char* name);
  // Whether the open file, read again from its start to its end apart from
  // where reads stand, holds exactly the bytes of `read`, and its stamp was
  // `now` before and after: a file written meanwhile holds nothing known.
  // Reads the file whole: asked only when a stamp has moved.
  bool holds(const contents& read, const stamp& now) const;
  // Whether the file at the name is the file of the stamp `then` whose
  // bytes were `read`: its stamp `now` (of_name) is `then`, or differs from
  // it only in the change time and the file, read again, holds those
  // bytes. A file whose bytes are not known is the file only by its stamp.
  static bool still_at(const char* name, const stamp& then, const stamp& now, const contents& read);

  // While it lives, every read of the file of the stamp (its device and
  // inode, by any name or none) that reaches the end and finds the file as
  // read leaves here what it read: so a caller that holds only the name
  // (to remove or replace the file later) can settle by the bytes whether
  // the file it then finds there is the one read.
  class whole_reads {
   public:
    explicit whole_reads(const stamp& file);
    ~whole_reads();
    whole_reads(const whole_reads&) = delete;
    whole_reads& operator=(const whole_reads&) = delete;
    // The last whole read of the file; size -1 when none reached its end.
    const contents& last() const { return last_; }

   private:
    friend class input_file;
    long long device_;
    long long inode_;
    contents last_;
    whole_reads* next_ = nullptr;
  };

  // The open file as a stream for reading, whose reads are those above; the
  // stream owns the file from then on (fclose closes it). nullptr when no
  // file is open or no stream could be made.
  FILE* release_stream();

  // Why the last open failed: the system's error number when the file could
  // not be opened at all (ENOENT for a file that is not there), 0 when it
  // was opened and refused, or when the open succeeded.
  int error() const { return error_; }
  // Why the last open failed, as words: "is a FIFO", "is a directory",
  // "is a character device", ..., "is 20000000 bytes long, more than the
  // 16777216 read of such a file", or the system's text of error().
  const string2& reason() const { return reason_; }
  // The name and the reason: "<name>: is a FIFO".
  string2 refusal() const;

 private:
  // Reads from offset, from where reads stand (read) or apart from them
  // (pread), within the limit.
  ssize_t read_within_limit(void* buffer, size_t size, long long offset, bool where_reads_stand) const;
  // At the end of the file: whether the bytes read are the file. A stamp
  // moved in its change time alone is settled by the bytes, and the file
  // is known by its new stamp from then on.
  bool read_as_it_is();
  int descriptor_ = -1;
  long long size_ = 0;
  long long limit_ = 0;
  long long read_ = 0;
  byte_digest digest_;
  stamp opened_;
  int error_ = 0;
  string2 name_;
  string2 reason_;
  // The files that streams read, in a list: a stream still open when the
  // program ends (an error ends it at once) holds its file as the C
  // library holds its own streams, not as memory lost.
  input_file* next_stream_ = nullptr;
  input_file* previous_stream_ = nullptr;
  friend int close_stream_file(void* cookie);
};

// Why a read failed, as words: "changed while it was read" for
// input_file::changed_error, the system's text of any other error.
const char* read_failure(int error);

// The words for a file that is no regular file, by its mode ("is a FIFO"),
// or nullptr for a regular file.
const char* not_regular_kind(mode_t mode);
