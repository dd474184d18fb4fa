// The old design format: a design file read, its message reported through
// the design's handler (in the markup mode the first byte picks), and each
// configuration merged and named as the completion does it, without the
// completion itself.

#include "fuzz/design_fuzz_support.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_returning_hook();
  int mode = size > 0 ? data[0] % 4 : 0;
  const char* path = scratch_file(".mech", data, size);

  output_settings settings;
  open_null_message_channel(settings, mode);

  mech_design design(&settings);
  void* handle = nullptr;
  int status = 0;
  string2 message;
  design.import_oldvok(&handle, path, &status, &message);
  if (message.text[0] != '\0') {
    (design.*design.report)(-1, "%s", message.text);
  } else {
    merge_and_name_configurations(design, path);
  }
  design.import_oldvok(&handle, path, &status, &message);  // the file holds one design
  return 0;
}
