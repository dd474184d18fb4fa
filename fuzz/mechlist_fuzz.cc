// The mechlist reader: a list read design by design to its end with settings
// that go on after errors, so the reader's own reports return; each design
// merged per configuration and named as the completion does it.

#include "design/design_names.h"
#include "design/fixed_text.h"
#include "design/mech_design.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_returning_hook();
  const char* path = scratch_file(".list", data, size);

  output_settings settings;
  output_channel& messages = settings.channels[channel_messages];
  set_fixed_text(messages.pattern, "/dev/null");
  settings.activate(channel_messages);
  settings.open_channels();
  settings.reader_mode = 1;

  mech_design design(&settings);
  void* handle = nullptr;
  int status = 0;
  string2 message;
  while (design.import_mechlist(&handle, path, &status, &message) == 1) {
    if (message.text[0] != '\0') {
      (design.*design.report)(-1, "%s", message.text);
      break;
    }
    for (int part = -1; part < design.parts.count; ++part) {
      design_config config = design.config;
      config.merge_part(design.common_part);
      if (part >= 0) config.merge_part(design.parts[part]);
      build_design_names(config.names, part < 0 && design.parts.count > 0);
      char name[256];
      design_file_name(config.names, name, path, ".mech", file_name_without_configuration);
    }
  }
  return 0;
}
