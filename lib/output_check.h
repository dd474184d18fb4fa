#pragma once
// Test support: capture what a writer puts on a stream, and run the real
// interpreters (Ghostscript, tex, tidy) on a document in a temporary
// directory.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "lib/test_files.h"

// A stream whose bytes the test reads back with text().
class captured_stream {
public:
  captured_stream() : stream(open_memstream(&buffer, &size)) {}
  ~captured_stream() {
    if (stream) fclose(stream);
    free(buffer);
  }
  FILE *file() { return stream; }
  std::string text() {
    fflush(stream);
    return std::string(buffer, size);
  }

private:
  char *buffer = nullptr;
  size_t size = 0;
  FILE *stream;
};

struct tool_result {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs command (which names its input itself) inside dir with the standard
// streams captured in files of that directory.
inline tool_result run_tool(const temp_dir &dir, const std::string &command) {
  std::string full =
      "cd '" + dir.path + "' && { " + command + "; } >tool.out 2>tool.err </dev/null";
  int raw = std::system(full.c_str());
  tool_result result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = read_file(dir.file("tool.out"));
  result.err = read_file(dir.file("tool.err"));
  return result;
}

// Ghostscript on a PostScript document: the nullpage device checks that it
// runs, txtwrite gives the texts on the pages.
inline tool_result run_ghostscript(const std::string &document, const char *device = "nullpage") {
  temp_dir dir;
  write_file(dir.file("doc.ps"), document);
  std::string command = std::string("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=") + device;
  if (std::string(device) != "nullpage") command += " -sOutputFile=-";
  return run_tool(dir, command + " doc.ps");
}

// Asserts that Ghostscript runs the document cleanly and returns the texts
// it finds on the pages.
inline std::string ghostscript_texts(const std::string &document) {
  tool_result run = run_ghostscript(document);
  EXPECT_EQ(run.status, 0) << run.out << run.err << "\n--- document:\n" << document;
  EXPECT_EQ(run.err, "") << document;
  return run_ghostscript(document, "txtwrite").out;
}

// The number of pages Ghostscript renders from the document.
inline int ghostscript_pages(const std::string &document) {
  temp_dir dir;
  write_file(dir.file("doc.ps"), document);
  tool_result run = run_tool(
      dir, "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r10 -sOutputFile=p%03d.png doc.ps"
           " && ls p*.png | wc -l");
  return run.status == 0 ? std::atoi(run.out.c_str()) : -1;
}
