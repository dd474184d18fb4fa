#pragma once
// Asking a new peer's ident service who it is, without holding up anyone:
// the query is opened and sent with libident's non-blocking calls, its
// descriptor sits in the main loop's wait set, and the answer (or the
// time-out) is taken when it comes, read within a hard length.

#include <netinet/in.h>
#include <sys/select.h>

#include <chrono>

#include "server/ident_answer.h"
#include "string2.h"

struct ident_query_state;

// How long a peer's ident service has to answer.
inline constexpr int ident_timeout_seconds = 30;

class peer_ident {
 public:
  // Starts the query for the connection between local (our end) and peer.
  peer_ident(const sockaddr_in& local, const sockaddr_in& peer);
  ~peer_ident();
  peer_ident(const peer_ident&) = delete;
  peer_ident& operator=(const peer_ident&) = delete;

  // Adds the query's descriptor to the sets it waits on; the highest
  // descriptor seen so far is raised to it.
  void watch(fd_set& readable, fd_set& writable, int& highest) const;
  // Moves the query on by what the sets say and by the clock.
  void advance(const fd_set& readable, const fd_set& writable, std::chrono::steady_clock::time_point now);

  bool finished() const;
  // Whether the query still holds a descriptor of its own.
  bool holds_descriptor() const;
  // After finishing: whether the service answered with a user, and what it said.
  bool answered() const;
  // Why the answer was refused (it ran past its length limit, or held a
  // NUL byte), or an empty text when it was not.
  string2 refusal() const;
  // After finishing without a user: whether the service answered a whole
  // line all the same (an error, or no answer of either form), and the line.
  bool said_something() const { return said_something_; }
  const string2& said() const { return said_; }
  const string2& user() const { return user_; }
  const string2& opsys() const { return opsys_; }
  const string2& charset() const { return charset_; }
  std::chrono::steady_clock::time_point deadline() const { return deadline_; }

 private:
  void finish();
  void take_answer();

  ident_query_state* state_;
  int peer_port_;
  int local_port_;
  int stage_;
  bool answered_ = false;
  bool said_something_ = false;
  string2 said_;
  ident_answer_reader reader_;
  string2 user_, opsys_, charset_;
  std::chrono::steady_clock::time_point deadline_;
};
