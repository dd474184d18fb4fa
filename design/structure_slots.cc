// Critical slots of a walker's internal structure and musculature: the
// locations the design gives are filled, the rest waits for the slot
// allocator.

#include "design/completion_shared.h"
#include "design/mech_design.h"
#include "tables/component_tables.h"
#include "tables/rule_table.h"

namespace {

constexpr int structure_fine = 0;
constexpr int structure_bad_slots = 2;

}  // namespace

// Slot k takes the k-th given location and bit k of the hits. With 14 slots and three locations,
// slots 0 to 2 are placed at once and 3 to 13, 11 in all, are queued.
int mech_design::place_component_slots(char* message, placement_queue& queue, const placed_component& component,
                                       const int* texts, int slots, int kind, int rule) {
  int given = component.where.count();
  bool overridden = false;
  // Too many locations are refused before anything of this component is placed or queued.
  if (given > slots) {
    if (!rule_overridden(rule)) {
      report_rule(message, rule, slots, given);
      return structure_bad_slots;
    }
    overridden = true;
  }
  unsigned hits = static_cast<unsigned>(component.where.hits);
  for (int k = 0; k < given; ++k) {
    // Shifting a 32-bit value by 32 or more is undefined, so slots beyond the mask count as not
    // hit.
    int hit = k < 32 ? static_cast<int>((hits >> k) & 1u) : 0;
    place_item(config, component.where[k], texts, kind, 0, k, hit, 1, 0, 1, 1, take_all_slots);
  }
  // Under the override the slots the design leaves out are not needed.
  if (given < slots && rule_overridden(rule)) overridden = true;
  // With the override in use exactly the given locations stand, be they 15 or 3 for 14 slots.
  if (overridden) return structure_fine;
  for (int k = given; k < slots; ++k) {
    int hit = k < 32 ? static_cast<int>((hits >> k) & 1u) : 0;
    queue_placement(queue, texts, kind, 0, k, hit, 1, 0, 1, 1, nullptr, 0, take_all_slots);
  }
  return structure_fine;
}

// The structure goes first, and its refusal ends the step before the musculature is looked at. A
// refusal of the musculature does not undo the structure's placed and queued slots.
int mech_design::place_structure_slots(char* message, placement_queue& queue) {
  const istruct_row& structure = istruct_table[config.internal_structure.type];
  int result = place_component_slots(message, queue, config.internal_structure, structure.texts, structure.slots,
                                     component_internal_structure, rule_istruct_size);
  if (result != structure_fine) return result;
  const muscles_row& muscles = muscles_table[config.muscles.type];
  return place_component_slots(message, queue, config.muscles, muscles.texts, muscles.slots, component_muscles,
                               rule_muscle_size);
}
