#include "server/comings_and_goings.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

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

// Whether the piece goes to the player at index i.
bool goes_to(const piece& p, int i) { return clients[i].serial <= p.told_up_to && clients[i].serial != p.serial; }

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
  // The pieces the rate allows now; what reaches nobody (a first player's
  // join) costs nothing.
  std::vector<piece> batch;
  while (!queue.empty() && news_shares::comings_within(now)) {
    piece& next = queue.front();
    bool reaches_anyone = false;
    for (int i = 0; i < clients.count && !reaches_anyone; ++i) reaches_anyone = goes_to(next, i);
    waiting_joins.erase(next.serial);
    if (reaches_anyone) {
      news_shares::charge_comings(strlen(next.text.text), now);
      batch.push_back(std::move(next));
    }
    queue.pop_front();
  }
  if (batch.empty()) return;
  // The batch goes as one text, held once, to every player it all goes to
  // (all but the newest players and those it tells of), and piece by piece
  // to the others: one write for each reader, not one for each piece. The
  // game itself tells it, whoever's line runs: nothing of it is charged to
  // a player.
  output_cause by_the_game(0);
  std::string whole;
  int lowest_bound = batch.front().told_up_to;
  std::vector<int> told_of;
  for (const piece& p : batch) {
    whole += p.text.text;
    lowest_bound = std::min(lowest_bound, p.told_up_to);
    told_of.push_back(p.serial);
  }
  auto gets_all = [&](int i) {
    return clients[i].serial <= lowest_bound &&
           std::find(told_of.begin(), told_of.end(), clients[i].serial) == told_of.end();
  };
  queue_text_to_chosen(whole.c_str(), command_channel, gets_all);
  for (const piece& p : batch) {
    queue_text_to_chosen(p.text.text, command_channel, [&](int i) { return !gets_all(i) && goes_to(p, i); });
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
