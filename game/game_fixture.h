#pragma once
// Test support: a game built in code. Every team is a client whose command
// channel is one end of a socketpair; the test reads what the team was sent
// from the other end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "game/game_records.h"
#include "game/output.h"
#include "unitrules/mech_fixture.h"

inline void make_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

class game_fixture : public testing::Test {
 protected:
  // The test's ends of the teams' command sockets, by team index.
  std::vector<int> peers;

  void SetUp() override { reset_game(); }
  void TearDown() override {
    for (int i = 0; i < clients.count; ++i) {
      for (client_channel& channel : clients[i].channels) {
        if (channel.fd != -1) close(channel.fd);
      }
    }
    for (int fd : peers) {
      if (fd != -1) close(fd);
    }
    reset_game();
  }

  static void reset_game() {
    visibility_matrix.clear();
    game_mechs.clear();
    teams.clear();
    clients.clear();
    game_phase = phase_placing;
    game_turn = 1;
    current_landscape = nullptr;
  }

  // A client and its team, connected through a socketpair; its index.
  int add_team(const char* name) {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    make_nonblocking(ends[0]);
    make_nonblocking(ends[1]);
    client& player = clients.insert(-1);
    player.channels[command_channel].fd = ends[0];
    player.serial = clients.count;
    team& side = teams.insert(-1);
    side.name = name;
    for (int i = 0; i < game_mechs.count; ++i) side.views.append_unknown();
    peers.push_back(ends[1]);
    return teams.count - 1;
  }

  // A 50-ton test mech of owner, known to it as name; one view more for
  // every team and one fire order per weapon. Its index.
  int add_mech(int owner, const char* name, hex_position where = {}, int facing = 0) {
    game_mech& mech = game_mechs.insert(-1);
    mech.owner = owner;
    mech.config = make_mech();
    mech.config.placement.position = where;
    mech.config.placement.facing = facing;
    for (int w = 0; w < mech.config.weapons.count; ++w) mech.fire_orders.insert(-1);
    for (int t = 0; t < teams.count; ++t) teams[t].views.append_unknown();
    teams[owner].views.edit(game_mechs.count - 1).alias = name;
    return game_mechs.count - 1;
  }

  // Everything queued for the team so far, after flushing its channels.
  std::string sent_to(int team_index) {
    flush_channel_fully(team_index, -1);
    return read_peer(peers[team_index]);
  }

  static std::string read_peer(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, n);
    }
    return text;
  }
};

// Two sides: red with hawk, blue with crow.
class two_sides : public game_fixture {
 protected:
  int red = -1, blue = -1;
  int hawk = -1, crow = -1;

  void SetUp() override {
    game_fixture::SetUp();
    red = add_team("red");
    blue = add_team("blue");
    hawk = add_mech(red, "hawk");
    crow = add_mech(blue, "crow");
  }
};
