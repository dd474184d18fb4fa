// The design database file: read whole when the database is made, written
// whole when it goes.

#include "design/vokbase.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "design/fixed_text.h"

vokbase::vokbase(const char* name, int load, int read_only) : file_name(name), read_only(read_only) {
  if (!load) return;
  FILE* file = fopen(file_name.text, "rb");
  if (file == nullptr) {
    // A database not yet written is empty; one that is there but cannot be
    // read must survive this run untouched.
    if (errno != ENOENT) unreadable = 1;
    return;
  }
  unsigned char record[vokbase_record_size];
  while (fread(record, 1, sizeof record, file) == sizeof record) {
    decode_vokbase_record(record, entries.insert(-1));
  }
  if (ferror(file)) unreadable = 1;
  fclose(file);
}

vokbase::~vokbase() {
  if (read_only) return;
  string2 message;
  if (!save(&message)) fputs(message.text, stderr);
}

int vokbase::save(string2* message) {
  const char* name = file_name.text;
  if (unreadable) {
    message->form("design database %.1000s could not be read and is left as it is\n", name);
    return 0;
  }
  if (entries.count == 0) {
    if (unlink(name) != 0 && errno != ENOENT) {
      message->form("cannot remove design database %.1000s: %s\n", name, strerror(errno));
      return 0;
    }
    return 1;
  }
  // The old file stays until the new one is complete.
  string2 temporary = file_name + string2(".XXXXXX");
  int descriptor = mkstemp(temporary.text);
  if (descriptor < 0) {
    message->form("cannot write design database %.1000s: %s\n", name, strerror(errno));
    return 0;
  }
  fchmod(descriptor, 0644);
  FILE* file = fdopen(descriptor, "wb");
  bool written = file != nullptr;
  for (int i = 0; written && i < entries.count; ++i) {
    unsigned char record[vokbase_record_size];
    encode_vokbase_record(entries[i], record);
    written = fwrite(record, 1, sizeof record, file) == sizeof record;
  }
  int error = errno;
  if (file != nullptr) {
    if (fclose(file) != 0 && written) {
      written = false;
      error = errno;
    }
  } else {
    close(descriptor);
  }
  if (written && rename(temporary.text, name) != 0) {
    written = false;
    error = errno;
  }
  if (!written) {
    unlink(temporary.text);
    message->form("cannot write design database %.1000s: %s\n", name, strerror(error));
    return 0;
  }
  return 1;
}

void vokbase::sort_by_name() { entries.sort(compare_entries_by_name); }

namespace {
// Paths are compared as the entries hold them: cut to the field.
bool same_path(const vokbaseentry& entry, const char* path) {
  char key[sizeof entry.path];
  set_fixed_text(key, path);
  return strcmp(entry.path, key) == 0;
}

vokbaseentry& append_entry(memarr<vokbaseentry>& entries, const char* path, int time) {
  vokbaseentry& entry = entries.insert(-1);
  set_fixed_text(entry.path, path);
  entry.file_time = time;
  return entry;
}
}  // namespace

int vokbase::remove_file(const char* path) {
  int mark = 0;
  bool first = true;
  for (int i = 0; i < entries.count;) {
    if (!same_path(entries[i], path)) {
      ++i;
      continue;
    }
    if (first) mark = entries[i].mark;
    first = false;
    entries.remove(i);
  }
  return mark;
}

int vokbase::register_file(const char* path, int time) {
  for (int i = 0; i < entries.count; ++i) {
    if (!same_path(entries[i], path)) continue;
    if (entries[i].file_time == time) return i;
    int mark = remove_file(path);
    append_entry(entries, path, time).mark = mark;
    return entries.count - 1;
  }
  append_entry(entries, path, time);
  return entries.count - 1;
}

void vokbase::replace_file(memarr<design_config> configs, const char* path, int time) {
  int mark = remove_file(path);
  for (int c = 0; c < configs.count; ++c) {
    int index = c == 0 ? register_file(path, time) : (append_entry(entries, path, time), entries.count - 1);
    vokbaseentry& entry = entries[index];
    if (c == 0) entry.mark = mark;
    entry.fill(configs[c]);
  }
}
