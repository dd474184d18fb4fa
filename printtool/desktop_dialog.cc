// Dialogs: framed top-level windows that hold widgets and hand keys to the
// focused one; the message box is a dialog with one line of text.
#include <cstring>

#include "printtool/desktop.h"
#include "printtool/termwrap.h"

// Gives one child at a time the focus and passes keys and events between the screen and the
// children. Keys come down to the focused child first, and the dialog acts on Tab and Enter only
// when that child leaves them. Events go up through handle_event to the screen's queue. The
// children are bare pointers that nothing here deletes, so each must live as long as the dialog
// may use it.
dialog::dialog(screen* owner, int left, int top, int right, int bottom)
    : window(owner, owner, 1, left, top, right, bottom) {
  clear_buffer();
  // The frame takes the outermost cells.
  set_inner(1, 1, width - 2, height - 2);
}

dialog::~dialog() = default;

dialog* dialog::open_dialog(screen* owner, int left, int top, int right, int bottom, int focus) {
  dialog* d = new dialog(owner, left, top, right, bottom);
  owner->add_window(d, focus, nullptr);
  return d;
}

void dialog::resize(int new_left, int new_top, int new_right, int new_bottom) {
  window::resize(new_left, new_top, new_right, new_bottom);
  // Has to follow window::resize, as it needs the new width and height.
  set_inner(1, 1, width - 2, height - 2);
  draw_frame(0, 0, width - 1, height - 1, active ? attribute_bold : 0);
}

void dialog::append_child(widget* child) {
  children.insert(-1) = child;
  child->draw();
  if (focused_child < 0) {
    focused_child = 0;
    children[0]->set_focus(1);
    update_cursor();
  }
}

int dialog::handle_key(int key) {
  // Negative until the first append_child, so the remainder below never meets an empty list.
  if (focused_child < 0) return 0;
  if (children[focused_child]->handle_key(key)) return 1;
  if (key == key_tab) {
    int next = (focused_child + 1) % children.count;
    if (next != focused_child) {
      children[focused_child]->set_focus(0);
      focused_child = next;
      children[focused_child]->set_focus(1);
      update_cursor();
    }
    return 1;
  }
  if (key == key_enter && default_button != nullptr) {
    handle_event(event{event_pressed, default_button, 0});
    return 1;
  }
  return 0;
}

void dialog::handle_event(const event& e) { parent->handle_event(e); }

void dialog::place_cursor() {
  if (focused_child >= 0) {
    children[focused_child]->place_cursor();
  } else {
    window::place_cursor();
  }
}

void dialog::redraw_children(int area_left, int area_top, int area_right, int area_bottom) {
  for (int i = 0; i < children.count; ++i) {
    children[i]->redraw_with_children(area_left, area_top, area_right, area_bottom);
  }
}

// focused_child outlasts the loss of the highlight, so activation returns to the same child.
void dialog::draw(int is_active) {
  if (focused_child >= 0) children[focused_child]->set_focus(is_active);
  draw_frame(0, 0, width - 1, height - 1, is_active ? attribute_bold : 0);
  active = is_active;
}

// A text of 10 centred on column 19 gives columns 19 - 5 - 2 = 12 to 19 + 5 + 2 = 26. The caller
// still has to pass the box to add_window.
message_box::message_box(screen* owner, const window* centre_on, const char* text)
    : dialog(owner, (centre_on->left + centre_on->right) / 2 - static_cast<int>(strlen(text)) / 2 - 2,
             (centre_on->top + centre_on->bottom) / 2 - 2,
             (centre_on->left + centre_on->right) / 2 + static_cast<int>(strlen(text)) / 2 + 2,
             (centre_on->top + centre_on->bottom) / 2 + 2) {
  set_cursor(2, 2);
  print(text, 0);
}
