// The walker's slot allocator: every queued part gets a location, the most
// constrained parts first, spread round the locations; then the check of
// locations holding more than they have room for, and the slot report of a
// pod design's base.

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "design/completion_shared.h"
#include "design/mech_design.h"
#include "design/walker_completion.h"
#include "tables/design_table.h"
#include "tables/location_table.h"
#include "tables/rule_table.h"
#include "tables/text_templates.h"
#include "texts/multi_language_text.h"

namespace {

constexpr int allocation_fine = 0;
constexpr int allocation_no_room = 100;

// Labels of weapons placed where the record sheet shows them begin so.
constexpr const char* placed_by_sheet_mark = "#w";

constexpr int slot_state_queue_marked = 2;

bool excluded(const pending_part& part, int location) {
  return location < 32 && ((static_cast<unsigned>(part.excluded) >> location) & 1u) != 0;
}

bool fits(const location_slots& slots, const pending_part& part) {
  return slots.used + part.slots <= slots.capacity;
}

// Most locations are filled in slot order already; the sort (stable) would
// leave those as they are, so only the others are sorted.
void sort_into_slot_order(memarr<slot_entry>& entries) {
  for (int i = 1; i < entries.count; ++i) {
    if (compare_slot_entries(&entries.items[i - 1], &entries.items[i]) > 0) {
      entries.sort(compare_slot_entries);
      return;
    }
  }
}

// A heading of the allocation report follows an empty line. The readout
// writers take one line per row, so the empty line is a row of its own.
void print_report_heading(mech_design& design, const char* heading, const char* slots_column) {
  design.print_readout_row(" ", 0, "", "", "");
  design.print_readout_row(heading, 0, "", slots_column, "");
}

}  // namespace

int mech_design::allocate_slots(char* message, walker_pass_state& state) {
  placement_queue& queue = state.queue;
  const design_row& type = design_table[config.design_type];
  for (int i = 0; i < queue.count; ++i) {
    pending_part& part = queue[i];
    part.candidates = 0;
    for (int l = 0; l < location_count; ++l) {
      if (l != any_location && !excluded(part, l) && fits(config.slots[l], part)) ++part.candidates;
    }
  }
  state.unassigned = queue;
  queue.sort(compare_placements);

  bool marked = true;
  for (int i = 0; i < queue.count && marked; ++i) {
    marked = strncasecmp(text_of(item_text_id(queue[i].item, label_text)), placed_by_sheet_mark,
                         strlen(placed_by_sheet_mark)) == 0;
  }
  slot_state = marked ? slot_state | slot_state_queue_marked : slot_state & ~slot_state_queue_marked;

  int anywhere = rule_overridden(rule_mech_slot_maxima);
  slot_overflow = 0;
  int previous = 0;
  for (int i = 0; i < queue.count; ++i) {
    const pending_part& part = queue[i];
    slot_overflow += part.slots;
    int start = (previous + 1) % location_count;
    int chosen = -1;
    for (int step = 0; step < location_count && chosen < 0; ++step) {
      int l = (start + step) % location_count;
      if (l == any_location || excluded(part, l)) continue;
      if (fits(config.slots[l], part) || (anywhere && type.locations[l].slots != 0)) chosen = l;
    }
    if (chosen < 0) {
      if (state.retry_for_slots()) return allocation_fine;
      string2 where;
      for (int l = 0; l < location_count; ++l) {
        if (!excluded(part, l) || type.locations[l].slots == 0) continue;
        where += where.text[0] == '\0' ? " (not in " : ",";
        where += location_table[l].code;
      }
      if (where.text[0] != '\0') where += ")";
      int rest_slots = 0;
      for (int j = i; j < queue.count; ++j) rest_slots += queue[j].slots;
      string2 name = message_item_name(text_of(item_text_id(part.item, label_text)));
      write_design_message(message, "not enough slots for %s (%d slots)%s (total rest of %d items/%d slots in queue)",
                           name.text, part.slots, where.text, queue.count - i, rest_slots);
      return allocation_no_room;
    }
    place_pending(config, chosen, part);
    if (part.location_out != nullptr) *part.location_out = chosen;
    previous = chosen;
  }
  for (int l = 0; l < location_count; ++l) sort_into_slot_order(config.slots[l].entries);
  return allocation_fine;
}

int mech_design::check_overfull_locations(char* message, walker_pass_state& state) {
  for (int l = 0; l < location_count; ++l) {
    const location_slots& slots = config.slots[l];
    if (slots.used <= slots.capacity) continue;
    if (state.retry_for_slots()) return allocation_fine;
    if (rule_overridden(rule_mech_slot_maxima)) continue;
    // Gathered where appending does not measure what is there: a location
    // may hold as many slots as the configuration has items.
    std::string text;
    char number[32];
    for (int i = 0; i < slots.entries.count;) {
      int j = i;
      while (j + 1 < slots.entries.count && strcmp(slots.entries[j + 1].label, slots.entries[i].label) == 0) ++j;
      snprintf(number, sizeof number, "\n%2d", i + 1);
      text += number;
      if (j > i) {
        snprintf(number, sizeof number, "-%2d: ", j + 1);
        text += number;
      } else {
        text += "     ";
      }
      text += message_item_name(slots.entries[i].label).text;
      i = j + 1;
    }
    string2 free_text;
    for (int o = 0; o < location_count; ++o) {
      const location_slots& other = config.slots[o];
      if (other.capacity == 0 || other.used >= other.capacity) continue;
      if (free_text.text[0] != '\0') free_text += ", ";
      free_text.append_form("%s: %d", text_of(location_table[o].text), other.capacity - other.used);
    }
    if (free_text.text[0] != '\0') {
      text += "\n(free slots in other locations: ";
      text += free_text.text;
      text += ")";
    }
    report_rule(message, rule_mech_slot_maxima, text_of(location_table[l].text), slots.used, slots.capacity,
                text.c_str());
    return allocation_no_room;
  }
  return allocation_fine;
}

void mech_design::print_allocation_report(const placement_queue& queue) {
  print_report_heading(*this, "Weight and Space Allocation", "free slots");
  string2 free;
  for (int l = 0; l < location_count; ++l) {
    const location_slots& slots = config.slots[l];
    if (slots.capacity == 0) continue;
    print_readout_row(text_of(location_table[l].text), 0, "", free.form("%d", slots.capacity - slots.used).text, "");
    // Groups by the report text, in the order they first appear.
    memarr<string2> texts;
    memarr<int> counts;
    for (int i = 0; i < slots.entries.count; ++i) {
      const char* text = text_of(item_text_id(slots.entries[i].item, allocation_text));
      if (text[0] == '\0') continue;
      int g = 0;
      while (g < texts.count && strcmp(texts[g].text, text) != 0) ++g;
      if (g == texts.count) {
        texts.insert(-1) = string2(text);
        counts.insert(-1) = 0;
      }
      ++counts[g];
    }
    for (int g = 0; g < texts.count; ++g) {
      char conditioned[256];
      expand_conditions(conditioned, texts[g].text, l, counts[g]);
      if (conditioned[0] == '\0') continue;
      char shown[256];
      expand_plural(shown, conditioned, counts[g]);
      print_readout_row("", 0, shown, "", "");
    }
  }
  if (queue.count == 0) return;
  print_report_heading(*this, "Parts to be placed after choosing configuration", "");
  for (int i = 0; i < queue.count; ++i) {
    bool first = true;
    for (int j = 0; j < i && first; ++j) first = queue[j].item != queue[i].item || queue[j].slots != queue[i].slots;
    if (!first) continue;
    int group = 0;
    for (int j = 0; j < queue.count; ++j) group += queue[j].item == queue[i].item && queue[j].slots == queue[i].slots;
    // Named as the unassigned parts are: the slot label is a record-sheet
    // form ("#wEndoSteel").
    string2 name = pending_group_text(group, text_of(item_text_id(queue[i].item, name_text)), queue[i].slots);
    string2 slots;
    if (group > 1) slots.form("%d*", group);
    slots.append_form("%d", queue[i].slots);
    print_readout_row(name.text, 0, "", slots.text, "");
  }
}
