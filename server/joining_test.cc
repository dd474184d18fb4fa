#include "server/joining.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <vector>

#include "game/field_fixture.h"
#include "server/comings_and_goings.h"
#include "server/connections.h"
#include "server/dispatcher.h"
#include "server/idle_connections.h"
#include "server/line_reader.h"
#include "server/news_shares.h"
#include "server/ready.h"
#include "server/turn_shares.h"

namespace {

class joining : public field_game {
 protected:
  int next_serial = 1;
  void SetUp() override {
    field_game::SetUp();
    next_team_number = 1;
    forget_news();
  }
  void TearDown() override {
    field_game::TearDown();
    forget_news();
  }
  static void forget_news() {
    comings_and_goings::forget_all();
    news_shares::forget_all();
    forget_idle_connections();
  }
  // A new command connection from the address, joined as the main loop
  // joins it.
  int connect(const char* address = "10.0.0.1") {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    make_nonblocking(ends[0]);
    make_nonblocking(ends[1]);
    client& player = clients.insert(-1);
    player.channels[command_channel].fd = ends[0];
    player.serial = next_serial++;
    player.peer_address = address;
    peers.push_back(ends[1]);
    join_game(clients.count - 1, command_channel);
    return clients.count - 1;
  }
  // A command connection from 10.0.1.1 whose lookup and ident query are
  // over, named host-<k>, waiting to be let in; the server's end of it.
  // Without a peer, the peer has closed its end.
  int found_connection_from_host(int k, bool peer = true) {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    make_nonblocking(ends[0]);
    make_nonblocking(ends[1]);
    if (peer) {
      peers.push_back(ends[1]);
    } else {
      close(ends[1]);
    }
    await_admission({ends[0], command_channel, "10.0.1.1", string2().form("host-%d", k),
                     "ident failed, proably no identd running on remote site.\n", ""});
    return ends[0];
  }
  // The player at index leaves, as with quit, and its end of the socket
  // is forgotten.
  void leave(int index) {
    leave_game(index);
    close(peers[index]);
    peers.erase(peers.begin() + index);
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

// While a storm of joins and leaves has spent the news rate, what comes
// waits; a player that came and went meanwhile is told of to nobody, and
// each waiting piece goes, once the rate allows, to those who were there
// when it happened: a newcomer learns of the teams from its welcome.
TEST_F(joining, news_of_joins_and_leaves_waits_for_the_rate_and_a_player_that_came_and_went_is_not_told) {
  int red = connect();
  int blue = connect();
  EXPECT_EQ(sent_to(red).find("team#2 has joined your game.\n") != std::string::npos, true);
  sent_to(blue);
  // A minute's worth of news beyond the burst: nothing is paid off while
  // the test runs.
  auto now = news_shares::clock::now();
  news_shares::charge_comings(static_cast<size_t>(news_shares::comings_burst + 60 * news_shares::news_bytes_per_second),
                              now);
  int passer = connect();
  EXPECT_EQ(teams[passer].name.text, std::string("team#3"));
  leave(passer);
  int stayer = connect();
  sent_to(stayer);
  leave(blue);
  stayer = clients.count - 1;
  int late = connect();
  EXPECT_EQ(sent_to(late), "\nwelcome to voKsim...!\nyou are team#5\nthe 2 other teams in this game are:\nteam#1\nteam#4\n");
  EXPECT_EQ(sent_to(red), "");
  EXPECT_EQ(sent_to(stayer), "");
  EXPECT_EQ(comings_and_goings::waiting(), 3u);
  // Their lines wait until the others are told they joined.
  EXPECT_FALSE(comings_and_goings::told(clients[late].serial));
  EXPECT_TRUE(comings_and_goings::told(clients[red].serial));

  comings_and_goings::give_out(now + std::chrono::seconds(61));
  EXPECT_EQ(comings_and_goings::waiting(), 0u);
  EXPECT_TRUE(comings_and_goings::told(clients[late].serial));
  EXPECT_EQ(sent_to(red), "team#4 has joined your game.\nteam \"team#2\" has left the game.\nteam#5 has joined your game.\n");
  EXPECT_EQ(sent_to(stayer), "team \"team#2\" has left the game.\nteam#5 has joined your game.\n");
  EXPECT_EQ(sent_to(late), "");
}

// However long the storm, what waits is bounded by the players there: a
// join for each whose join has not gone out, a leave for each gone whose
// join had.
TEST_F(joining, the_news_waiting_is_bounded_by_the_players_whatever_the_storm) {
  for (int k = 0; k < 20; ++k) connect();
  auto now = news_shares::clock::now();
  news_shares::charge_comings(static_cast<size_t>(news_shares::comings_burst + 60 * news_shares::news_bytes_per_second),
                              now);
  size_t most = 0;
  for (int k = 0; k < 1000; ++k) {
    // One of those there leaves, one comes to stay, one comes and goes.
    if (clients.count > 10) leave(0);
    connect();
    leave(connect());
    most = std::max(most, comings_and_goings::waiting());
    ASSERT_LE(comings_and_goings::waiting(), static_cast<size_t>(2 * clients.count + 1)) << k;
  }
  // The twenty first players' leaves and the joins of the twenty there.
  EXPECT_EQ(most, 40u);
}

// A minute's worth of news beyond the burst, charged at now: nothing more
// goes out until the test gives out at a later time.
void spend_the_news_rate(news_shares::clock::time_point now) {
  news_shares::charge_comings(static_cast<size_t>(news_shares::comings_burst + 60 * news_shares::news_bytes_per_second),
                              now);
}

// A player's quit gives out the news that waited for the rate, its own
// leave with it. That news is the game's: none of it is charged to the
// quitter as news it caused for the others (the charge would outlive it,
// in its address's part of the rate).
TEST_F(joining, the_waiting_news_a_quit_gives_out_is_charged_to_nobody) {
  int red = connect("10.0.0.1");
  int quitter = connect("10.0.0.2");
  sent_to(red);
  sent_to(quitter);
  auto now = news_shares::clock::now();
  spend_the_news_rate(now);
  int late = connect("10.0.0.3");
  sent_to(late);
  EXPECT_EQ(sent_to(red), "");
  ASSERT_EQ(comings_and_goings::waiting(), 1u);
  // By the time the quitter's line runs, the rate has paid off its debt.
  ASSERT_TRUE(news_shares::comings_within(now + std::chrono::seconds(61)));
  {
    output_cause quitting(clients[quitter].serial);
    leave(quitter);
    EXPECT_EQ(comings_and_goings::waiting(), 0u);
    EXPECT_EQ(quitting.bytes_for_others(), 0u);
  }
  late = clients.count - 1;
  EXPECT_EQ(sent_to(red), "team#3 has joined your game.\nteam \"team#2\" has left the game.\n");
  EXPECT_EQ(sent_to(late), "team \"team#2\" has left the game.\n");
}

// Two newcomers come while their joins wait for the rate; one sends a
// line at once, which waits for its join to be told. Past the minute a
// connection has to speak, the silent one is dropped as idle, and the one
// whose line waits stays: it has spoken.
TEST_F(joining, a_newcomer_whose_line_waits_for_its_join_is_not_dropped_as_idle) {
  connect("10.0.0.9");
  auto now = news_shares::clock::now();
  spend_the_news_rate(now);
  int speaker = connect("10.0.0.1");
  int silent = connect("10.0.0.2");
  int speaker_serial = clients[speaker].serial;
  int silent_serial = clients[silent].serial;
  note_connected(speaker_serial);
  note_connected(silent_serial);
  sent_to(silent);
  const char line[] = "teamname speaker\n";
  ASSERT_EQ(write(peers[speaker], line, strlen(line)), static_cast<ssize_t>(strlen(line)));
  ASSERT_GT(read_channel(clients[speaker].channels[command_channel]), 0);
  ASSERT_FALSE(comings_and_goings::told(speaker_serial));
  ASSERT_TRUE(line_waiting(clients[speaker].channels[command_channel]));

  drop_idle_connections(now + std::chrono::seconds(joining_time_limit_seconds + 1));
  auto there = [](int serial) {
    for (int i = 0; i < clients.count; ++i) {
      if (clients[i].serial == serial) return true;
    }
    return false;
  };
  EXPECT_TRUE(there(speaker_serial));
  EXPECT_FALSE(there(silent_serial));
  EXPECT_EQ(read_peer(peers[silent]), "disconnected:  no command within 60 seconds\ngoodbye!\n");
}

// A hundred connections' work of one kind, each costing as much processor
// time, and the passes it takes: as many as a pass of accepting takes.
struct bounded_pass_case {
  const char* name;
  long long cost_each;  // of processor time, in nanoseconds
  std::vector<int> passes;
};
const bounded_pass_case bounded_pass_cases[] = {
    {"cheap: 64 a pass", 0, {64, 36}},
    {"costly: a pass stops at 2 ms", 500 * 1000, std::vector<int>(25, 4)},
};

// A hundred connections of one host came together and stayed silent; they
// run out together. A pass drops as many as a pass of accepting takes (64,
// or fewer once they have cost 2 ms of processor time), the earliest
// first, and charges each drop to the host's address; the rest stay due,
// so the loop passes again at once, and in the end all are gone while the
// player who has spoken stays.
TEST_F(joining, silent_connections_running_out_together_are_dropped_a_pass_at_a_time) {
  int speaker = connect("10.0.0.9");
  int speaker_serial = clients[speaker].serial;
  note_connected(speaker_serial);
  note_line_from(speaker_serial);
  for (const bounded_pass_case& c : bounded_pass_cases) {
    SCOPED_TRACE(c.name);
    turn_shares::forget_all();
    std::vector<int> silent;
    for (int k = 0; k < 100; ++k) {
      silent.push_back(clients[connect("10.0.1.1")].serial);
      note_connected(silent.back());
    }
    auto now = std::chrono::steady_clock::now() + std::chrono::seconds(joining_time_limit_seconds + 1);
    // Each drop costs cost_each: the processor time is what the drops so
    // far have cost.
    int before = clients.count;
    auto processor_now = [&] { return (before - clients.count) * c.cost_each; };
    std::vector<int> passes;
    for (;;) {
      int dropped = drop_idle_connections(now, processor_now);
      if (dropped == 0) break;
      passes.push_back(dropped);
      // The earliest went first: the connections left are the latest.
      ASSERT_EQ(index_of_serial(silent[static_cast<size_t>(before - clients.count - 1)]), -1);
      if (clients.count > 1) {
        ASSERT_EQ(clients[1].serial, silent[static_cast<size_t>(before - clients.count)]);
      }
      std::chrono::steady_clock::time_point next;
      ASSERT_EQ(next_idle_deadline(next), clients.count > 1);
      if (clients.count > 1) {
        EXPECT_LE(next, now);
      }
      ASSERT_LT(passes.size(), 30u);
    }
    EXPECT_EQ(passes, c.passes);
    ASSERT_EQ(clients.count, 1);
    EXPECT_EQ(clients[0].serial, speaker_serial);
    // The host of the drops has used more than its share of the processor
    // time; an address that cost nothing has not.
    std::vector<bool> within = turn_shares::within_shares({{1000, "10.0.1.1"}, {speaker_serial, "10.0.0.9"}},
                                                          turn_shares::clock::now());
    EXPECT_EQ(within, (std::vector<bool>{c.cost_each == 0, true}));
  }
}

// A hundred connections of one host whose ident queries ran out together
// are found at once. A pass lets in as many as a pass of accepting takes
// (64, or fewer once they have cost 2 ms of processor time), the earliest
// first, and charges each to the host's address; the rest wait, so the
// loop passes again at once, and in the end all are in, welcomed, in the
// order they were found.
TEST_F(joining, connections_found_together_are_let_in_a_pass_at_a_time) {
  for (const bounded_pass_case& c : bounded_pass_cases) {
    SCOPED_TRACE(c.name);
    for (int fd : peers) close(fd);
    peers.clear();
    for (int i = 0; i < clients.count; ++i) close(clients[i].channels[command_channel].fd);
    reset_game();
    forget_news();
    turn_shares::forget_all();
    for (int k = 0; k < 100; ++k) found_connection_from_host(k);
    // Each admission costs cost_each: the processor time is what the
    // admissions so far have cost.
    auto processor_now = [&] { return clients.count * c.cost_each; };
    std::vector<int> passes;
    for (;;) {
      int admitted = admit_found_connections(processor_now);
      if (admitted == 0) break;
      passes.push_back(admitted);
      ASSERT_EQ(clients.count, std::accumulate(passes.begin(), passes.end(), 0));
      std::chrono::steady_clock::time_point next;
      ASSERT_EQ(next_pending_deadline(next), clients.count < 100);
      if (clients.count < 100) {
        EXPECT_LE(next, std::chrono::steady_clock::now());
      }
      ASSERT_LT(passes.size(), 30u);
    }
    EXPECT_EQ(passes, c.passes);
    ASSERT_EQ(clients.count, 100);
    for (int i = 0; i < clients.count; ++i) {
      SCOPED_TRACE(i);
      EXPECT_STREQ(clients[i].identity.text, string2().form("host-%d", i).text);
      std::string welcome = sent_to(i);
      EXPECT_EQ(welcome.rfind(std::string("\nwelcome to voKsim...!\nyou are ") + teams[i].name.text + "\n", 0), 0u)
          << welcome;
    }
    // The host let in has used more than its share of the processor time;
    // an address that cost nothing has not.
    std::vector<bool> within =
        turn_shares::within_shares({{1000, "10.0.1.1"}, {1001, "10.0.0.9"}}, turn_shares::clock::now());
    EXPECT_EQ(within, (std::vector<bool>{c.cost_each == 0, true}));
  }
}

// Of three connections found together, the middle one's peer closed its end
// while it was being asked: it is closed, not let in, and the player there
// is told of no more than the two others' joins.
TEST_F(joining, a_connection_whose_peer_is_gone_before_it_is_let_in_is_closed_untold) {
  int reader = connect("10.0.0.9");
  sent_to(reader);
  std::vector<int> found_ends;
  for (int k = 0; k < 3; ++k) found_ends.push_back(found_connection_from_host(k, k != 1));
  EXPECT_EQ(admit_found_connections([] { return 0LL; }), 3);
  ASSERT_EQ(clients.count, 3);
  EXPECT_STREQ(clients[1].identity.text, "host-0");
  EXPECT_STREQ(clients[2].identity.text, "host-2");
  EXPECT_EQ(fcntl(found_ends[1], F_GETFD), -1) << "the gone peer's connection is still open";
  std::string told = sent_to(reader);
  auto count_of = [&](const std::string& text) {
    size_t count = 0;
    for (size_t at = told.find(text); at != std::string::npos; at = told.find(text, at + 1)) ++count;
    return count;
  };
  EXPECT_LE(count_of(" has joined your game."), 2u) << told;
  EXPECT_EQ(count_of("has left"), 0u) << told;
}

// Two newcomers come while their joins wait for the rate. The teams a
// player lists are those it knows are there: the others' lists leave the
// newcomers out until their joins are told; a newcomer lists the teams its
// welcome named and itself, not the one that came after it.
TEST_F(joining, the_list_of_teams_names_a_newcomer_only_to_those_told_of_it) {
  int red = connect("10.0.0.1");
  connect("10.0.0.2");
  auto now = news_shares::clock::now();
  spend_the_news_rate(now);
  int late = connect("10.0.0.3");
  int later = connect("10.0.0.4");
  for (int i = 0; i < clients.count; ++i) sent_to(i);
  auto teams_of = [&](int reader) {
    dispatch_command(reader, "teams");
    return sent_to(reader);
  };
  EXPECT_EQ(teams_of(red), "teams in the game are:\nteam#1 (yourself)\nteam#2\n");
  EXPECT_EQ(teams_of(late), "teams in the game are:\nteam#1\nteam#2\nteam#3 (yourself)\n");
  EXPECT_EQ(teams_of(later), "teams in the game are:\nteam#1\nteam#2\nteam#3\nteam#4 (yourself)\n");

  comings_and_goings::give_out(now + std::chrono::seconds(61));
  EXPECT_EQ(sent_to(red), "team#3 has joined your game.\nteam#4 has joined your game.\n");
  EXPECT_EQ(sent_to(late), "team#4 has joined your game.\n");
  EXPECT_EQ(teams_of(red), "teams in the game are:\nteam#1 (yourself)\nteam#2\nteam#3\nteam#4\n");
  EXPECT_EQ(teams_of(late), "teams in the game are:\nteam#1\nteam#2\nteam#3 (yourself)\nteam#4\n");
}

// All teams but a newcomer whose join waits for the rate are ready: the
// others read how many are ready, not the name of a team they have not
// been told of, and the newcomer reads that it is the one missing. Once
// its join is told, a ready names it again.
TEST_F(joining, a_ready_names_a_newcomer_still_missing_only_to_those_told_of_it) {
  int red = connect("10.0.0.1");
  int blue = connect("10.0.0.2");
  auto now = news_shares::clock::now();
  spend_the_news_rate(now);
  int late = connect("10.0.0.3");
  for (int i = 0; i < clients.count; ++i) sent_to(i);
  EXPECT_EQ(declare_ready(red), 1);
  EXPECT_EQ(declare_ready(blue), 2);
  const std::string counted = " 2 of the 3 teams are ready. phase will be finished when all teams are ready.\n";
  EXPECT_EQ(sent_to(red), "ok. you are ready. 1 of the 3 teams are ready. phase will be finished when all teams are "
                          "ready.\nteam \"team#2\" is ready." + counted);
  EXPECT_EQ(sent_to(blue), "team \"team#1\" is ready. 1 of the 3 teams are ready. phase will be finished when all "
                           "teams are ready.\nok. you are ready." + counted);
  EXPECT_EQ(sent_to(late), "team \"team#1\" is ready. 1 of the 3 teams are ready. phase will be finished when all "
                           "teams are ready.\nteam \"team#2\" is ready. all teams but you are ready. phase will be "
                           "finished when you are ready.\n");

  comings_and_goings::give_out(now + std::chrono::seconds(61));
  EXPECT_EQ(sent_to(red), "team#3 has joined your game.\n");
  EXPECT_EQ(sent_to(blue), "team#3 has joined your game.\n");
  teams[blue].ready = 0;
  EXPECT_EQ(declare_ready(blue), 2);
  EXPECT_EQ(sent_to(red), "team \"team#2\" is ready. all teams but team \"team#3\" are ready. phase will be "
                          "finished when team \"team#3\" is ready.\n");
  EXPECT_EQ(sent_to(blue), "ok. you are ready. all teams but team \"team#3\" are ready. phase will be finished when "
                           "team \"team#3\" is ready.\n");
}

// Four hosts with eight newcomers each wait to be told of; a newcomer of a
// fifth host comes last. What waits goes out by host in turns: the fifth
// host's join is told after one of each other host, not after all of
// theirs, and each host's joins go in the order they came.
TEST_F(joining, waiting_news_goes_out_by_host_in_turns) {
  int reader = connect("10.0.0.9");
  auto now = news_shares::clock::now();
  spend_the_news_rate(now);
  const char* hosts[] = {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"};
  // The team number of each host's newcomers, in the order they came.
  std::vector<std::vector<int>> numbers(5);
  int number = 2;
  for (int k = 0; k < 8; ++k) {
    for (int h = 0; h < 4; ++h) {
      connect(hosts[h]);
      numbers[h].push_back(number++);
    }
  }
  connect("10.0.0.5");
  numbers[4].push_back(number);
  EXPECT_EQ(sent_to(reader).find("has joined"), std::string::npos);

  comings_and_goings::give_out(now + std::chrono::seconds(61));
  std::string expected;
  for (int round = 0; round < 8; ++round) {
    for (const std::vector<int>& host : numbers) {
      if (round < static_cast<int>(host.size())) {
        expected += "team#" + std::to_string(host[round]) + " has joined your game.\n";
      }
    }
  }
  EXPECT_EQ(sent_to(reader), expected);
}

// Players of one host are there together and all leave; newcomers of other
// hosts, each of its own, leave as soon as their joins are told and others
// come in their place. A newcomer's join goes in turns ahead of the older
// leaves, yet the leaves never outnumber the most players that were there
// at once: what waits stays within twice those, plus one.
TEST_F(joining, joins_told_ahead_of_older_leaves_keep_the_queue_bounded) {
  const int crowd = 40;
  int reader = connect("10.0.0.9");
  for (int k = 0; k < crowd - 1; ++k) connect("10.0.0.1");
  auto now = news_shares::clock::now();
  spend_the_news_rate(now);
  while (clients.count > 1) leave(1);
  int host = 0;
  auto connect_from_a_new_host = [&] {
    connect(("10.1." + std::to_string(host / 250) + "." + std::to_string(host % 250)).c_str());
    ++host;
  };
  for (int k = 0; k < crowd - 1; ++k) connect_from_a_new_host();
  sent_to(reader);
  for (int round = 1; round <= 40; ++round) {
    // About a batch's worth of the rate each round.
    comings_and_goings::give_out(now + std::chrono::seconds(60) + round * std::chrono::milliseconds(600));
    std::string told = sent_to(reader);
    // The newcomers whose joins were told leave, and as many come.
    int left = 0;
    for (int i = clients.count - 1; i >= 1; --i) {
      std::string join = teams[i].name.text + std::string(" has joined your game.\n");
      if (told.find(join) == std::string::npos) continue;
      leave(i);
      ++left;
    }
    for (int k = 0; k < left; ++k) connect_from_a_new_host();
    ASSERT_LE(comings_and_goings::waiting(), static_cast<size_t>(2 * crowd + 1)) << round;
  }
  EXPECT_GT(host, 2 * crowd);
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
  EXPECT_EQ(teams[late].views.count(), 2);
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
  // Each is given up at most its time after it was dropped; the loop's own
  // bound only ends a wait that would not end.
  auto start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point deadline;
  ASSERT_TRUE(next_departing_deadline(deadline));
  EXPECT_LE(deadline, start + std::chrono::milliseconds(goodbye_milliseconds));
  auto give_up = start + std::chrono::seconds(60);
  while (next_departing_deadline(deadline) && std::chrono::steady_clock::now() < give_up) {
    taken += read_peer(reader);  // red reads, blue never does
    FD_ZERO(&writable);
    watch_departing(writable, highest);
    timeval short_wait = {0, 10000};
    select(highest + 1, nullptr, &writable, nullptr, &short_wait);
    advance_departing(writable);
  }
  taken += read_peer(reader);
  EXPECT_FALSE(next_departing_deadline(deadline)) << "a peer is kept past its time";
  ASSERT_GE(taken.size(), 9u);
  EXPECT_EQ(taken.substr(taken.size() - 9), "goodbye!\n");
  char byte;
  EXPECT_EQ(read(reader, &byte, 1), 0);
  close(reader);
  close(sleeper);
}

}  // namespace
