/*
 * Writes a design error through the writer as a heading and an optional message, then returns or
 * ends the process. The checks come first, since the heading reads design_read_position and the
 * text needs the writer; the observer hears of the report next, before the exit can happen.
 */
#include "lib/design_error.h"

#include <cstdio>
#include <cstdlib>

#include "lib/error_core.h"
#include "lib/mfile.h"

source_line* design_read_position = nullptr;
design_report_listener design_report_observer = nullptr;

void report_design_message(mfile* writer, int active, design_error_heading heading,
                           int exit_code, const char* format, va_list arguments) {
  if (heading != heading_plain && design_read_position == nullptr) panic(__FILE__, __LINE__);
  if (!active || writer == nullptr) panic(__FILE__, __LINE__);
  if (design_report_observer != nullptr) {
    // Other headings pass 0 and nullptr, even though heading_in_file has a position too.
    bool at_line = heading == heading_at_line;
    design_report_observer({heading, at_line ? design_read_position->number : 0,
                            at_line ? design_read_position->line : nullptr, format});
  }
  switch (heading) {
    case heading_at_line:
      writer->print_raw_quoting("an error occured in line %d of \"%s\":\n%s\n",
                                design_read_position->number, design_read_position->file_name,
                                design_read_position->line);
      break;
    case heading_in_file:
      writer->print_raw_quoting("an error occured in \"%s\":\n", design_read_position->file_name);
      break;
    case heading_plain:
      writer->print_raw_quoting("an error occured:\n");
      break;
  }
  // The format is the program's own markup; what it quotes from the design
  // (lines, names, file names) comes out as it was.
  if (format != nullptr) writer->print_quoting(format, arguments);
  // 0 ends the process as well; -1 returns to the caller.
  if (exit_code >= 0) {
    writer->flush();
    exit(exit_code);
  }
}
