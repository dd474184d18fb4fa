#pragma once
// The command line of voKprint, walked once from left to right.

#include "design/vokbase.h"

// Never returns: exits with status 0 after the last argument, or through
// the error hook. The database is the tool's own, loaded by the caller and
// written back at exit.
[[noreturn]] void print_main(int argc, char** argv, vokbase& database);
