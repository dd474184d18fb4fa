#include "server/joining.h"

#include <gtest/gtest.h>

#include "game/field_fixture.h"

namespace {

class joining : public field_game {
 protected:
  void SetUp() override {
    field_game::SetUp();
    next_team_number = 1;
  }
  // A new command connection, joined as the main loop joins it.
  int connect() {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    make_nonblocking(ends[0]);
    make_nonblocking(ends[1]);
    clients.insert(-1).channels[command_channel].fd = ends[0];
    peers.push_back(ends[1]);
    join_game(clients.count - 1, command_channel);
    return clients.count - 1;
  }
};

TEST_F(joining, newcomers_are_welcomed_and_the_others_told) {
  int first = connect();
  EXPECT_EQ(sent_to(first), "\nwelcome to voKsim...!\nyou are team#1\nyou are the first team in this game.\n");
  int second = connect();
  EXPECT_EQ(sent_to(second), "\nwelcome to voKsim...!\nyou are team#2\nthe 1 other team in this game is:\nteam#1\n");
  EXPECT_EQ(sent_to(first), "team#2 has joined your game.\n");
  teams[first].name = "red";
  int third = connect();
  EXPECT_EQ(sent_to(third),
            "\nwelcome to voKsim...!\nyou are team#3\nthe 2 other teams in this game are:\nred\nteam#2\n");
  EXPECT_EQ(teams[third].name.text, std::string("team#3"));
}

TEST_F(joining, team_numbers_are_never_reused) {
  int first = connect();
  connect();
  leave_game(first);
  peers.erase(peers.begin());
  int third = connect();
  EXPECT_EQ(teams[third].name.text, std::string("team#3"));
}

TEST_F(joining, a_player_joining_a_running_game_waits_with_a_view_per_mech) {
  int red = add_team("red");
  add_mech(red, "hawk");
  add_mech(red, "kite");
  game_phase = phase_movement;
  int late = connect();
  EXPECT_EQ(sent_to(late),
            "\nwelcome to voKsim...!\nyou are team#1\nthe 1 other team in this game is:\nred\n"
            "the game is currently not in a state which allowes you to join it. just wait a few moments...\n");
  EXPECT_EQ(teams[late].active, 0);
  EXPECT_EQ(teams[late].views.count, 2);
  send_prompt(late, command_channel);
  EXPECT_EQ(read_peer(peers[late]), "\nwait>> ");
}

// Every team left during the movement: the rest of that turn passes, and
// a newcomer is greeted as the first team, plays at once and is told
// nothing else.
TEST_F(joining, a_newcomer_to_a_game_nobody_plays_is_the_first_team_and_plays_at_once) {
  place_field();
  int last = connect();
  game_phase = phase_movement;
  game_turn = 3;
  leave_game(last);
  peers.erase(peers.begin());
  int first = connect();
  EXPECT_EQ(sent_to(first), "\nwelcome to voKsim...!\nyou are team#2\nyou are the first team in this game.\n");
  EXPECT_EQ(game_phase, phase_placing);
  EXPECT_EQ(game_turn, 4);
  EXPECT_EQ(teams[first].active, 1);
  send_prompt(first, command_channel);
  EXPECT_EQ(read_peer(peers[first]), "\nadd>> ");
}

TEST_F(joining, the_prompt_names_the_phase_and_whether_the_team_is_ready) {
  int red = add_team("red");
  const char* words[] = {"add", "move", "fire", "phys"};
  for (int phase = 0; phase < 4; ++phase) {
    game_phase = phase;
    for (int ready = 0; ready < 2; ++ready) {
      teams[red].ready = ready;
      send_prompt(red, command_channel);
      EXPECT_EQ(read_peer(peers[red]), std::string("\n") + words[phase] + (ready ? "> " : ">> "));
      EXPECT_EQ(clients[red].channels[command_channel].prompted, 1);
    }
  }
  send_prompt(red, display_channel);
  EXPECT_EQ(read_peer(peers[red]), "");
}

TEST_F(joining, drop_client_delivers_the_goodbye_before_closing) {
  int red = add_team("red");
  int blue = add_team("blue");
  int fd = peers[red];
  drop_client(red);
  peers.erase(peers.begin());
  EXPECT_EQ(read_peer(fd), "goodbye!\n");
  char byte;
  EXPECT_EQ(read(fd, &byte, 1), 0);  // closed
  close(fd);
  EXPECT_EQ(teams.count, 1);
  EXPECT_EQ(teams[0].name.text, std::string("blue"));
  (void)blue;
}

TEST_F(joining, last_lines_a_peer_does_not_take_at_once_are_delivered_later_or_given_up) {
  int red = add_team("red");
  int blue = add_team("blue");
  std::string filler(4096, 'x');
  for (int team_index : {red, blue}) {
    // Fill what the socket takes, so the goodbye waits.
    while (send(clients[team_index].channels[0].fd, filler.data(), filler.size(), MSG_DONTWAIT) > 0) {
    }
  }
  int reader = peers[red];
  int sleeper = peers[blue];
  peers.clear();
  drop_client(0);
  drop_client(0);
  EXPECT_EQ(clients.count, 0);

  fd_set writable;
  int highest = -1;
  std::string taken;
  auto start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point deadline;
  while (next_departing_deadline(deadline)) {
    taken += read_peer(reader);  // red reads, blue never does
    FD_ZERO(&writable);
    watch_departing(writable, highest);
    timeval short_wait = {0, 10000};
    select(highest + 1, nullptr, &writable, nullptr, &short_wait);
    advance_departing(writable);
  }
  taken += read_peer(reader);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(goodbye_milliseconds + 1000));
  ASSERT_GE(taken.size(), 9u);
  EXPECT_EQ(taken.substr(taken.size() - 9), "goodbye!\n");
  char byte;
  EXPECT_EQ(read(reader, &byte, 1), 0);
  close(reader);
  close(sleeper);
}

}  // namespace
