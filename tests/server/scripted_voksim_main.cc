// voKsim for the tests: every roll comes from the file named by the first
// argument, one "<bound> <answer>" pair per line. A draw with another bound,
// or one beyond the end of the file, ends the server with status 70 and says
// which, so a test never runs on dice it did not choose.

#include <cstdio>
#include <cstdlib>

#include "lib/dice.h"
#include "server/server_main.h"

namespace {

FILE* dice_file = nullptr;
int draws = 0;

int scripted_draw(int bound) {
  ++draws;
  int expected = 0, answer = 0;
  if (fscanf(dice_file, "%d %d", &expected, &answer) != 2) {
    fprintf(stderr, "scripted dice: draw %d (random_below(%d)) is not in the file\n", draws, bound);
    exit(70);
  }
  if (expected != bound || answer < 0 || answer >= bound) {
    fprintf(stderr, "scripted dice: draw %d is random_below(%d), the file has %d %d\n", draws, bound, expected,
            answer);
    exit(70);
  }
  return answer;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (dice_file = fopen(argv[1], "r")) == nullptr) {
    fprintf(stderr, "usage: voKsim_scripted <dice file>\n");
    return 2;
  }
  set_random_source(scripted_draw);
  server_main();
}
