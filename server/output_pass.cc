#include "server/output_pass.h"

#include <string>
#include <vector>

#include "game/game_records.h"
#include "game/output.h"
#include "server/joining.h"
#include "server/turn_order.h"
#include "server/turn_shares.h"

long long charge_player(int i, long long before) {
  long long after = turn_shares::thread_processor_nanoseconds();
  turn_shares::charge(clients[i].serial, clients[i].peer_address.text, after - before, turn_shares::clock::now());
  return after;
}

void write_output_and_prompt(int i, int c) {
  client_channel& channel = clients[i].channels[c];
  if (channel.output_length > 0) flush_channel_and_prompt(i, c, prompt_text(i, c));
  if (!channel.prompted) send_prompt(i, c);
}

// Sending the answers of many players' lines costs the server more than
// running them, and a share that counted only the lines would leave a
// bystander with a part of too little.
void write_output_and_prompts() {
  long long before = -1;
  for (int c = command_channel; c <= display_channel; ++c) {
    for (int i = 0; i < clients.count; ++i) {
      client_channel& channel = clients[i].channels[c];
      if (channel.fd == -1 || (channel.output_length == 0 && channel.prompted) || output_waits(channel)) continue;
      if (before == -1) before = turn_shares::thread_processor_nanoseconds();
      write_output_and_prompt(i, c);
      before = charge_player(i, before);
    }
  }
}

namespace {

// Who had the last turns of writing backlogs.
turn_order backlog_turns;

// The writes of backlogs in one pass, all channels together: with many
// readers of long texts, a pass writes at most this many buffers, and the
// lines of the others wait for no more.
constexpr int pass_backlog_writes = 2 * writes_per_pass;

}  // namespace

void write_backlog_turns(const fd_set& writable) {
  std::vector<turn_shares::contender> backlogs;
  std::vector<int> channels;
  for (int i = 0; i < clients.count; ++i) {
    for (int c = command_channel; c <= display_channel; ++c) {
      const client_channel& channel = clients[i].channels[c];
      if (channel.fd == -1 || channel.lost || !output_unsent(channel) || !FD_ISSET(channel.fd, &writable)) continue;
      // A channel is a player of its own here: its serial, and the
      // display's the serial negated.
      backlogs.push_back({c == command_channel ? clients[i].serial : -clients[i].serial, clients[i].peer_address.text});
      channels.push_back(c);
    }
  }
  if (backlogs.empty()) return;
  backlog_turns.prune(backlogs);
  int written = 0;
  long long before = turn_shares::thread_processor_nanoseconds();
  for (size_t at : backlog_turns.order(backlogs)) {
    int i = index_of_serial(backlogs[at].serial < 0 ? -backlogs[at].serial : backlogs[at].serial);
    if (i == -1) continue;
    backlog_turns.served(backlogs[at].serial, backlogs[at].address);
    written += write_backlog(i, channels[at]);
    before = charge_player(i, before);
    if (written >= pass_backlog_writes) break;
  }
}
