// Registering, replacing and removing the entries of many files in one go.

#include <cstring>
#include <utility>

#include "design/fixed_text.h"
#include "design/vokbase.h"

// Changes the entries of many files through a map from path to entry indexes, so that a path is
// found without walking the list. Removing marks an entry and leaves it in place, and new entries
// go behind the last one, which keeps the mapped indexes valid while changes pile up. end() then
// drops the marked entries in one pass; the destructor calls it before the database loses its
// pointer to the batch.
vokbase::file_batch::file_batch(vokbase& database) : database(database) {
  database.open_batch = this;
  make_index();
}

vokbase::file_batch::~file_batch() {
  end(-1);
  database.open_batch = nullptr;
}

void vokbase::file_batch::make_index() {
  positions.clear();
  removed.assign(database.entries.count, 0);
  removed_count = 0;
  for (int i = 0; i < database.entries.count; ++i) positions[database.entries[i].path].push_back(i);
}

// While deferred is set the database may read its entries again, which would leave positions and
// marks describing the old list. The flag is taken first because the call may change it.
void vokbase::file_batch::begin_change() {
  bool reads_again = database.deferred != 0;
  database.begin_change();
  if (reads_again) make_index();
}

const std::vector<int>* vokbase::file_batch::find(const char* path) const {
  // A path longer than the field is never an entry's: no entry holds a cut one.
  auto found = positions.find(path);
  return found == positions.end() ? nullptr : &found->second;
}

vokbaseentry& vokbase::file_batch::append(const char* path, int time) {
  vokbaseentry& entry = database.entries.insert(-1);
  set_fixed_text(entry.path, path);
  entry.file_time = time;
  removed.push_back(0);
  positions[entry.path].push_back(database.entries.count - 1);
  return entry;
}

int vokbase::file_batch::remove_file(const char* path) {
  begin_change();
  auto found = positions.find(path);
  if (found == positions.end()) return 0;
  int mark = database.entries[found->second.front()].mark;
  for (int index : found->second) removed[index] = 1;
  removed_count += static_cast<int>(found->second.size());
  // With the path forgotten, a later append() starts a new index list whose front is a live entry.
  positions.erase(found);
  return mark;
}

int vokbase::file_batch::register_file(const char* path, int time) {
  if (!path_fits(path)) return -1;
  // A file registered with this time already changes nothing: the database
  // stays unlocked.
  const std::vector<int>* held = find(path);
  if (held != nullptr && database.entries[held->front()].file_time == time) return held->front();
  begin_change();
  // The earlier pointer may dangle once the index is rebuilt, and the entries read again may
  // already hold this time.
  held = find(path);
  if (held != nullptr && database.entries[held->front()].file_time == time) return held->front();
  int mark = remove_file(path);
  append(path, time).mark = mark;
  return database.entries.count - 1;
}

int vokbase::file_batch::replace_file(memarr<design_config> configs, const char* path, int time) {
  if (!path_fits(path)) return 0;
  int mark = remove_file(path);
  for (int c = 0; c < configs.count; ++c) {
    vokbaseentry& entry = append(path, time);
    if (c == 0) entry.mark = mark;
    entry.fill(configs[c]);
  }
  return 1;
}

// Translates an index to its place after the removal: with entries 0 and 2 marked, 3 becomes 3 - 2
// = 1. An index of -1 skips the loop and comes back unchanged.
int vokbase::file_batch::end(int index) {
  if (removed_count == 0) return index;
  int moved = index;
  for (int i = 0; i < index; ++i) moved -= removed[i];
  // The entries kept move to a new list in one pass.
  looked_at_list<vokbaseentry> kept;
  kept.reserve(database.entries.count - removed_count);
  for (int i = 0; i < database.entries.count; ++i) {
    if (!removed[i]) kept.append_moved(std::move(database.entries[i]));
  }
  database.entries = std::move(kept);
  make_index();
  return moved;
}
