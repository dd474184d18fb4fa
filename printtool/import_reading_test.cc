// Both importers under the design reading driver: a file that the driver
// leaves part-way does not keep a descriptor open per file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "design/fixed_text.h"
#include "design/mech_design.h"
#include "design/temp_dir.h"
#include "printtool/import_mdesign.h"

namespace {

// A list line of a walker too light for any walker design: its completion
// fails, and under settings that go on after errors the driver stops there.
const std::string light_list_line =
    "???? LT-1 Featherlight 5    100  0*  100000   20   4/6/0     16   3 2/0   2/0   2  2  10  ML\n";

// A database of two images of a 5-ton walker, so that the first one stops
// the driver with a record left.
std::string light_database() {
  std::string image(mec_image_size, '\0');
  const std::string name = "LT-1 Featherlight";
  image[mec_name_length] = static_cast<char>(name.size());
  image.replace(mec_name, name.size(), name);
  image[mec_tonnage] = 5;
  image[mec_rating] = 20;
  std::string record = std::string(2, '\0') + image + std::string(mec_record_size - 2 - mec_image_size, '\0');
  return record + record;
}

class ImportReadingTest : public in_temp_dir {
 protected:
  void SetUp() override {
    in_temp_dir::SetUp();
    output_channel& messages = settings_.channels[channel_messages];
    set_fixed_text(messages.pattern, "messages");
    settings_.activate(channel_messages);
    settings_.reader_mode = 1;  // go on after errors
  }
  // Reads the file count times with the reader, each as a file of its own;
  // every read stops at the first design.
  void read_files(design_reader reader, const std::string& bytes, int count) {
    for (int i = 0; i < count; ++i) {
      std::string name = 'f' + std::to_string(read_++);
      write_file(name, bytes);
      mech_design design(&settings_);
      string2 new_name;
      ASSERT_EQ(design.read_designs(name.c_str(), reader, &new_name), 0) << name;
      design_read_position = nullptr;
    }
  }
  output_settings settings_;
  int read_ = 0;
};

TEST_F(ImportReadingTest, FilesLeftPartWayHoldNoDescriptorEach) {
  struct {
    const char* reader_name;
    design_reader reader;
    std::string bytes;
  } cases[] = {
      {"mechlist", &mech_design::import_mechlist, light_list_line + light_list_line},
      {"mdesign", &mech_design::import_mdesign, light_database()},
  };
  for (const auto& c : cases) {
    read_files(c.reader, c.bytes, 1);
    int after_one = open_descriptor_count();
    read_files(c.reader, c.bytes, 40);
    EXPECT_EQ(open_descriptor_count(), after_one) << c.reader_name;
  }
  // The messages file is put in place when its channel closes.
  ASSERT_NE(settings_.channels[channel_messages].writer, nullptr);
  settings_.channels[channel_messages].close();
  EXPECT_NE(contents("messages").find("tonnage 5 not allowed for mech design"), std::string::npos)
      << contents("messages");
}

}  // namespace
