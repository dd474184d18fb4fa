#pragma once
// What one sender may do in a burst and then at a steady pace: an
// allowance that refills at a fixed rate up to its burst. The server keeps
// one for each kind of traffic a player makes (lines read, notices to the
// other players), so that no player can make it do or send more than that.

#include <chrono>

class rate_allowance {
 public:
  using clock = std::chrono::steady_clock;

  // Full at first: burst uses at once, then per_second uses a second.
  rate_allowance(double burst, double per_second) : burst_(burst), per_second_(per_second), level_(burst) {}

  // Takes one use at now; false, and nothing taken, when none is left.
  bool take(clock::time_point now) { return take(1, now); }
  // Takes amount uses at once (bytes, say); false, and nothing taken, when
  // fewer are left.
  bool take(double amount, clock::time_point now);
  // Whether one use is left at now.
  bool available(clock::time_point now) const;
  // Whether the allowance has refilled to its burst at now: a sender whose
  // allowance is full may be forgotten.
  bool full(clock::time_point now) const;
  // The first time at or after now at which one use is left.
  clock::time_point next_use(clock::time_point now) const;

 private:
  double level_at(clock::time_point now) const;

  double burst_;
  double per_second_;
  double level_;
  // Where level_ was measured; before the first use there is none.
  clock::time_point measured_;
  bool used_ = false;
};
