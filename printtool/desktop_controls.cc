// The remaining widgets: push button, radio group and one-line text field.
#include <cstring>

#include "lib/error_core.h"
#include "lib/list_code.h"
#include "printtool/desktop.h"
#include "printtool/termwrap.h"

// Three kinds of widget turn keys into changes of their own state and redraw at once. A dialog
// calls handle_key, and a return of 0 hands the key back to it, as happens with Tab. Only the
// button sends an event, when Enter presses it; the radio group and the text field just keep their
// new value in selected and text. set_focus draws the highlight and records it in focused.
void dialog::set_default_button(button* b) {
  if (default_button != nullptr) default_button->compose_label(0);
  default_button = b;
  if (b != nullptr) b->compose_label(1);
}

button::button(dialog* parent, int left, int top, int right, const char* label)
    : widget(parent, left, top, right, top), label(label) {
  compose_label(0);
}

// The decoration is built for the right side and mirrored for the left, so each character costs
// two cells. Width 10 with "ab" has 8 to spare and gives " -- ab -- "; width 5 has 3, gives " ab "
// and leaves one cell over.
void button::compose_label(int is_default) {
  int w = width;
  int l = static_cast<int>(strlen(label.text));
  char mark = is_default ? '=' : '-';
  string2 decoration;
  if (w - l > 1) decoration += ' ';
  if (w - l - 2 > 1) decoration += mark;
  if (w - l - 4 > 1) decoration += mark;
  while (w - l - 2 * static_cast<int>(strlen(decoration.text)) > 1) decoration += ' ';
  string2 composed;
  for (int i = static_cast<int>(strlen(decoration.text)) - 1; i >= 0; --i) composed += decoration.text[i];
  composed += label;
  composed += decoration;
  strncpy(shown, composed.text, sizeof shown - 1);
  // strncpy writes no terminator when the label fills the buffer.
  shown[sizeof shown - 1] = 0;
  draw();
}

int button::handle_key(int key) {
  if (key != key_enter) return 0;
  handle_event(event{event_pressed, this, 0});
  return 1;
}

// Drawing also clears focused, so the focus has to be set afterwards, as dialog::append_child
// does.
void button::draw() { set_focus(0); }

void button::set_focus(int flag) {
  push_cursor();
  set_cursor(0, 0);
  print(shown, flag ? attribute_reverse : 0);
  pop_cursor();
  focused = flag;
}

radio_group::radio_group(dialog* parent, int left, int top, int right, int bottom, const char* option_list)
    : widget(parent, left, top, right, bottom) {
  list_code list(option_list);
  char item[256];
  int result;
  while ((result = list.next(item)) != 0) options.insert(-1) = string2(item);
  option_count = options.count;
  // Each option needs its own row: three options in a height of 2 end here.
  if (option_count > height) panic(__FILE_NAME__, __LINE__);
}

void radio_group::draw_selection(int attributes, int unmark) {
  if (selected >= option_count) return;
  set_cursor(0, selected);
  string2 line(unmark ? "( ) " : "(*) ");
  line += options[selected];
  print(line.text, attributes);
}

void radio_group::draw() {
  for (int i = 0; i < option_count; ++i) {
    set_cursor(0, i);
    string2 line(i == selected ? "(*) " : "( ) ");
    line += options[i];
    print(line.text, 0);
  }
  draw_selection(0, 0);
}

int radio_group::handle_key(int key) {
  if (key != key_down && key != key_up) return 0;
  // Without options the remainders below would divide by zero.
  if (option_count == 0) return 1;
  // Adding option_count keeps the dividend from going negative: up from 0 of 3 gives (0 + 3 - 1) %
  // 3 = 2.
  int next = key == key_down ? (selected + 1) % option_count : (selected + option_count - 1) % option_count;
  if (next != selected) {
    // draw_selection works on selected, so the old row is unmarked before the change.
    draw_selection(0, 1);
    selected = next;
    draw_selection(attribute_reverse, 0);
  }
  return 1;
}

void radio_group::set_focus(int flag) {
  draw_selection(flag ? attribute_reverse : 0, 0);
  focused = flag;
}

text_field::text_field(dialog* parent, int left, int top, int right) : widget(parent, left, top, right, top) {}

// Redraws from column start to the right edge; the blanks wipe what a longer text left behind. In
// width 5, "abcd" cut to "acd" at 1 prints "cd" and two blanks.
void text_field::draw_text(int attributes, int start) {
  int length = static_cast<int>(strlen(text.text));
  set_cursor(start, 0);
  string2 shown(start < length ? text.text + start : "");
  if (width - length > 0) shown += string2(width - length, ' ');
  print(shown.text, attributes);
  set_cursor(text_cursor, 0);
  update_cursor();
}

void text_field::draw() { draw_text(0, 0); }

void text_field::set_focus(int flag) {
  draw_text(flag ? attribute_reverse : 0, 0);
  focused = flag;
}

int text_field::handle_key(int key) {
  int length = static_cast<int>(strlen(text.text));
  int attributes = focused ? attribute_reverse : 0;
  int last_place = width - 1;  // the text holds at most width - 1 characters
  switch (key) {
    case key_delete:
      if (text_cursor < length) {
        text = string2(text.substr(0, text_cursor)) + text.substr(text_cursor + 1);
        draw_text(attributes, text_cursor);
      }
      return 1;
    case key_backspace:
      if (text_cursor > 0) {
        text = string2(text.substr(0, text_cursor - 1)) + text.substr(text_cursor);
        --text_cursor;
        draw_text(attributes, text_cursor);
      }
      return 1;
    case key_end:
      text_cursor = length < last_place ? length : last_place;
      break;
    case key_home:
      text_cursor = 0;
      break;
    case key_left:
      if (text_cursor > 0) --text_cursor;
      break;
    case key_right: {
      int limit = length < last_place ? length : last_place;
      if (text_cursor < limit) ++text_cursor;
      break;
    }
    case key_previous_page:
    case key_next_page:
    case key_up:
    case key_down:
      return 1;
    default: {
      if (key < 32 || key > 255) return 0;
      // The new character lands here, so the redraw starts here and not at the advanced cursor.
      int old_cursor = text_cursor;
      if (text_cursor < last_place) {
        string2 grown = text.substr(0, text_cursor);
        grown += static_cast<char>(key);
        grown += text.substr(text_cursor);
        // A full field drops its last character: in width 5, x typed at 1 into "abcd" makes
        // "axbcd", cut to "axbc".
        if (static_cast<int>(strlen(grown.text)) > last_place) grown = grown.substr(0, last_place);
        text = grown;
        ++text_cursor;
      } else if (text_cursor < length) {
        text.at(text_cursor) = static_cast<char>(key);
      }
      draw_text(attributes, old_cursor);
      return 1;
    }
  }
  set_cursor(text_cursor, 0);
  update_cursor();
  return 1;
}
