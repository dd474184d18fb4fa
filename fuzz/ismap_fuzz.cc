// voKismap's statements: each line one statement, read, then the planets
// coloured and the area checked as the program does before it writes.

#include <string>

#include "fuzz/fuzz_support.h"
#include "starmap/planet_table.h"
#include "starmap/poster_colouring.h"
#include "starmap/poster_layout.h"
#include "starmap/poster_statement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_returning_hook();
  std::string text = as_text(data, size);
  memarr<poster_statement> statements;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    read_poster_statement(text.substr(start, end - start).c_str(), statements.insert(-1));
    start = end + 1;
  }
  valarr<planet_mark> marks;
  map_area area;
  colour_planets(planet_table, planet_count, statements, size > 0 && data[0] & 1, marks, area);
  map_area_problem(area);
  return 0;
}
