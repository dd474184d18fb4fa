#pragma once
// The design files --delete removes once the run's outputs hold their
// designs: only the file that was read, as it was read. A file written, or
// another file given its name, since its designs were read holds what no
// output has, and is kept. A file whose inode alone changed (a name made
// or moved, a mode or an access time set) is told by its bytes.

#include <string>

#include "lib/input_file.h"

struct design_file_read {
  std::string path;
  // The file at the path when its designs had been read.
  input_file::stamp stamp;
  // What the run read of it, to its end (size -1 when no read reached it).
  input_file::contents contents;
};

// The file at the path as it is before its designs are read, and as it is
// after, with what the run read of it: a file read whole is one whose stamp
// did not move between them, or moved in its change time alone while the
// bytes stayed those read. The design file as read, and ""; else why it
// stays: "<path> is kept: it changed while it was read", or "<path> is not
// removed: it is no longer there" when nothing has the name any more.
std::string design_file_as_read(const std::string& path, const input_file::stamp& before,
                                const input_file::contents& contents, design_file_read& read);

// Removes the file when it is still the one that was read, as a
// replacement goes in (staged_file::remove_file_read): a save that lands
// as it goes stays. "" when it was removed, else "<path> is kept: it
// changed after it was read" (with where an older save was kept, if one
// was), "<path> is not removed: it is no longer there" (another run or
// the user removed it) or "could not remove <path>: <the system's
// reason>".
std::string remove_design_file(const design_file_read& read);
