// The binary importer: a file of the other design program read design by
// design to its end, each design merged and named as the completion does it,
// and a message reported through the design's handler.

#include "design/design_names.h"
#include "design/fixed_text.h"
#include "design/mech_design.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_returning_hook();
  const char* path = scratch_file(".dat", data, size);

  output_settings settings;
  output_channel& messages = settings.channels[channel_messages];
  set_fixed_text(messages.pattern, "/dev/null");
  settings.activate(channel_messages);
  settings.open_channels();

  mech_design design(&settings);
  design.report = &mech_design::report_design_error_in_file;
  void* handle = nullptr;
  int status = 0;
  string2 message;
  while (design.import_mdesign(&handle, path, &status, &message) == 1) {
    if (message.text[0] != '\0') {
      (design.*design.report)(-1, "%s", message.text);
      break;
    }
    design_config config = design.config;
    config.merge_part(design.common_part);
    build_design_names(config.names, 0);
    char name[256];
    design_file_name(config.names, name, path, ".mech", file_name_without_configuration);
  }
  return 0;
}
