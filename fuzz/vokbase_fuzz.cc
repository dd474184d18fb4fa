// The print tool's design database: a file read whole as voKprint reads its
// "vokbase", sorted and listed as the design browser shows it, each entry's
// details, a file registered again, and the database written back.

#include "design/vokbase.h"
#include "fuzz/fuzz_support.h"
#include "printtool/design_browser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_returning_hook();
  const char* path = scratch_file(".vokbase", data, size);
  vokbase database(path, 1);
  database.sort_by_name();
  for (int i = 0; i < database.entries.count; ++i) {
    const vokbaseentry& entry = database.entries[i];
    entry.listing_line(listing_row_width - 1);
    entry_detail_lines(entry);
  }
  if (database.entries.count > 0) {
    // The first file again, at another time: its entries made anew.
    string2 first(database.entries[0].path);
    database.register_file(first.text, database.entries[0].file_time + 1);
  }
  return 0;
}
