#include "printtool/print_main.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "design/design_list.h"
#include "design/mech_design.h"
#include "design/output_settings.h"
#include "lib/error_core.h"
#include "lib/files.h"
#include "lib/staged_file.h"
#include "printtool/design_browser.h"
#include "printtool/design_database.h"
#include "printtool/design_removal.h"
#include "printtool/edit_design.h"
#include "printtool/mechlist_read_back.h"
#include "printtool/print_options.h"
#include "tables/ammo_table.h"

namespace {

const char* const usage =
    "syntax: mech [--delete] [--overwrite] [--options.outfiles] [--replace-ammo <old> <new>] "
    "<datafile>\n";

// The options after "--", compared without regard to case as whole words,
// in this order ("print-" alone is a prefix and is tested first).
enum option_code {
  option_delete,
  option_import_mechlist,
  option_import_mdesign,
  option_import_mech,
  option_replace_ammo,
  option_bc,
  option_list_list,
  option_list_add,
  option_debug_design,
  option_list,
  option_edit,
  option_editr,
  option_unknown,
};

struct option_row {
  const char* name;
  option_code code;
};

constexpr option_row options[] = {
    {.name = "delete", .code = option_delete},
    {.name = "import-mechlist", .code = option_import_mechlist},
    {.name = "import-mdesign", .code = option_import_mdesign},
    {.name = "import-mech", .code = option_import_mech},
    {.name = "replace-ammo", .code = option_replace_ammo},
    {.name = "bc", .code = option_bc},
    {.name = "list-list", .code = option_list_list},
    {.name = "list-add", .code = option_list_add},
    {.name = "debug-design", .code = option_debug_design},
    {.name = "list", .code = option_list},
    {.name = "edit", .code = option_edit},
    {.name = "editr", .code = option_editr},
};

option_code find_option(const char* name) {
  for (const option_row& row : options) {
    if (strcasecmp(name, row.name) == 0) return row.code;
  }
  return option_unknown;
}

int ammo_index(const char* code) {
  string2 copy(code);
  char* cursor = copy.text;
  return ammo_code::find(&cursor, "");
}

// The design files --delete names, removed when the run has put every
// output in place.
using removal_list = std::vector<design_file_read>;

// Design files --delete keeps for a reason of their own: the run fails,
// and the others, whose outputs hold them, still go.
int kept_design_files = 0;

void report_kept_design_file(const std::string& message) {
  fprintf(stderr, "--delete: %s\n", message.c_str());
  ++kept_design_files;
}

void keep_design_file(const char* path, const std::string& reason) {
  report_kept_design_file(std::string(path) + " is kept: " + reason);
}

void read_design_file(output_settings& settings, const char* path, design_reader reader, removal_list* removals) {
  if (is_directory(path)) return;
  const input_file::stamp before = input_file::of_name(path);
  const input_file::whole_reads reads(before);
  mech_design design(&settings);
  // A file that goes once its designs are in the mechlist goes only when
  // its lines read back as its designs.
  std::vector<std::string> mechlist_lines;
  const bool listed = removals != nullptr && (settings.channels[channel_design_list].flags & channel_active) != 0;
  if (listed) settings.kept_mechlist_lines = &mechlist_lines;
  design.read_designs(path, reader, nullptr);
  settings.kept_mechlist_lines = nullptr;
  if (removals == nullptr) return;
  // The file read must be the one removed: written, or another file given
  // its name, while it was read, it is not.
  design_file_read read;
  std::string changed = design_file_as_read(path, before, reads.last(), read);
  if (!changed.empty()) return report_kept_design_file(changed);
  // A list or database that holds more than the designs read from it (a
  // commented or malformed line) would lose that with the file; so would a
  // design of which an output could not carry a configuration whole (a
  // mechlist line cut, or written as no design line), or of which an
  // output took nothing at all.
  if (design.input_passed_over) return keep_design_file(path, "not every line of it was read as a design");
  if (design.output_not_whole != nullptr) {
    return keep_design_file(path, std::string("the ") + design.output_not_whole + " does not hold its designs whole");
  }
  if (!design.output_without_design.empty()) return keep_design_file(path, design.output_without_design);
  if (!mechlist_lines.empty()) {
    std::string not_read;
    std::string otherwise = mechlist_read_back(mechlist_lines, not_read);
    if (!not_read.empty()) return keep_design_file(path, "its mechlist lines could not be read back: " + not_read);
    if (!otherwise.empty()) {
      design.write_design_note(string2(otherwise.c_str()));
      return keep_design_file(path, "the mechlist does not hold its designs whole");
    }
  }
  auto same_path = [&](const design_file_read& listed) { return listed.path == path; };
  if (std::find_if(removals->begin(), removals->end(), same_path) == removals->end()) removals->push_back(read);
}

// A standard output that is a file is synced as the files are; a pipe or a
// terminal takes nothing to sync.
bool sync_standard_output() {
  if (fsync(STDOUT_FILENO) == 0 || errno == EINVAL || errno == EROFS || errno == EBADF) return true;
  fprintf(stderr, "could not write standard output: %s\n", strerror(errno));
  return false;
}

// The directories the outputs were renamed in, synced so that the new names
// are on disk before a design file goes.
bool sync_directories(const std::set<std::string>& directories) {
  for (const std::string& directory : directories) {
    int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool synced = descriptor >= 0 && (fsync(descriptor) == 0 || errno == EINVAL);
    int error = errno;
    if (descriptor >= 0) close(descriptor);
    if (!synced) {
      fprintf(stderr, "could not sync the directory %s: %s\n", directory.c_str(), strerror(error));
      return false;
    }
  }
  return true;
}

// The design files of --delete go only when every output of the run, the
// run-wide ones too, is written, synced and in place: the outputs are
// then the only copy of the designs. A run that failed anywhere removes
// none of them.
void remove_design_files(const removal_list& removals, const std::set<std::string>& output_directories,
                         bool standard_output_synced) {
  if (removals.empty()) return;
  if (failed_output_count() > 0 || !standard_output_synced || !sync_directories(output_directories)) {
    for (const design_file_read& read : removals) {
      fprintf(stderr, "--delete: %s is kept: not every output of the run was written\n", read.path.c_str());
    }
    note_failed_output();
    return;
  }
  for (const design_file_read& read : removals) {
    std::string kept = remove_design_file(read);
    if (!kept.empty()) report_kept_design_file(kept);
  }
}

// The overwrite exports: each replaces the design file it was read from.
// The option of the first active one, or nullptr.
const char* active_overwrite_export(const output_settings& settings) {
  const struct {
    int channel;
    const char* option;
  } overwrites[] = {{channel_old_export_plain, "--print-vok-overwrite"},
                    {channel_block_export_plain, "--print-voknew-overwrite"}};
  for (const auto& overwrite : overwrites) {
    if ((settings.channels[overwrite.channel].flags & channel_active) != 0) return overwrite.option;
  }
  return nullptr;
}

// Removing a design file an overwrite export replaced would lose the
// design and its export both.
void refuse_removing_overwritten(const output_settings& settings, const char* path) {
  const char* overwrite = active_overwrite_export(settings);
  if (overwrite == nullptr) return;
  error_hook(1, "--delete cannot go with %s: %s would be replaced by its export and then removed\n", overwrite, path);
}

// The importers read designs that have no design file of their own: an
// overwrite export would replace whatever file carries the design's name.
void refuse_overwrite_of_import(const output_settings& settings, design_reader reader) {
  if (reader == &mech_design::import_oldvok) return;
  const char* overwrite = active_overwrite_export(settings);
  if (overwrite == nullptr) return;
  const char* importer = reader == &mech_design::import_mechlist ? "--import-mechlist" : "--import-mdesign";
  error_hook(1, "%s cannot go with %s: an imported design has no design file to overwrite\n", overwrite, importer);
}

// The files the run reads or keeps besides its design files: no output may
// replace them.
// A database that is a link is written where the link leads, with its lock
// and temporary file there: those are kept under both names.
void keep_database_files(output_gate& gate, const vokbase& database) {
  std::string unused;
  const std::string known_place = replacement_place("is1", unused);
  const struct {
    std::string name;
    const char* role;
  } databases[] = {{database.file_name.text, "the design database"},
                   {database.stored_name().text, "the design database"},
                   {"is1", "the game server's known designs"},
                   {known_place.empty() ? "is1" : known_place, "the game server's known designs"}};
  for (const auto& kept : databases) {
    gate.keep(kept.name.c_str(), kept.role);
    // The lock and the temporary file are the run's own, made and removed
    // by it, unless the run also reads them in another role.
    gate.keep_own_temporary((kept.name + ".lock").c_str(), (std::string("the lock of ") + kept.role).c_str());
    const std::string temporary_role = std::string("the temporary file of ") + kept.role;
    gate.keep_own_temporary((kept.name + ".tmp").c_str(), temporary_role.c_str());
  }
}

// Whatever a run removes passes the gate: a file the run reads or keeps
// stays, also when its name looks like a leftover of a killed run.
const output_gate* removal_gate = nullptr;
bool gate_lets_remove(const char* path) { return removal_gate == nullptr || !removal_gate->keeps(path); }

// Each output named in whole (no variable) goes to one file for the whole
// run: held against the files the run reads or keeps before anything is read.
void refuse_fixed_outputs(output_settings& settings, const output_gate& gate) {
  for (int channel = 0; channel < channel_count; ++channel) {
    const output_channel& selected = settings.channels[channel];
    if ((selected.flags & channel_active) == 0 || channel == channel_html_list ||
        strchr(selected.pattern, '$') != nullptr) {
      continue;
    }
    output_request request;
    request.output = channel_output_name(channel);
    request.name = selected.pattern;
    std::string refusal = gate.refusal(request);
    if (!refusal.empty()) error_hook(1, "%s", refusal.c_str());
  }
}

// The rest of the arguments, files of a database command.
void keep_all(output_gate* gate, int count, char** names, const char* role) {
  if (gate == nullptr) return;
  for (int i = 0; i < count; ++i) gate->keep(names[i], role);
}

// Walks the arguments from left to right. Without a database it only checks
// them: the options are chosen on the settings given, and no design file is
// read, no command run and no file opened, so that a command line that is
// refused ends the run before anything is written.
// The check notes every file the run reads or keeps in the gate.
void walk_arguments(int argc, char** argv, output_settings& settings, vokbase* database, removal_list* removals,
                    output_gate* gate) {
  const bool act = database != nullptr;
  design_reader reader = &mech_design::import_oldvok;
  bool remove_files = false;

  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (strncmp(argument, "--", 2) != 0) {
      if (remove_files) refuse_removing_overwritten(settings, argument);
      refuse_overwrite_of_import(settings, reader);
      if (gate != nullptr) {
        // A directory is passed over: it is read by no one.
        std::string twice =
            gate->keep_design_file(argument, remove_files, active_overwrite_export(settings) != nullptr);
        if (!twice.empty() && !is_directory(argument)) error_hook(1, "%s", twice.c_str());
      }
      if (act) read_design_file(settings, argument, reader, remove_files ? removals : nullptr);
      continue;
    }
    const char* name = argument + 2;
    if (strncasecmp(name, "print-", 6) == 0) {
      string2 refusal = select_print_option(settings, name + 6);
      if (refusal.text[0] != '\0') error_hook(1, "%s", refusal.text);
      if (act) settings.open_channels();
      continue;
    }
    char** rest = argv + i + 1;
    int rest_count = argc - i - 1;
    switch (find_option(name)) {
      case option_delete:
        remove_files = true;
        // Every output may become the only copy of a design.
        settings.sync_outputs = true;
        break;
      case option_import_mechlist:
        reader = &mech_design::import_mechlist;
        break;
      case option_import_mdesign:
        reader = &mech_design::import_mdesign;
        break;
      case option_import_mech:
        reader = &mech_design::import_oldvok;
        break;
      case option_replace_ammo: {
        if (rest_count < 2) error_hook(1, "%s", usage);
        ammo_replacement& pair = settings.replacements.insert(-1);
        pair.from = ammo_index(rest[0]);
        pair.to = ammo_index(rest[1]);
        i += 2;
        break;
      }
      case option_bc:
        keep_all(gate, rest_count, rest, "a file of --bc");
        if (act) build_known_designs(rest_count, rest);
        i = argc;
        break;
      case option_list_list:
        // The arguments after it go on once the browser is left.
        if (act) browse_design_database(*database, load_designs);
        break;
      case option_list_add:
        keep_all(gate, rest_count, rest, "a file of --list-add");
        if (act) register_design_files(*database, rest_count, rest);
        i = argc;
        break;
      case option_debug_design:
        settings.show_all |= 1;
        break;
      case option_list:
        keep_all(gate, rest_count, rest, "a file of --list");
        if (act) read_design_files(*database, rest_count, rest);
        i = argc;
        break;
      case option_edit:
        if (gate != nullptr) gate->keep(rest_count > 0 ? rest[0] : "unknown", "the file of --edit");
        if (rest_count > 0) {
          if (act) settings.keep_file(edit_design_file(rest[0], reader, 0, 0).text, "the file --edit made");
          ++i;
        } else if (act) {
          settings.keep_file(edit_design_file("unknown", reader, 1, 0).text, "the file --edit made");
        }
        break;
      case option_editr:
        if (rest_count < 1) error_hook(1, "you need a filename for --editr\n");
        if (gate != nullptr) {
          gate->keep(rest[0], "the mail of --editr");
          gate->keep("unknown", "the file of --editr");
        }
        if (act) {
          convert_mail_to_design(rest[0]);
          settings.keep_file(edit_design_file("unknown", reader, 1, 1).text, "the file --editr made");
        }
        ++i;
        break;
      case option_unknown:
        error_hook(1, "%s", usage);
        break;
    }
  }
}

}  // namespace

void print_main(int argc, char** argv, vokbase& database) {
  srandom(static_cast<unsigned>(time(nullptr)));
  bool removes_designs;
  // Every file the run reads or keeps, known before anything is opened.
  output_gate gate;
  keep_database_files(gate, database);
  removal_gate = &gate;
  set_removal_check(gate_lets_remove);
  {
    output_settings checked;
    walk_arguments(argc, argv, checked, nullptr, nullptr, &gate);
    refuse_fixed_outputs(checked, gate);
    std::string removal = gate.removal_refusal();
    if (!removal.empty()) error_hook(1, "%s", removal.c_str());
    removes_designs = checked.sync_outputs;
  }
  output_settings* settings = new output_settings;
  settings->use_gate(&gate);
  settings->activate(channel_messages);
  settings->active_mask = 1 << channel_messages;
  settings->one_design_per_file = true;
  // Also the outputs opened before --delete (a readout book) may hold a
  // design it removes.
  settings->sync_outputs = removes_designs;
  removal_list removals;
  walk_arguments(argc, argv, *settings, &database, &removals, nullptr);

  if (settings->channels[channel_html_list].flags & channel_active) write_design_list_html();
  const std::set<std::string> output_directories = settings->output_directories();
  if (failed_output_count() > 0) settings->drop_unwritten_outputs();
  delete settings;
  // The database's lock ends here; a second run waiting for it goes on.
  string2 message;
  if (!database.save(&message)) {
    fputs(message.text, stderr);
    note_failed_output();
  }
  // What went to standard output (readouts, exports, the HTML list) is an
  // output like the files: one that did not arrive whole fails the run.
  // A write that failed earlier leaves only the stream's error flag: its
  // reason is gone by now.
  errno = 0;
  bool written = fflush(stdout) == 0 && !ferror(stdout);
  int error = errno;
  const bool standard_output_synced = written && (removals.empty() || sync_standard_output());
  // A standard output the run was started without takes nothing and loses
  // nothing.
  if (fclose(stdout) != 0 && errno != EBADF && written) {
    written = false;
    error = errno;
  }
  if (!written) {
    if (error != 0) {
      fprintf(stderr, "could not write standard output: %s\n", strerror(error));
    } else {
      fputs("could not write standard output\n", stderr);
    }
    note_failed_output();
  }
  remove_design_files(removals, output_directories, standard_output_synced);
  exit(failed_output_count() > 0 || kept_design_files > 0 ? 1 : 0);
}
