// Prints the key textmill's sets draw for a run, as two hexadecimal words:
// the tests run it twice to see that each run draws a key of its own.

#include <cinttypes>
#include <cstdio>

#include "textmill/keyed_hash.h"

int main() {
  const sip_key& key = run_key();
  printf("%016" PRIx64 " %016" PRIx64 "\n", key.k0, key.k1);
  return 0;
}
