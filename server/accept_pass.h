#pragma once
// One pass of taking new connections from the two listening queues, in
// turn, within bounds: the players' lines are read and taken between the
// passes, however many connections a host opens. The queue holds the rest
// (the listener stays readable, and the loop does not wait).

#include <functional>

namespace accept_pass {

// The connections taken in one pass, and the processor time after which a
// pass takes no more.
inline constexpr int connections_per_pass = 64;
inline constexpr long long pass_nanoseconds = 2 * 1000 * 1000;

// Takes connections while waiting[port] says the port's queue may hold
// one: take(port) takes one and says whether there was one; a port whose
// queue is found empty is not asked again. processor_now gives the
// thread's processor time in nanoseconds. Returns the connections taken.
int take_connections(bool waiting[2], const std::function<bool(int port)>& take,
                     const std::function<long long()>& processor_now);

// Other work on connections outside the turns (letting in those whose
// names are known, dropping idle ones) goes
// within the same bounds: do_one does one piece and says whether there was
// one. Returns the pieces done; what is left waits for the next pass.
int work_one_pass(const std::function<bool()>& do_one, const std::function<long long()>& processor_now);

}  // namespace accept_pass
