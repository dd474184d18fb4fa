/*
 * Walks the unit's heat scale front to back, so the table's descending order decides which level
 * answers.
 */
#include "unitrules/heat_effects.h"

int heat_effect_value(const design_config& unit, int kind, int* value) {
  const memarr<heat_effect>& effects = unit.heat_scale.effects;
  for (int i = 0; i < effects.count; ++i) {
    const heat_effect& effect = effects[i];
    if (effect.kind == kind && effect.heat <= unit.heat) {
      *value = effect.value;
      return 1;
    }
  }
  return 0;
}
