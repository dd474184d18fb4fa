#pragma once
// The resource database: every object read from resource files (maps,
// landscapes, scenarios, designs), found by full name ("map fenmoor") through
// the index "../resources/content" or a file "./<name><extension>" in the
// working directory, loaded together with everything it needs, and owned
// until the program ends.
//
// Failures come back as texts, one context line per level from the outer
// request to the inner cause; "" means success.

#include <memory>
#include <string>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "lib/looked_at_list.h"
#include "lib/resource.h"
#include "memarr.h"
#include "string2.h"

class output_settings;

// A kind of resource and the extension of its files in the working directory.
struct resource_kind {
  const char* word;
  const char* extension;
};

inline constexpr int resource_kind_count = 4;
extern const resource_kind resource_kinds[resource_kind_count];

// Where the index lies, relative to the working directory; the paths it
// names are relative to its directory.
inline constexpr char resource_directory[] = "../resources/";
inline constexpr char resource_index_file[] = "../resources/content";

class resource_index;

// What the parses of one load may register, across every file it reads (the
// files the index names for a landscape's maps may each hold design blocks
// and maps of their own). Each design keeps about 33 KB however short its
// block, each item of a design about 1 KB and each map about 1.9 KB, so tiny
// blocks would take memory far out of proportion to their input. The first
// block past a bound is refused with an error at its keyword, and it and
// every later block of its kind in the load are dropped while the files are
// still read. The maps' bound is what the game server holds within its
// memory at the bound of a landscape's placements with every map placed
// distinct; the designs' is the design tool's (the server keeps none).
inline constexpr int most_designs_in_a_load = 5000;
inline constexpr int most_design_items_in_a_load = 100000;
inline constexpr int most_maps_in_a_load = 25000;

// What the running load registered so far, against those bounds.
struct load_counts {
  int designs = 0;
  int design_items = 0;
  int maps = 0;
  bool designs_refused = false;
  bool maps_refused = false;
};

class resource_database {
 public:
  resource_database();
  ~resource_database();
  resource_database(const resource_database&) = delete;
  resource_database& operator=(const resource_database&) = delete;

  // The file that defines name: from the files this database has loaded,
  // the index, or the working directory.
  string2 locate(const string2& name, string2& path);
  // The first registered resource of that name, null when none; a
  // changeable one is marked as handed out.
  resource* lock(const string2& name);
  void unlock(resource* r);
  // Loads name and everything it needs, stores it through slot and checks
  // it with check_argument when it asks for that.
  string2 load(const string2& name, resource** slot, output_settings* check_argument);
  // Called by the parser for every resource it completes: registers it, or
  // deletes it when this database keeps nothing of its kind and name.
  void add_parsed(resource* r);
  // Registers every resource of the file without loading what they need.
  string2 load_file(const string2& file);
  string2 list_loaded();
  memarr<string2> loaded_names();
  // load for every resource registered when it starts.
  string2 load_all();
  // Deletes every registered resource but those given (which must have no
  // needs left to load): a program that has loaded what it plays with
  // gives back what the files held besides, the blocks it never asked for.
  // Nothing else may point at what goes.
  void keep_only(const std::vector<resource*>& kept);

  // Of the outer load or load_file going on (or of the parses straight into
  // the database since it was made); each outer one starts them afresh.
  load_counts this_load;

  // False: the design blocks of the files read are counted against the
  // load's bounds and deleted as each is completed, never registered. For a
  // program that reads its designs elsewhere (the game server reads them
  // from their own files), so that a landscape's file of many designs costs
  // it one design's memory at a time.
  bool keeps_designs = true;
  // Empty: every landscape and scenario block read is registered. Else the
  // name of the one landscape the program plays ("landscape standart" for
  // the game server): landscape blocks of other names and scenario blocks
  // are deleted as each is completed, as designs are, so that files of many
  // landscapes cost it one landscape's memory at a time.
  string2 played_landscape;
  // Of the blocks the parses since the last load began deleted unkept: how
  // many, and the names of the first few, for the message of a file that does
  // not define what its index line says it does.
  struct passed_over_blocks {
    memarr<string2> first_names;
    int count = 0;
  };
  passed_over_blocks passed_over;
  // Whether a block of the full name read now would be kept.
  bool keeps_block(const char* name) const;
  // False for a parse that only looks at what a file defines, before the
  // load reads it: the placements of its landscapes are not logged twice.
  bool logs_placements = true;

  looked_at_list<resource*> loaded;  // owned
  memarr<resource*> locked;
  memarr<string2> file_index;  // "<full name> <file>" of what load_file registered
  string2 loading_file;

 private:
  // The index in loaded of the first resource registered under each name:
  // a landscape of many maps finds each without a walk over all resources.
  // Open addressing, at most half full, each place the hash of a name and
  // its index; the names stay in the resources themselves, so a load of
  // many small blocks makes no node and no copy of a name for each.
  struct name_place {
    uint64_t hash = 0;
    int index = -1;
  };
  std::vector<name_place> first_of_name;
  size_t names_ = 0;
  // The place of the name: the one of its first resource, or the empty
  // place where it would go.
  size_t place_of(const char* name, uint64_t hash) const;
  // The index while a load goes on; the loads it makes inside count.
  std::unique_ptr<resource_index> index_;
  int load_depth_ = 0;
};

// The database of the running program.
extern resource_database resource_db;

string2 load_resource(const string2& name, resource** slot, output_settings* check_argument);
string2 load_resource_file(const string2& file);
string2 list_loaded_resources();
