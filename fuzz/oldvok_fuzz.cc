// The old design format: a design file read, its message reported through
// the design's handler (in the markup mode the first byte picks), and each
// configuration merged and named as the completion does it, without the
// completion itself.

#include <cstring>

#include "design/design_names.h"
#include "design/fixed_text.h"
#include "design/mech_design.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_returning_hook();
  int mode = size > 0 ? data[0] % 4 : 0;
  const char* path = scratch_file(".mech", data, size);

  output_settings settings;
  output_channel& messages = settings.channels[channel_messages];
  set_fixed_text(messages.pattern, "/dev/null");
  messages.format = mode;
  settings.activate(channel_messages);
  settings.open_channels();

  mech_design design(&settings);
  void* handle = nullptr;
  int status = 0;
  string2 message;
  design.import_oldvok(&handle, path, &status, &message);
  if (message.text[0] != '\0') {
    (design.*design.report)(-1, "%s", message.text);
  } else {
    for (int part = -1; part < design.parts.count; ++part) {
      design_config config = design.config;
      config.merge_part(design.common_part);
      if (part >= 0) config.merge_part(design.parts[part]);
      build_design_names(config.names, part < 0 && design.parts.count > 0);
      char name[256];
      design_file_name(config.names, name, path, ".mech", file_name_without_configuration);
    }
  }
  design.import_oldvok(&handle, path, &status, &message);  // the file holds one design
  return 0;
}
