#include "server/output_pass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "game/output_pieces.h"
#include "server/turn_shares.h"

namespace {

// Lines of 4,000 bytes, each costing a millisecond of the thread's
// processor time to make: output made as the socket takes it, whose
// writing costs far more than a short answer's.
class costly_lines : public line_source {
 public:
  std::size_t line_count() const override { return 64; }
  std::size_t byte_count() const override { return 64 * 4000; }
  void append_line(std::size_t, std::string& text) const override {
    long long until = turn_shares::thread_processor_nanoseconds() + 1000 * 1000;
    while (turn_shares::thread_processor_nanoseconds() < until) {
    }
    text.append(3999, 'x');
    text += '\n';
  }
};

class output_pass : public game_fixture {
 protected:
  void SetUp() override {
    game_fixture::SetUp();
    turn_shares::forget_all();
  }
  void TearDown() override {
    turn_shares::forget_all();
    game_fixture::TearDown();
  }
  std::string read_peer(int team_index) {
    std::string got;
    char buffer[1 << 16];
    for (ssize_t n; (n = read(peers[team_index], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    return got;
  }
};

// Two players of two addresses, each with output to go: the pass's writes
// for the one whose output costs much to send are charged to it and its
// address, so that it waits for its next turn while the other, whose short
// answer and prompt cost little, goes on. Were the writes charged to
// nobody, both would still be within their shares.
TEST_F(output_pass, what_sending_a_players_output_costs_is_charged_to_it_and_its_address) {
  int costly = add_team("costly");
  int cheap = add_team("cheap");
  clients[costly].peer_address = "10.0.0.1";
  clients[cheap].peer_address = "10.0.0.2";
  const std::vector<turn_shares::contender> both = {{clients[costly].serial, "10.0.0.1"},
                                                     {clients[cheap].serial, "10.0.0.2"}};
  // A small socket: the lines queued fill it, and the buffer holds the
  // next one when the pass comes.
  int small = 4096;
  ASSERT_EQ(setsockopt(clients[costly].channels[command_channel].fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
  queue_lines_in_pieces(costly, std::make_shared<costly_lines>(), command_channel);
  ASSERT_GT(clients[costly].channels[command_channel].output_length, 0);
  send_to_team(cheap, "teams in the game are:\n", command_channel);
  read_peer(costly);
  ASSERT_EQ(turn_shares::within_shares(both, turn_shares::clock::now()), (std::vector<bool>{true, true}));

  // The main loop's writing: the backlogs' turns for sockets with room,
  // then the answers and prompts.
  fd_set writable;
  FD_ZERO(&writable);
  FD_SET(clients[costly].channels[command_channel].fd, &writable);
  FD_SET(clients[cheap].channels[command_channel].fd, &writable);
  write_backlog_turns(writable);
  write_output_and_prompts();

  EXPECT_EQ(turn_shares::within_shares(both, turn_shares::clock::now()), (std::vector<bool>{false, true}));
  EXPECT_EQ(read_peer(cheap), "teams in the game are:\n\nadd>> ");
  std::string costly_got = read_peer(costly);
  EXPECT_GE(costly_got.size(), 4000u);
  EXPECT_EQ(costly_got.find("add>>"), std::string::npos);
}

}  // namespace
