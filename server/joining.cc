#include "server/joining.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "battlefield/landscape.h"
#include "lib/dice.h"
#include "lib/error_core.h"
#include "resource/resources.h"
#include "server/game_records.h"
#include "server/mech_removal.h"
#include "server/output.h"

void start_game() {
  resource* loaded = nullptr;
  string2 error = load_resource("landscape standart", &loaded, nullptr);
  if (error.at(0) != '\0') error_hook(1, "%s", error.text);
  current_landscape = static_cast<landscape*>(loaded);
  log_message("playing on landscape \"standart\"");
  srandom(static_cast<unsigned>(time(nullptr)));
  // Five and not six: the wind never starts from the northwest.
  wind_direction = random_below(5);
}

namespace {

void welcome(int team_index) {
  team& side = teams[team_index];
  send_to_team(team_index, "\nwelcome to voKsim...!\n", command_channel);
  send_to_team(team_index, string2().form("you are team#%d\n", next_team_number), command_channel);
  side.name = string2().form("team#%d", next_team_number);
  int number = next_team_number++;

  int others = teams.count - 1;
  if (others == 0) {
    send_to_team(team_index, "you are the first team in this game.\n", command_channel);
  } else {
    send_to_team(team_index,
                 string2().form("the %d other team%s in this game %s:\n", others, others == 1 ? "" : "s",
                                others == 1 ? "is" : "are"),
                 command_channel);
    for (int i = 0; i < team_index; ++i) send_to_team(team_index, teams[i].name + "\n", command_channel);
  }
  send_to_others(team_index, string2().form("team#%d has joined your game.\n", number), command_channel);

  if (game_phase != phase_placing) {
    send_to_team(team_index,
                 "the game is currently not in a state which allowes you to join it. just wait a few moments...\n",
                 command_channel);
    side.active = 0;
  }
  for (int i = 0; i < game_mechs.count; ++i) side.views.insert(-1);
}

void send_map(int client_index) {
  memarr<string2> lines = current_landscape->feed_text();
  queue_text(client_index, "version 0\n", display_channel);
  queue_text(client_index, "landbegin\n", display_channel);
  for (int i = 0; i < lines.count; ++i) {
    queue_text(client_index, (string2("land ") + lines[i] + "\n").text, display_channel);
  }
  queue_text(client_index, "landend\n", display_channel);
  flush_team(client_index, display_channel);
}

// Writes what is queued while the peer takes it, but no longer than the
// deadline: a peer that stopped reading cannot hold up the game.
void deliver_last_lines(client_channel& channel, std::chrono::steady_clock::time_point deadline) {
  while (channel.output_length > 0 && !channel.lost) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd writable = {.fd = channel.fd, .events = POLLOUT, .revents = 0};
    int ready = poll(&writable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (writable.revents & (POLLERR | POLLHUP | POLLNVAL))) return;
    ssize_t taken = send(channel.fd, channel.output, channel.output_length, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (taken < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      return;
    }
    channel.output_length -= static_cast<int>(taken);
    memmove(channel.output, channel.output + taken, channel.output_length);
  }
}

// Closing returns at once; the system sends what it still holds on its own.
void close_channel(client_channel& channel) {
  linger off = {.l_onoff = 0, .l_linger = 0};
  setsockopt(channel.fd, SOL_SOCKET, SO_LINGER, &off, sizeof off);
  close(channel.fd);
  channel.fd = -1;
  channel.output_length = 0;
  channel.input_length = 0;
}

}  // namespace

void join_game(int client_index, int channel) {
  if (channel == command_channel) {
    teams.insert(client_index);
    welcome(client_index);
  } else {
    send_map(client_index);
  }
}

void send_prompt(int client_index, int channel) {
  if (channel != command_channel) return;
  const team& side = teams[client_index];
  const char* waiting = side.ready ? "" : ">";
  string2 prompt;
  if (!side.active) {
    prompt = "\nwait>> ";
  } else {
    static const char* const phase_words[] = {"add", "move", "fire", "phys"};
    if (game_phase < phase_placing || game_phase > phase_physical) return;
    prompt = string2("\n") + phase_words[game_phase] + ">" + waiting + " ";
  }
  write_prompt(client_index, prompt.text, command_channel);
}

void leave_game(int team_index) {
  send_to_others(team_index, string2("team \"") + teams[team_index].name + "\" has left the game.\n",
                 command_channel);
  for (int m = 0; m < game_mechs.count;) {
    game_mech& mech = game_mechs[m];
    if (mech.owner == team_index) {
      remove_game_mech(m);
      continue;
    }
    if (mech.owner > team_index) --mech.owner;
    ++m;
  }
  drop_client(team_index);
}

void say_goodbye(int client_index, int channel) {
  if (channel != command_channel) return;
  queue_text(client_index, "goodbye!\n", command_channel);
  teams.remove(client_index);
}

void drop_client(int client_index) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(goodbye_milliseconds);
  for (int c = command_channel; c <= display_channel; ++c) {
    say_goodbye(client_index, c);
    flush_channel(client_index, c);
    client_channel& channel = clients[client_index].channels[c];
    if (channel.fd == -1) continue;
    deliver_last_lines(channel, deadline);
    close_channel(channel);
  }
  clients.remove(client_index);
}
