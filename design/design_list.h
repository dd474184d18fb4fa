#pragma once
// The designs read so far in this process, in reading order, and their
// listing as an HTML fragment for the web server's design display.

#include "memarr.h"

struct design_list_entry {
  char path[256];  // absolute path of the design file
  char list_name[256];
  char family[256];
  char version[256];
  char code[256];
  int design_class;  // design_class_walker, _vehicle or _aircraft
  int tons;          // whole tons, the fraction dropped
  int configurations;  // pod configurations read
  int design_type;
};

extern memarr<design_list_entry> design_list;

// The memarr sort's callback (pointers to two element pointers): by class,
// then family, version and code, byte by byte.
int compare_design_list_entries(const void* first, const void* second);

// Sorts design_list and writes it to standard output: one heading per
// class, a sub-list per family, a link per design. Names and paths are
// escaped for HTML and encoded for the query.
void write_design_list_html();
