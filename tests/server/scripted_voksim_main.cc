// voKsim for the tests: every roll comes from the file named by the first
// argument, one "<bound> <answer>" pair per line. A draw with another bound,
// or one beyond the end of the file, ends the server with status 70 and says
// which, so a test never runs on dice it did not choose. Rolls the file
// holds beyond the last draw are named on standard error when the server
// ends, so a test can tell that the game used every roll it planned. With
// "trace" as the second argument every draw is written to standard error as
// it is answered, for writing the file of a new game.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/dice.h"
#include "server/server_main.h"

namespace {

FILE* dice_file = nullptr;
int draws = 0;
bool trace = false;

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
  if (trace) fprintf(stderr, "draw %d: random_below(%d) = %d\n", draws, bound, answer);
  return answer;
}

void report_rolls_left() {
  int expected = 0, answer = 0;
  if (fscanf(dice_file, "%d %d", &expected, &answer) == 2) {
    fprintf(stderr, "scripted dice: the file has rolls after draw %d, beginning with %d %d\n", draws, expected,
            answer);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (dice_file = fopen(argv[1], "r")) == nullptr) {
    fprintf(stderr, "usage: voKsim_scripted <dice file> [trace]\n");
    return 2;
  }
  trace = argc > 2 && strcmp(argv[2], "trace") == 0;
  atexit(report_rolls_left);
  set_random_source(scripted_draw);
  server_main();
}
