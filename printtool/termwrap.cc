#include "printtool/termwrap.h"

#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// terminfo's header defines a macro for every capability name; it stays in
// this unit alone, and the two that share our names go at once.
#include <term.h>
#undef set_foreground
#undef set_background

// The window size ncurses keeps after setupterm (declared by its curses
// header, which would bring a macro for every curses routine too).
extern "C" int LINES;
extern "C" int COLS;

#include "lib/error_core.h"

const char* const capability_names[capability_count] = {
    "clear", "rev",   "bold",  "sgr0",  "cup",   "smacs", "rmacs", "acsc",  "kcuf1", "kcub1",
    "kcuu1", "kcud1", "kf1",   "kf2",   "kf3",   "kf4",   "kf5",   "kf6",   "kf7",   "kf8",
    "kf9",   "kf10",  "kpp",   "knp",   "khome", "kll",   "kbs",   "kdch1",
};
const char* capability_strings[capability_count];

int terminal_lines;
int terminal_columns;
int acs_available;

char terminal_output_buffer[terminal_output_size];
int terminal_output_count;

char key_buffer[key_buffer_size + 1];
int key_buffer_count;

namespace {

// The first five capabilities are needed to draw anything at all.
constexpr int required_capabilities = 5;

// tigetstr answers (char*)-1 for a name that is no string capability.
const char* string_capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == reinterpret_cast<char*>(-1)) return nullptr;
  return value;
}

void put_capability(const char* capability, int affected_lines = 1) {
  if (capability == nullptr) return;
  tputs(capability, affected_lines, put_terminal_char);
  flush_terminal_output();
}

// Writes all of a block to a descriptor; a terminal may take it in pieces.
void write_all(int descriptor, const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t written = write(descriptor, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // nothing sensible is left to do with a terminal that refuses output
    }
    bytes += written;
    length -= static_cast<size_t>(written);
  }
}

int descriptor_limit() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur > FD_SETSIZE) return FD_SETSIZE;
  return static_cast<int>(limit.rlim_cur);
}

// 1 once standard input has reported its end or an error: it would answer
// every further wait at once, so it is never read again.
int input_ended;

// Set by SIGWINCH; the wait for a key ends on it.
volatile sig_atomic_t size_changed;

void note_size_change(int) { size_changed = 1; }

// The size the terminal has now; the old one is kept when it cannot tell.
void read_terminal_size() {
  struct winsize size;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    terminal_lines = size.ws_row;
    terminal_columns = size.ws_col;
  }
}

// Waits for standard input and appends what one read gives to key_buffer.
void fill_key_buffer() {
  if (input_ended) return;
  for (;;) {
    // A resize that came while the screen was being drawn is not waited on.
    if (size_changed) return;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(STDIN_FILENO, &readable);
    int ready = select(descriptor_limit(), &readable, nullptr, nullptr, nullptr);
    if (ready < 0) {
      if (errno == EINTR && size_changed) return;
      if (errno == EINTR) continue;
      input_ended = 1;
      return;
    }
    ssize_t got = read(STDIN_FILENO, key_buffer + key_buffer_count, key_buffer_size - key_buffer_count);
    if (got < 0 && errno == EINTR && size_changed) return;
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      input_ended = 1;
      return;
    }
    key_buffer_count += static_cast<int>(got);
    key_buffer[key_buffer_count] = 0;
    return;
  }
}

int take_key_bytes(int count) {
  int first = static_cast<unsigned char>(key_buffer[0]);
  memmove(key_buffer, key_buffer + count, key_buffer_count - count);
  key_buffer_count -= count;
  key_buffer[key_buffer_count] = 0;
  return first;
}

// Terminal restoration: everything a signal handler needs is prepared while
// entering raw mode, so the handler only calls tcsetattr and write.
struct termios saved_mode;
int mode_saved;
int raw_mode_active;
char restore_bytes[256];
size_t restore_length;

void append_restore_bytes(const char* capability) {
  if (capability == nullptr) return;
  terminal_output_count = 0;
  tputs(capability, 1, put_terminal_char);
  size_t length = static_cast<size_t>(terminal_output_count);
  if (restore_length + length <= sizeof restore_bytes) {
    memcpy(restore_bytes + restore_length, terminal_output_buffer, length);
    restore_length += length;
  }
  terminal_output_count = 0;
}

void restore_at_exit() { restore_terminal_mode(); }

void restore_on_signal(int signal_number) {
  restore_terminal_mode();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

void setup_terminal() {
  int result = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &result) != 0 || result != 1) {
    error_hook(1, "Terminal type is not defined.\n");
    return;
  }
  terminal_lines = tigetnum(const_cast<char*>("lines"));
  terminal_columns = tigetnum(const_cast<char*>("cols"));
  if (terminal_lines < 0 || terminal_columns < 0) panic(__FILE_NAME__, __LINE__);
  // setupterm has fitted LINES and COLS to the actual window.
  terminal_lines = LINES;
  terminal_columns = COLS;
  fprintf(stderr, "lines cols : %d %d\n", terminal_lines, terminal_columns);
  for (int i = 0; i < capability_count; ++i) {
    capability_strings[i] = string_capability(capability_names[i]);
    if (i < required_capabilities && capability_strings[i] == nullptr) {
      error_hook(1, "no capa");
      return;
    }
  }
  // Most terminals (xterm, screen, tmux) describe their End key as "kend"
  // and have no home-down key: that is the key that sends the sequence.
  if (capability_strings[cap_key_end] == nullptr) capability_strings[cap_key_end] = string_capability("kend");
}

int put_terminal_char(int c) {
  if (terminal_output_count < terminal_output_size) terminal_output_buffer[terminal_output_count++] = static_cast<char>(c);
  return c;
}

void flush_terminal_output() {
  write_all(STDOUT_FILENO, terminal_output_buffer, static_cast<size_t>(terminal_output_count));
  terminal_output_count = 0;
}

void move_terminal_cursor(int column, int row) {
  put_capability(tgoto(capability_strings[cap_cursor_address], column, row));
}

void set_reverse(int on) { put_capability(capability_strings[on ? cap_reverse : cap_attributes_off]); }
void set_bold(int on) { put_capability(capability_strings[on ? cap_bold : cap_attributes_off]); }
void set_alt_charset(int on) {
  put_capability(capability_strings[on ? cap_alt_charset_on : cap_alt_charset_off]);
}
void clear_terminal() { put_capability(capability_strings[cap_clear], terminal_lines > 0 ? terminal_lines : 1); }

namespace {
void write_colour(char layer, int colour) {
  char sequence[5] = {'\033', '[', layer, static_cast<char>('0' + (colour & 7)), 'm'};
  write_all(STDOUT_FILENO, sequence, sizeof sequence);
}
}  // namespace

void set_foreground(int colour) { write_colour('3', colour); }
void set_background(int colour) { write_colour('4', colour); }

void write_attributed(const char* text, int attributes) {
  if (attributes & attribute_reverse) set_reverse(1);
  if (attributes & attribute_bold) set_bold(1);
  if (attributes & attribute_alt_charset) set_alt_charset(1);
  int foreground = (attributes >> attribute_foreground_shift) & 0xff;
  int background = (attributes >> attribute_background_shift) & 0xff;
  if (foreground != 0) set_foreground(foreground - 1);
  if (background != 0) set_background(background - 1);
  fputs(text, stdout);
  fflush(stdout);
  if (attributes & attribute_reverse) set_reverse(0);
  if (attributes & attribute_bold) set_bold(0);
  if (attributes & attribute_alt_charset) set_alt_charset(0);
}

int read_key() {
  for (;;) {
    if (key_buffer_count == 0) {
      fill_key_buffer();
      if (size_changed) {
        size_changed = 0;
        read_terminal_size();
        return key_resized;
      }
      if (key_buffer_count == 0) return key_end_of_input;
    }
    int partial = 0;
    for (int i = cap_key_right; i <= cap_key_delete; ++i) {
      const char* sequence = capability_strings[i];
      if (sequence == nullptr || sequence[0] == 0) continue;
      int length = static_cast<int>(strlen(sequence));
      if (length <= key_buffer_count) {
        if (memcmp(sequence, key_buffer, length) == 0) {
          take_key_bytes(length);
          return -i;
        }
      } else if (memcmp(sequence, key_buffer, key_buffer_count) == 0) {
        partial = 1;
      }
    }
    // A partial match waits for the rest of the sequence, unless nothing more
    // can come: then the bytes count one by one.
    if (partial && !input_ended && key_buffer_count < key_buffer_size) {
      int before = key_buffer_count;
      fill_key_buffer();
      if (key_buffer_count > before) continue;
    }
    return take_key_bytes(1);
  }
}

void set_keypad_transmit(int on) {
  put_capability(string_capability(on ? "smkx" : "rmkx"));
}

void enter_raw_mode() {
  if (!mode_saved) {
    if (tcgetattr(STDOUT_FILENO, &saved_mode) != 0) {
      error_hook(1, "standard output is not a terminal\n");
      return;
    }
    mode_saved = 1;
    restore_length = 0;
    append_restore_bytes(string_capability("rmkx"));
    append_restore_bytes(capability_strings[cap_attributes_off]);
    atexit(restore_at_exit);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) signal(signal_number, restore_on_signal);
    // Without SA_RESTART, so that the wait for a key ends on a resize.
    struct sigaction resize = {};
    resize.sa_handler = note_size_change;
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, nullptr);
  }
  struct termios raw = saved_mode;
  raw.c_iflag &= ~(IGNBRK | BRKINT | INLCR | IGNCR | ICRNL);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag |= ISIG | NOFLSH;
  raw.c_lflag &= ~(ICANON | ECHO);
  tcsetattr(STDOUT_FILENO, TCSADRAIN, &raw);
  raw_mode_active = 1;
}

void restore_terminal_mode() {
  if (!raw_mode_active) return;
  raw_mode_active = 0;
  write_all(STDOUT_FILENO, restore_bytes, restore_length);
  tcsetattr(STDOUT_FILENO, TCSADRAIN, &saved_mode);
}
