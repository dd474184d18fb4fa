// The reading driver: every design of one file through a design reader,
// checked against the file's name, completed, exported and listed.

#include <unistd.h>

#include <cstring>
#include <string>

#include "design/design_list.h"
#include "design/fixed_text.h"
#include "design/mech_design.h"
#include "lib/error_core.h"
#include "lib/files.h"
#include "tables/design_table.h"

namespace {

// The longest path of a design file: its name is kept, and its outputs'
// names are made, in fields of 256 bytes.
constexpr int max_design_path = 255;
// Room for a name made from a design's names before its length is checked.
constexpr int name_room = 4096;

int report_level(const output_settings& settings) {
  return settings.reader_mode == mode_exit_on_error ? 1 : -1;
}

int class_of(int design_type) {
  if (design_type < 0 || design_type >= design_count) return design_class_walker;
  return design_table[design_type].design_class;
}

// The first output asked for that took nothing of the design just
// written, whatever its kind: the design's file is then all that holds it.
void note_outputs_without_design(mech_design& design) {
  if (!design.output_without_design.empty()) return;
  const int without = design.settings->outputs_without_design();
  for (int channel = 0; channel < channel_count; ++channel) {
    if ((without & 1 << channel) == 0) continue;
    design.output_without_design = std::string("the ") + channel_output_name(channel) + " holds nothing of its design " +
                                   design.config.names.full_name;
    return;
  }
}

// Where the file lies: an absolute name as given, a relative one behind the
// working directory; a symbolic link there by the absolute path of its
// target (resolve_path). Cut to the entry's field.
void design_path(char (&path)[256], const char* file_name) {
  char full[4096];
  if (!resolve_path(full, file_name)) set_fixed_text(full, file_name);
  set_fixed_text(path, full);
}

void record_design(const mech_design& design, const char* file_name) {
  design_list_entry& entry = design_list.insert(-1);
  const design_names& names = design.config.names;
  design_path(entry.path, file_name);
  set_fixed_text(entry.list_name, names.list_name);
  set_fixed_text(entry.family, names.family);
  set_fixed_text(entry.version, names.version);
  set_fixed_text(entry.code, names.code);
  entry.design_type = design.config.design_type;
  entry.design_class = class_of(design.config.design_type);
  entry.tons = design.config.tonnage / 1000;
  entry.configurations = design.parts.count;
}
// The outputs of one design, from its completion until it is written:
// withdrawn when the run ends in between (see output_settings::begin_design).
class design_in_progress {
 public:
  explicit design_in_progress(output_settings& settings) : settings_(settings) { settings_.begin_design(); }
  ~design_in_progress() { settings_.end_design(); }
  design_in_progress(const design_in_progress&) = delete;
  design_in_progress& operator=(const design_in_progress&) = delete;

 private:
  output_settings& settings_;
};

// The design file whose designs are being written (see
// output_settings::read_from).
class design_file_in_reading {
 public:
  design_file_in_reading(output_settings& settings, const char* file_name) : settings_(settings) {
    settings_.read_from(file_name);
  }
  ~design_file_in_reading() { settings_.read_from(nullptr); }
  design_file_in_reading(const design_file_in_reading&) = delete;
  design_file_in_reading& operator=(const design_file_in_reading&) = delete;

 private:
  output_settings& settings_;
};
}  // namespace

int mech_design::read_designs(const char* given_name, design_reader reader, string2* new_name) {
  return read_designs(given_name, reader, new_name, design_visitor());
}

int mech_design::read_designs(const char* given_name, design_reader reader, string2* new_name,
                              const design_visitor& each_design) {
  void* handle = nullptr;
  string2 message;
  if (new_name != nullptr) *new_name = string2("");
  const design_file_in_reading reading(*settings, given_name);
  settings->open_channels();
  // The design keeps its file's name, and its outputs are named after it,
  // in fields of 255 characters: a longer name would be cut into another.
  if (strlen(given_name) > max_design_path) {
    report_design_error(report_level(*settings),
                        "the path %s is too long: a design file's path can have at most %d characters\n", given_name,
                        max_design_path);
    return 0;
  }
  for (;;) {
    int status = 0;
    message = string2("");
    if ((this->*reader)(&handle, given_name, &status, &message) == 0) return 1;
    if (message.text[0] != '\0') {
      (this->*report)(report_level(*settings), "%s", message.text);
      return 0;
    }
    set_fixed_text(file_name, given_name);
    settings->clear_variables();

    // A name the design's names give, with the file's directory, must fit
    // as the given one must; one searched for a free name grows by a "_"
    // at each try.
    auto fits = [&](const char* name, bool searching) {
      if (strlen(name) <= max_design_path) return true;
      if (searching) {
        report_design_error(-1, "no free file name for this design.\n");
      } else {
        report_design_error_in_file(report_level(*settings),
                                    "the file name %s that the design's names give is too long: a design "
                                    "file's path can have at most %d characters\n",
                                    name, max_design_path);
      }
      return false;
    };
    const bool check_name = (status & reader_check_file_name) != 0;
    const bool own_handler = (status & reader_keeps_handler) == 0;
    // The file's name is checked once the design's type (and so its class)
    // is known and before any output of the design is opened: a design
    // refused for its file's name leaves none.
    before_writing = [&](int design_type) {
      if (!check_name || settings->reader_mode == mode_new_name) return true;
      string2 extension = string2(".") + string2(design_classes[class_of(design_type)].short_word);
      report_handler completing = report;
      if (own_handler) report = &mech_design::report_design_error;
      // Named in the file's own heading: the name check concerns no line.
      source_line* position = design_read_position;
      design_read_position = &common_part.source_line;
      char expected[name_room];
      design_file_name(config.names, expected, given_name, extension.text, file_name_without_configuration);
      bool fitting = fits(expected, false);
      if (fitting && strcmp(expected, given_name) != 0) {
        if (settings->reader_mode == mode_exit_on_error || settings->refuse_misnamed) {
          (this->*report)(report_level(*settings), "filename should be:\n%s\ninstead of:\n%s\n", expected,
                          given_name);
          fitting = false;
        } else {
          settings->reader_mode = mode_new_name;
        }
      }
      report = completing;
      design_read_position = position;
      return fitting;
    };

    const char* class_word;
    {
      // A design refused on the way leaves none of its outputs.
      design_in_progress in_progress(*settings);
      if (own_handler) report = &mech_design::report_design_error_in_file;
      const int completed = complete();
      before_writing = nullptr;
      if (!completed) return 0;
      if (own_handler) report = &mech_design::report_design_error;

      class_word = design_classes[class_of(config.design_type)].short_word;
      settings->set_variable("$D", class_word);
      write_exports();
      note_outputs_without_design(*this);
    }

    if (check_name && settings->reader_mode == mode_new_name) {
      string2 extension = string2(".") + string2(class_word);
      design_read_position = &common_part.source_line;
      if (config.names.type[0] == '\0' && config.names.code[0] == '\0') {
        report_design_error_in_file(-1, "you must give a name for your mech.\n");
        return 0;
      }
      if (new_name == nullptr) panic(__FILE__, __LINE__);
      // The free name lies where the file lies: a design is never moved
      // out of its directory.
      char free_name[name_room];
      design_file_name(config.names, free_name, given_name, extension.text, file_name_without_configuration);
      if (!fits(free_name, false)) return 0;
      while (file_exists(free_name)) {
        ++config.names.subversion;
        design_file_name(config.names, free_name, given_name, extension.text, file_name_without_configuration);
        // Each "_" makes the name longer: none is free within the limit.
        if (!fits(free_name, true)) return 0;
      }
      *new_name = string2(free_name);
      if (each_design) each_design(*this);
      return 1;
    }

    if (each_design) each_design(*this);
    record_design(*this, given_name);
    settings->clear_variables();
    reset();
  }
}
