#include "design/output_gate.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "design/temp_dir.h"

namespace {

class OutputGateTest : public in_temp_dir {
 protected:
  static void make(const char* name, const char* text) { std::ofstream(name) << text; }
  static std::string refused(const output_gate& gate, const char* name) {
    output_request request;
    request.output = "readout";
    request.name = name;
    return gate.refusal(request);
  }
};

// A kept file is known by its inode only while its name still leads there:
// once another program replaces it, the old inode may be given to a file
// that is none of the run's (runs side by side in one directory).
TEST_F(OutputGateTest, AnInodeCountsWhileTheKeptNameLeadsToIt) {
  make("list.mech", "kept");
  make("other", "x");
  ASSERT_EQ(0, link("list.mech", "hard"));
  output_gate gate;
  gate.keep("list.mech", "a file of --list");
  EXPECT_NE("", refused(gate, "hard")) << "a hard link to a kept file is that file";
  // The kept name now names another file; the old one lives on as "hard".
  ASSERT_EQ(0, rename("other", "list.mech"));
  EXPECT_EQ("", refused(gate, "hard"));
  EXPECT_NE("", refused(gate, "list.mech")) << "the kept name itself stays kept";
}

}  // namespace
