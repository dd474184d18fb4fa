#include "server/comings_and_goings.h"

#include <algorithm>
#include <cstring>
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
  bool join;
  string2 text;
};

// The pieces of one address, in the order they came.
struct address_news {
  std::string address;
  std::list<piece> pieces;
  int leaves = 0;
};

// What the rate must have paid off before more is given out.
constexpr double batch_bytes = news_shares::comings_burst / 2;

// The addresses with news waiting, the next to have a turn first: one that
// has had its turn, or has just begun to wait, goes to the back.
std::list<address_news> turns;
std::unordered_map<std::string, std::list<address_news>::iterator> of_address;
// The joins waiting, by their player's serial.
struct join_place {
  std::list<address_news>::iterator news;
  std::list<piece>::iterator join;
};
std::unordered_map<int, join_place> waiting_joins;
std::size_t pieces_waiting = 0;
int leaves_waiting = 0;
// The most players there at once since the queue was last empty.
int most_players = 0;

// Whether the piece goes to the player at index i.
bool goes_to(const piece& p, int i) { return clients[i].serial <= p.told_up_to && clients[i].serial != p.serial; }

int highest_serial() {
  int highest = 0;
  for (int i = 0; i < clients.count; ++i) highest = std::max(highest, clients[i].serial);
  return highest;
}

void note_players() {
  most_players = pieces_waiting == 0 ? clients.count : std::max(most_players, clients.count);
}

void queue(const std::string& address, piece p) {
  note_players();
  auto found = of_address.find(address);
  if (found == of_address.end()) {
    turns.push_back({address, {}, 0});
    found = of_address.emplace(address, std::prev(turns.end())).first;
  }
  address_news& news = *found->second;
  news.pieces.push_back(std::move(p));
  ++pieces_waiting;
  if (news.pieces.back().join) {
    waiting_joins[news.pieces.back().serial] = {found->second, std::prev(news.pieces.end())};
  } else {
    ++news.leaves;
    ++leaves_waiting;
  }
}

// Takes the piece out of the queue; an address with nothing left waiting
// leaves the turns.
piece take(std::list<address_news>::iterator news, std::list<piece>::iterator at) {
  piece taken = std::move(*at);
  news->pieces.erase(at);
  --pieces_waiting;
  if (taken.join) {
    waiting_joins.erase(taken.serial);
  } else {
    --news->leaves;
    --leaves_waiting;
  }
  if (news->pieces.empty()) {
    of_address.erase(news->address);
    turns.erase(news);
  }
  return taken;
}

void drop_waiting_join(int serial) {
  auto join = waiting_joins.find(serial);
  if (join == waiting_joins.end()) return;
  join_place place = join->second;
  take(place.news, place.join);
}

// The next piece to go: the oldest of the first address in the turns. A
// join goes only while the leaves waiting and the players there whose
// join has gone out are no more than the most players there at once:
// otherwise the oldest leave of the first address that has one goes, so
// that the leaves can never outnumber the players that were there.
piece take_next() {
  most_players = std::max(most_players, clients.count);
  int told_players = clients.count - static_cast<int>(waiting_joins.size());
  bool joins_may_go = leaves_waiting == 0 || leaves_waiting + told_players <= most_players;
  for (auto news = turns.begin(); news != turns.end(); ++news) {
    if (!joins_may_go && news->leaves == 0) continue;
    auto at = news->pieces.begin();
    while (!joins_may_go && at->join) ++at;
    bool more = news->pieces.size() > 1;
    if (more) turns.splice(turns.end(), turns, news);
    return take(news, at);
  }
  // Never reached: with joins held back some leave waits.
  return take(turns.begin(), turns.begin()->pieces.begin());
}

}  // namespace

void joined(int serial, const std::string& address, const string2& text) {
  // The first player's join reaches nobody: it need not wait.
  if (clients.count <= 1) {
    note_players();
    return;
  }
  queue(address, {serial, highest_serial(), true, text});
  give_out(clock::now());
}

void leaving(int serial, const std::string& address, const string2& text) {
  if (waiting_joins.contains(serial)) {
    drop_waiting_join(serial);
    return;
  }
  queue(address, {serial, highest_serial(), false, text});
  give_out(clock::now());
}

void forget(int serial) { drop_waiting_join(serial); }

bool told(int serial) { return !waiting_joins.contains(serial); }

bool known_to(int reader_serial, int serial) { return serial <= reader_serial || told(serial); }

void give_out(clock::time_point now) {
  // Once the rate is spent, what waits goes in batches: each piece given
  // out alone would have every reader sent a prompt behind it.
  if (pieces_waiting == 0 || !news_shares::comings_within(now, batch_bytes)) return;
  // The pieces the rate allows now; what reaches nobody (a join whose
  // readers have all gone) costs nothing.
  std::vector<piece> batch;
  while (pieces_waiting > 0 && news_shares::comings_within(now)) {
    piece next = take_next();
    bool reaches_anyone = false;
    for (int i = 0; i < clients.count && !reaches_anyone; ++i) reaches_anyone = goes_to(next, i);
    if (reaches_anyone) {
      news_shares::charge_comings(strlen(next.text.text), now);
      batch.push_back(std::move(next));
    }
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
  if (pieces_waiting == 0) return false;
  when = news_shares::next_comings_within(clock::now(), batch_bytes);
  return true;
}

std::size_t waiting() { return pieces_waiting; }

void forget_all() {
  turns.clear();
  of_address.clear();
  waiting_joins.clear();
  pieces_waiting = 0;
  leaves_waiting = 0;
  most_players = 0;
}

}  // namespace comings_and_goings
