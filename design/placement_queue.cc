// The placement queue and the placing of slots into locations.

#include "design/placement_queue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "design/design_config.h"
#include "lib/error_core.h"
#include "tables/text_templates.h"
#include "texts/multi_language_text.h"

pending_part& queue_placement(placement_queue& queue, const void* item, int kind, int index,
                              int sub_index, int hit_bits, int count, int number, int label_start,
                              int slots, int* location_out, int excluded, int take_mask) {
  pending_part& part = queue.insert(-1);
  part.item = item;
  part.label_start = label_start;
  part.slots = slots == -1 ? count : slots;
  part.count = count;
  part.number = number;
  part.take_mask = take_mask;
  part.ref = component_ref(kind, index, sub_index, hit_bits);
  part.location_out = location_out;
  part.excluded = excluded;
  part.candidates = 0;
  return part;
}

void clear_placements(placement_queue& queue) { queue.resize(0); }

namespace {

// The location whose list takes what is placed into `location`. Links are
// set by the completion; a chain that never ends is its error.
int linked_location(const design_config& config, int location) {
  for (int steps = 0; steps <= location_count; ++steps) {
    if (location < 0 || location >= location_count) panic(__FILE_NAME__, __LINE__);
    int link = config.slots[location].link;
    if (link < 0) return location;
    location = link;
  }
  panic(__FILE_NAME__, __LINE__);
}

}  // namespace

void place_item(design_config& config, int location, const void* item, int kind, int index,
                int sub_index, int hit_bits, int count, int number, int label_start, int slots,
                int take_mask) {
  location_slots& target = config.slots[linked_location(config, location)];
  if (slots == -1) slots = count;
  // A location's list takes room for all the slots it has at once instead
  // of growing step by step; beyond them it grows as every list does.
  int needed = target.entries.count + slots;
  if (needed > target.entries.capacity) {
    target.entries.reserve(std::max(target.capacity, grown_capacity(target.entries.capacity, needed)));
  }
  // Unsigned, so that shifting never drags a sign bit along.
  unsigned mask = static_cast<unsigned>(take_mask);
  unsigned hits = static_cast<unsigned>(hit_bits);
  int position = 0;
  for (int placed = 0; placed < slots; ++placed) {
    while ((mask & 1u) == 0) {
      if (mask == 0 || (hits & 1u) != 0) panic(__FILE_NAME__, __LINE__);
      mask >>= 1;
      hits >>= 1;
      ++sub_index;
      ++position;
    }
    slot_entry& entry = target.entries.insert(-1);
    entry.item = item;
    entry.ref = component_ref(kind, index, sub_index, static_cast<int>(hits & 1u));
    entry.number = number;
    ++target.used;
    // Every slot expands its label afresh: a label may name each slot apart.
    expand_slot_label(text_of(item_text_id(item, 0)), label_start + position, count, entry.label);
    if (number != 0) {
      std::size_t length = strlen(entry.label);
      snprintf(entry.label + length, sizeof entry.label - length, " #%d", number);
    }
    mask >>= 1;
    hits >>= 1;
    ++sub_index;
    ++position;
  }
  if (hits != 0) {
    fprintf(stderr, "text: %s\n", text_of(item_text_id(item, 1)));
    panic(__FILE_NAME__, __LINE__);
  }
}

void place_pending(design_config& config, int location, const pending_part& part) {
  place_item(config, location, part.item, part.ref.kind, part.ref.index, part.ref.sub_index,
             part.ref.value, part.count, part.number, part.label_start, part.slots, part.take_mask);
}

int compare_placements(const void* first, const void* second) {
  const pending_part& a = *static_cast<const pending_part*>(first);
  const pending_part& b = *static_cast<const pending_part*>(second);
  if (a.candidates != b.candidates) return a.candidates < b.candidates ? -1 : 1;
  bool a_limited = a.excluded != 0;
  bool b_limited = b.excluded != 0;
  if (a_limited != b_limited) return a_limited ? -1 : 1;
  if (a.slots != b.slots) return a.slots > b.slots ? -1 : 1;
  return 0;
}

string2 pending_group_text(int count, const char* name, int slots) {
  string2 text;
  if (count != 1) text.form("%d ", count);
  text += string2(name);
  text.append_form(" (%d slot%s)", slots, slots == 1 ? "" : "s");
  return text;
}
