#include "server/player_log.h"

#include "lib/log_line.h"

namespace player_log {

namespace {

log_shares::limiter shares({address_log_burst_bytes, address_log_bytes_per_second, all_log_burst_bytes,
                            all_log_bytes_per_second, "caused by players"});

// The address whose player's line runs; none outside a line.
std::string current_address;
bool in_cause = false;

bool gate(const char* text) {
  if (!in_cause) {
    // The game's own line: charged, never refused.
    log_shares::charge_own_line(text, clock::now());
    return true;
  }
  (void)shares.write(current_address, text, clock::now());
  return false;
}

// What the server writes of its own failure, on whoever's behalf it ran.
void charge_failure_line(const char* text) { log_shares::charge_own_line(text, clock::now()); }

}  // namespace

void install() {
  set_log_gate(gate);
  set_own_line_hook(charge_failure_line);
}

cause::cause(const std::string& address) : previous_(current_address), had_previous_(in_cause) {
  current_address = address;
  in_cause = true;
}

cause::~cause() {
  current_address = previous_;
  in_cause = had_previous_;
}

void write_counts(clock::time_point now) { shares.write_counts(now); }

bool next_count_time(clock::time_point& when) { return shares.next_count_time(when); }

void write_all_counts() { shares.write_all_counts(); }

void forget_all() { shares.forget_all(); }

}  // namespace player_log
