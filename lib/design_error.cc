#include "lib/design_error.h"

#include <cstdio>
#include <cstdlib>

#include "lib/error_core.h"
#include "lib/mfile.h"

source_line* design_read_position = nullptr;

namespace {

// The writer's formatted print takes a format and a va_list.
void print_text(mfile* writer, const char* format, ...) __attribute__((format(printf, 2, 3)));
void print_text(mfile* writer, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  writer->print(format, arguments);
  va_end(arguments);
}

}  // namespace

void report_design_message(mfile* writer, int active, design_error_heading heading,
                           int exit_code, const char* format, va_list arguments) {
  if (heading != heading_plain && design_read_position == nullptr) panic(__FILE__, __LINE__);
  if (!active || writer == nullptr) panic(__FILE__, __LINE__);
  switch (heading) {
    case heading_at_line:
      writer->print_raw("an error occured in line %d of \"%s\":\n%s\n", design_read_position->number,
                        design_read_position->file_name, design_read_position->line);
      break;
    case heading_in_file:
      writer->print_raw("an error occured in \"%s\":\n", design_read_position->file_name);
      break;
    case heading_plain:
      writer->print_raw("an error occured:\n");
      break;
  }
  if (format != nullptr) {
    // Messages quote design lines of up to 2,047 characters; the writer
    // formats at most that much, so the message is cut there first.
    char message[2048];
    vsnprintf(message, sizeof message, format, arguments);
    print_text(writer, "%s", message);
  }
  if (exit_code >= 0) {
    fflush(writer->stream());
    exit(exit_code);
  }
}
