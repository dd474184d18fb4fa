#pragma once
// The design of a mech a team adds to the game: one file of the old design
// format, read and completed without any message into exactly one
// configuration.

#include <memory>

#include "design/design_config.h"
#include "string2.h"

// Where the designs a player may name lie, relative to the working directory.
inline constexpr char design_directory[] = "../mech/allmechs/";

// The path of the design a player named: one plain file name, "./" before
// it allowed, inside the design directory. Empty for any other name ("..",
// further "/", nothing at all).
string2 design_path_of(const string2& name);

// Reads and completes the design; true with its one configuration in
// config. False, with the reason as one line in reason when one is given,
// when the name is not allowed, the file is missing or not a regular file,
// the reader or the completion had anything to say (what it said, as one
// line, is the reason: each report's line number and message, with nothing
// the message quotes of the file's line; the log has it whole), the design is of a type the game cannot play (one
// without hit tables, which no hit could damage; this reason comes before
// the configuration count), or the file gave other than exactly one
// configuration. What the
// completion prints on standard error goes to the server's log, line by
// line in its form; the process never ends here.
bool load_design_by_name(const string2& name, design_config& config, string2* reason = nullptr);

// Whether the design loads, as load_design_by_name tells, and why not; the
// configuration is not copied out.
bool design_loads(const string2& name, string2* reason = nullptr);

// While one lasts, each design file is read and completed once: a later
// load of the same name gets what the first one gave, the configuration or
// the reason, and the log has the reading's lines once. The setup script
// keeps one while its lines run, which name the same few designs again and
// again with nothing else running meanwhile. Only the outermost one of
// several keeps reads.
class designs_read_once {
 public:
  designs_read_once();
  ~designs_read_once();
  designs_read_once(const designs_read_once&) = delete;
  designs_read_once& operator=(const designs_read_once&) = delete;

 private:
  struct reads;
  std::unique_ptr<reads> reads_;
};
