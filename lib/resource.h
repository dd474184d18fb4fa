#pragma once
// resource: the base of everything the resource database holds (maps,
// landscapes, scenarios, unit designs). The database manages them by name
// without knowing their kind: it loads what each one needs, stores the loaded
// object through the entry's slot, checks the object when it asked for it and
// deletes it through the virtual destructor.

#include <cstdio>

#include "memarr.h"
#include "string2.h"

class output_settings;
class resource;

// One resource to be loaded together with another: its full name ("map "
// or "mech " followed by the name) and where the loaded object is stored.
// The slot belongs to the needing object; an entry owns only its name.
struct needed_resource {
  string2 name;
  resource** slot = nullptr;
};

class resource {
 public:
  resource();
  resource(const resource& other);
  resource& operator=(const resource& other);
  virtual ~resource();

  // Called once the parser has read the whole object. Does nothing here.
  virtual void finish();
  // The empty text when the object is sound, else what is wrong with it.
  // Only classes that set check_when_loaded are ever checked; reaching this
  // one is a programming error.
  virtual string2 check(output_settings* settings);
  // The object as resource-file text. No kind here has a form to write.
  virtual void write(FILE* file);

  string2 name;
  memarr<needed_resource> needed;
  // Shared and never changed after reading: the database never locks it.
  unsigned char read_only;
  // The database calls check once everything in needed is loaded.
  unsigned char check_when_loaded;
};

// The name as resource keys use it: every blank replaced by '_'.
string2 normalize_resource_name(string2 name);
