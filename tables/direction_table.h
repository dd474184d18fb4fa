#pragma once

#include "memarr.h"
#include "tables/built_table.h"
#include "tables/code_table.h"
#include "tables/row_parts.h"
#include "tables/table_list.h"

// Arc bits of a mounted weapon.
constexpr int arc_front = 1;
constexpr int arc_right = 2;
constexpr int arc_left = 4;
constexpr int arc_rear = 8;
constexpr int arc_turret = 16;

struct direction_arc {
  int bits;
  const char* locations;  // where the pair applies, "" every location
};

// Mount rules of a direction.
constexpr int mount_anywhere = 0;
constexpr int mount_side_torso = 1;
constexpr int mount_arm = 2;
constexpr int mount_side_torso_unless_unplaced = 3;

// Flags read by the walker completion.
constexpr int mount_needs_location = 1;
constexpr int mount_no_split = 2;
constexpr int mount_numbered_groups = 4;
constexpr int mount_arms_flip = 8;
constexpr int mount_claims_locations = 16;

// How a weapon is mounted: forward, to the rear or in a special mount.
struct direction_row {
  int tech;
  int availability_count;  // 0: no direction carries availability records
  ::unit_types unit_types;
  const char* code;
  int texts[7];  // slot label, name, name, 0, record-sheet mark, readout name, count name
  source_ref sources[1];
  int source_count;
  const char* mechlist_code;
  int slot_limit;        // most slots per group, -1 none
  int hundredths_limit;  // most weight per group in hundredths, -1 none
  int base_weight;       // thousandths of a ton
  int weight_flags;      // bit 0: a tenth of the group's weight added
  int mount_rule;        // mount_* rules above
  int slot_systems[2];   // systems of the mount's first and second slot
  int mount_slots;       // number of mount slots
  int flags;             // mount_* flags above
  direction_arc arcs[3];
  int arc_count;
};

const direction_row* direction_rows();
inline constexpr built_table<direction_row, direction_rows> direction_table{};

namespace direction_code {
// The plain front and rear mounts (either prefix form): they are no item
// of their own, so they carry no technology into a design; the weapon on
// them does.
inline bool is_plain(const direction_row& row) { return row.mount_rule == mount_anywhere; }
int find(char** cursor, const char* separators);
string2 check(string2& result, int& index, char** cursor, const char* separators);
int find_base(string2 code);
int find_base_quiet(string2 code);
void change_prefix(int& index, char letter);
// The arcs a weapon fires into from one location; 16 in the turret.
// A row without an applying arc (a special mount) is an internal error.
int arc(const direction_row& row, int location);
// The arcs common to every location of the list; an empty list or an
// empty result is an internal error.
int arcs(const direction_row& row, const memarr<int>& locations);
// 1 when the locations break the row's mount rule; the buffer (of `size`
// bytes) then holds a coded message. `mask` receives the locations (bit n
// = location n) the weapon and its mount may use; `mount_location`, when
// given, the location the mount goes to.
int check_mount(const direction_row& row, char* buffer, int size, const memarr<int>& locations, int& mask,
                int* mount_location = nullptr);
}  // namespace direction_code
