#pragma once
// Support of the fuzz targets: a report hook that returns, as the game
// server's does, so a target sees what the code does after a report instead
// of the process ending; and a scratch file for readers that take a path,
// and a scratch directory for those that write files.

#include <cstddef>
#include <cstdint>
#include <string>

// Installs the returning report hook.
void install_returning_hook();

// A file of this process holding exactly the bytes; the same path each time.
// It is removed when the process ends.
const char* scratch_file(const char* suffix, const uint8_t* data, size_t size);

// Makes an empty directory of this process the working directory, for
// readers that write beside the files they read; the same directory each
// time, removed with what it holds when the process ends.
void enter_scratch_directory();

// The bytes as a terminated text (cut at the first NUL byte).
std::string as_text(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
