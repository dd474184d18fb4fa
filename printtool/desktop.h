#pragma once
// Windows on the text terminal: every window keeps its own character and
// attribute buffers, so what a window covers comes back from the buffers when
// it goes. The screen is the root window: it owns the stacking order of the
// top-level windows (dialogs), the focus and the event queue. Widgets live
// inside dialogs and send what they have to say as events up the chain
// widget -> dialog -> screen queue.

#include "memarr.h"
#include "string2.h"

class screen;
class window;

enum event_kind {
  event_selected = 0,  // a list view's selection changed; value = the row
  event_pressed = 1,   // a button was pressed (Enter on it, or the default button)
  event_key = 2,       // a key nobody used; value = the key code
};

struct event {
  int kind;
  window* sender;
  int value;
};

class window {
 public:
  window(screen* owner, window* parent, int depth, int left, int top, int right, int bottom);
  virtual ~window();
  window(const window&) = delete;
  window& operator=(const window&) = delete;

  virtual void place_cursor();
  virtual int handle_key(int key);
  virtual void handle_event(const event& e) = 0;
  // Draws the children of a window that has any (dialogs).
  virtual void redraw_children(int left, int top, int right, int bottom);

  void clear_buffer();
  void set_cursor(int column, int row);
  void push_cursor();
  void pop_cursor();
  void absolute_cursor(int* column, int* row) const;
  void update_cursor();
  void print(const char* text, int attributes);
  void print_padded(const char* text, int attributes);
  void clear_to_end_of_line();
  void clear_inner();
  // Rectangles in screen coordinates; -1 as left means the whole window.
  void redraw_area(int left, int top, int right, int bottom);
  void redraw_with_children(int left, int top, int right, int bottom);
  void draw_line_char(char letter, int attributes);
  void draw_frame(int left, int top, int right, int bottom, int attributes);
  int contains(int x, int y) const;
  void set_title(const char* text);
  void move_to(int left, int top);
  // Gives the window a new rectangle (in its parent's coordinates) and empty
  // buffers of its size, the whole window as its inner area.
  void resize(int left, int top, int right, int bottom);

  // The stored cell, for redraws (and tests).
  char char_at(int column, int row) const { return characters[row * width + column]; }
  int attribute_at(int column, int row) const { return attributes[row * width + column]; }

  char* characters = nullptr;
  int* attributes = nullptr;
  // In the parent's coordinates (screen coordinates for the screen and dialogs).
  int left, right, top, bottom;
  // In the window's own coordinates.
  int inner_left, inner_right, inner_top, inner_bottom;
  int inner_width, inner_height;
  int width, height;
  int cursor_column = 0, cursor_row = 0;
  valarr<int> saved_cursors;
  screen* owner;
  window* parent;
  int depth;  // 0 the screen, 1 a top-level window, 2 a widget

 protected:
  void set_inner(int inner_left, int inner_top, int inner_right, int inner_bottom);

 private:
  // The window whose place in the screen's list decides what covers this one.
  window* top_level();
  // Sum of the left/top of this window and its ancestors below the screen.
  void origin(int* x, int* y) const;
};

class dialog;

class screen : public window {
 public:
  screen();
  ~screen() override;

  void handle_event(const event& e) override;

  void set_inner_area();
  void clear();
  // The title line, kept so that it is drawn again at a new width.
  void set_title(const char* text);
  // A resized terminal: the screen takes the new size, with its title line,
  // and leaves the key unused, so that the owner of the windows lays them
  // out for that size and calls repaint.
  int handle_key(int key) override;
  // Clears the terminal and draws everything again from the buffers.
  void repaint();
  int is_visible(window* w, int x, int y) const;
  void redraw_area(int left, int top, int right, int bottom);
  event run_event_loop();

  void add_window(dialog* w, int focus, dialog* before);
  dialog* remove_window(dialog* w);
  dialog* close_window(dialog*& w);
  void move_window(dialog* w, int left, int top);
  void activate_window(dialog* w);

  valarr<dialog*> windows;  // bottom to top
  valarr<event> events;
  dialog* focus = nullptr;
  string2 title;
};

class widget;

class dialog : public window {
 public:
  dialog(screen* owner, int left, int top, int right, int bottom);
  ~dialog() override;

  static dialog* open_dialog(screen* owner, int left, int top, int right, int bottom, int focus);

  void place_cursor() override;
  int handle_key(int key) override;
  void handle_event(const event& e) override;
  void redraw_children(int left, int top, int right, int bottom) override;
  virtual void draw(int active);

  void append_child(widget* child);
  void set_default_button(class button* b);
  // A new rectangle on the screen: the frame is drawn again around it; the
  // children are laid out by the owner.
  void resize(int left, int top, int right, int bottom);

  // The dialog lists its children; their owner destroys them.
  valarr<widget*> children;
  int focused_child = -1;
  class button* default_button = nullptr;
  int active = 0;
};

class message_box : public dialog {
 public:
  message_box(screen* owner, const window* centre_on, const char* text);
};

class widget : public window {
 public:
  widget(dialog* parent, int left, int top, int right, int bottom);

  void handle_event(const event& e) override;
  virtual void draw() = 0;
  virtual void set_focus(int flag);

  int focused = 0;
};

class list_view : public widget {
 public:
  // rows: count records of row_width bytes each, every one a terminated text.
  list_view(dialog* parent, int left, int top, int right, int bottom, const char* rows, int row_width,
            int row_count);

  void set_items(const char* rows, int row_width, int row_count);
  // A new rectangle in the dialog; the rows shown still end at the last row
  // where they can.
  void resize(int left, int top, int right, int bottom);
  void select(int row);
  int scroll_selection_into(int upper, int lower);
  int handle_key(int key) override;
  void draw() override;
  void set_focus(int flag) override;

  const char* row_text(int row) const { return rows + static_cast<long>(row) * row_width; }

  const char* rows;
  int row_width;
  int row_count;
  int selected;
  int first_visible = 0;

 private:
  void draw_selected_row(int attributes);
  void show_selection();
};

class button : public widget {
 public:
  button(dialog* parent, int left, int top, int right, const char* label);

  void compose_label(int is_default);
  int handle_key(int key) override;
  void draw() override;
  void set_focus(int flag) override;

  string2 label;
  char shown[1024];
};

class radio_group : public widget {
 public:
  radio_group(dialog* parent, int left, int top, int right, int bottom, const char* options);

  void draw_selection(int attributes, int unmark);
  int handle_key(int key) override;
  void draw() override;
  void set_focus(int flag) override;

  memarr<string2> options;
  int option_count = 0;
  int selected = 0;
};

class text_field : public widget {
 public:
  text_field(dialog* parent, int left, int top, int right);

  void draw_text(int attributes, int start);
  int handle_key(int key) override;
  void draw() override;
  void set_focus(int flag) override;

  string2 text;
  int text_cursor = 0;
};
