/*
 * Saves and restores the figures of a design and decides whether the kept tries would turn out the
 * same again.
 */
#include "design/kept_trial.h"

#include <cstring>

#include "design/mech_design.h"

void completion_figures::take_from(const mech_design& design) { *this = design; }

void completion_figures::give_to(mech_design& design) const {
  static_cast<completion_figures&>(design) = *this;
}

void part_results::take_from(const design_part& part) {
  memcpy(used_overrides, part.used_overrides, sizeof used_overrides);
  cost = part.cost;
  combat_value = part.combat_value;
}

int kept_try::part_settled(const design_part& now) const {
  // A figure is settled if the try changed it or if it still has the value the try left. With 5
  // before and after, 7 now is unsettled; with 5 before and 6 after, 7 passes.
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
    // Try i belongs to part i; tries beyond the last part skip this check.
    if (i < parts.count && !kept.part_settled(parts[i])) return 0;
  }
  return 1;
}
