// The reading driver's way out of a file the reader refuses: the message
// goes to the message channel, the run goes on, nothing is listed.

#include <gtest/gtest.h>

#include "design/design_list.h"
#include "design/fixed_text.h"
#include "design/mech_design.h"
#include "design/temp_dir.h"

namespace {

class ReadDesignsTest : public in_temp_dir {};

TEST_F(ReadDesignsTest, ReaderMessageGoesToTheMessageChannelAndEndsTheFile) {
  design_list.clear();
  int listed = 0;
  {
    output_settings settings;
    set_fixed_text(settings.channels[channel_messages].pattern, "messages");
    settings.activate(channel_messages);
    settings.reader_mode = 1;  // report and go on
    mech_design design(&settings);
    string2 name("left over");
    EXPECT_EQ(design.read_designs("missing.mech", &mech_design::import_oldvok, &name), 0);
    EXPECT_STREQ(name.text, "");
    listed = design_list.count;
  }
  EXPECT_EQ(listed, 0);
  EXPECT_EQ(contents("messages"), "an error occured:\nfile missing.mech not found\n");
}

}  // namespace
