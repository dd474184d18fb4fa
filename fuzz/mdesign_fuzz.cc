// The binary importer: a file of the other design program read design by
// design to its end, each design merged and named as the completion does it,
// and a message reported through the design's handler.

#include "fuzz/design_fuzz_support.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_returning_hook();
  const char* path = scratch_file(".dat", data, size);

  output_settings settings;
  open_null_message_channel(settings, mfile_plain);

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
    merge_and_name_configurations(design, path);
  }
  return 0;
}
