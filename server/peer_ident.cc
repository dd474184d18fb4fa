#include "server/peer_ident.h"

#include <ident.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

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
    // The answer is read only when select says it has come.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    stage_ = stage_waiting;
  } else if (stage_ == stage_waiting && FD_ISSET(fd, &readable)) {
    take_answer();
    if (stage_ == stage_done) return;
  }
  if (now >= deadline_) finish();
}

// The answer is read here, not by libident's parser, so that no answer can
// be longer than the reader's limit and no line is parsed before it has
// ended, at its line end or where the service closed the connection.
void peer_ident::take_answer() {
  char bytes[256];
  for (;;) {
    ssize_t got = read(id_fileno(state_->id), bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (got < 0) break;
    // A service that closes after its answer without a line end said what
    // it sent; one that sent nothing gave no answer.
    ident_answer_reader::state state =
        got == 0 ? reader_.take_close() : reader_.take(bytes, static_cast<size_t>(got));
    if (state == ident_answer_reader::incomplete) {
      if (got == 0) break;
      continue;
    }
    ident_answer answer;
    if (state != ident_answer_reader::complete) break;
    if (parse_ident_answer(reader_.line(), reader_.line_length(), answer) && answer.named) {
      answered_ = true;
      user_ = answer.user;
      opsys_ = answer.opsys;
      charset_ = answer.charset;
    } else {
      said_something_ = true;
      said_ = std::string(reader_.line(), reader_.line_length()).c_str();
    }
    break;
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

bool peer_ident::holds_descriptor() const { return state_->id != nullptr; }

bool peer_ident::answered() const { return answered_; }

string2 peer_ident::refusal() const {
  switch (reader_.current()) {
    case ident_answer_reader::too_long: return string2().form("no line end within %d bytes", ident_answer_limit);
    case ident_answer_reader::holds_nul: return "it holds a NUL byte";
    default: return string2();
  }
}
