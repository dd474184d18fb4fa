#pragma once
// Test support: a scripted random source. While an object lives, every draw
// (random_below, and so roll_dice) takes the next scripted answer. A draw with
// another bound than scripted, a draw when nothing is left, and draws left
// over when the object ends (or at verify) fail the running test.
//
//   scripted_random dice;
//   dice.expect_dice(6, {3, 5});   // a 2d6 roll showing 3 and 5
//   dice.expect(10, 7);            // random_below(10) answers 7
//   ... run the rule ...
//   dice.verify();                 // optional: check early that all were drawn

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>

#include "lib/dice.h"

class scripted_random {
 public:
  scripted_random() {
    if (current_ != nullptr) ADD_FAILURE() << "a scripted random source is already installed";
    current_ = this;
    previous_ = set_random_source(draw);
  }
  ~scripted_random() {
    verify();
    set_random_source(previous_);
    current_ = nullptr;
  }
  scripted_random(const scripted_random&) = delete;
  scripted_random& operator=(const scripted_random&) = delete;

  // The next draw must be random_below(bound); it answers value.
  void expect(int bound, int value) {
    if (value < 0 || value >= bound) {
      ADD_FAILURE() << "scripted answer " << value << " is outside 0 to " << bound - 1;
    }
    queue_.push_back({bound, value});
  }

  // One draw random_below(faces) per die, answering the face shown minus one.
  void expect_dice(int faces, std::initializer_list<int> shown) {
    for (int face : shown) expect(faces, face - 1);
  }

  // Scripted draws not taken yet.
  int left() const { return static_cast<int>(queue_.size()); }

  // Fails the test when scripted draws were not taken, and forgets them.
  void verify() {
    if (!queue_.empty()) {
      ADD_FAILURE() << queue_.size() << " scripted draw(s) left over, the next random_below("
                    << queue_.front().bound << ")";
      queue_.clear();
    }
  }

 private:
  struct scripted_draw {
    int bound;
    int value;
  };

  static int draw(int bound) {
    scripted_random& self = *current_;
    int number = ++self.drawn_;
    if (self.queue_.empty()) {
      ADD_FAILURE() << "draw " << number << ": random_below(" << bound << ") with no draw scripted";
      return 0;
    }
    scripted_draw next = self.queue_.front();
    self.queue_.pop_front();
    if (next.bound != bound) {
      ADD_FAILURE() << "draw " << number << ": random_below(" << bound << "), but the script expects random_below("
                    << next.bound << ")";
      // Stay inside the asked range, so the code under test goes on sanely.
      if (next.value >= bound) return bound > 0 ? bound - 1 : 0;
    }
    return next.value;
  }

  std::deque<scripted_draw> queue_;
  int drawn_ = 0;
  random_source_function previous_ = nullptr;
  static inline scripted_random* current_ = nullptr;
};
