#pragma once
// The bottom layer of the text-terminal toolkit: the terminal's size and
// capability strings from terminfo, cursor movement, attributes, colours and
// text written straight to standard output, and the bytes typed on standard
// input turned into key codes.
//
// Key codes: a key capability's sequence gives the negated index of the
// capability in the table below (-8 to -27); any other byte its value 0-255.
// Raw mode keeps the carriage return, so Enter is 13.

// Indexes into capability_names / capability_strings.
enum capability_index {
  cap_clear = 0,
  cap_reverse = 1,
  cap_bold = 2,
  cap_attributes_off = 3,
  cap_cursor_address = 4,
  cap_alt_charset_on = 5,
  cap_alt_charset_off = 6,
  cap_line_drawing_pairs = 7,
  cap_key_right = 8,
  cap_key_left = 9,
  cap_key_up = 10,
  cap_key_down = 11,
  cap_key_f1 = 12,  // through cap_key_f1 + 9 for F10
  cap_key_previous_page = 22,
  cap_key_next_page = 23,
  cap_key_home = 24,
  cap_key_end = 25,
  cap_key_backspace = 26,
  cap_key_delete = 27,
  capability_count = 28,
};

// Key codes of the key capabilities.
constexpr int key_right = -cap_key_right;
constexpr int key_left = -cap_key_left;
constexpr int key_up = -cap_key_up;
constexpr int key_down = -cap_key_down;
constexpr int key_previous_page = -cap_key_previous_page;
constexpr int key_next_page = -cap_key_next_page;
constexpr int key_home = -cap_key_home;
constexpr int key_end = -cap_key_end;
constexpr int key_backspace = -cap_key_backspace;
constexpr int key_delete = -cap_key_delete;
constexpr int key_tab = 9;
constexpr int key_enter = 13;
// read_key's answer once standard input has ended (or failed) and no byte is
// left: no capability has index 1, so the code is free.
constexpr int key_end_of_input = -1;
// read_key's answer when the terminal's size changed: what it showed may be
// lost, and terminal_lines and terminal_columns hold the new size. Index 2
// is no key capability either.
constexpr int key_resized = -2;

// Bits of the attribute word kept for every character cell.
constexpr int attribute_reverse = 0x1;
constexpr int attribute_bold = 0x2;
constexpr int attribute_alt_charset = 0x4;
constexpr int attribute_foreground_shift = 8;   // colour + 1; 0 leaves the colour
constexpr int attribute_background_shift = 16;  // colour + 1; 0 leaves the colour

constexpr int foreground_attribute(int colour) { return (colour + 1) << attribute_foreground_shift; }
constexpr int background_attribute(int colour) { return (colour + 1) << attribute_background_shift; }

extern const char* const capability_names[capability_count];
extern const char* capability_strings[capability_count];

extern int terminal_lines;
extern int terminal_columns;
extern int acs_available;

// What tputs produces for one capability call, written out at once.
constexpr int terminal_output_size = 2048;
extern char terminal_output_buffer[terminal_output_size];
extern int terminal_output_count;

// Bytes read from standard input and not yet consumed.
constexpr int key_buffer_size = 256;
extern char key_buffer[key_buffer_size + 1];
extern int key_buffer_count;

void setup_terminal();
int put_terminal_char(int c);
void flush_terminal_output();
void move_terminal_cursor(int column, int row);
void set_reverse(int on);
void set_bold(int on);
void set_alt_charset(int on);
void clear_terminal();
void set_foreground(int colour);
void set_background(int colour);
void write_attributed(const char* text, int attributes);
int read_key();

// Keypad-transmit mode ("smkx"/"rmkx"), so that the arrow keys send the
// sequences the key capabilities name; nothing when the terminal lacks it.
void set_keypad_transmit(int on);

// The terminal mode of standard output is saved before raw mode and put back
// on every way out of the program: the normal end, exit() from the error hook
// or panic, and SIGINT, SIGTERM and SIGHUP. enter_raw_mode saves the mode
// (once) and installs those restorers; restore_terminal_mode puts the saved
// mode back, switches the keypad mode and attributes off, and is safe to call
// twice and from a signal handler.
void enter_raw_mode();
void restore_terminal_mode();
