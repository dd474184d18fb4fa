#pragma once
// For tests: what a piece of work costs, counted where a count can tell
// (the allocations it makes) and otherwise as the processor time of the
// calling thread, which waiting for a busy machine's processors does not
// lengthen.

#include <time.h>

#include "lib/allocation_counts.h"

// The allocations work makes on the calling thread.
template <class Work>
allocation_counts allocations_of(Work work) {
  allocation_counts before = allocations_made();
  work();
  allocation_counts after = allocations_made();
  return {after.all - before.all, after.large - before.large, after.bytes - before.bytes};
}

// The processor time the calling thread has used so far, in seconds.
inline double thread_processor_seconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The least processor time of runs runs of work: what the work itself
// costs, with as little as can be of what other processes on the machine
// add through the caches it shares with them.
template <class Work>
double least_processor_seconds(int runs, Work work) {
  double least = -1;
  for (int run = 0; run < runs; ++run) {
    double start = thread_processor_seconds();
    work();
    double spent = thread_processor_seconds() - start;
    if (least < 0 || spent < least) least = spent;
  }
  return least;
}
