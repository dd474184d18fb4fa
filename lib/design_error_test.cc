/*
 * Checks how a report about a design line is worded, escaped and ended. The wrappers turn their
 * variadic arguments into the va_list that report_design_message takes. File name, line text and
 * line number come from the global design_read_position, which a test must point at the fixture's
 * position_ before it expects them in a heading. Reports that return are captured from standard
 * error or read back from a document; those that end the process run in EXPECT_EXIT children.
 */
#include "lib/design_error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/exact_stderr.h"
#include "lib/mfile.h"
#include "lib/output_check.h"

namespace {

// The message channel of a design writing to standard error, as set up by
// default.
void report(design_error_heading heading, int exit_code, const char* format, ...) {
  // The writer lives for one call, so it is destroyed before the caller reads the captured text.
  mfile writer("&", mfile_plain);
  va_list arguments;
  va_start(arguments, format);
  report_design_message(&writer, 1, heading, exit_code, format, arguments);
  va_end(arguments);
}

// The negative code lets control return, so a process that ends here was ended by a failed check
// of writer or active.
void report_to(mfile* writer, int active, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  report_design_message(writer, active, heading_plain, -1, format, arguments);
  va_end(arguments);
}

void report_to_at_line(mfile* writer, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  report_design_message(writer, 1, heading_at_line, -1, format, arguments);
  va_end(arguments);
}

// The panic line of a check in this unit, whatever path the build gave it.
const char* const panic_here = "^panic in (.*/)?lib/design_error\\.cc in line [0-9]+\n$";

class DesignErrorTest : public testing::Test {
 protected:
  void SetUp() override {
    // The global outlives the fixture: without the restore in TearDown it would keep pointing into
    // a destroyed position_.
    saved_ = design_read_position;
    memset(&position_, 0, sizeof position_);
    strcpy(position_.line, "tonnage=5.1234");
    strcpy(position_.file_name, "mech/scout.mech");
    position_.number = 7;
  }
  void TearDown() override { design_read_position = saved_; }

  source_line position_;
  source_line* saved_;
};

TEST_F(DesignErrorTest, HeadingsAndMessageThenReturnOnNegativeCode) {
  design_read_position = &position_;
  struct {
    design_error_heading heading;
    const char* expected;
  } cases[] = {
      {heading_at_line,
       "an error occured in line 7 of \"mech/scout.mech\":\ntonnage=5.1234\ntoo many digits...\n"},
      {heading_in_file, "an error occured in \"mech/scout.mech\":\ntoo many digits...\n"},
      {heading_plain, "an error occured:\ntoo many digits...\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    report(c.heading, -1, "%s", "too many digits...");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
  }
}

TEST_F(DesignErrorTest, NullFormatWritesTheHeadingOnly) {
  testing::internal::CaptureStderr();
  // One line feed is expected, the heading's own; the one that ends a message is left out with the
  // message.
  report(heading_plain, -1, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "an error occured:\n");
}

TEST_F(DesignErrorTest, MarkupOfTheMessageIsTranslatedButNotOfTheHeading) {
  strcpy(position_.line, "name=<bold>x");
  design_read_position = &position_;
  testing::internal::CaptureStderr();
  // The tags in the format vanish in plain mode, while the same tag quoted from the design line
  // stays as text.
  report(heading_at_line, -1, "<bold>%s</bold>", "unknown");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "an error occured in line 7 of \"mech/scout.mech\":\nname=<bold>x\nunknown\n");
}

TEST_F(DesignErrorTest, LongMessagesAreWrittenWhole) {
  std::string code(3000, 'x');
  testing::internal::CaptureStderr();
  report(heading_plain, -1, "Unknown weapon \"%s\"\n", code.c_str());
  // The message's own line feed does not replace the appended one, so the text ends in two.
  std::string expected = "an error occured:\nUnknown weapon \"" + code + "\"\n\n";
  EXPECT_TRUE(testing::internal::GetCapturedStderr() == expected);
}

// What a design file holds comes out as it was, in the heading and in the
// message: never markup, never a panic.
TEST_F(DesignErrorTest, DesignTextIsWrittenLiterally) {
  design_read_position = &position_;
  // Control bytes are shown as a caret and the byte with bit 0x40 flipped: 0x0d gives ^M, 0x01
  // gives ^A and 0x7f gives ^?, while a tab stays. The literal is split after \x01 because the hex
  // escape would otherwise take in the c.
  struct {
    const char* line;
    const char* shown;
  } cases[] = {
      {"name<&>=x", "name<&>=x"},
      {"x=$100", "x=$100"},
      {"name=<bold>a</bold><title:t><nextpage>", "name=<bold>a</bold><title:t><nextpage>"},
      {"a\rb\x01" "c\td\x7f", "a^Mb^Ac\td^?"},
      {"code=100%s%n", "code=100%s%n"},
  };
  for (const auto& c : cases) {
    strcpy(position_.line, c.line);
    strcpy(position_.file_name, c.line);
    testing::internal::CaptureStderr();
    // The text passes through file name, quoted line and message argument, so each case tests
    // three places at once.
    report(heading_at_line, -1, "unknown command \"%s\"", c.line);
    std::string shown = c.shown;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "an error occured in line 7 of \"" + shown + "\":\n" + shown +
                  "\nunknown command \"" + shown + "\"\n")
        << c.line;
  }
}

// The same report in the document formats passes the real tools.
TEST_F(DesignErrorTest, DesignTextIsEscapedForHtmlAndTex) {
  strcpy(position_.line, "name=<b>x</b> & <&> $1 {#} \\ 50% a_b\r");
  strcpy(position_.file_name, "<i>d</i>.mech");
  design_read_position = &position_;
  temp_dir dir;
  for (int mode : {mfile_html, mfile_tex}) {
    std::string name = dir.file(mode == mfile_html ? "m.html" : "m.tex");
    {
      // The inner scope destroys the writer before the document is read back and handed to the
      // tool.
      mfile writer(name.c_str(), mode);
      report_to_at_line(&writer, "unknown command \"%s\"", position_.line);
    }
    std::string text = read_file(name);
    EXPECT_EQ(text.find("<b>"), std::string::npos) << text;
    EXPECT_EQ(text.find("<i>"), std::string::npos) << text;
    tool_result run =
        run_tool(dir, mode == mfile_html ? "tidy -q -e m.html"
                                         : "tex -interaction=nonstopmode -halt-on-error m.tex");
    // tidy exits with 1 for mere warnings and 2 for errors, so warnings are accepted; tex must
    // exit with 0.
    EXPECT_LT(run.status, mode == mfile_html ? 2 : 1) << run.out << run.err << text;
  }
}

TEST_F(DesignErrorTest, NonNegativeCodeEndsTheProcessWithIt) {
  design_read_position = &position_;
  EXPECT_EXIT(report(heading_in_file, 1, "file %s not found", "x.mech"), testing::ExitedWithCode(1),
              exact_stderr("an error occured in \"mech/scout.mech\":\nfile x.mech not found\n"));
  // Zero is the boundary: it still ends the process, even with no message.
  EXPECT_EXIT(report(heading_plain, 0, nullptr), testing::ExitedWithCode(0),
              exact_stderr("an error occured:\n"));
}

TEST_F(DesignErrorTest, MissingRequirementsAreInternalErrors) {
  design_read_position = nullptr;
  // The pattern is anchored at the start, so the panic must come before any part of the heading is
  // written.
  EXPECT_EXIT(report(heading_at_line, -1, "x"), testing::ExitedWithCode(255), panic_here);
  EXPECT_EXIT(report(heading_in_file, -1, "x"), testing::ExitedWithCode(255), panic_here);
  EXPECT_EXIT(report_to(nullptr, 1, "x"), testing::ExitedWithCode(255), panic_here);
  mfile writer("&", mfile_plain);
  EXPECT_EXIT(report_to(&writer, 0, "x"), testing::ExitedWithCode(255), panic_here);
}

}  // namespace
