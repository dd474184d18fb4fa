// The server's command lines as a connection delivers them: the input's
// bytes come through a socket in pieces of changing sizes, are read and cut
// into lines by the server's own line reader (its buffer, over-long lines,
// carriage returns and line feeds, NUL bytes), and each line is dispatched
// for the first team of a game in one phase, which the input's length picks
// (a game costs more than its lines: starting all four for each input would
// cut the runs to a quarter).

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "fuzz/game_fuzz_support.h"
#include "game/game_records.h"
#include "server/dispatcher.h"
#include "server/line_reader.h"

namespace {

// Piece sizes: single bytes, pieces within a line, and pieces larger than
// the reader's buffer, whose rest waits in the socket.
constexpr size_t piece_sizes[] = {1, 7, 64, 600, 4096, 5000};

// Reads and dispatches what the socket holds; false once no team is left to
// speak for.
bool take_lines(client_channel& input) {
  string2 line;
  for (;;) {
    int got = read_channel(input);
    bool any = false;
    for (line_result result; (result = next_line(input, line)) != line_result::none;) {
      any = true;
      // The second team never says ready: no phase ends, and no line can end
      // the game (and with it the process). A team that quits has its
      // connection closed: no line of it comes after that (its index would
      // name the other team by then).
      if (teams.count < 2) return false;
      if (result == line_result::line) dispatch_command(0, line);
    }
    if (got <= 0 && !any) return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start_fuzz_game(phase_placing + static_cast<int>(size % 4));
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends) != 0) abort();
  client_channel input;
  input.fd = ends[0];
  bool speaking = true;
  for (size_t done = 0, k = size; done < size && speaking; ++k) {
    size_t piece = piece_sizes[k % std::size(piece_sizes)];
    if (piece > size - done) piece = size - done;
    if (write(ends[1], data + done, piece) != static_cast<ssize_t>(piece)) abort();
    done += piece;
    speaking = take_lines(input);
  }
  // The peer goes: what is left without a line end is never handed on.
  close(ends[1]);
  if (speaking && read_channel(input) != -1) abort();
  close(ends[0]);
  return 0;
}
