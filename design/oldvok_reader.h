#pragma once
// The reader of the old line-oriented design format: one design per file,
// key=value statements, "[name]" lines opening pod configurations, '#'
// comments.

#include "design/mech_design.h"

// One statement being handled: the design, the part its components go to,
// the value behind "key=" and the whole line.
struct oldvok_statement {
  mech_design& design;
  design_part& part;
  char* value;
  const char* line;
};

// Handles a statement whose key matched: 1 with the statement's message
// ("" when it was accepted), or 0 when the line does not count as this key
// after all, so the keys after it are tried.
typedef int (*oldvok_handler)(oldvok_statement& statement, string2& message);

struct oldvok_key {
  const char* key;  // in lower case; compared without regard to case with the start of the line
  oldvok_handler handle;
};

struct oldvok_keys {
  const oldvok_key* keys;
  int count;
};

// The keys of the format: those only the base section accepts (structure
// and names), and those every section accepts (items and texts), each in the
// order they are tested.
extern const oldvok_keys oldvok_base_keys;
extern const oldvok_keys oldvok_part_keys;

// The reading loop with the given keys, following the design reader
// protocol: 0 when the handle is already set (the file holds no further
// design); otherwise 1 with the design read and the status 2, or with the
// message that ended the reading.
int read_oldvok_file(mech_design& design, void** handle, const char* file_name, int* status,
                     string2* message, const oldvok_keys& base_keys, const oldvok_keys& part_keys);
