// textmill: compiles the command files of the text database into the
// generated text table, a source file and a header.
//
//   textmill --version
//   textmill [-M] [--depend-dist] [-w] <base> <include-header> <command-file>...
//
// <base>.cc and <base>.h are written; the source includes <include-header>,
// which defines MultiLanguageText.  -M and --depend-dist only list the
// command files on standard error, one per line, for dependency generation.

#include <cstdio>
#include <cstring>

#include "string2.h"
#include "lib/error_core.h"
#include "lib/files.h"
#include "lib/standard_descriptors.h"
#include "lib/text_helpers.h"
#include "textmill/command_file.h"
#include "textmill/read_files.h"
#include "textmill/text_database.h"

namespace {

// Where the program is installed; its base name is what --version calls it.
constexpr const char installed_path[] = "../bin/textmill";

// Options count only as the first argument and only in this order; an
// option out of order is taken as the next positional argument.
bool take_option(const char *option, int &argc, char **argv) {
  if (argc < 2 || strcmp(argv[1], option) != 0) return false;
  remove_argument(1, &argc, argv);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  open_standard_descriptors();
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    printf("%s, the dravo text processor (compiled %s)\n", base_name(installed_path), __DATE__);
    return 0;
  }

  bool depend_only = take_option("-M", argc, argv);
  if (take_option("--depend-dist", argc, argv)) depend_only = true;
  int write_flag = take_option("-w", argc, argv) ? 1 : 0;

  if (argc < 2) {
    error_hook(1, "usage: textmill [-M] [--depend-dist] [-w] base-name include-header command-file...\n");
    return 1;
  }
  const char *base = argv[1];
  const char *include_header = argc > 2 ? argv[2] : nullptr;

  if (depend_only) {
    for (int i = 3; i < argc; i++) fprintf(stderr, "%s\n%s", "", argv[i]);
    return 0;
  }

  // Refused before anything is read: the pair must compile.
  const char *fault = base_name_fault(base);
  const char *named = base;
  if (fault == nullptr && include_header != nullptr) {
    fault = include_header_fault(include_header);
    named = include_header;
  }
  if (fault != nullptr) {
    error_hook(1, "%s: %s\n", fault, named);
    return 1;
  }

  // A command file is read, never replaced by an output or removed.
  read_files inputs;
  for (int i = 3; i < argc; i++) inputs.add(argv[i]);
  keep_from_removal(&inputs);
  for (const char *extension : {".cc", ".h"}) {
    const string2 output = string2(base) + string2(extension);
    if (const char *input = inputs.replaced_by(output.text)) {
      error_hook(1, "the output %s would replace the command file %s, which is read\n", output.text, input);
      return 1;
    }
  }

  text_database database;
  fputs("reading text data...\n", stderr);
  for (int i = 3; i < argc; i++)
    if (!read_command_file(database, argv[i])) return 1;
  return database.write_tables(base, write_flag, include_header) ? 0 : 1;
}
