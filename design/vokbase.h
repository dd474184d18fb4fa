#pragma once
// The design database: one fixed-size record per configuration of every
// design file registered, with the figures design lists and the game server
// need without reading the design files again. On disk a flat file of
// 1,332-byte records, read and written field by field, little-endian.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_config.h"
#include "lib/looked_at_list.h"
#include "memarr.h"
#include "string2.h"

inline constexpr int vokbase_record_size = 1332;
// The longest weapon list text: the field holds it and its terminator.
inline constexpr int vokbase_weapons_length = 511;

struct vokbaseentry {
  char name[256];
  char path[256];
  char family[256];
  char weapons[512];  // "2srm2,1ac10"; "-" for no weapons
  int file_time;
  int tonnage;  // thousandths of a ton; -1 (as in every field below) not given
  int design_type;
  int movement_type;
  int armor_points;
  int cost;
  int combat_value;
  int walk;
  int run;
  int jump;
  int tech_flags;
  int legal;  // 1 when the completion skipped no construction rule
  int mark;   // the print tool's, kept when the file is registered again

  vokbaseentry();

  // Everything but path, file time and mark from a completed configuration
  // whose used overrides name every rule it broke, its design's common ones
  // included (the completion itself keeps those in the common part).
  void fill(const design_config& config);

  // One line of a design list, exactly width characters: name, weight,
  // type, combat value, cost.
  string2 listing_line(int width) const;
};

// The record of an entry, and an entry from a record (texts terminated
// whatever the record holds).
void encode_vokbase_record(const vokbaseentry& entry, unsigned char (&record)[vokbase_record_size]);
void decode_vokbase_record(const unsigned char (&record)[vokbase_record_size], vokbaseentry& entry);
// Whether the bytes can be a record the writer made (texts terminated and
// zero-filled, a name or a path, a legal flag of -1, 0 or 1).
bool vokbase_record_is_sound(const unsigned char (&record)[vokbase_record_size]);

// "2srm2,1ac10": per weapon code in order of first appearance its count and
// code, cut behind the last whole item that fits the field; "-" for none.
string2 weapon_list_text(const memarr<weapon_item>& weapons);

// qsort callback over entry pointers: by name, or by the file's base name
// for an entry without one.
int compare_entries_by_name(const void* first, const void* second);

class vokbase {
 public:
  // Counted looks: the work of finding a file's entries shows in tests.
  looked_at_list<vokbaseentry> entries;
  string2 file_name;

  // Unless read-only, the database is locked until it is saved: another run
  // on the same file waits (saying so on standard error) and then reads what
  // this one wrote. Without load the lock is taken here and the file is
  // replaced when saved. With load set the file is read (one that is not
  // there gives an empty database) and locked only once the run changes it
  // (begin_change, which reads it again under the lock); a database whose
  // entries are at the end what was read is neither locked nor written, so
  // a run that changes nothing works where it cannot write. A file that cannot be read,
  // or is no database (not whole records, or a record the writer cannot
  // have made), is refused: the database stays empty and the file is left
  // as it is. A read-only database (the game server's known designs) is
  // only consulted: it never locks, writes, rewrites or removes its file.
  vokbase(const char* file_name, int load, int read_only = 0);
  // Saves the database unless it is read-only or saved; a failure is
  // reported on standard error.
  ~vokbase();
  vokbase(const vokbase&) = delete;
  vokbase& operator=(const vokbase&) = delete;

  // Writes every entry to the temporary file <name>.tmp, synced and renamed
  // over the database file, or removes the file when there is no entry;
  // then releases the lock. A database larger than its reader reads
  // (database_file_limit) is not written: the file is left as it is and
  // the message gives the limit. A loaded database whose entries are what
  // was read is not written. A refused file is left alone. 1, or 0 with the
  // message. Once saved, the database is not saved again.
  int save(string2* message);

  // Takes the lock that a database not there at the start put off, and
  // reads what another run wrote meanwhile. The operations below that
  // change entries call it; whoever changes entries otherwise (the browser)
  // calls it first.
  void begin_change();

  void sort_by_name();
  // Removes the entries of the file; the mark of the first removed, or 0.
  int remove_file(const char* path);
  // The index of the file's entry, made anew (keeping the mark) when the
  // file's time changed; -1, changing nothing, for a path longer than the
  // field (path_fits).
  int register_file(const char* path, int time);
  // The file's entries replaced by one per configuration, at the end; the
  // first keeps the old mark. 0, changing nothing, for a path that does not
  // fit the field.
  int replace_file(memarr<design_config> configs, const char* path, int time);

  // The three operations above on many files: the entries end as the single
  // operations one after another leave them, in the same order, but a file's
  // entries are found through an index of the paths, made once, and the
  // entries removed go at once when the batch ends, so the work grows with
  // the entries and files, not with their product. An index given during
  // the batch counts the removed entries still in place; nothing else may
  // read or change the entries while the batch lasts. A database saved
  // meanwhile (at an exit) ends the batch first.
  class file_batch {
   public:
    explicit file_batch(vokbase& database);
    ~file_batch();
    file_batch(const file_batch&) = delete;
    file_batch& operator=(const file_batch&) = delete;

    int remove_file(const char* path);
    int register_file(const char* path, int time);
    int replace_file(memarr<design_config> configs, const char* path, int time);
    // Drops the removed entries; the index the entry at index (-1: none)
    // has then. The batch goes on from there.
    int end(int index);

   private:
    void make_index();
    // begin_change, with the index made anew when it read the file again.
    void begin_change();
    // The entries of the path, oldest first; null when it has none.
    const std::vector<int>* find(const char* path) const;
    vokbaseentry& append(const char* path, int time);

    vokbase& database;
    // Keys point into the entries' path fields, which keep their place.
    std::map<std::string_view, std::vector<int>> positions;
    std::vector<char> removed;  // per entry index
    int removed_count = 0;
  };

  // Whether the path fits an entry's path field whole: a cut path would be
  // taken for another file's.
  static bool path_fits(const char* path);

  // Why the file was not read (it is left as it is); empty when it was, or
  // when it is not there.
  const string2& read_refusal() const { return refusal; }

  // The file the database is written to: its name, or where a symbolic
  // link of that name leads; its lock and temporary file lie beside it.
  const string2& stored_name() const { return stored; }

 private:
  void lock();
  void release_lock();
  void read_file();
  // The entries as the file holds them.
  std::string image() const;

  string2 refusal;  // why the file was not read: it is left as it is
  string2 stored;  // where the file is written (see stored_name)
  string2 place_refusal;  // why it cannot be written there, or ""
  int read_only = 0;
  int saved = 0;
  int deferred = 0;  // loaded: not locked until changed
  int keeps_image = 0;  // loaded: written only when the entries changed
  std::string loaded_image;  // the entries as read
  int lock_descriptor = -1;
  file_batch* open_batch = nullptr;
};
