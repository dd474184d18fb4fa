#include "printtool/desktop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "printtool/pty_harness.h"
#include "printtool/termwrap.h"

namespace {

// Written to the terminal between the body and the clean-up, which would
// blank the screen again; the emulator ignores it if it ever met it.
constexpr const char* screen_end_marker = "\033[77777z";

struct desktop_run {
  pty_result raw;
  std::string report;  // what the child reported, without the size line
  test_screen shown;
};

// Runs body with a screen on a pseudo-terminal and replays what reached the
// terminal on an emulated screen of the same size.
desktop_run run_desktop(const std::function<void(screen&)>& body, const std::vector<typed_piece>& typed = {},
                        const char* term = "voktest", int columns = 40, int rows = 12) {
  desktop_run run{run_in_pty(
                      [&body] {
                        screen s;
                        fputs("ready\n", stderr);
                        body(s);
                        // What the test looks at ends here.
                        fputs(screen_end_marker, stdout);
                        fflush(stdout);
                        // The widgets of the body are gone with its stack:
                        // the dialogs forget them before they close.
                        while (s.windows.count > 0) {
                          dialog* d = s.windows.last();
                          d->children.resize(0);
                          d->focused_child = -1;
                          s.close_window(d);
                        }
                      },
                      typed, term, columns, rows),
                  "", test_screen(columns, rows)};
  // After the size line and the ready line.
  size_t first = run.raw.errors.find("ready\n");
  run.report = first == std::string::npos ? "" : run.raw.errors.substr(first + 6);
  run.shown.feed(run.raw.terminal.substr(0, run.raw.terminal.find(screen_end_marker)));
  return run;
}

TEST(Screen, TitleLineCoversTheWidthAndIsCut) {
  desktop_run run = run_desktop([](screen& s) { s.set_title("voK title that is much too long for the line"); });
  EXPECT_EQ(run.shown.row_text(0), "voK title that is much too long for the ");
  const test_screen::cell& c = run.shown.at(39, 0);
  EXPECT_TRUE(c.reverse);
  EXPECT_EQ(c.foreground, 3);
  EXPECT_EQ(c.background, 4);
  // Keypad-transmit mode is on while the screen lives and off afterwards.
  EXPECT_NE(run.raw.terminal.find("\033[?1h\033="), std::string::npos);
  test_screen afterwards(40, 12);
  afterwards.feed(run.raw.terminal);
  EXPECT_FALSE(afterwards.keypad);
  EXPECT_TRUE(run.raw.mode_after.c_lflag & ICANON);
}

TEST(Screen, DialogWithDefaultCoordinatesFillsAllButTheTitleLine) {
  desktop_run run = run_desktop([](screen& s) {
    dialog* d = dialog::open_dialog(&s, -1, -1, -1, -1, 1);
    fprintf(stderr, "%d %d %d %d\n", d->left, d->top, d->right, d->bottom);
    fprintf(stderr, "%d %d %d %d\n", d->inner_left, d->inner_top, d->inner_right, d->inner_bottom);
  });
  EXPECT_EQ(run.report, "0 1 39 11\n1 1 38 9\n");
  // Frames in line drawing while the terminal has it; bold for the focus.
  EXPECT_EQ(run.shown.at(0, 1).c, 'l');
  EXPECT_TRUE(run.shown.at(0, 1).alt);
  EXPECT_TRUE(run.shown.at(0, 1).bold);
  EXPECT_EQ(run.shown.at(39, 11).c, 'j');
}

TEST(Screen, FramesFallBackToPlainCharacters) {
  desktop_run run = run_desktop([](screen& s) { dialog::open_dialog(&s, 2, 2, 7, 4, 0); }, {}, "voktest-plain");
  EXPECT_EQ(run.shown.row_text(2).substr(2, 6), "+----+");
  EXPECT_EQ(run.shown.row_text(3).substr(2, 6), "|    |");
  EXPECT_EQ(run.shown.row_text(4).substr(2, 6), "+----+");
  EXPECT_FALSE(run.shown.at(2, 2).alt);
  EXPECT_FALSE(run.shown.at(2, 2).bold);
}

TEST(Screen, CoveredCellsAreNeverWrittenAndComeBackFromTheBuffer) {
  desktop_run covered = run_desktop([](screen& s) {
    dialog* below = dialog::open_dialog(&s, 0, 1, 39, 11, 0);
    dialog* above = dialog::open_dialog(&s, 10, 3, 20, 7, 1);
    below->set_cursor(1, 5);
    below->print("abcdefghijklmnopqrstuvwxyz", 0);
    fprintf(stderr, "%c\n", below->char_at(12, 5));
    (void)above;
  });
  // The part under the upper dialog stays blank inside its frame.
  EXPECT_EQ(covered.shown.row_text(6), "xabcdefghix         xuvwxyz            x");
  // Written by the lower dialog's and the upper one's own drawing only.
  EXPECT_EQ(covered.shown.at(12, 6).writes, 2);
  EXPECT_EQ(covered.report, "l\n");              // the buffer holds the text all the same

  desktop_run uncovered = run_desktop([](screen& s) {
    dialog* below = dialog::open_dialog(&s, 0, 1, 39, 11, 0);
    dialog* above = dialog::open_dialog(&s, 10, 3, 20, 7, 1);
    below->set_cursor(1, 5);
    below->print("abcdefghijklmnopqrstuvwxyz", 0);
    s.close_window(above);
    fprintf(stderr, "%s\n", above == nullptr ? "closed" : "open");
    fprintf(stderr, "%s\n", s.focus == below ? "below focused" : "no focus");
  });
  EXPECT_EQ(uncovered.shown.row_text(6).substr(1, 26), "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(uncovered.report, "closed\nbelow focused\n");
  EXPECT_TRUE(uncovered.shown.at(0, 1).bold);  // drawn active again
}

TEST(Screen, MovingAWindowKeepsItsPlaceAndItsFocus) {
  desktop_run run = run_desktop([](screen& s) {
    dialog* a = dialog::open_dialog(&s, 0, 1, 9, 5, 0);
    dialog* b = dialog::open_dialog(&s, 5, 2, 14, 6, 1);
    dialog* c = dialog::open_dialog(&s, 20, 2, 29, 6, 0);
    s.move_window(b, 22, 4);
    for (int i = 0; i < s.windows.count; ++i) {
      fprintf(stderr, "%s", s.windows[i] == a ? "a" : s.windows[i] == b ? "b" : s.windows[i] == c ? "c" : "?");
    }
    fprintf(stderr, " %s %d %d %d %d\n", s.focus == b ? "b" : "?", b->left, b->top, b->right, b->bottom);
  });
  EXPECT_EQ(run.report, "abc b 22 4 31 8\n");
  // c lies above b, so b's corner under c stays c's.
  EXPECT_EQ(run.shown.at(22, 4).c, ' ');
  EXPECT_EQ(run.shown.at(31, 8).c, 'j');
  // a's area that b had covered shows a's frame again.
  EXPECT_EQ(run.shown.at(9, 2).c, 'x');
}

TEST(Screen, UnusedKeysBecomeEventsOfTheScreen) {
  desktop_run run = run_desktop(
      [](screen& s) {
        dialog::open_dialog(&s, -1, -1, -1, -1, 1);
        for (int i = 0; i < 3; ++i) {
          if (i == 2) close(0);  // the input ends
          event e = s.run_event_loop();
          fprintf(stderr, "%d %s %d\n", e.kind, e.sender == &s ? "screen" : "other", e.value);
        }
      },
      {{0, "q\033OA", "ready\n"}});
  EXPECT_EQ(run.report, "2 screen 113\n2 screen -10\n2 screen -1\n");
}

// A list of n rows "row 0".."row n-1" in records of 16 bytes.
std::vector<char> numbered_rows(int n) {
  std::vector<char> block(static_cast<size_t>(n) * 16 + 1, 0);
  for (int i = 0; i < n; ++i) snprintf(block.data() + i * 16, 16, "row %d", i);
  return block;
}

TEST(ListView, PagingAndScrollingAsTheKeysAsk) {
  desktop_run run = run_desktop(
      [](screen& s) {
        std::vector<char> rows = numbered_rows(100);
        dialog* d = dialog::open_dialog(&s, 0, 1, 39, 22, 1);
        list_view list(d, -1, -1, -1, -1, rows.data(), 16, 100);
        d->append_child(&list);
        int keys[] = {key_next_page, key_end, key_up, key_home, key_previous_page, key_down, 'x'};
        for (int key : keys) {
          int used = d->handle_key(key);
          fprintf(stderr, "%d %d %d\n", used, list.selected, list.first_visible);
        }
        while (s.events.count > 0) {
          fprintf(stderr, "e%d:%d ", s.events[0].kind, s.events[0].value);
          s.events.remove(0);
        }
        fprintf(stderr, "\n");
      },
      {}, "voktest", 40, 24);
  EXPECT_EQ(run.report,
            "1 20 10\n"   // next page: row 20 is not visible, so the list centres it
            "1 99 80\n"   // end
            "1 98 80\n"   // up without scrolling
            "1 0 0\n"     // home
            "1 0 0\n"     // previous page at the top moves nothing
            "1 1 0\n"     // down
            "0 1 0\n"     // other keys are left to the dialog and the screen
            "e0:20 e0:99 e0:98 e0:0 e0:1 \n");
  // The selection is drawn highlighted, the rest plain.
  EXPECT_EQ(run.shown.row_text(3).substr(1, 5), "row 1");
  EXPECT_TRUE(run.shown.at(1, 3).reverse);
  EXPECT_FALSE(run.shown.at(1, 2).reverse);
}

TEST(ListView, AnEmptyListTakesTheKeysAndChangesNothing) {
  desktop_run run = run_desktop([](screen& s) {
    dialog* d = dialog::open_dialog(&s, 0, 1, 39, 11, 1);
    list_view list(d, -1, -1, -1, -1, nullptr, 16, 0);
    d->append_child(&list);
    for (int key : {key_up, key_down, key_previous_page, key_next_page, key_home, key_end}) {
      fprintf(stderr, "%d", list.handle_key(key));
    }
    fprintf(stderr, " %d %d %d\n", list.selected, list.first_visible, s.events.count);
  });
  EXPECT_EQ(run.report, "111111 -1 0 0\n");
}

TEST(ListView, ScrollingTheSelectionIntoARange) {
  struct {
    int rows, selected, upper, lower;
    const char* expected;  // result and first visible row
  } cases[] = {
      {100, 50, 0, 9, "1 45"},   // any first row from 41 to 50 works: the middle
      {100, 0, 0, 9, "1 0"},
      {100, 99, 0, 9, "1 90"},
      {100, 99, 5, 9, "1 90"},   // 94 at most, 90 at least: 90
      {5, 2, 0, 9, "0 0"},       // fewer rows than the window
      {100, 2, 5, 9, "0 0"},     // would need a first row below 0
  };
  for (const auto& c : cases) {
    int rows = c.rows, selected = c.selected, upper = c.upper, lower = c.lower;
    desktop_run run = run_desktop([=](screen& s) {
      std::vector<char> block = numbered_rows(rows);
      dialog* d = dialog::open_dialog(&s, 0, 1, 39, 12, 1);  // a list of 10 rows
      list_view list(d, -1, -1, -1, -1, block.data(), 16, rows);
      list.selected = selected;
      int result = list.scroll_selection_into(upper, lower);
      fprintf(stderr, "%d %d %d\n", list.height, result, list.first_visible);
    }, {}, "voktest", 40, 14);
    EXPECT_EQ(run.report, "10 " + std::string(c.expected) + "\n") << c.rows << " " << c.selected;
  }
}

TEST(DialogKeys, TabEnterAndTheDefaultButton) {
  desktop_run run = run_desktop([](screen& s) {
    dialog* d = dialog::open_dialog(&s, 0, 1, 39, 11, 1);
    button ok(d, 1, 1, 10, "ok");
    d->append_child(&ok);
    int used = d->handle_key(key_tab);
    fprintf(stderr, "tab %d focus %d\n", used, d->focused_child);
    used = d->handle_key('a');
    fprintf(stderr, "letter %d\n", used);
    // Enter on the focused button presses it.
    used = d->handle_key(key_enter);
    fprintf(stderr, "enter %d events %d\n", used, s.events.count);
    s.events.remove(0);
    text_field field(d, 1, 3, 10);
    d->append_child(&field);
    d->handle_key(key_tab);  // to the text field, which does not take Enter
    used = d->handle_key(key_enter);
    fprintf(stderr, "enter without default %d events %d\n", used, s.events.count);
    d->set_default_button(&ok);
    used = d->handle_key(key_enter);
    fprintf(stderr, "enter with default %d events %d sender %s\n", used, s.events.count,
            s.events.count > 0 && s.events[0].sender == &ok ? "ok" : "?");
    fprintf(stderr, "[%s]\n", ok.shown);
  });
  EXPECT_EQ(run.report,
            "tab 1 focus 0\n"
            "letter 0\n"
            "enter 1 events 1\n"
            "enter without default 0 events 0\n"
            "enter with default 1 events 1 sender ok\n"
            "[ == ok == ]\n");
}

TEST(Button, LabelDecorationByWidth) {
  struct {
    int width;
    const char* label;
    int is_default;
    const char* shown;
  } cases[] = {
      {10, "ab", 0, " -- ab -- "},
      {10, "ab", 1, " == ab == "},
      {3, "ab", 0, "ab"},              // no room for anything
      {5, "ab", 0, " ab "},            // a blank each side, the odd cell left over
      {7, "ab", 0, "- ab -"},          // one mark
      {14, "ab", 0, "   -- ab --   "},  // two marks, the rest blanks
  };
  for (const auto& c : cases) {
    int width = c.width, is_default = c.is_default;
    std::string label = c.label;
    desktop_run run = run_desktop([=](screen& s) {
      dialog* d = dialog::open_dialog(&s, 0, 1, 39, 11, 1);
      button b(d, 1, 1, width, label.c_str());
      b.compose_label(is_default);
      fprintf(stderr, "[%s]\n", b.shown);
    });
    EXPECT_EQ(run.report, '[' + std::string(c.shown) + "]\n") << c.width;
  }
}

TEST(TextField, EditingKeys) {
  struct {
    std::vector<int> keys;
    const char* text;
    int cursor;
  } cases[] = {
      {{'a', 'b', 'c', 'd'}, "abcd", 4},
      {{'a', 'b', 'c', 'd', key_home, key_right, 'x'}, "axbc", 2},  // full: the last one goes
      {{'a', 'b', 'c', 'd', 'e'}, "abcd", 4},                        // at the last place nothing is left to replace
      {{'a', 'b', key_right, key_right}, "ab", 2},                   // right stays at the end
      {{'a', 'b', 'c', key_left, key_backspace}, "ac", 1},
      {{'a', 'b', 'c', key_home, key_delete}, "bc", 0},
      {{'a', 'b', key_end}, "ab", 2},
      {{'a', 1, key_up, key_next_page}, "a", 1},
  };
  for (const auto& c : cases) {
    std::vector<int> keys = c.keys;
    desktop_run run = run_desktop([keys](screen& s) {
      dialog* d = dialog::open_dialog(&s, 0, 1, 39, 11, 1);
      text_field field(d, 1, 1, 5);  // width 5: four characters
      d->append_child(&field);
      std::string used;
      for (int key : keys) used += field.handle_key(key) ? '1' : '0';
      fprintf(stderr, "%s %d %s\n", field.text.text, field.text_cursor, used.c_str());
      });
    std::string used;
    for (int key : c.keys) used += key == 1 ? '0' : '1';
    EXPECT_EQ(run.report, std::string(c.text) + " " + std::to_string(c.cursor) + " " + used + "\n");
  }
}

TEST(RadioGroup, UpAndDownWrapAround) {
  desktop_run run = run_desktop([](screen& s) {
    dialog* d = dialog::open_dialog(&s, 0, 1, 39, 11, 1);
    radio_group group(d, 1, 1, 20, 3, "plain,html,tex");
    d->append_child(&group);
    for (int key : {key_up, key_up, key_down, int('x')}) {
      int used = group.handle_key(key);
      fprintf(stderr, "%d%d ", used, group.selected);
    }
    fprintf(stderr, "\n");
  });
  EXPECT_EQ(run.report, "12 11 12 02 \n");
  EXPECT_EQ(run.shown.row_text(2).substr(1, 9), "( ) plain");
  EXPECT_EQ(run.shown.row_text(4).substr(1, 7), "(*) tex");
  EXPECT_TRUE(run.shown.at(1, 4).reverse);
}

TEST(RadioGroupDeath, MoreOptionsThanRowsIsAnInternalError) {
  desktop_run run = run_desktop([](screen& s) {
    dialog* d = dialog::open_dialog(&s, 0, 1, 39, 11, 1);
    radio_group group(d, 1, 1, 20, 2, "a,b,c");
  });
  EXPECT_NE(run.raw.errors.find("panic in desktop_controls.cc in line "), std::string::npos);
  EXPECT_TRUE(WIFEXITED(run.raw.status) && WEXITSTATUS(run.raw.status) == 255);
  EXPECT_TRUE(run.raw.mode_after.c_lflag & ICANON);  // restored on the way out
}

TEST(MessageBox, CentredOnItsWindow) {
  desktop_run run = run_desktop([](screen& s) {
    message_box* box = new message_box(&s, &s, "sorting...");
    s.add_window(box, 1, nullptr);
    fprintf(stderr, "%d %d %d %d\n", box->left, box->top, box->right, box->bottom);
  });
  // The screen's centre is (19, 5); the text is 10 long.
  EXPECT_EQ(run.report, "12 3 26 7\n");
  EXPECT_EQ(run.shown.row_text(5).substr(14, 10), "sorting...");
}

}  // namespace
