#include "server/output_pass.h"

#include "game/game_records.h"
#include "game/output.h"
#include "server/joining.h"
#include "server/turn_shares.h"

namespace {

// Charges the processor time since before, spent on player i's behalf, to
// it and its address in the turn shares, as its lines' time is.
void charge_player(int i, long long before) {
  turn_shares::charge(clients[i].serial, clients[i].peer_address.text,
                      turn_shares::thread_processor_nanoseconds() - before, turn_shares::clock::now());
}

}  // namespace

// Sending the answers of many players' lines costs the server more than
// running them, and a share that counted only the lines would leave a
// bystander with a part of too little.
void write_output_and_prompts() {
  for (int c = command_channel; c <= display_channel; ++c) {
    for (int i = 0; i < clients.count; ++i) {
      client_channel& channel = clients[i].channels[c];
      if (channel.fd == -1 || (channel.output_length == 0 && channel.prompted)) continue;
      long long before = turn_shares::thread_processor_nanoseconds();
      if (channel.output_length > 0) flush_channel_and_prompt(i, c, prompt_text(i, c));
      if (!channel.prompted) send_prompt(i, c);
      charge_player(i, before);
    }
  }
}
