#pragma once
// Test support for the terminal toolkit: runs a piece of code in a child
// process whose standard input and output are the slave side of a fresh
// pseudo-terminal, types bytes into it, and collects everything the child
// wrote to the terminal and to standard error. A small emulator of the
// escape sequences our test terminal description uses turns the output back
// into screen cells.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "lib/test_files.h"

// Terminal descriptions compiled for the tests: "voktest" has everything the
// toolkit uses; "voktest-plain" lacks line drawing and the delete key.
inline const char* test_terminfo_source() {
  return "voktest|terminal of the toolkit tests,\n"
         "\tcols#40, lines#12,\n"
         "\tclear=\\E[H\\E[2J, cup=\\E[%i%p1%d;%p2%dH,\n"
         "\trev=\\E[7m, bold=\\E[1m, sgr0=\\E[m,\n"
         "\tsmacs=\\E(0, rmacs=\\E(B, acsc=jjkkllmmqqxx,\n"
         "\tsmkx=\\E[?1h\\E=, rmkx=\\E[?1l\\E>,\n"
         "\tkcuf1=\\EOC, kcub1=\\EOD, kcuu1=\\EOA, kcud1=\\EOB,\n"
         "\tkf1=\\EOP, kf2=\\EOQ, kf3=\\EOR, kf4=\\EOS, kf5=\\E[15~,\n"
         "\tkf6=\\E[17~, kf7=\\E[18~, kf8=\\E[19~, kf9=\\E[20~, kf10=\\E[21~,\n"
         "\tkpp=\\E[5~, knp=\\E[6~, khome=\\EOH, kll=\\EOF, kbs=^H, kdch1=\\E[3~,\n"
         "voktest-plain|test terminal without line drawing,\n"
         "\tsmacs@, rmacs@, acsc@, kdch1@, use=voktest,\n"
         "voktest-bare|test terminal without cursor addressing,\n"
         "\tcup@, use=voktest,\n";
}

// Compiles the test descriptions once into a directory of their own.
inline std::string test_terminfo_directory() {
  // Children end through exit() too: only the process that made the
  // directory removes it.
  struct owned_directory {
    temp_dir directory{"terminfo"};
    pid_t maker = getpid();
    ~owned_directory() {
      if (getpid() != maker) directory.path.clear();
    }
  };
  static owned_directory holder;
  static std::string directory;
  if (directory.empty()) {
    directory = holder.directory.path;
    std::string source = holder.directory.file("voktest.src");
    write_file(source, test_terminfo_source());
    std::string command = "tic -x -o '" + directory + "' '" + source + "' 2>&1";
    if (system(command.c_str()) != 0) {
      fprintf(stderr, "tic failed\n");
      abort();
    }
  }
  return directory;
}

struct pty_result {
  std::string terminal;  // what the child wrote to the terminal
  std::string errors;    // what it wrote to standard error
  int status = -1;       // wait status
  struct termios mode_after;  // the terminal's mode once the child has ended
  // How much the terminal had received when each typed piece was written:
  // what the screen showed just before that key.
  std::vector<size_t> terminal_before_piece;
};

// Runs body in a child on a pseudo-terminal of columns x rows. The terminal
// starts in ordinary cooked mode without echo (so typed input is not mixed
// into the output); input is typed in pieces, each after the pause before it
// (milliseconds), so that a test can split what one read() sees.
struct typed_piece {
  int pause_ms;
  std::string bytes;
  // When set, the piece waits (at most five seconds) until the child has
  // written this to standard error: raw mode must be on before the bytes
  // arrive, or the line discipline would translate them.
  std::string wait_for = "";
};

inline pty_result run_in_pty(const std::function<void()>& body, const std::vector<typed_piece>& input,
                             const char* term = "voktest", int columns = 40, int rows = 12) {
  std::string terminfo = test_terminfo_directory();
  struct winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  int master, slave;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) abort();
  struct termios mode;
  tcgetattr(slave, &mode);
  mode.c_lflag &= ~(ECHO | ECHONL);
  tcsetattr(slave, TCSANOW, &mode);
  int error_pipe[2];
  if (pipe(error_pipe) != 0) abort();
  fflush(stdout);
  fflush(stderr);
  pid_t child = fork();
  if (child == 0) {
    close(master);
    close(error_pipe[0]);
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(error_pipe[1], 2);
    if (slave > 2) close(slave);
    setenv("TERMINFO", terminfo.c_str(), 1);
    setenv("TERM", term, 1);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    body();
    fflush(stdout);
    fflush(stderr);
    exit(0);
  }
  close(error_pipe[1]);
  pty_result result;
  auto read_available = [&](int timeout_ms) {
    struct pollfd fds[2] = {{master, POLLIN, 0}, {error_pipe[0], POLLIN, 0}};
    if (poll(fds, 2, timeout_ms) <= 0) return false;
    bool any = false;
    char buffer[4096];
    if (fds[0].revents & POLLIN) {
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) {
        result.terminal.append(buffer, static_cast<size_t>(n));
        any = true;
      }
    }
    if (fds[1].revents & POLLIN) {
      ssize_t n = read(error_pipe[0], buffer, sizeof buffer);
      if (n > 0) {
        result.errors.append(buffer, static_cast<size_t>(n));
        any = true;
      }
    }
    return any;
  };
  for (const typed_piece& piece : input) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!piece.wait_for.empty() && result.errors.find(piece.wait_for) == std::string::npos &&
           std::chrono::steady_clock::now() < give_up) {
      read_available(20);
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(piece.pause_ms);
    while (std::chrono::steady_clock::now() < until) {
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
      read_available(left > 0 ? left : 0);
    }
    result.terminal_before_piece.push_back(result.terminal.size());
    if (write(master, piece.bytes.data(), piece.bytes.size()) < 0) break;
  }
  // Collect until the child has ended and nothing more comes; bounded.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool ended = false;
  while (std::chrono::steady_clock::now() < deadline) {
    bool got = read_available(50);
    if (!ended && waitpid(child, &result.status, WNOHANG) == child) ended = true;
    if (ended && !got) break;
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &result.status, 0);
  }
  tcgetattr(slave, &result.mode_after);
  while (read_available(0)) {
  }
  close(slave);
  close(master);
  close(error_pipe[0]);
  return result;
}

// The screen as the test terminal's sequences leave it.
class test_screen {
 public:
  struct cell {
    char c = ' ';
    bool reverse = false, bold = false, alt = false;
    int foreground = -1, background = -1;
    int writes = 0;
  };

  test_screen(int columns, int rows) : columns(columns), rows(rows), cells(columns * rows) {}

  void feed(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      char c = bytes[i];
      if (c == '\033' && i + 1 < bytes.size()) {
        char next = bytes[i + 1];
        if (next == '[') {
          size_t j = i + 2;
          std::string parameters;
          while (j < bytes.size() && (isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';' || bytes[j] == '?'))
            parameters += bytes[j++];
          if (j < bytes.size()) control(parameters, bytes[j]);
          i = j + 1;
          continue;
        }
        if (next == '(' && i + 2 < bytes.size()) {
          alt = bytes[i + 2] == '0';
          i += 3;
          continue;
        }
        if (next == '=' || next == '>') {
          keypad = next == '=';
          i += 2;
          continue;
        }
      }
      if (c == '\r' || c == '\n') {
        ++i;
        continue;
      }
      put(c);
      ++i;
    }
  }

  const cell& at(int column, int row) const { return cells[row * columns + column]; }
  std::string row_text(int row) const {
    std::string text;
    for (int column = 0; column < columns; ++column) text += at(column, row).c;
    return text;
  }
  int cursor_column = 0, cursor_row = 0;
  bool keypad = false;

 private:
  void put(char c) {
    if (cursor_column < columns && cursor_row < rows) {
      cell& target = cells[cursor_row * columns + cursor_column];
      target.c = c;
      target.reverse = reverse;
      target.bold = bold;
      target.alt = alt;
      target.foreground = foreground;
      target.background = background;
      ++target.writes;
    }
    ++cursor_column;
  }

  void control(const std::string& parameters, char final) {
    std::vector<int> values;
    size_t start = parameters[0] == '?' ? 1 : 0;
    std::string number;
    for (size_t k = start; k <= parameters.size(); ++k) {
      if (k == parameters.size() || parameters[k] == ';') {
        values.push_back(number.empty() ? 0 : atoi(number.c_str()));
        number.clear();
      } else {
        number += parameters[k];
      }
    }
    switch (final) {
      case 'H':
        cursor_row = values.size() > 0 && values[0] > 0 ? values[0] - 1 : 0;
        cursor_column = values.size() > 1 && values[1] > 0 ? values[1] - 1 : 0;
        break;
      case 'J':
        for (cell& c : cells) c = cell();
        break;
      case 'm':
        for (int v : values) {
          if (v == 0) {
            reverse = bold = false;
            foreground = background = -1;
          } else if (v == 1) {
            bold = true;
          } else if (v == 7) {
            reverse = true;
          } else if (v >= 30 && v <= 37) {
            foreground = v - 30;
          } else if (v >= 40 && v <= 47) {
            background = v - 40;
          }
        }
        break;
      default:
        break;  // keypad and other private modes
    }
  }

  int columns, rows;
  std::vector<cell> cells;
  bool reverse = false, bold = false, alt = false;
  int foreground = -1, background = -1;
};
