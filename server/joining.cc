#include "server/joining.h"

#include <sys/socket.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "battlefield/landscape.h"
#include "game/game_records.h"
#include "game/output.h"
#include "lib/dice.h"
#include "lib/error_core.h"
#include "resource/resources.h"
#include "server/comings_and_goings.h"
#include "server/display_feed.h"
#include "server/mech_removal.h"
#include "server/news_shares.h"
#include "server/turn_shares.h"
#include "server/phase_end.h"
#include "server/watching.h"

void keep_only_the_landscape() {
  // The files the landscape was read from may hold maps it does not place
  // and designs (the server reads its designs from their own files): the
  // game keeps the landscape and the maps it places, and the memory of the
  // rest goes back to the system.
  std::vector<resource*> kept{current_landscape};
  for (int i = 0; i < current_landscape->placements.count; ++i) kept.push_back(current_landscape->placements[i].map);
  resource_db.keep_only(kept);
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

void start_game() {
  // The known designs were read before the start (an unreadable "is1" is
  // one without designs, as a missing one); the operator is told why.
  if (known_designs.read_refusal().at(0) != '\0') log_text(known_designs.read_refusal());
  resource* loaded = nullptr;
  resource_db.keeps_designs = false;
  resource_db.played_landscape = "landscape standart";
  string2 error = load_resource(resource_db.played_landscape, &loaded, nullptr);
  if (error.at(0) != '\0') error_hook(1, "%s", error.text);
  current_landscape = static_cast<landscape*>(loaded);
  keep_only_the_landscape();
  // The bounds of sight are built now, before any player has come, rather
  // than by the first end of movement while every player waits for it: on
  // a landscape at its bounds that takes a quarter of a second.
  current_landscape->sight_tile_bounds();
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
  comings_and_goings::joined(clients[team_index].serial, clients[team_index].peer_address.text,
                             string2().form("team#%d has joined your game.\n", number));

  if (game_phase != phase_placing) {
    send_to_team(team_index,
                 "the game is currently not in a state which allowes you to join it. just wait a few moments...\n",
                 command_channel);
    side.active = 0;
  }
  for (int i = 0; i < game_mechs.count; ++i) side.views.append_unknown();
}

// The feed of a large landscape is more than the socket takes at once: it
// goes as the socket drains, and the display is never lost for its size.
void send_map(int client_index) { queue_lines_in_pieces(client_index, current_display_feed(), display_channel); }

// A dropped peer's socket with the last lines it has not taken yet.
struct departing_peer {
  int fd;
  std::string rest;
  std::chrono::steady_clock::time_point deadline;
};

std::vector<departing_peer> departing;

// Whatever the socket does not take now leaves with the peer's socket for
// the main loop to deliver.
void close_channel(client_channel& channel) {
  if (channel.output_length > 0 && !channel.lost) {
    departing.push_back({channel.fd, std::string(channel.output, channel.output_length),
                         std::chrono::steady_clock::now() + std::chrono::milliseconds(goodbye_milliseconds)});
  } else {
    close(channel.fd);
  }
  channel.fd = -1;
  channel.output_length = 0;
  channel.input_length = 0;
}

}  // namespace

void join_game(int client_index, int channel) {
  if (channel == command_channel) {
    // A newcomer to a game that nobody plays any more need not wait: the
    // rest of the turn passes before it is greeted, so it is told it may
    // play now and hears nothing of a turn it had no part in.
    pass_turn_without_players();
    teams.insert(client_index);
    welcome(client_index);
    // A newcomer to a full game is told at once that it cannot place.
    tell_watching_teams();
  } else {
    send_map(client_index);
  }
}

const char* prompt_text(int client_index, int channel) {
  if (channel != command_channel) return nullptr;
  const team& side = teams[client_index];
  // A team that watches a full game place has nothing to do either.
  if (!side.active || side.watching) return "\nwait>> ";
  if (game_phase < phase_placing || game_phase > phase_physical) return nullptr;
  // By phase; the second ">" while the team is not ready.
  static const char* const ready_prompts[] = {"\nadd> ", "\nmove> ", "\nfire> ", "\nphys> "};
  static const char* const waiting_prompts[] = {"\nadd>> ", "\nmove>> ", "\nfire>> ", "\nphys>> "};
  return (side.ready ? ready_prompts : waiting_prompts)[game_phase];
}

void send_prompt(int client_index, int channel) {
  const char* prompt = prompt_text(client_index, channel);
  // The prompt follows output that waits for the socket, and never cuts
  // into it.
  if (prompt != nullptr && !output_unsent(clients[client_index].channels[channel])) {
    write_prompt(client_index, prompt, channel);
  }
}

void leave_game(int team_index) {
  comings_and_goings::leaving(clients[team_index].serial, clients[team_index].peer_address.text,
                              string2("team \"") + teams[team_index].name + "\" has left the game.\n");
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
  // The mechs gone make room for a team that watched; the teams that stay
  // may all be ready now.
  tell_watching_teams();
  end_phase_when_all_ready();
}

void say_goodbye(int client_index, int channel) {
  if (channel != command_channel) return;
  queue_text(client_index, "goodbye!\n", command_channel);
  teams.remove(client_index);
}

void drop_client(int client_index) {
  comings_and_goings::forget(clients[client_index].serial);
  // What is kept of the player for its shares ends with it: its address
  // is left with what it still owed of the news rate, and keeps what its
  // lines cost the server.
  news_shares::leave(clients[client_index].serial, news_shares::clock::now());
  turn_shares::leave(clients[client_index].serial);
  for (int c = command_channel; c <= display_channel; ++c) {
    say_goodbye(client_index, c);
    flush_channel(client_index, c);
    client_channel& channel = clients[client_index].channels[c];
    if (channel.fd != -1) close_channel(channel);
  }
  clients.remove(client_index);
}

int departing_count() { return static_cast<int>(departing.size()); }

void watch_departing(fd_set& writable, int& highest) {
  for (const departing_peer& peer : departing) {
    FD_SET(peer.fd, &writable);
    if (peer.fd > highest) highest = peer.fd;
  }
}

void advance_departing(const fd_set& writable) {
  auto now = std::chrono::steady_clock::now();
  for (size_t i = 0; i < departing.size();) {
    departing_peer& peer = departing[i];
    bool done = now >= peer.deadline;
    if (!done && FD_ISSET(peer.fd, &writable)) {
      flush_log();
      ssize_t taken = send(peer.fd, peer.rest.data(), peer.rest.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (taken > 0) peer.rest.erase(0, static_cast<size_t>(taken));
      done = peer.rest.empty() || (taken < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    }
    if (!done) {
      ++i;
      continue;
    }
    close(peer.fd);
    departing.erase(departing.begin() + static_cast<long>(i));
  }
}

bool next_departing_deadline(std::chrono::steady_clock::time_point& deadline) {
  for (size_t i = 0; i < departing.size(); ++i) {
    if (i == 0 || departing[i].deadline < deadline) deadline = departing[i].deadline;
  }
  return !departing.empty();
}

void close_departing() {
  for (const departing_peer& peer : departing) close(peer.fd);
  departing.clear();
}

// Serials grow with the index (a new player is appended with the next
// serial): the player is found by halves.
int index_of_serial(int serial) {
  int low = 0, high = clients.count;
  while (low < high) {
    int middle = low + (high - low) / 2;
    if (clients[middle].serial < serial) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < clients.count && clients[low].serial == serial ? low : -1;
}
