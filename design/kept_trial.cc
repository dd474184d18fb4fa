#include "design/kept_trial.h"

#include <cstring>

#include "design/mech_design.h"

void completion_figures::take_from(const mech_design& design) {
  readout_total = design.readout_total;
  slot_state = design.slot_state;
  running_weight = design.running_weight;
  weight_tolerance = design.weight_tolerance;
  battle_value = design.battle_value;
  combat_value = design.combat_value;
  combat_value_valid = design.combat_value_valid;
  cost_state = design.cost_state;
  memcpy(costs, design.costs, sizeof costs);
  memcpy(costs_valid, design.costs_valid, sizeof costs_valid);
  memcpy(readout_work, design.readout_work, sizeof readout_work);
  unused_weight = design.unused_weight;
  alternative_sides = design.alternative_sides;
  alternative_weight = design.alternative_weight;
  targeting_weight = design.targeting_weight;
  slot_overflow = design.slot_overflow;
}

void completion_figures::give_to(mech_design& design) const {
  design.readout_total = readout_total;
  design.slot_state = slot_state;
  design.running_weight = running_weight;
  design.weight_tolerance = weight_tolerance;
  design.battle_value = battle_value;
  design.combat_value = combat_value;
  design.combat_value_valid = combat_value_valid;
  design.cost_state = cost_state;
  memcpy(design.costs, costs, sizeof costs);
  memcpy(design.costs_valid, costs_valid, sizeof costs_valid);
  memcpy(design.readout_work, readout_work, sizeof readout_work);
  design.unused_weight = unused_weight;
  design.alternative_sides = alternative_sides;
  design.alternative_weight = alternative_weight;
  design.targeting_weight = targeting_weight;
  design.slot_overflow = slot_overflow;
}

void part_results::take_from(const design_part& part) {
  memcpy(used_overrides, part.used_overrides, sizeof used_overrides);
  cost = part.cost;
  combat_value = part.combat_value;
}

int kept_try::part_settled(const design_part& now) const {
  auto settled = [](int before_try, int after_try, int at_end) {
    return after_try != before_try || at_end == after_try;
  };
  return settled(before.cost, after.cost, now.cost) &&
         settled(before.combat_value, after.combat_value, now.combat_value);
}

int kept_trial::repeats(int type, int tech, const memarr<design_part>& parts) const {
  if (type != design_type || tries.count == 0) return 0;
  for (int i = 0; i < tries.count; ++i) {
    const kept_try& kept = tries[i];
    if (kept.tech < 0 || kept.tech != tech || kept.refused) return 0;
    if (i < parts.count && !kept.part_settled(parts[i])) return 0;
  }
  return 1;
}
