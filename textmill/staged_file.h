#pragma once

// An output file that is written under a temporary name beside its target
// and moved into place only by commit(), so that a failed run leaves neither
// an empty nor a half-written target behind and an older target stays intact.

#include <cstdio>

#include "string2.h"

class staged_file {
 public:
  explicit staged_file(const char *target);
  ~staged_file();  // discards what was not committed
  staged_file(const staged_file &) = delete;
  staged_file &operator=(const staged_file &) = delete;

  // Creates the temporary file; false when it cannot be created.
  bool open();
  FILE *stream() const { return stream_; }
  const char *target() const { return target_.text; }

  // Flushes and closes the temporary file; false when anything written to
  // it was lost.
  bool close();
  // Renames the closed temporary file onto the target.
  bool commit();
  // Closes and removes the temporary file, if there is one.
  void discard();

 private:
  string2 target_;
  string2 temporary_;
  FILE *stream_;
  bool pending_;  // a temporary file exists on disk
};
