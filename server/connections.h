#pragma once
// New connections: accepted, named by their reverse lookup and their ident
// service, and then made a player (command port) or attached to the player
// of the same identity (display port). Connections whose name lookup or
// ident query is still running wait here and are no player yet.

#include <sys/select.h>

#include <chrono>
#include <functional>
#include <string>

#include "server/turn_shares.h"
#include "string2.h"

// How many connections one peer address may hold at once, its players'
// command and display connections and those whose ident query runs. A few
// players may share an address (a household or a club behind one router);
// one peer opening hundreds must not fill the descriptor table. A
// connection over the limit is told so and closed at once.
inline constexpr int connections_per_address = 32;

// How often players may join from one peer address: every join, and the
// leave that follows it, is told to every other player, so that one peer
// connecting and quitting all the time would flood them. An address may let
// in connections_per_address players at once, and then one a second; a
// command connection past that is told so and closed.
inline constexpr double joins_per_second_per_address = 1;

// Descriptors kept free below the process's limit (which the main loop
// sets to what select's descriptor sets hold, 1,024): for the files that
// commands and the end of the game open and the resolver's sockets. When
// the descriptors that stay with the server (its own, every player's
// connections, those being named, dropped players' last lines) leave no
// more room than this, the server is full: a new connection is told so and
// closed.
inline constexpr int reserved_descriptors = 24;

// Counts the descriptors the server holds for itself before any peer
// comes; called once the game is set up.
void note_base_descriptors();

// Whether the listening sockets are to be taken from: false while a new
// connection and its ident query would find no descriptors only because the
// queries of earlier connections still hold theirs. The new ones then wait
// in the listening queue until those queries are over.
bool ready_to_accept();

// Accepts one connection on listening socket port_index (0 command, 1
// display); false when none was waiting, or when it is to wait in the queue.
// The processor time it takes (and that of letting a connection in later)
// is charged to the peer's address in the turn shares.
bool accept_connection(int port_index);

// Charges work on a connection of the address (accepting, refusing,
// greeting or dropping it), which took the processor time given in
// nanoseconds, to the address, as a line's cost is charged to its sender: a
// host that keeps the server busy with connections has its players wait
// for their turns.
void charge_connection_work(const std::string& address, long long nanoseconds);

// Adds the running name lookups and ident queries to the wait sets.
void watch_pending_connections(fd_set& readable, fd_set& writable, int& highest);
// Moves the lookups and queries on; a connection whose lookup and query
// are both over waits to be let in (admit_found_connections).
void advance_pending_connections(const fd_set& readable, const fd_set& writable);

// A new connection whose name lookup and ident query are over.
struct found_connection {
  int fd;
  int port_index;
  string2 address;     // the peer's dotted address
  string2 host_text;   // its host name, or the dotted address
  string2 ident_text;  // what the ident query came to, as logged
  string2 user;        // the user the ident service named, or empty
};
// The connection waits to be let in, after those found before it.
void await_admission(found_connection connection);
// Lets in the connections found, the earliest first, as many as a pass of
// accepting takes (accept_pass): connections whose ident queries ran out
// together are let in over a few passes, and the players' lines are taken
// between them. What letting one in costs (its welcome, the news of its
// join) is charged to its address; processor_now gives the thread's
// processor time in nanoseconds. Returns the connections let in.
int admit_found_connections(
    const std::function<long long()>& processor_now = turn_shares::thread_processor_nanoseconds);

// The earliest time a lookup or query runs out or needs to be moved on
// (now, while connections found wait to be let in), or false when none
// runs and none waits.
bool next_pending_deadline(std::chrono::steady_clock::time_point& deadline);
// Closes every waiting connection and stops their lookups.
void close_pending_connections();

// One descriptor kept free, so a full descriptor table can still take a
// connection off the queue and close it.
void reserve_spare_descriptor();
