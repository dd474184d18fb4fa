#include "printtool/termwrap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lib/error_core.h"
#include "printtool/pty_harness.h"

namespace {

// In the child: set the terminal up, put it in raw mode, then report every
// key code read until the end of input (or count keys) on standard error.
void report_keys(int count) {
  setup_terminal();
  enter_raw_mode();
  fputs("ready\n", stderr);
  for (int i = 0; i < count; ++i) {
    int key = read_key();
    fprintf(stderr, "%d\n", key);
    if (key == key_end_of_input) break;
  }
}

// What follows the size line that setup_terminal writes first (and the
// ready line of report_keys).
std::string key_lines(const std::string& errors) {
  size_t first = errors.find('\n');
  std::string rest = first == std::string::npos ? "" : errors.substr(first + 1);
  if (rest.rfind("ready\n", 0) == 0) rest = rest.substr(6);
  return rest;
}

constexpr const char* ready = "ready\n";

TEST(TerminalSetup, ReportsTheWindowSizeFromTheTerminal) {
  pty_result r = run_in_pty([] { setup_terminal(); }, {}, "voktest", 57, 19);
  EXPECT_EQ(r.errors, "lines cols : 19 57\n");
  EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0);
}

TEST(TerminalSetup, UnknownTerminalAndMissingCapabilitiesEndTheProgram) {
  struct {
    const char* term;
    const char* errors;
  } cases[] = {
      {"no-such-terminal-type", "Terminal type is not defined.\n"},
      {"voktest-bare", "lines cols : 12 40\nno capa"},
  };
  for (const auto& c : cases) {
    pty_result r = run_in_pty([] { setup_terminal(); }, {}, c.term);
    EXPECT_EQ(r.errors, c.errors) << c.term;
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 1) << c.term;
  }
}

TEST(KeyInput, SequencesBecomeKeyCodesAndOtherBytesTheirValues) {
  struct {
    const char* term;
    std::vector<typed_piece> typed;
    int keys;
    const char* codes;
  } cases[] = {
      // Two arrows in one read: two codes from two calls.
      {"voktest", {{0, "\033OA\033OB", ready}}, 2, "-10\n-11\n"},
      {"voktest", {{0, "\033OC\033OD\033[5~\033[6~\033OH\033OF", ready}}, 6, "-8\n-9\n-22\n-23\n-24\n-25\n"},
      {"voktest", {{0, "\033OP\033[21~", ready}}, 2, "-12\n-21\n"},
      {"voktest", {{0, std::string(1, '\310'), ready}}, 1, "200\n"},
      {"voktest", {{0, "\b\033[3~", ready}}, 2, "-26\n-27\n"},
      // Without a delete capability its bytes arrive one by one.
      {"voktest-plain", {{0, "\033[3~", ready}}, 4, "27\n91\n51\n126\n"},
      // An escape and a letter that starts no sequence.
      {"voktest", {{0, "\033x", ready}}, 2, "27\n120\n"},
      // A sequence split over two reads waits for its rest.
      {"voktest", {{0, "\033", ready}, {300, "OB"}}, 1, "-11\n"},
      {"voktest", {{0, "\033O", ready}, {300, "Bq"}}, 2, "-11\n113\n"},
      // Enter and tab as raw mode leaves them.
      {"voktest", {{0, "\r\t", ready}}, 2, "13\n9\n"},
  };
  for (const auto& c : cases) {
    int keys = c.keys;
    pty_result r = run_in_pty([keys] { report_keys(keys); }, c.typed, c.term);
    EXPECT_EQ(key_lines(r.errors), c.codes) << c.typed.back().bytes;
  }
}

TEST(KeyInput, EndOfInputIsReportedOnceNothingIsLeftNeverALoop) {
  // A lone escape and then the end of input: the escape still counts.
  pty_result r = run_in_pty(
      [] {
        close(0);  // read() now fails at once, as on a closed terminal
        setup_terminal();
        for (int i = 0; i < 3; ++i) fprintf(stderr, "%d\n", read_key());
      },
      {});
  EXPECT_EQ(key_lines(r.errors), "-1\n-1\n-1\n");
  EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0);
}

TEST(KeyInput, PendingBytesSurviveTheEndOfInput) {
  pty_result r = run_in_pty(
      [] {
        setup_terminal();
        // The bytes are in the buffer already; the input then ends.
        key_buffer[0] = '\033';
        key_buffer[1] = 'O';
        key_buffer_count = 2;
        close(0);
        for (int i = 0; i < 3; ++i) fprintf(stderr, "%d\n", read_key());
      },
      {});
  EXPECT_EQ(key_lines(r.errors), "27\n79\n-1\n");
}

TEST(TerminalOutput, ColoursAndAttributesAsTheirSequences) {
  pty_result r = run_in_pty(
      [] {
        setup_terminal();
        set_foreground(3);
        set_background(4);
        write_attributed("x", attribute_reverse | attribute_bold);
        move_terminal_cursor(5, 2);
        write_attributed("q", attribute_alt_charset | foreground_attribute(1));
      },
      {});
  EXPECT_EQ(r.terminal, "\033[33m\033[44m\033[7m\033[1mx\033[m\033[m\033[3;6H\033(0\033[31mq\033(B");
}

TEST(RawMode, TheSavedModeComesBackOnEveryWayOut) {
  struct {
    const char* name;
    std::function<void()> body;
  } cases[] = {
      {"normal end", [] { setup_terminal(); enter_raw_mode(); }},
      {"error hook", [] { setup_terminal(); enter_raw_mode(); error_hook(1, "stop\n"); }},
      {"signal", [] { setup_terminal(); enter_raw_mode(); raise(SIGTERM); }},
      {"interrupt", [] { setup_terminal(); enter_raw_mode(); raise(SIGINT); }},
      {"twice", [] { setup_terminal(); enter_raw_mode(); restore_terminal_mode(); restore_terminal_mode(); }},
  };
  for (const auto& c : cases) {
    pty_result r = run_in_pty(c.body, {});
    EXPECT_TRUE(r.mode_after.c_lflag & ICANON) << c.name;
    EXPECT_TRUE(r.mode_after.c_oflag & OPOST) << c.name;
    EXPECT_TRUE(r.mode_after.c_iflag & ICRNL) << c.name;
    // The keypad mode and the attributes are switched off on the way out.
    EXPECT_NE(r.terminal.find("\033[?1l\033>\033[m"), std::string::npos) << c.name;
  }
}

TEST(RawMode, StandardOutputThatIsNoTerminalIsRefused) {
  pty_result r = run_in_pty(
      [] {
        int null_output = open("/dev/null", O_WRONLY);
        dup2(null_output, 1);
        setup_terminal();
        enter_raw_mode();
      },
      {});
  EXPECT_EQ(key_lines(r.errors), "standard output is not a terminal\n");
  EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 1);
}

}  // namespace
