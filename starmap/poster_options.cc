/*
 * Takes the leading options off the command line and stores them in poster_options.
 * read_poster_options keeps looking at argv[1], removing what it knows, until it meets another
 * word or the arguments run out. Page sizes go through read_poster_size, which reports bad ones to
 * error_hook.
 */
#include "starmap/poster_options.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "lib/error_core.h"
#include "lib/text_helpers.h"

namespace {

// The option's text behind a prefix compared without regard to case, or null.
const char* after_prefix(const char* argument, const char* prefix) {
  const std::size_t length = std::strlen(prefix);
  // A match returns a pointer even when nothing follows the prefix, so "--size=" counts as the
  // option and its empty text is then refused as a size.
  return strncasecmp(argument, prefix, length) == 0 ? argument + length : nullptr;
}

// One page count: decimal digits making 1 to most_poster_pages.
bool read_page_count(const char*& text, int& count) {
  // strtol would skip blanks and take a sign, so the first character has to be a digit: "-2" fails
  // here.
  if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  text = end;
  // Too many digits make strtol return the largest long, which the cap refuses as well; what
  // passes fits an int.
  if (value < 1 || value > most_poster_pages) return false;
  count = static_cast<int>(value);
  return true;
}

// "x" or "x*y". Anything else, a count below 1 and a count above the cap
// are refused: a poster of zero or of thousands of pages helps no one.
void read_poster_size(const char* size, poster_options& options) {
  const char* text = size;
  int across = 0, down = 0;
  bool good = read_page_count(text, across);
  // A lone count serves both ways: "2" gives 2 by 2, while "2*3" replaces down with 3.
  down = across;
  if (good && *text == '*') {
    ++text;
    good = read_page_count(text, down);
  }
  // Text left over is an error too: "2x3" stops at the x and "2*3*4" at the second star.
  if (!good || *text != '\0') {
    error_hook(1, "bad poster size \"%s\": give x or x*y pages, each from 1 to %d\n", size, most_poster_pages);
  }
  options.poster_pages.across = across;
  options.poster_pages.down = down;
}

}  // namespace

void read_poster_options(int& argc, char** argv, poster_options& options) {
  while (argc > 1) {
    // Removing an argument moves the next one to index 1, so the index stays put. A repeated
    // option overwrites the earlier value: "--size=10 --size=4" leaves 4 by 4 pages.
    const char* argument = argv[1];
    const char* value = nullptr;
    if (strcasecmp(argument, "--landscape") == 0) {
      options.landscape = 1;
    } else if ((value = after_prefix(argument, "--size="))) {
      read_poster_size(value, options);
    } else if (strcasecmp(argument, "--showother") == 0) {
      options.show_other = 1;
    } else if (strcasecmp(argument, "--nocircles") == 0) {
      options.circles = 0;
    } else if ((value = after_prefix(argument, "--owner="))) {
      options.owner_filter = string2(value);
    } else if (strcasecmp(argument, "--help") == 0) {
      print_poster_help(argv[0]);
      std::exit(1);
    } else {
      // The first other word ends the options, even one with dashes, so in "3025 --landscape" both
      // words stay behind as statements.
      return;
    }
    remove_argument(1, &argc, argv);
  }
}

void print_poster_help(const char* program) {
  std::printf("Usage: %s [OPTION] ...\n\n", program);
  // These texts are themselves printf formats, so a percent sign added to one must be doubled.
  std::printf("--landscape      use paper in landscape format.\n");
  std::printf("--size=x         creates a poster on x*x pages.\n");
  std::printf("--size=x*y       creates a poster on x*y pages.\n\n");
  std::printf(
      "--owner=<owners> show only planets with these fractions.\n"
      "                 owners is a comma separated list of group abbriviations.\n");
  std::printf(
      "--nocircles      omit black circles at 200,400 and 600 lightyears range\n\n"
      "                                  from Terra.\n");
  std::printf("--showother      show all planets in specified area.\n\n\n");
  std::printf("<year>[,<month>[,<day>]][:[<owners>[`[`<r,g,b>|<gray>`]`]][:<planets>]]\n");
  std::printf("  specifies the date of the map (year,month,day), whose planets\n");
  std::printf("  to print (owners) and planets that must be on the map (planets)\n\n");
  std::printf(
      "  owners is a comma speperated list of group abbriviations, followed by\n"
      "  an optional color ([red,green,blue] or [gray], all values from 0-100).\n\n"
      "  if more than of this statements is given, all results will be printed on\n"
      "  the same map. colors will be mixed if a planets apears more than one time.\n\n");
  std::printf(
      "example: %s 3025:hal[0,100,0] 3050:hal[0,0,100]\n"
      "  draws the planets that hal holds in 3050 in blue-green when it held\n"
      "  them in 3025 as well, the planets it lost between the two dates in green\n"
      "  and the planets it won in between in blue.\n\n\n",
      program);
  std::printf("the postscript code for the map is printed to stdout.\n\n");
}
