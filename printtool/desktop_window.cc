// Window primitives: buffers, cursor, printing with covered cells left alone,
// redraws from the buffers, line drawing and frames.
#include <cstring>

#include "lib/error_core.h"
#include "printtool/desktop.h"
#include "printtool/termwrap.h"

// Text goes into the window's character and attribute buffers and, where the cell is visible, on
// to the terminal. Padding, clearing, line drawing and redraws all end in print, so clipping and
// covering are decided in that one place. The constructor sets only the geometry; clear_buffer
// sizes the buffers and has to run before anything is printed or redrawn. Cursor and inner bounds
// count from the window's own corner, and origin turns such positions into terminal cells.
window::window(screen* owner, window* parent, int depth, int left, int top, int right, int bottom)
    : owner(owner), parent(parent), depth(depth) {
  // A coordinate below 0 takes the parent's inner edge.
  this->left = left < 0 && parent ? parent->inner_left : left;
  this->top = top < 0 && parent ? parent->inner_top : top;
  this->right = right < 0 && parent ? parent->inner_right : right;
  this->bottom = bottom < 0 && parent ? parent->inner_bottom : bottom;
  width = this->right - this->left + 1;
  height = this->bottom - this->top + 1;
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  set_inner(0, 0, width - 1, height - 1);
}

window::~window() {
  reallocate(characters, 0, 1);
  reallocate(attributes, 0, sizeof(int));
}

// The bounds are inclusive and relative to this window: 1 to 78 gives an inner width of 78.
void window::set_inner(int inner_left, int inner_top, int inner_right, int inner_bottom) {
  this->inner_left = inner_left;
  this->inner_top = inner_top;
  this->inner_right = inner_right;
  this->inner_bottom = inner_bottom;
  inner_width = inner_right - inner_left + 1;
  inner_height = inner_bottom - inner_top + 1;
}

void window::place_cursor() {
  int column, row;
  absolute_cursor(&column, &row);
  move_terminal_cursor(column, row);
}

int window::handle_key(int) { return 0; }

void window::redraw_children(int, int, int, int) {}

// Cells are stored row by row at row * width + column, so a new width makes the old contents
// meaningless and everything is blanked. Nothing is drawn here.
void window::clear_buffer() {
  reallocate(characters, width * height, 1);
  reallocate(attributes, width * height, sizeof(int));
  memset(characters, ' ', width * height);
  memset(attributes, 0, sizeof(int) * width * height);
  cursor_column = cursor_row = 0;
}

void window::set_cursor(int column, int row) {
  cursor_column = column;
  cursor_row = row;
}

// Each saved position takes two entries, column and then row, so pop_cursor must take the row
// first. Pairs may nest.
void window::push_cursor() {
  saved_cursors.insert(-1) = cursor_column;
  saved_cursors.insert(-1) = cursor_row;
}

void window::pop_cursor() {
  if (saved_cursors.count < 2) panic(__FILE_NAME__, __LINE__);
  cursor_row = saved_cursors.last();
  saved_cursors.remove(saved_cursors.count - 1);
  cursor_column = saved_cursors.last();
  saved_cursors.remove(saved_cursors.count - 1);
}

void window::origin(int* x, int* y) const {
  *x = left;
  *y = top;
  // Depth 1 adds no ancestor, its left and top being terminal cells already; depth 3 adds the
  // parent and the grandparent.
  const window* ancestor = parent;
  for (int d = depth - 1; d > 0 && ancestor != nullptr; --d, ancestor = ancestor->parent) {
    *x += ancestor->left;
    *y += ancestor->top;
  }
}

void window::absolute_cursor(int* column, int* row) const {
  origin(column, row);
  *column += cursor_column;
  *row += cursor_row;
}

// The terminal cursor goes back to the focused window, so printing in another one does not leave
// it there.
void window::update_cursor() {
  if (owner == nullptr) return;
  if (owner->focus != nullptr) {
    owner->focus->place_cursor();
  } else {
    owner->place_cursor();
  }
}

window* window::top_level() {
  if (depth <= 1) return this;
  window* w = this;
  while (w->depth > 1 && w->parent != nullptr) w = w->parent;
  return w;
}

void window::print(const char* text, int attributes) {
  if (owner == nullptr) panic(__FILE_NAME__, __LINE__);
  int length = static_cast<int>(strlen(text));
  // Only what lies inside the window is stored and drawn.
  int first = cursor_column < 0 ? -cursor_column : 0;
  // With width 10 and the cursor at column 7, a text of 5 has 3 fitting characters, for columns 7
  // to 9.
  int fitting = width - cursor_column;
  if (fitting > length) fitting = length;
  if (cursor_row >= 0 && cursor_row < height && fitting > first) {
    // Covered cells are stored too; redraw_area can then show them once they are uncovered.
    for (int i = first; i < fitting; ++i) {
      int cell = cursor_row * width + cursor_column + i;
      characters[cell] = text[i];
      this->attributes[cell] = attributes;
    }
    // Covering is asked of the top-level window, since a nested window is seen through it.
    window* top = top_level();
    int x0, y;
    absolute_cursor(&x0, &y);
    int run_start = first;
    int run_visible = -1;
    // One step past the last character flushes the final run. For visibility 1 1 0 0 1, characters
    // 0 and 1 are written at i = 2, and character 4 at i = 5.
    for (int i = first; i <= fitting; ++i) {
      int visible = 0;
      if (i < fitting) {
        int x = x0 + i;
        // A cell off the terminal would wrap onto the next row; the terminal
        // may have shrunk below the screen's size since it was made.
        visible = x >= 0 && x < owner->width && x < terminal_columns && y >= 0 && y < owner->height &&
                  y < terminal_lines && owner->is_visible(top, x, y);
      }
      if (i == first) {
        run_visible = visible;
        continue;
      }
      if (i == fitting || visible != run_visible) {
        if (run_visible) {
          char run[1024];
          int n = i - run_start;
          // Long runs go out in pieces that leave room for the terminating zero: 2000 characters
          // become 1023 and 977.
          for (int offset = 0; offset < n; offset += static_cast<int>(sizeof run) - 1) {
            int piece = n - offset < static_cast<int>(sizeof run) - 1 ? n - offset : static_cast<int>(sizeof run) - 1;
            memcpy(run, text + run_start + offset, piece);
            run[piece] = 0;
            move_terminal_cursor(x0 + run_start + offset, y);
            write_attributed(run, attributes);
          }
        }
        run_start = i;
        run_visible = visible;
      }
    }
  }
  // The cursor advances by the whole length, even past the right edge, and never wraps to the next
  // row.
  cursor_column += length;
  update_cursor();
}

// Padding is to the full window width, not to the columns left after the cursor; from a column
// above 0, print clips the excess.
void window::print_padded(const char* text, int attributes) {
  string2 padded(text);
  int length = static_cast<int>(strlen(text));
  if (length > width) {
    padded = padded.substr(0, width);
  } else if (length < width) {
    padded += string2(width - length, ' ');
  }
  print(padded.text, attributes);
}

void window::clear_to_end_of_line() {
  int count = inner_right - cursor_column + 1;
  if (count > 0) {
    push_cursor();
    print(string2(count, ' ').text, 0);
    pop_cursor();
  }
  // print placed the terminal cursor after the blanks, and pop_cursor restores only the fields, so
  // it is placed again.
  update_cursor();
}

// Cells outside the inner area, such as a frame around it, keep their contents.
void window::clear_inner() {
  string2 blanks(inner_width, ' ');
  for (int row = inner_top; row <= inner_bottom; ++row) {
    set_cursor(inner_left, row);
    print(blanks.text, 0);
  }
  set_cursor(inner_left, inner_top);
}

// The area is given in terminal cells, or as -1 in area_left for the whole window.
void window::redraw_area(int area_left, int area_top, int area_right, int area_bottom) {
  if (owner == nullptr) panic(__FILE_NAME__, __LINE__);
  push_cursor();
  if (area_left == -1) {
    area_left = 0;
    area_top = 0;
    area_right = width - 1;
    area_bottom = height - 1;
  } else {
    int x, y;
    origin(&x, &y);
    area_left -= x;
    area_right -= x;
    area_top -= y;
    area_bottom -= y;
    // For a window at x = 10, columns 5 to 15 become -5 to 5 and are clipped to 0 to 5. An area
    // that misses the window ends up with its end before its start, and the loops draw nothing.
    if (area_left < 0) area_left = 0;
    if (area_top < 0) area_top = 0;
    if (area_right > width - 1) area_right = width - 1;
    if (area_bottom > height - 1) area_bottom = height - 1;
  }
  string2 run;
  for (int row = area_top; row <= area_bottom; ++row) {
    int column = area_left;
    while (column <= area_right) {
      int attribute = attribute_at(column, row);
      int end = column;
      while (end <= area_right && attribute_at(end, row) == attribute) ++end;
      // print takes one attribute and a zero-terminated text, so each stretch of equal attributes
      // is copied out of the buffer first.
      run = string2(end - column, ' ');
      memcpy(run.text, characters + row * width + column, end - column);
      set_cursor(column, row);
      print(run.text, attribute);
      column = end;
    }
  }
  pop_cursor();
}

// Children come second so that they are drawn over their parent's cells.
void window::redraw_with_children(int area_left, int area_top, int area_right, int area_bottom) {
  redraw_area(area_left, area_top, area_right, area_bottom);
  redraw_children(area_left, area_top, area_right, area_bottom);
}

namespace {
// Plain characters for frames on terminals without line drawing.
constexpr const char fallback_line_pairs[] = "j+k+l+m+n+q-x|t+u+v+w+";

// Letters and replacements alternate, so 'q' in the fallback table gives '-'. An unpaired last
// character is ignored, and 0 means not found.
char pair_lookup(const char* pairs, char letter) {
  for (const char* p = pairs; p[0] != 0 && p[1] != 0; p += 2) {
    if (p[0] == letter) return p[1];
  }
  return 0;
}
}  // namespace

// A letter the terminal's own table lacks falls back to the plain one; a letter in neither prints
// nothing and leaves the cursor where it was.
void window::draw_line_char(char letter, int attributes) {
  char shown[2] = {0, 0};
  if (acs_available) {
    shown[0] = pair_lookup(capability_strings[cap_line_drawing_pairs], letter);
    if (shown[0] != 0) {
      print(shown, attributes | attribute_alt_charset);
      return;
    }
  }
  shown[0] = pair_lookup(fallback_line_pairs, letter);
  if (shown[0] != 0) print(shown, attributes);
}

// Horizontal edges rely on print advancing the cursor by one per character; the sides need it set
// for each cell.
void window::draw_frame(int frame_left, int frame_top, int frame_right, int frame_bottom, int attributes) {
  push_cursor();
  set_cursor(frame_left, frame_top);
  draw_line_char('l', attributes);
  for (int column = frame_left + 1; column < frame_right; ++column) draw_line_char('q', attributes);
  draw_line_char('k', attributes);
  for (int row = frame_top + 1; row < frame_bottom; ++row) {
    set_cursor(frame_left, row);
    draw_line_char('x', attributes);
    set_cursor(frame_right, row);
    draw_line_char('x', attributes);
  }
  set_cursor(frame_left, frame_bottom);
  draw_line_char('m', attributes);
  for (int column = frame_left + 1; column < frame_right; ++column) draw_line_char('q', attributes);
  draw_line_char('j', attributes);
  pop_cursor();
}

// The point must be in the same coordinates as left and top, since origin is not applied.
int window::contains(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }

// The title fills row 0 across the full width, replacing a frame's top edge there.
void window::set_title(const char* text) {
  push_cursor();
  set_cursor(0, 0);
  print_padded(text, attribute_reverse | foreground_attribute(3) | background_attribute(4));
  pop_cursor();
}

void window::resize(int new_left, int new_top, int new_right, int new_bottom) {
  left = new_left;
  top = new_top;
  right = new_right < new_left ? new_left : new_right;
  bottom = new_bottom < new_top ? new_top : new_bottom;
  width = right - left + 1;
  height = bottom - top + 1;
  // This needs the new width and height. The old contents are lost, and the inner area becomes the
  // whole window again, so a caller with a frame must set it anew.
  clear_buffer();
  set_inner(0, 0, width - 1, height - 1);
}

void window::move_to(int new_left, int new_top) {
  // The far edges move first because they need the old left and top: 10 to 19 moved to 30 ends at
  // 39. The buffers stay valid as the size is unchanged, but nothing is redrawn.
  right += new_left - left;
  bottom += new_top - top;
  left = new_left;
  top = new_top;
}
