#pragma once
// Putting items into the critical slots of a configuration's locations: the
// queue of item parts that still wait for a location, and the operations
// that place slots (following a location's link) and order the queue.

#include "design/location_slots.h"
#include "memarr.h"
#include "string2.h"

struct design_config;

// One queued part of an item: `slots` consecutive slot positions that go
// into one location the slot allocator chooses.
struct pending_part {
  const void* item;  // the item's text ids (as slot_entry::item)
  int label_start;   // the item's first slot in its label spec
  int slots;
  int count;  // slots of the whole item, for the labels
  int number;
  int take_mask;  // bit i set: slot position i is placed from this record
  component_ref ref;  // of the first slot; value holds the hit bits
  int* location_out;  // receives the chosen location, or null (not owned)
  int excluded;       // bit n set: location n may not take the part
  int candidates;     // filled in by the slot allocator
};

using placement_queue = valarr<pending_part>;

// Every slot position taken.
inline constexpr int take_all_slots = -1;

// Appends a record; slots -1 stands for count. Returns the new record.
pending_part& queue_placement(placement_queue& queue, const void* item, int kind, int index,
                              int sub_index, int hit_bits, int count, int number, int label_start,
                              int slots, int* location_out, int excluded, int take_mask);
void clear_placements(placement_queue& queue);

// Places `slots` slot positions of an item (-1: count) into the location,
// or into the location its link leads to. Positions whose take_mask bit is
// clear are passed over; the hit bits and sub-index advance with every
// position. The callers check hit masks first: a hit on a position that is
// not placed, hits left behind the last slot, a mask that runs out of bits
// or a link chain without end are internal errors.
void place_item(design_config& config, int location, const void* item, int kind, int index,
                int sub_index, int hit_bits, int count, int number, int label_start, int slots,
                int take_mask);
void place_pending(design_config& config, int location, const pending_part& part);

// Queue order (valarr::sort): fewest candidate locations first, then parts
// with excluded locations, then larger parts.
int compare_placements(const void* first, const void* second);

// How a readout names count parts of slots slots each: "14 EndoSteel (1
// slot)", the count left out when it is 1.
string2 pending_group_text(int count, const char* name, int slots);

// Positions of an item's text ids: the slot label, the name, the text of
// the slot report.
inline constexpr int label_text = 0;
inline constexpr int name_text = 1;
inline constexpr int allocation_text = 6;

// Text id at a position of an item's text ids.
inline int item_text_id(const void* item, int position) {
  return static_cast<const int*>(item)[position];
}
