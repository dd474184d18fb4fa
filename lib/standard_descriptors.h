#pragma once
// A program started with standard input, output or error closed would hand
// the first file it opens the free number, and then write its messages or
// its output into that file. Every program makes descriptors 0, 1 and 2
// open (on /dev/null where they are not) before it opens anything: its
// main calls this first, and it runs once more before the static
// initialisers of the program (the databases read at start-up), which come
// before main.

// Opens /dev/null on each of 0, 1 and 2 that is closed; a program that
// cannot have them ends at once with status 127, writing nothing.
void open_standard_descriptors();
// Whether the descriptor (0, 1 or 2) was closed when the program started,
// and is open on /dev/null only because open_standard_descriptors made it
// so: what the program writes there goes nowhere.
bool closed_at_start(int descriptor);
