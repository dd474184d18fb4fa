/*
 * Keeps an allowance that refills without a timer: each query works out the level from the last
 * successful take, the only call that changes state.
 */
#include "game/rate_allowance.h"

#include <algorithm>

double rate_allowance::level_at(clock::time_point now) const {
  if (!used_) return burst_;
  double seconds = std::chrono::duration<double>(now - measured_).count();
  // A time before the last take counts as no time passed, so it cannot lower the level.
  if (seconds < 0) seconds = 0;
  return std::min(burst_, level_ + seconds * per_second_);
}

bool rate_allowance::take(double amount, clock::time_point now) {
  double level = level_at(now);
  if (level < amount) return false;
  level_ = level - amount;
  measured_ = now;
  used_ = true;
  return true;
}

bool rate_allowance::available(clock::time_point now) const { return level_at(now) >= 1; }

bool rate_allowance::full(clock::time_point now) const { return level_at(now) >= burst_; }

rate_allowance::clock::time_point rate_allowance::next_use(clock::time_point now) const {
  double level = level_at(now);
  if (level >= 1) return now;
  // At level 0.4 and 2 uses a second, the missing 0.6 takes 0.3 s.
  auto wait = std::chrono::duration<double>((1 - level) / per_second_);
  // Rounded up past the rounding of the level, so that the allowance has
  // refilled when the time comes.
  return now + std::chrono::ceil<clock::duration>(wait) + std::chrono::microseconds(1);
}
