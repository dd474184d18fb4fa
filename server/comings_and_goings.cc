#include "server/comings_and_goings.h"

#include <cstring>
#include <iterator>
#include <list>
#include <unordered_map>

#include "game/game_records.h"
#include "game/output.h"
#include "server/news_shares.h"

namespace comings_and_goings {

namespace {

struct piece {
  // The player it tells of.
  int serial;
  // Told to the players whose serials are at most this (there when it
  // happened), bar the one it tells of.
  int told_up_to;
  string2 text;
};

// What the rate must have paid off before more is given out.
constexpr double batch_bytes = news_shares::comings_burst / 2;

std::list<piece> queue;
// The joins still in the queue, by their player's serial.
std::unordered_map<int, std::list<piece>::iterator> waiting_joins;

int highest_serial() {
  int highest = 0;
  for (int i = 0; i < clients.count; ++i) highest = std::max(highest, clients[i].serial);
  return highest;
}

}  // namespace

void joined(int serial, const string2& text) {
  queue.push_back({serial, highest_serial(), text});
  waiting_joins[serial] = std::prev(queue.end());
  give_out(clock::now());
}

void leaving(int serial, const string2& text) {
  auto join = waiting_joins.find(serial);
  if (join != waiting_joins.end()) {
    queue.erase(join->second);
    waiting_joins.erase(join);
    return;
  }
  queue.push_back({serial, highest_serial(), text});
  give_out(clock::now());
}

void forget(int serial) {
  auto join = waiting_joins.find(serial);
  if (join == waiting_joins.end()) return;
  queue.erase(join->second);
  waiting_joins.erase(join);
}

void give_out(clock::time_point now) {
  // Once the rate is spent, what waits goes in batches: each piece given
  // out alone would have every reader sent a prompt behind it.
  if (queue.empty() || !news_shares::comings_within(now, batch_bytes)) return;
  // The game itself tells it, whoever's line runs: nothing of it is
  // charged to a player.
  output_cause by_the_game(0);
  while (!queue.empty() && news_shares::comings_within(now)) {
    const piece& next = queue.front();
    bool told = queue_text_to_chosen(next.text.text, command_channel, [&next](int i) {
      return clients[i].serial <= next.told_up_to && clients[i].serial != next.serial;
    });
    if (told) news_shares::charge_comings(strlen(next.text.text), now);
    waiting_joins.erase(next.serial);
    queue.pop_front();
  }
}

bool next_give_out(clock::time_point& when) {
  if (queue.empty()) return false;
  when = news_shares::next_comings_within(clock::now(), batch_bytes);
  return true;
}

std::size_t waiting() { return queue.size(); }

void forget_all() {
  queue.clear();
  waiting_joins.clear();
}

}  // namespace comings_and_goings
