#pragma once
// Test support of the importers: one reader called on files written in a
// temporary directory, as the design reading driver calls it, and the table
// rows the tests expect by code.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "design/mech_design.h"
#include "design/temp_dir.h"
#include "tables/ammo_table.h"
#include "tables/weapon_table.h"

template <int (mech_design::*reader)(void**, const char*, int*, string2*)>
class import_fixture : public in_temp_dir {
 protected:
  explicit import_fixture(const char* file) : file_(file) {}

  void SetUp() override {
    in_temp_dir::SetUp();
    design_.settings->activate(channel_messages);  // standard error
    design_.settings->open_channels();
  }
  void TearDown() override {
    design_read_position = nullptr;
    in_temp_dir::TearDown();
  }
  // The next call of the reader on the file; the message in message_.
  int call(const char* file = nullptr) {
    status_ = -1;
    message_ = string2("unset");
    return (design_.*reader)(&handle_, file != nullptr ? file : file_, &status_, &message_);
  }
  // The first call on a new file holding the bytes.
  int read(const std::string& bytes) {
    write_file(file_, bytes);
    handle_ = nullptr;
    return call();
  }
  // A missing file and a directory are refused with the reader's message,
  // which names the file for the report heading (and a file of another
  // kind by its kind); the file is then done.
  void expect_unopenable_refused() {
    std::filesystem::create_directory("dir");
    struct unopenable {
      const char* name;
      const char* message;
    };
    for (const unopenable& file : {unopenable{"missing", "could not open mechfile missing"},
                                   unopenable{"dir", "could not open mechfile dir: is a directory"}}) {
      const char* name = file.name;
      handle_ = nullptr;
      EXPECT_EQ(call(name), 1) << name;
      EXPECT_EQ(message(), file.message);
      ASSERT_NE(design_read_position, nullptr) << name;
      EXPECT_STREQ(design_read_position->file_name, name);
      EXPECT_EQ(call(name), 0) << name;
    }
  }
  std::string message() const { return message_.text; }
  const design_config& config() const { return design_.config; }
  const design_part& common() const { return design_.common_part; }

  const char* file_;
  mech_design design_;
  void* handle_ = nullptr;
  int status_ = -1;
  string2 message_;
};

inline int weapon(const char* code) { return weapon_table.index_of_code(code); }
inline int ammo(const char* code) { return ammo_table.index_of_code(code); }
// The row of a table without a lookup by code.
template <typename Table>
int row_named(const Table& table, int count, const char* code) {
  for (int i = 0; i < count; ++i) {
    if (equal_ignoring_case(table[i].code, code)) return i;
  }
  return -1;
}
