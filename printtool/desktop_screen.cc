// The screen: the terminal as the root window, the stacking order of the
// dialogs on it, the focus and the event loop.
#include "lib/error_core.h"
#include "printtool/desktop.h"
#include "printtool/termwrap.h"

namespace {
// The -1 for a missing dialog doubles as the append position that add_window passes to insert.
int index_in(const valarr<dialog*>& list, const dialog* w) {
  for (int i = 0; i < list.count; ++i) {
    if (list[i] == w) return i;
  }
  return -1;
}
}  // namespace

// The size starts empty because the terminal's is known only after setup_terminal; it is filled in
// before set_inner_area needs it.
screen::screen() : window(this, nullptr, 0, 0, 0, 0, 0) {
  terminal_output_count = 0;
  setup_terminal();
  // One missing string is enough to make frames fall back to plain characters.
  acs_available = capability_strings[cap_alt_charset_on] != nullptr &&
                  capability_strings[cap_alt_charset_off] != nullptr &&
                  capability_strings[cap_line_drawing_pairs] != nullptr;
  enter_raw_mode();
  set_keypad_transmit(1);
  right = terminal_columns - 1;
  bottom = terminal_lines - 1;
  width = terminal_columns;
  height = terminal_lines;
  set_inner_area();
  clear();
}

screen::~screen() {
  // The screen is left blank: the title line is cleared too.
  set_cursor(0, 0);
  print_padded("", 0);
  set_cursor(0, 0);
  update_cursor();
  set_reverse(0);  // "sgr0"
  restore_terminal_mode();
}

void screen::set_inner_area() { set_inner(0, 1, width - 1, height - 1); }

void screen::clear() {
  clear_terminal();
  clear_buffer();
}

void screen::set_title(const char* text) {
  // Kept so that handle_key can draw the title again at a new width.
  title = string2(text);
  window::set_title(text);
}

int screen::handle_key(int key) {
  if (key != key_resized) return 0;
  // read_key has put the new size into terminal_columns and terminal_lines.
  resize(0, 0, terminal_columns - 1, terminal_lines - 1);
  set_inner_area();
  if (title.text[0] != '\0') window::set_title(title.text);
  // A resize counts as unused, so it goes on to the focused dialog and, if left there, to the
  // caller as event_key.
  return 0;
}

void screen::repaint() {
  clear_terminal();
  redraw_area(0, 0, width - 1, height - 1);
}

void screen::handle_event(const event& e) { events.insert(-1) = e; }

// Goes down from the topmost dialog to w, noting whether one above holds the cell. For the screen
// itself every dialog counts.
int screen::is_visible(window* w, int x, int y) const {
  int covered = 0;
  for (int i = windows.count - 1; i >= 0; --i) {
    if (windows[i] == w) return !covered;
    if (windows[i]->contains(x, y)) covered = 1;
  }
  return w == this && !covered;
}

void screen::redraw_area(int area_left, int area_top, int area_right, int area_bottom) {
  window::redraw_area(area_left, area_top, area_right, area_bottom);
  for (int i = 0; i < windows.count; ++i) {
    windows[i]->redraw_with_children(area_left, area_top, area_right, area_bottom);
  }
  update_cursor();
}

// Reads keys until an event is queued. The screen sees a key first, then the focused dialog;
// unused, it becomes an event itself. Events still queued are returned by later calls before
// another key is read.
event screen::run_event_loop() {
  while (events.count == 0) {
    int key = read_key();
    int used = handle_key(key);
    if (!used && focus != nullptr) used = focus->handle_key(key);
    if (!used) handle_event(event{event_key, this, key});
  }
  event first = events[0];
  events.remove(0);
  return first;
}

void screen::add_window(dialog* w, int with_focus, dialog* before) {
  w->draw_frame(0, 0, w->width - 1, w->height - 1, with_focus ? attribute_bold : 0);
  int at = before == nullptr ? -1 : index_in(windows, before);
  windows.insert(at) = w;
  w->redraw_with_children(-1, -1, -1, -1);
  if (with_focus) {
    if (focus != nullptr) focus->draw(0);
    focus = w;
    w->draw(1);
  }
  update_cursor();
}

// Returns the dialog directly above, or null if w was topmost or absent, ready to be add_window's
// before. With a, b, c stacked, removing b returns c, and adding b before c restores the order.
dialog* screen::remove_window(dialog* w) {
  int at = index_in(windows, w);
  if (at < 0) return nullptr;
  windows.remove(at);
  dialog* above = at < windows.count ? windows[at] : nullptr;
  if (focus == w) {
    focus = windows.count > 0 ? windows.last() : nullptr;
    if (focus != nullptr) focus->draw(1);
  }
  redraw_area(w->left, w->top, w->right, w->bottom);
  return above;
}

dialog* screen::close_window(dialog*& w) {
  dialog* above = remove_window(w);
  delete w;
  w = nullptr;
  return above;
}

void screen::move_window(dialog* w, int new_left, int new_top) {
  // Read first, since remove_window hands the focus to another dialog.
  int was_active = focus == w;
  dialog* above = remove_window(w);
  w->move_to(new_left, new_top);
  add_window(w, was_active, above);
}

// Moves the focus only; the stacking order stays as it is.
void screen::activate_window(dialog* w) {
  if (focus == w) return;
  if (focus != nullptr) focus->draw(0);
  focus = w;
  w->draw(1);
}
