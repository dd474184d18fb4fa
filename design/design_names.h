#pragma once
// The names of a design and the texts derived from them.

#include "string2.h"

struct design_names {
  char designation[256];
  char name[256];
  char version[256];
  char code[256];
  char configuration[256];
  char fulltype[256];
  char clantype[256];
  char full_name[256];
  char family[256];
  char list_name[256];
  char type[256];
  int subversion;

  design_names() { reset(); }
  void reset();
};

// Derives designation, full_name, list_name and family from the given
// names. base_mark: the design is the base of a pod design completed alone.
void build_design_names(design_names& names, int base_mark);

// With no upper-case letter in the text, the first letter of every word is
// made upper case; otherwise the text comes back unchanged.
string2 capitalize_words(string2 text);

// Flags of design_file_name.
inline constexpr int file_name_without_configuration = 2;

// The base name under which the design should be stored or its files are
// written: the directory of path, the code (or designation), "-" version,
// "-" configuration, "_" per subversion, then the extension. Names from the
// design cannot leave that directory: every '/' and blank in them becomes
// '_', and a leading '.' or '-' of the file name becomes '_'; the directory
// keeps its blanks. The result is cut to size - 1 characters.
void design_file_name(const design_names& names, char* output, int size, const char* path,
                      const char* extension, int flags);
template <int N>
void design_file_name(const design_names& names, char (&output)[N], const char* path,
                      const char* extension, int flags) {
  design_file_name(names, output, N, path, extension, flags);
}

// The message for a name that makes part of a file name (code, type,
// version, configuration) but cannot: a "$" would read as a file-name
// variable and leave the output unwritten, a control character has no place
// in a file name. The empty text when the name can be used.
string2 file_name_part_fault(const char* name);
