// The mail voKprint --editr takes: the mail made into the design file
// "unknown" (sender and date as its source keys, every other line a "#*"
// comment), then one pass of the editor loop over it: the design read,
// completed and named anew, its messages and readout written.

#include "design/design_list.h"
#include "fuzz/design_fuzz_support.h"
#include "fuzz/fuzz_support.h"
#include "printtool/edit_design.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_returning_hook();
  enter_scratch_directory();
  const char* mail = scratch_file(".mail", data, size);
  convert_mail_to_design(mail);

  output_settings settings;
  open_null_message_channel(settings, mfile_plain);
  output_channel& readout = settings.channels[channel_readout_plain];
  set_fixed_text(readout.pattern, "/dev/null");
  readout.sections[0] = '\0';
  settings.activate(channel_readout_plain);
  // The editor loop's first pass over a mail: the name comes from the design.
  settings.reader_mode = mode_new_name;
  {
    mech_design design(&settings);
    string2 new_name;
    design.read_designs("unknown", &mech_design::import_oldvok, &new_name);
  }
  settings.clear_variables();
  design_list.clear();
  return 0;
}
