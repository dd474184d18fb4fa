#include "server/peer_ident.h"

#include <ident.h>

#include <cerrno>
#include <cstdlib>

struct ident_query_state {
  ident_t* id;
};

namespace {

enum ident_stage {
  stage_connecting,  // waits to write the query
  stage_waiting,     // waits for the answer
  stage_done,
};

// libident's calls do not wait when given a zero time.
timeval no_wait() { return timeval{0, 0}; }

string2 taken(char* text) {
  string2 copy(text);
  free(text);
  return copy;
}

}  // namespace

peer_ident::peer_ident(const sockaddr_in& local, const sockaddr_in& peer)
    : state_(new ident_query_state{nullptr}),
      peer_port_(ntohs(peer.sin_port)),
      local_port_(ntohs(local.sin_port)),
      stage_(stage_connecting),
      deadline_(std::chrono::steady_clock::now() + std::chrono::seconds(ident_timeout_seconds)) {
  // The query leaves from the address the peer reached us at, on any port.
  sockaddr_in from = local;
  from.sin_port = 0;
  sockaddr_in to = peer;
  timeval zero = no_wait();
  state_->id = id_open_addr(reinterpret_cast<const sockaddr*>(&from), reinterpret_cast<const sockaddr*>(&to), &zero);
  if (state_->id == nullptr) finish();
}

peer_ident::~peer_ident() {
  if (state_->id != nullptr) id_close(state_->id);
  delete state_;
}

void peer_ident::watch(fd_set& readable, fd_set& writable, int& highest) const {
  if (stage_ == stage_done) return;
  int fd = id_fileno(state_->id);
  FD_SET(fd, stage_ == stage_connecting ? &writable : &readable);
  if (fd > highest) highest = fd;
}

void peer_ident::advance(const fd_set& readable, const fd_set& writable, std::chrono::steady_clock::time_point now) {
  if (stage_ == stage_done) return;
  int fd = id_fileno(state_->id);
  if (stage_ == stage_connecting && FD_ISSET(fd, &writable)) {
    timeval zero = no_wait();
    // The peer's own port comes first: that is the connection its service knows.
    if (id_query(state_->id, peer_port_, local_port_, &zero) < 0) {
      finish();
      return;
    }
    stage_ = stage_waiting;
  } else if (stage_ == stage_waiting && FD_ISSET(fd, &readable)) {
    take_answer();
    if (stage_ == stage_done) return;
  }
  if (now >= deadline_) finish();
}

void peer_ident::take_answer() {
  int lport = 0, fport = 0;
  char *identifier = nullptr, *opsys = nullptr, *charset = nullptr;
  timeval zero = no_wait();
  errno = 0;
  int result = id_parse(state_->id, &zero, &lport, &fport, &identifier, &opsys, &charset);
  // An answer not complete yet: libident keeps what it has read.
  if (result == 0 || (result == -1 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))) return;
  if (result == 1) {
    answered_ = true;
    if (identifier != nullptr) user_ = taken(identifier);
    if (opsys != nullptr) opsys_ = taken(opsys);
    if (charset != nullptr) charset_ = taken(charset);
  } else {
    free(identifier);
    free(opsys);
    free(charset);
  }
  finish();
}

void peer_ident::finish() {
  stage_ = stage_done;
  if (state_->id != nullptr) {
    id_close(state_->id);
    state_->id = nullptr;
  }
}

bool peer_ident::finished() const { return stage_ == stage_done; }

bool peer_ident::answered() const { return answered_; }
