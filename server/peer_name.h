#pragma once
// The host name of a new peer, looked up without holding up anyone: the
// reverse lookup runs in an asynchronous resolver whose sockets sit in the
// main loop's wait set, and a lookup that has no answer within its time
// gives the peer's numeric address, as a failed one does.

#include <netinet/in.h>
#include <sys/select.h>

#include <chrono>

#include "string2.h"

// How long a peer's reverse lookup may take.
inline constexpr int name_lookup_seconds = 5;

struct name_lookup_slot;

class peer_name {
 public:
  // Starts the lookup of the peer's address, whose dotted form is given;
  // it may be over at once.
  peer_name(const sockaddr_in& peer, const string2& dotted);
  // A lookup still running is forgotten: its answer, when it comes, is dropped.
  ~peer_name();
  peer_name(const peer_name&) = delete;
  peer_name& operator=(const peer_name&) = delete;

  // Ends the lookup when its time is over.
  void advance(std::chrono::steady_clock::time_point now);
  bool finished() const { return finished_; }
  // After finishing: the host name (at most 255 characters), or the dotted
  // address when there was none.
  const string2& host_text() const { return host_text_; }
  // After finishing: why there was no name, or an empty text.
  const string2& failure() const { return failure_; }
  std::chrono::steady_clock::time_point deadline() const { return deadline_; }

  // Called with the resolver's answer.
  void take_answer(int status, const char* name);

 private:
  void finish(const string2& name, const string2& failure);

  name_lookup_slot* slot_;
  string2 dotted_;
  string2 host_text_;
  string2 failure_;
  bool finished_ = false;
  std::chrono::steady_clock::time_point deadline_;
};

// The resolver's sockets, added to the main loop's wait sets.
void watch_name_lookups(fd_set& readable, fd_set& writable, int& highest);
// Lets the resolver read its answers and send again what has timed out;
// answers reach their lookups.
void advance_name_lookups(const fd_set& readable, const fd_set& writable);
// When the resolver next needs to be moved on, or false when it waits for nothing.
bool next_name_lookup_time(std::chrono::steady_clock::time_point& when);
// Stops the resolver and every lookup it runs.
void close_name_lookups();
