// Widgets in general, and the scrolling list with a highlighted selection.
#include "lib/error_core.h"
#include "printtool/desktop.h"
#include "printtool/termwrap.h"

// Gives widgets a base that passes events to their dialog, and builds the scrolling list on it.
// selected is the chosen row, -1 in an empty list, and first_visible the row drawn at the top.
// Keys go through select, which also sends event_selected; set_items and scroll_selection_into
// redraw without an event. draw paints the rows plain, so show_selection follows it to bring the
// highlight back.
widget::widget(dialog* parent, int left, int top, int right, int bottom)
    : window(parent->owner, parent, 2, left, top, right, bottom) {
  clear_buffer();
}

void widget::handle_event(const event& e) { parent->handle_event(e); }

void widget::set_focus(int flag) { focused = flag; }

list_view::list_view(dialog* parent, int left, int top, int right, int bottom, const char* rows, int row_width,
                     int row_count)
    : widget(parent, left, top, right, bottom),
      rows(rows),
      row_width(row_width),
      row_count(row_count),
      selected(row_count > 0 ? 0 : -1) {}

void list_view::draw() {
  for (int r = 0; r < height; ++r) {
    set_cursor(0, r);
    print_padded(first_visible + r < row_count ? row_text(first_visible + r) : "", 0);
  }
}

// Only a selection inside the visible rows is drawn.
void list_view::draw_selected_row(int attributes) {
  if (selected < first_visible || selected >= first_visible + height || selected >= row_count || selected < 0) return;
  set_cursor(0, selected - first_visible);
  print_padded(row_text(selected), attributes);
  set_cursor(0, selected - first_visible);
}

void list_view::show_selection() {
  if (focused) draw_selected_row(attribute_reverse);
  // With nothing selected the cursor waits on the first row.
  set_cursor(0, selected >= 0 ? selected - first_visible : 0);
  update_cursor();
}

// Only the pointer is kept, so the block must outlive its use here. With 5 new rows a selection of
// 7 becomes 4.
void list_view::set_items(const char* new_rows, int new_row_width, int new_row_count) {
  rows = new_rows;
  row_width = new_row_width;
  row_count = new_row_count;
  if (selected >= row_count) selected = row_count - 1;
  if (rows != nullptr && row_count > 0) {
    if (selected < 0) selected = 0;
  } else {
    selected = -1;
  }
  draw();
  show_selection();
}

void list_view::resize(int new_left, int new_top, int new_right, int new_bottom) {
  window::resize(new_left, new_top, new_right, new_bottom);
  // A taller list shows the rows that now fit below the last one.
  if (first_visible > row_count - height) first_visible = row_count - height;
  if (first_visible < 0) first_visible = 0;
}

void list_view::select(int row) {
  // Takes the highlight off the old row while selected still names it.
  if (focused) draw_selected_row(0);
  selected = row;
  if (row < first_visible || row >= first_visible + height) {
    // Centres the row: with 100 rows and height 20, row 99 gives 89, cut to 80. The zero test
    // comes last because a short list makes row_count - height negative.
    first_visible = row - height / 2;
    if (first_visible > row_count - height) first_visible = row_count - height;
    if (first_visible < 0) first_visible = 0;
    draw();
  }
  show_selection();
  handle_event(event{event_selected, this, selected});
}

// Takes the middle of the top rows that put the selection between window rows upper and lower.
// With 100 rows, height 10, selection 50 and range 0 to 9, tops 41 to 50 fit and 45 is used. If
// none fits, nothing changes.
int list_view::scroll_selection_into(int upper, int lower) {
  int low = selected - lower > 0 ? selected - lower : 0;
  int high = row_count - height < selected - upper ? row_count - height : selected - upper;
  if (high < low) return 0;
  first_visible = (low + high) / 2;
  draw();
  show_selection();
  return 1;
}

// Movement keys count as used even at the ends of the list.
int list_view::handle_key(int key) {
  switch (key) {
    case key_up:
      if (selected > 0) select(selected - 1);
      return 1;
    case key_down:
      if (selected < row_count - 1) select(selected + 1);
      return 1;
    case key_previous_page:
      if (selected > 0) select(selected - height > 0 ? selected - height : 0);
      return 1;
    case key_next_page:
      if (selected < row_count - 1) select(selected + height < row_count - 1 ? selected + height : row_count - 1);
      return 1;
    case key_home:
      if (selected > 0) select(0);
      return 1;
    case key_end:
      if (selected < row_count - 1) select(row_count - 1);
      return 1;
    default:
      return 0;
  }
}

void list_view::set_focus(int flag) {
  draw_selected_row(flag ? attribute_reverse : 0);
  focused = flag;
}
