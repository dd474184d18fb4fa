/*
 * Both loops bound their work by count and by processor time, checking the time only after trying
 * some, so even costly work advances in a pass.
 */
#include "server/accept_pass.h"

namespace accept_pass {

int take_connections(bool waiting[2], const std::function<bool(int port)>& take,
                     const std::function<long long()>& processor_now) {
  long long start = processor_now();
  int taken = 0;
  while (taken < connections_per_pass && (waiting[0] || waiting[1])) {
    for (int p = 0; p < 2 && taken < connections_per_pass; ++p) {
      if (!waiting[p]) continue;
      waiting[p] = take(p);
      taken += waiting[p];
    }
    // Read once per round over both ports, so a costly take on port 0 does not cost port 1 its
    // turn.
    if (processor_now() - start >= pass_nanoseconds) break;
  }
  return taken;
}

int work_one_pass(const std::function<bool()>& do_one, const std::function<long long()>& processor_now) {
  long long start = processor_now();
  int done = 0;
  while (done < connections_per_pass && do_one()) {
    ++done;
    if (processor_now() - start >= pass_nanoseconds) break;
  }
  return done;
}

}  // namespace accept_pass
