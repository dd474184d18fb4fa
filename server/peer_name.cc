#include "server/peer_name.h"

#include <ares.h>
#include <netdb.h>

#include <cstdio>

// What the resolver's answer reaches: the lookup, or nothing once the
// lookup has been given up. The resolver owns it until it answers.
struct name_lookup_slot {
  peer_name* owner;
};

namespace {

ares_channel resolver = nullptr;
// Why the resolver could not be set up; empty while it could or has not been tried.
string2 resolver_failure;

// One try waits this long for a name server, and one more try follows (the
// resolver doubles the wait for it); the lookup's own time limit ends it
// sooner still.
constexpr int try_milliseconds = 2000;
constexpr int tries = 2;

bool start_resolver() {
  if (resolver != nullptr) return true;
  if (resolver_failure.at(0) != '\0') return false;
  int status = ares_library_init(ARES_LIB_INIT_ALL);
  if (status == ARES_SUCCESS) {
    ares_options options = {};
    options.timeout = try_milliseconds;
    options.tries = tries;
    status = ares_init_options(&resolver, &options, ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES);
  }
  if (status != ARES_SUCCESS) {
    resolver = nullptr;
    resolver_failure = string2("the resolver cannot start: ") + ares_strerror(status);
    return false;
  }
  return true;
}

void answered(void* argument, int status, int, hostent* host) {
  name_lookup_slot* slot = static_cast<name_lookup_slot*>(argument);
  if (slot->owner != nullptr) {
    const char* name = status == ARES_SUCCESS && host != nullptr ? host->h_name : nullptr;
    slot->owner->take_answer(status, name);
  }
  delete slot;
}

}  // namespace

peer_name::peer_name(const sockaddr_in& peer, const string2& dotted)
    : slot_(nullptr),
      dotted_(dotted),
      deadline_(std::chrono::steady_clock::now() + std::chrono::seconds(name_lookup_seconds)) {
  if (!start_resolver()) {
    finish(dotted_, resolver_failure);
    return;
  }
  slot_ = new name_lookup_slot{this};
  // The answer may come at once (from the hosts file, or a failure).
  ares_gethostbyaddr(resolver, &peer.sin_addr, sizeof peer.sin_addr, AF_INET, answered, slot_);
}

peer_name::~peer_name() {
  if (slot_ != nullptr) slot_->owner = nullptr;
}

void peer_name::advance(std::chrono::steady_clock::time_point now) {
  if (finished_ || now < deadline_) return;
  finish(dotted_, string2().form("no answer within %d seconds", name_lookup_seconds));
}

void peer_name::take_answer(int status, const char* name) {
  slot_ = nullptr;  // the resolver releases it
  if (finished_) return;
  if (name == nullptr || name[0] == '\0') {
    finish(dotted_, status == ARES_SUCCESS ? string2("the answer holds no name") : string2(ares_strerror(status)));
    return;
  }
  char kept[256];
  snprintf(kept, sizeof kept, "%s", name);
  finish(kept, string2());
}

void peer_name::finish(const string2& name, const string2& failure) {
  if (slot_ != nullptr) {
    slot_->owner = nullptr;
    slot_ = nullptr;
  }
  host_text_ = name;
  failure_ = failure;
  finished_ = true;
}

void watch_name_lookups(fd_set& readable, fd_set& writable, int& highest) {
  if (resolver == nullptr) return;
  int count = ares_fds(resolver, &readable, &writable);
  if (count - 1 > highest) highest = count - 1;
}

void advance_name_lookups(const fd_set& readable, const fd_set& writable) {
  if (resolver == nullptr) return;
  fd_set reading = readable, writing = writable;
  ares_process(resolver, &reading, &writing);
}

bool next_name_lookup_time(std::chrono::steady_clock::time_point& when) {
  if (resolver == nullptr) return false;
  timeval wait;
  if (ares_timeout(resolver, nullptr, &wait) == nullptr) return false;
  when = std::chrono::steady_clock::now() + std::chrono::seconds(wait.tv_sec) + std::chrono::microseconds(wait.tv_usec);
  return true;
}

void close_name_lookups() {
  if (resolver == nullptr) return;
  // Every lookup still running is answered with its end, and its slot released.
  ares_destroy(resolver);
  resolver = nullptr;
  ares_library_cleanup();
}
