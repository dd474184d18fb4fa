// The design browser: a list of the database's entries, a detail window that
// keeps out of the selection's way, and re-reading a design file.
#include "printtool/design_browser.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "lib/error_core.h"
#include "lib/files.h"
#include "printtool/desktop.h"
#include "printtool/termwrap.h"

screen* browser_screen = nullptr;

void listing_rows::append(const char* text) {
  listing_row& row = rows.insert(-1);
  strncpy(row.text, text, listing_row_width - 1);
}

listing_row& listing_rows::operator[](int index) {
  if ((memarr_debug_flags & memarr_check_removal) && (index < 0 || index >= rows.count)) {
    fail("cannot access element %ld of %ld\n", static_cast<long>(index), static_cast<long>(rows.count));
  }
  return rows[index];
}

namespace {

// The detail window: 44 columns by 21 rows, frame included; less on a
// screen that has not that much room.
constexpr int detail_width = 44;
constexpr int detail_height = 21;

struct browser {
  vokbase& database;
  design_loader load;
  screen* terminal = nullptr;
  dialog* main_dialog = nullptr;
  list_view* list = nullptr;
  dialog* details = nullptr;
  listing_rows rows;

  browser(vokbase& database, design_loader load) : database(database), load(load) {}

  void build_rows(int* marked) {
    database.sort_by_name();
    rows.clear();
    int width = main_dialog->inner_right - main_dialog->inner_left + 1;
    if (width > listing_row_width - 1) width = listing_row_width - 1;
    if (marked != nullptr) *marked = -1;
    for (int i = 0; i < database.entries.count; ++i) {
      vokbaseentry& entry = database.entries[i];
      rows.append(entry.listing_line(width).text);
      if (marked != nullptr && entry.mark != 0 && *marked < 0) {
        entry.mark = 0;
        *marked = i;
      }
    }
  }

  // The screen row of the selected list row.
  int selection_row() const { return main_dialog->top + list->top + list->selected - list->first_visible; }

  // The detail window's size on the screen as it is now.
  int details_width() const { return std::min(detail_width, terminal->inner_right - terminal->inner_left + 1); }
  int details_height() const { return std::min(detail_height, terminal->inner_bottom - terminal->inner_top + 1); }

  void open_details() {
    int h = details_height();
    int top = terminal->inner_top;
    int alternative = terminal->inner_bottom - (h - 1);
    int s = selection_row();
    int y = top;
    if (top <= s && s <= top + h - 1 && (s < alternative || s > alternative + h - 1)) {
      y = alternative;
    }
    details = dialog::open_dialog(terminal, terminal->inner_right - (details_width() - 1), y, terminal->inner_right,
                                  y + h - 1, 0);
  }

  void show_entry_details(int index) {
    if (details == nullptr) return;
    // Without an entry (the list is empty) the window is blanked: it must
    // not go on showing an entry that has gone.
    memarr<string2> lines;
    if (index >= 0 && index < database.entries.count) lines = entry_detail_lines(database.entries[index]);
    int row = details->inner_top;
    for (int i = 0; i < lines.count && row <= details->inner_bottom; ++i, ++row) {
      details->set_cursor(details->inner_left, row);
      // Cut at the frame, never written past it.
      string2 shown = lines[i];
      if (static_cast<int>(strlen(shown.text)) > details->inner_width) {
        shown = shown.substr(0, static_cast<unsigned>(details->inner_width));
      }
      details->print(shown.text, 0);
      details->clear_to_end_of_line();
    }
    for (; row <= details->inner_bottom; ++row) {
      details->set_cursor(details->inner_left, row);
      details->clear_to_end_of_line();
    }
    keep_selection_visible();
  }

  // Can the list scroll the selection out from under a window at row w?
  // The free screen rows are handed to the list in its own rows: counted
  // from the dialog's top alone they would be one row low, and the
  // selection would land on the window's first row.
  int scroll_beside(int w) {
    int h = details->height;
    int list_top = main_dialog->top + list->top;
    int first = list_top;
    int last = main_dialog->top + list->bottom;
    if (w < last && last <= w + h - 1) last = w - 1;
    if (w <= first && first < w + h - 1) first = w + h;
    return list->scroll_selection_into(first - list_top, last - list_top);
  }

  void keep_selection_visible() {
    if (details == nullptr || list->selected < 0) return;
    int h = details->height;
    int w = details->top;
    int o = w == terminal->inner_top ? terminal->inner_bottom - (h - 1) : terminal->inner_top;
    int s = selection_row();
    if (s < w || s > w + h - 1) return;
    if (s < o || s > o + h - 1) {
      terminal->move_window(details, details->left, o);
      return;
    }
    if (scroll_beside(w)) return;
    if (scroll_beside(o)) terminal->move_window(details, details->left, o);
  }

  void reread_selected() {
    int selected = list->selected;
    if (selected < 0 || selected >= database.entries.count) return;
    // The mark follows the file's first entry through the replacement; a
    // mark left over from earlier runs must not be taken for it.
    for (int i = 0; i < database.entries.count; ++i) database.entries[i].mark = 0;
    vokbaseentry& entry = database.entries[selected];
    entry.mark = 1;
    string2 path(entry.path);
    char resolved[2048];
    if (!resolve_path(resolved, path.text)) {
      strncpy(resolved, path.text, sizeof resolved - 1);
      resolved[sizeof resolved - 1] = 0;
    }
    struct stat status;
    int time = stat(resolved, &status) == 0 ? static_cast<int>(status.st_mtime) : 0;
    database.replace_file(load(path.text), resolved, time);
    int marked;
    build_rows(&marked);
    // A file that yields no entry any more leaves the selection where it
    // was, on the row that moved up into its place.
    if (marked < 0) marked = selected < rows.count() ? selected : rows.count() - 1;
    list->set_items(rows.block(), listing_row_width, rows.count());
    list->select(marked);
  }

  // The terminal has a new size (the screen has taken it): the list fills
  // the screen again with rows as wide as it is now, the detail window
  // stands at the right edge again, and everything is drawn anew.
  void lay_out_again() {
    main_dialog->resize(terminal->inner_left, terminal->inner_top, terminal->inner_right, terminal->inner_bottom);
    list->resize(main_dialog->inner_left, main_dialog->inner_top, main_dialog->inner_right, main_dialog->inner_bottom);
    int selected = list->selected;
    build_rows(nullptr);
    list->set_items(rows.block(), listing_row_width, rows.count());
    if (selected >= 0) list->select(selected);
    if (details != nullptr) {
      terminal->close_window(details);
      open_details();
      show_entry_details(list->selected);
    }
    terminal->repaint();
  }

  void run() {
    terminal = new screen();
    browser_screen = terminal;
    terminal->set_title("vaVivuvur");
    main_dialog = dialog::open_dialog(terminal, -1, -1, -1, -1, 1);
    message_box* sorting = new message_box(terminal, main_dialog, "sorting...");
    terminal->add_window(sorting, 1, nullptr);
    build_rows(nullptr);
    dialog* closing = sorting;
    terminal->close_window(closing);
    list = new list_view(main_dialog, -1, -1, -1, -1, rows.block(), listing_row_width, rows.count());
    main_dialog->append_child(list);
    for (;;) {
      event e = terminal->run_event_loop();
      if (e.kind == event_selected && e.sender == list) {
        show_entry_details(e.value);
      } else if (e.kind == event_key && e.sender == terminal) {
        int key = e.value;
        // The end of input leaves the browser like "q": nothing more can come.
        if (key == 'q' || key == 'x' || key == key_end_of_input) break;
        if (key == key_resized) {
          lay_out_again();
        } else if (key == 'v' && details != nullptr) {
          terminal->close_window(details);
        } else if (key == 'v' && list->selected >= 0) {
          open_details();
          show_entry_details(list->selected);
        } else if (key == key_enter && list->selected >= 0) {
          reread_selected();
          show_entry_details(list->selected);
        }
      }
    }
    if (details != nullptr) terminal->close_window(details);
    main_dialog->children.resize(0);
    main_dialog->focused_child = -1;
    delete list;
    terminal->close_window(main_dialog);
    delete terminal;
    browser_screen = nullptr;
  }
};

}  // namespace

void browse_design_database(vokbase& database, design_loader load) {
  // The browser sorts and marks the entries: the database is changed.
  database.begin_change();
  browser b(database, load);
  b.run();
}
