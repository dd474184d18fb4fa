#include "textmill/keyed_hash.h"

#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace {

sip_key draw_key() {
  sip_key key;
  unsigned char bytes[16];
  size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got == sizeof bytes) {
    key.k0 = sip_detail::word_at(bytes, 8);
    key.k1 = sip_detail::word_at(bytes + 8, 8);
    return key;
  }
  // No random source: the clock and the process still differ from run to
  // run, which a file written in advance cannot know.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  key.k0 = static_cast<uint64_t>(now.tv_nsec) * 0x9e3779b97f4a7c15ULL ^ static_cast<uint64_t>(now.tv_sec);
  key.k1 = static_cast<uint64_t>(getpid()) * 0xc2b2ae3d27d4eb4fULL ^ key.k0;
  return key;
}

}  // namespace

const sip_key &run_key() {
  static const sip_key key = draw_key();
  return key;
}
