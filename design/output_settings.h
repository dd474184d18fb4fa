#pragma once
// Where a design's record sheet, readouts, exports, list lines and messages
// go: thirteen fixed output channels with file-name patterns, and the
// file-name variables ($F, $D, $C1, $C2) the reader and the completion set.
// A channel the user activated gets its markup writer as soon as its
// pattern expands to a complete name; a changed name closes the old file and
// opens the new one, a name that becomes incomplete closes it. A channel
// given a descriptor has no name: it is opened on it once active. The name of a
// channel that is neither active nor open is needed by no file, so it is
// expanded only when it is asked for (file_name).

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <sys/types.h>

#include "design/output_gate.h"
#include "lib/input_file.h"
#include "lib/mfile.h"
#include "memarr.h"

inline constexpr int channel_count = 13;

enum output_channel_index {
  channel_record_sheet = 0,
  channel_readout_plain = 1,
  channel_readout_html = 2,
  channel_readout_ps = 3,
  channel_readout_tex = 4,
  channel_readout_collected = 5,
  channel_block_export = 6,
  channel_block_export_plain = 7,
  channel_old_export = 8,
  channel_old_export_plain = 9,
  channel_design_list = 10,
  channel_html_list = 11,
  channel_messages = 12,
};

inline constexpr int readout_channel_mask = 0x3e;
inline constexpr int export_channel_mask = 0x3c0;
inline constexpr int channel_active = 1;

struct output_channel {
  // The three texts are only ever read up to their terminators, so a new
  // channel sets just the first byte of each (every design makes thirteen).
  char sections[256];       // readout sections printed, comma or blank separated
  char pattern[256];
  int flags = 0;            // channel_active
  mfile* writer = nullptr;  // owned
  int format = mfile_plain;
  // An open descriptor of the caller's that the channel writes to in place
  // of a file named by its pattern; -1 for none. The caller keeps it open
  // and closes it.
  int descriptor = -1;

  output_channel() { sections[0] = pattern[0] = '\0'; }
  // How many pieces of text the channel's files have taken so far in the
  // run (see mfile::texts_taken).
  unsigned long texts_taken() const { return texts_of_closed_ + (writer != nullptr ? writer->texts_taken() : 0); }
  output_channel(const output_channel&) = delete;
  output_channel& operator=(const output_channel&) = delete;
  ~output_channel();

  // Closing a channel without a writer is an internal error.
  void close();

 private:
  friend class output_settings;
  // Read through output_settings::file_name, which brings it up to date.
  // Empty while the pattern still needs a variable. Not bounded: a name
  // the file system cannot take is refused where the file is written.
  std::string expanded_name;

  // Opens the writer on the expanded name, or on `place` where given (the
  // file a link at the name leads to).
  void open(const char* place = nullptr);
  unsigned long texts_of_closed_ = 0;  // what the files closed before took
};

struct ammo_replacement {
  int from;
  int to;
};

struct output_variable {
  char name[256];
  char value[256];
};

// Reader modes (output_settings::reader_mode): a design error ends the run;
// the file keeps its name; the file is moved to the name its design derives.
inline constexpr int mode_exit_on_error = 0;
inline constexpr int mode_keep_name = 1;
inline constexpr int mode_new_name = 2;

class output_settings {
 public:
  output_channel channels[channel_count];
  int active_mask = 0;
  memarr<ammo_replacement> replacements;
  int reader_mode = 0;
  // In mode_keep_name: a design whose file is named otherwise is reported
  // as in mode_exit_on_error, and its file is read no further, instead of
  // the mode changing to mode_new_name.
  bool refuse_misnamed = false;
  int show_all = 0;
  // 0: a completed design writes no summary line on the message channel,
  // which then carries only the reports of designs that fail.
  int summary_lines = 1;
  memarr<output_variable> variables;

  output_settings();
  ~output_settings();
  output_settings(const output_settings&) = delete;
  output_settings& operator=(const output_settings&) = delete;

  // Sets the channel's active flag and its bit of active_mask.
  void activate(int channel);

  // A NULL value removes the variable. Values longer than 255 characters
  // are cut; a '/' in $C1 or $C2 (configuration names) becomes '_'. Then
  // the channels are brought up to date (open_channels).
  void set_variable(const char* name, const char* value);
  void clear_variables();
  // Expands the name of every channel that is active or open: a changed or
  // incomplete name closes its file, an active channel with a complete name
  // and no writer is opened. The names of the other channels are expanded
  // when file_name asks for them.
  void open_channels();
  // In a run that failed: the files still open that received nothing are
  // dropped, and the older files stay as they were.
  void drop_unwritten_outputs();
  // Between these two, a design is being written: when the process exits
  // in between (the design is refused), every file the design opened is
  // dropped and the older file stays, and the documents that collect the
  // run's designs end as they were before it. The messages are kept whole:
  // they say why the design was refused. A file the design finished on
  // the way (the record sheet of each configuration but the last) is put
  // in place by end_design, and so dropped with the others.
  void begin_design();
  void end_design();
  // The outputs asked for that took nothing of the design begun last (a
  // record sheet of a vehicle, a design list of an aircraft), as a mask of
  // channels: the messages are none, nor is the HTML design list, which
  // holds every design written and is made at the end of the run.
  int outputs_without_design() const;

  // The design file being read ("" between files): no output but the
  // overwrite exports may be written over it.
  // The file's stamp is taken as it is before it is read, and what is read
  // of it to its end is kept: the overwrite exports replace it only while
  // it is still that file, holding those bytes.
  void read_from(const char* design_file);
  // The gate every file a channel opens passes first (see output_gate); a
  // refused name ends the run. Settings without one given use a gate of
  // their own that keeps no files. The caller keeps the gate.
  void use_gate(output_gate* gate) { gate_ = gate != nullptr ? gate : &own_gate_; }
  // A file the run has made and keeps (the design file the editor loop
  // named): the gate keeps it from now on, and an open channel that would
  // replace it is dropped and ends the run.
  void keep_file(const char* name, const char* role);
  // Set by a run that writes the outputs of many designs: a file name formed
  // a second time in the run (two designs of the same names) ends the run,
  // which would otherwise replace the earlier design's output.
  bool one_design_per_file = false;
  // Every output is synced before it is put in place, as the overwrite
  // exports are: set by a run that removes its design files, whose outputs
  // are then the only copy of the designs.
  bool sync_outputs = false;
  // Where the mechlist lines of the designs are kept as they are made, one
  // per configuration, also when no list is written: a line written as a
  // design line as its text, any other as "". nullptr keeps none.
  std::vector<std::string>* kept_mechlist_lines = nullptr;
  // The directories of the files the channels opened in the run (with
  // one_design_per_file).
  const std::set<std::string>& output_directories() const { return gate_->written_directories(); }

  // 1 when the channel's name is complete.
  int expand_file_name(int channel);
  // The channel's pattern expanded with the variables as they stand; empty
  // while it is incomplete.
  const char* file_name(int channel);

 private:
  // Bit i: channel i's expanded name has not followed the latest change.
  int stale_names = 0;
  bool writing_design = false;
  // What each channel had taken when the design began.
  unsigned long texts_before_design_[channel_count] = {};
  // Files of the design being written whose channel has moved on to
  // another name: ended and closed, put in place by end_design. Owned.
  std::vector<staged_file*> finished_in_design;
  // Closes the channel's file, or holds it while a design is written.
  void close_channel(int index);
  std::string expanding;  // room for expand_file_name, kept from call to call

  std::string design_file_;
  input_file::stamp design_file_stamp_;
  std::unique_ptr<input_file::whole_reads> design_file_reads_;
  output_gate own_gate_;
  output_gate* gate_ = &own_gate_;
  // The design name ($F.$D) the open channels were last held against.
  std::string checked_design_name_;

  void set_channel(int index, const char* pattern, int format);
  // Ends the run when the gate refuses the channel's name, or (with
  // one_design_per_file) when an earlier channel opened it in the run;
  // otherwise notes the name. The channel is not open yet.
  void pass_gate(int index, const std::string& design_name);
  output_request request_for(int index, const std::string& design_name) const;
  // A design's own name known anew: every open channel is held against it;
  // one the gate refuses is dropped (the older file stays) and ends the run.
  void check_open_channels(const std::string& design_name);
  // Ends the run when another open channel writes the file the channel's
  // name gives, in whatever spelling: one of the two would be lost.
  void refuse_shared_file(int index);
};

// What the channel writes, in words for the user ("readout").
const char* channel_output_name(int channel);

// Whether two file names, however spelled ("same", "./same", "sub/../same",
// a link to the directory), name one file in one directory. Never for the
// standard streams ("-", "&") or a device.
bool same_file(const char* name, const char* other);

// The pattern with each variable replaced by its value, in one pass from
// left to right: what a value inserted is never searched for variables
// again, so a "$" in a directory name stays as it is. False while a "$" of
// the pattern begins no variable that is set (the name is not complete).
bool expand_pattern(const char* pattern, const memarr<output_variable>& variables, std::string& name);
