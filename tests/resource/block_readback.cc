// block_readback [--print-... ...] FILE...: reads each block-format design
// file with the resource parser and completes every design of it with the
// outputs that voKprint's "--print-" options select, so that what the block
// format carries can be compared with what voKprint made of the original.
//
// A pod design is its mech block with every configuration block of the file
// after it, in file order, as the old format's reader gives it; the game
// server loads each configuration on its own, which design_round_trip_test
// covers. Messages go to standard error; the status is 1 when a file does
// not parse or a design does not complete.

#include <cstdio>
#include <cstring>

#include "design/mech_design.h"
#include "design/output_settings.h"
#include "printtool/print_options.h"
#include "resource/resources.h"

namespace {

int read_back(output_settings& settings, const char* file) {
  resource_database db;
  string2 error = db.load_file(file);
  if (error.text[0] != '\0') {
    fprintf(stderr, "%s", error.text);
    return 1;
  }
  mech_design* base = nullptr;
  mech_design design(&settings);
  for (int i = 0; i < db.loaded.count; ++i) {
    auto* read = dynamic_cast<mech_design*>(db.loaded[i]);
    if (read == nullptr) continue;
    if (base == nullptr) {
      base = read;
      design.config = read->config;
      design.common_part = read->common_part;
      continue;
    }
    design_part& part = design.parts.insert(-1);
    part = read->common_part;
    snprintf(part.configuration_name, sizeof part.configuration_name, "%s", read->config.names.configuration);
    part.part_kind = part_pod;
  }
  if (base == nullptr) {
    fprintf(stderr, "%s: no design\n", file);
    return 1;
  }
  design.name = base->name;
  // The outputs name their design file as voKprint's do.
  snprintf(design.file_name, sizeof design.file_name, "%s", file);
  design.link_state = link_complete;
  // Each file's names start afresh, as voKprint's reading driver has them.
  settings.clear_variables();
  settings.open_channels();
  string2 failure = design.check(&settings);
  if (failure.text[0] != '\0') {
    fprintf(stderr, "%s: %s", file, failure.text);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  output_settings settings;
  settings.activate(channel_messages);
  settings.active_mask = 1 << channel_messages;
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "--print-", 8) == 0) {
      string2 refusal = select_print_option(settings, argv[i] + 8);
      if (refusal.text[0] != '\0') {
        fprintf(stderr, "%s", refusal.text);
        return 1;
      }
      settings.open_channels();
      continue;
    }
    status |= read_back(settings, argv[i]);
  }
  return status;
}
