#pragma once
// Every random draw of the system: die rolls, hit locations, wind. The draws
// come from one replaceable source, so that tests can script them.

// A source answers one draw: a number from 0 to bound - 1.
typedef int (*random_source_function)(int bound);

// The C library's random() scaled to the bound: the default source. The
// programs that roll dice seed it with srandom.
int c_library_random_below(int bound);

// random() result (0 to 2147483647) divided by 2147483647.0, times bound,
// truncated; the maximum, which would give bound, gives bound - 1.
int scale_random_below(long random_value, int bound);

// Installs a source (NULL: the default one); returns the one it replaces.
random_source_function set_random_source(random_source_function source);

// A number from 0 to n - 1 from the current source.
int random_below(int n);

// The sum of count draws of 1 + random_below(faces); count 0 gives 0.
int roll_dice(int count, int faces);
