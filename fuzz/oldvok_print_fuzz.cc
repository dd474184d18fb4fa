// A design file of the old format through voKprint's whole way with every
// output on: read, completed and checked against its file name, then
// written as readouts in all four forms and the collected one, record sheet,
// block and old-format exports, design list lines, messages and the HTML
// list of what was read. The outputs go to files of a scratch directory in
// memory (a tmpfs), which is emptied after each input.
//
// voKprint ends at the first design error; here errors are reported and the
// reading goes on, as in its editor loop (the reader mode that keeps the
// file's name), so that what follows a report is run too.
//
// voKprint checks that a file bears the name its design derives; a fuzzed
// design would fail that check at once and never be listed. So the design
// is read once without completion to learn that name, and the bytes are
// stored under it.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "design/design_list.h"
#include "design/design_names.h"
#include "design/mech_design.h"
#include "fuzz/design_fuzz_support.h"
#include "fuzz/fuzz_support.h"
#include "printtool/print_options.h"
#include "tables/design_table.h"

namespace {

// Every output of voKprint, each on its own file: the old-format export
// replaces the design file itself, as its option is meant to.
const char* const every_output[] = {
    "recordsheet-ps",
    "readout",
    "readout-html",
    "readout-ps",
    "readout-tex",
    "readoutbook-tex",
    "voknew",
    "vok-overwrite",
    "list-mechlist",
    "list-html=list.html",
    "list=messages",
};

// The name voKprint expects the file of this design to have.
std::string expected_file_name(const char* path) {
  output_settings quiet;
  quiet.reader_mode = mode_keep_name;
  open_null_message_channel(quiet, mfile_plain);
  mech_design design(&quiet);
  void* handle = nullptr;
  int status = 0;
  string2 message;
  design.import_oldvok(&handle, path, &status, &message);
  std::string name;
  if (message.text[0] == '\0') {
    design_config& config = design.config;
    config.merge_part(design.common_part);
    build_design_names(config.names, 0);
    int type = config.design_type;
    int design_class = type >= 0 && type < design_count ? design_table[type].design_class : design_class_walker;
    std::string extension = std::string(".") + design_classes[design_class].short_word;
    char expected[256];
    design_file_name(config.names, expected, nullptr, extension.c_str(), file_name_without_configuration);
    name = expected;
  }
  // The reader is called until it has no further design, so it closes the file.
  while (design.import_oldvok(&handle, path, &status, &message) == 1) {
  }
  return name;
}

// The HTML list goes to standard output, which the fuzzing engine does not
// read; here it goes to a file of the scratch directory.
void write_list_to_file() {
  fflush(stdout);
  int saved = dup(1);
  int list = open("standard-output.html", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (saved < 0 || list < 0 || dup2(list, 1) < 0) abort();
  close(list);
  write_design_list_html();
  fflush(stdout);
  if (dup2(saved, 1) < 0) abort();
  close(saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_returning_hook();
  enter_scratch_directory();
  const char* scratch = scratch_file(".mech", data, size);
  std::string name = expected_file_name(scratch);
  // A name that is empty or leaves the directory is not stored under.
  if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') name = "design.mech";
  // A name an earlier input left as something else (a directory), or the
  // scratch file's own name, cannot take the copy: the plain name serves.
  std::error_code copied;
  std::filesystem::copy_file(scratch, name, std::filesystem::copy_options::overwrite_existing, copied);
  if (copied) {
    name = "design.mech";
    std::filesystem::copy_file(scratch, name, std::filesystem::copy_options::overwrite_existing, copied);
    if (copied) return 0;
  }

  {
    output_settings settings;
    settings.activate(channel_messages);
    settings.active_mask = 1 << channel_messages;
    for (const char* option : every_output) {
      if (select_print_option(settings, option).text[0] != '\0') abort();
      settings.open_channels();
    }
    settings.reader_mode = mode_keep_name;
    mech_design design(&settings);
    string2 free_name;
    design.read_designs(name.c_str(), &mech_design::import_oldvok, &free_name);
  }
  write_list_to_file();
  design_list.clear();

  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry.path(), ignored);
  return 0;
}
