// voKprint run as a user runs it on designs it must refuse: every refusal
// names the design's file and line, and the files after it in the same run
// are still read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "lib/output_check.h"
#include "lib/test_files.h"

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

class design_refusal : public testing::Test {
 protected:
  temp_dir dir{"design_refusal"};

  void SetUp() override {
    ASSERT_NE(environment("VOK_PRINT"), "");
    ASSERT_FALSE(dir.path.empty());
  }

  std::string bundled(const char* name) { return read_file(environment("VOK_DESIGNS") + "/" + name); }
  void write(const char* name, const std::string& text) { write_file(dir.file(name), text); }

  // Runs voKprint in the directory with the arguments; its standard error.
  // A run that refuses a file ends with status 1.
  std::string run(const std::string& arguments) {
    tool_result result = run_tool(dir, '\'' + environment("VOK_PRINT") + "' " + arguments);
    EXPECT_EQ(result.status, 1) << arguments << ": " << result.err;
    return result.err;
  }
};

// Each line ends the reading of a walker whose other 16 lines are fine.
TEST_F(design_refusal, every_refused_line_is_named_with_its_file_and_the_run_goes_on) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      // Arm changes the reader takes in its range, but no arm row has.
      {"arm=la:1", "arm changes lead to \"arm6\" for Left Arm, outside arm1 to arm5"},
      {"arm=la:2", "arm changes lead to \"arm7\" for Left Arm, outside arm1 to arm5"},
      {"arm=ra:4", "arm changes lead to \"arm9\" for Right Arm, outside arm1 to arm5"},
      {"engine=275(((", "')' expected to close the model \"(((\""},
      {"weapon=ml(abc\\", "')' expected to close the model \"(abc\\\""},
      // The errors the format once sent through the error hook.
      {"armorpoints=ct:x", "digit expected (x)"},
      {"armorpoints=ct:20[1;2]", "'/' expected (instead of 2])"},
      {"arm=la", "':' expected (instead of )"},
      {"gyroscope=[1x]", "syntax error: x]"},
      {"pilot=Ana", "/ expected"},
      {"movement=hover2", "Unknown movement \"hover2\""},
      {"design=mech\\", "any of 0 expected"},
      {"weapon=ml\\", "any of :/( expected"},
      // Hits of an item that is nowhere: written back, they would be its weight.
      {"equipment=case:[1]", "hits given without a location"},
      {"equipment=case:lt;[2]", "hits given without a location"},
  };
  std::string walker = bundled("AG-4-d.mech");
  ASSERT_FALSE(walker.empty());
  // The bad line comes right after the bundled design's last line.
  std::string bad_line = "line " + std::to_string(std::count(walker.begin(), walker.end(), '\n') + 1);
  write("BF-100-a.mech", bundled("BF-100-a.mech"));
  for (const auto& c : cases) {
    write("bad.mech", walker + c.line + "\n");
    std::filesystem::remove(dir.file("vokbase"));
    std::string said = run("--list bad.mech BF-100-a.mech");
    EXPECT_NE(said.find("an error occured in " + bad_line + " of \"bad.mech\":\n" + c.line + "\n" + c.message),
              std::string::npos)
        << c.line << ": " << said;
    // The design after it is in the database the run wrote.
    EXPECT_NE(read_file(dir.file("vokbase")).find("BF-100-a.mech"), std::string::npos) << c.line << ": " << said;
  }
}

// The list importer's refusals: a message of a line names the line and the
// file; a word its tables lack ends the run. Bytes of the file that would
// act on the terminal are shown escaped in both.
TEST_F(design_refusal, mechlist_refusals_name_their_line_and_show_no_control_byte) {
  const std::string head =
      "3050 VK-1 Vornak       50   1234 0*  4567890  200  4/6/0     128  9 20/5  15/4  12 16 24* ";
  const struct {
    std::string words;
    std::string said;
  } cases[] = {
      {"ML LRM20(x)", "an error occured in line 2 of \"bad.list\":\n" + head + "ML LRM20(x)\ndigit expected (x))\n"},
      {"ML S\x1b[2JRM6", "Unknown weapon \"S\\x1b[2JRM6\"\n"},
      {"ML LRM20(\x1b[2J)", "an error occured in line 2 of \"bad.list\":\n" + head +
                               "ML LRM20(^[[2J)\ndigit expected (^[[2J))\n"},
  };
  for (const auto& c : cases) {
    write("bad.list", "# a list\n" + head + c.words + "\n");
    std::string said = run("--import-mechlist bad.list");
    EXPECT_NE(said.find(c.said), std::string::npos) << c.words << ": " << said;
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << c.words << ": " << said;
  }
}

// A pod's arm change counts from the base's: the sum leaves the table.
TEST_F(design_refusal, a_pod_arm_change_beyond_the_base_change_is_refused_at_its_line) {
  std::string walker = bundled("AG-4-d.mech");
  write("bad.mech", walker + "arm=la:-2\n[Prime]\narm=la:-3\n");
  std::string said = run("--list bad.mech");
  // The third line after the bundled design's last.
  std::string bad_line = "line " + std::to_string(std::count(walker.begin(), walker.end(), '\n') + 3);
  EXPECT_NE(said.find("an error occured in " + bad_line +
                      " of \"bad.mech\":\narm=la:-3\narm changes lead to \"arm0\" for Left Arm, outside arm1 to arm5"),
            std::string::npos)
      << said;
}

}  // namespace
