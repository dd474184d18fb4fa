/*
 * Copying takes over the name, the needed list and both flags. The base check and write end in
 * panic, so a class whose objects are checked or written must override them.
 */
#include "lib/resource.h"

#include "lib/error_core.h"

resource::resource() : read_only(0), check_when_loaded(0) {}

resource::resource(const resource& other)
    : name(other.name),
      needed(other.needed),
      read_only(other.read_only),
      check_when_loaded(other.check_when_loaded) {}

resource& resource::operator=(const resource& other) {
  if (this != &other) {
    name = other.name;
    needed = other.needed;
    read_only = other.read_only;
    check_when_loaded = other.check_when_loaded;
  }
  return *this;
}

resource::~resource() {}

void resource::finish() {}

string2 resource::check(output_settings*) { panic(__FILE__, __LINE__); }

void resource::write(FILE*) { panic(__FILE__, __LINE__); }

// One character replaces one, so the length stays; an empty text ends the loop at once.
string2 normalize_resource_name(string2 name) {
  for (char* c = name.text; *c != '\0'; ++c) {
    if (*c == ' ') *c = '_';
  }
  return name;
}
