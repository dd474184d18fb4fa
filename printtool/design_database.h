#pragma once
// What voKprint does with design databases: reading a design file for one,
// registering files, reading files into one, and building the game
// server's known-designs file "is1".

#include "design/design_config.h"
#include "design/vokbase.h"
#include "memarr.h"
#include "string2.h"

// The technology word a design needs to be known to the game server: Inner
// Sphere, rule level 1, official.
inline constexpr int known_design_tech_flags = 0x21;

// The completed configurations of every design of the old-format file, in
// reading order; empty when the file cannot be read or completed. Each
// configuration's used overrides name its design's common ones too. Nothing
// is written but the design error, on standard error; the process goes on.
memarr<design_config> load_designs(const char* path);
// The same, telling whether the file was read to its end without an error.
// With `names_must_fit`, a design whose file is named otherwise is such an
// error, reported as for a design file of the command line; without, the
// file is read all the same.
memarr<design_config> load_designs(const char* path, bool& read_whole, bool names_must_fit = false);

// Each file registered in the database by its path and time.
void register_design_files(vokbase& database, int count, char* const* paths);
// Each file read into the database, replacing its entries. A file that
// cannot be read or completed is reported, the files after it are read, and
// the run ends with status 1 (failed_output_count). A directory among the
// files is passed over without a word, as among the design files of the
// command line; so it is by build_known_designs.
void read_design_files(vokbase& database, int count, char* const* paths);
// "is1" built anew from the files' configurations that the game server may
// use; removed when none qualifies. A file that is missing or fails is
// reported and counted, and "is1" is then left as it was.
void build_known_designs(int count, char* const* paths);
