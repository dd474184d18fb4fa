// The mechlist reader: a list read design by design to its end with settings
// that go on after errors, so the reader's own reports return; each design
// merged per configuration and named as the completion does it.

#include "fuzz/design_fuzz_support.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_returning_hook();
  const char* path = scratch_file(".list", data, size);

  output_settings settings;
  open_null_message_channel(settings, mfile_plain);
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
    merge_and_name_configurations(design, path);
  }
  return 0;
}
