// voKismap: the star map poster. Options, then statements, on the command
// line; the PostScript poster on standard output.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "memarr.h"
#include "string2.h"
#include "lib/error_core.h"
#include "lib/standard_descriptors.h"
#include "starmap/planet_table.h"
#include "starmap/poster_colouring.h"
#include "starmap/poster_layout.h"
#include "starmap/poster_options.h"
#include "starmap/poster_output.h"
#include "starmap/poster_statement.h"

int main(int argc, char** argv) {
  open_standard_descriptors();
  // The poster goes out in pieces of a line or less, megabytes of them for a
  // poster of many pages: a large buffer makes them a few writes.
  static char output_buffer[1 << 16];
  std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
  poster_options options;
  read_poster_options(argc, argv, options);
  for (int i = 1; i < argc; ++i) read_poster_statement(argv[i], poster_statements.insert(-1));
  if (poster_statements.count == 0) poster_statements.insert(-1).year = default_poster_year;

  // Everything that can fail is done before the first byte of the poster, so
  // a bad statement never leaves half a document behind.
  valarr<planet_mark> marks;
  map_area area;
  colour_planets(planet_table, planet_count, poster_statements, options.show_other, marks, area);
  const string2 problem = map_area_problem(area);
  if (problem.text[0] != '\0') error_hook(1, "%s", problem.text);

  write_poster(stdout, area, options, planet_table, planet_count, marks);
  // A poster cut short by a full disk or a closed pipe must not pass for a
  // finished one.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    error_hook(1, "cannot write the poster: %s\n", std::strerror(errno));
  }
  return 0;
}
