#pragma once
// Test support: reads small design files with the old-format reader inside
// a temporary directory.

#include <string>

#include "design/mech_design.h"
#include "design/temp_dir.h"

class oldvok_fixture : public in_temp_dir {
 protected:
  void TearDown() override {
    design_read_position = nullptr;
    in_temp_dir::TearDown();
  }
  // Reads the text as the design file d.mech; returns the message.
  std::string read(const std::string& text) {
    write_file("d.mech", text);
    void* handle = nullptr;
    status_ = 0;
    string2 message("unset");
    result_ = design_.import_oldvok(&handle, "d.mech", &status_, &message);
    EXPECT_NE(handle, nullptr);
    return message.text;
  }
  const design_part& common() const { return design_.common_part; }

  mech_design design_;
  int result_ = -1;
  int status_ = -1;
};
