#pragma once
// Reporting errors of a design being read or completed. They go to the
// design's message channel, not through error_hook, and the caller's exit
// code decides whether the report ends the process. The design class wraps
// these in its three message handlers.

#include <cstdarg>

class mfile;

// The file line that messages about a design part refer to.
struct source_line {
  char line[2048];
  char file_name[2048];
  int number;
};

// The record of the part being read or completed; NULL before any design
// was read.
extern source_line* design_read_position;

enum design_error_heading {
  heading_at_line,  // line number, file name and text of design_read_position
  heading_in_file,  // file name of design_read_position
  heading_plain,    // no position
};

// What a report is about, apart from any text it quotes: for a reader that
// must tell someone why a design failed without showing the design's text.
struct design_report_summary {
  design_error_heading heading;
  int line_number;         // heading_at_line only, else 0
  const char* line;        // the file's line (heading_at_line only, else nullptr)
  const char* format;      // the program's own words, with conversions
};
// When set, called with the summary of every report before it is written.
using design_report_listener = void (*)(const design_report_summary& summary);
extern design_report_listener design_report_observer;

// Writes the heading raw and then, when format is not NULL, the formatted
// message through the writer's markup. The texts a heading names and the
// message's %s arguments are outside text and come out as they were
// (mfile::print_raw_quoting, mfile::print_quoting). An exit code of 0 or
// more then ends the process with it; a negative one returns. A missing
// writer or message channel (active == 0), or a position heading without a
// position, is an internal error.
void report_design_message(mfile* writer, int active, design_error_heading heading,
                           int exit_code, const char* format, va_list arguments)
    __attribute__((format(printf, 5, 0)));
