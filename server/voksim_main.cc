// voKsim, the game server: one game on ports 4000 and 4001, started in bin/
// so that it finds ../resources/ and ../mech/allmechs/.

#include "lib/standard_descriptors.h"
#include "server/server_main.h"

int main() {
  open_standard_descriptors();
  server_main();
}
