// Completion steps that vehicles and aircraft share: slots without
// references, the engine rows, weapons in one location each, the slot that
// one kind of ammunition takes per location, and the readout sections and
// weight match at the end.

#include "design/plain_slot_steps.h"

#include "design/completion_shared.h"
#include "design/mech_design.h"
#include "tables/design_table.h"
#include "tables/engine_table.h"
#include "tables/location_table.h"
#include "tables/weapon_rules.h"
#include "tables/weapon_table.h"
#include "texts/multi_language_text.h"

namespace {

// Both refusals of place_unsplit_weapons return this value, so only the message tells them apart.
constexpr int split_or_misplaced = 200;

}  // namespace

void place_plain_slots(design_config& config, int location, const int* texts, int count) {
  if (count <= 0) return;
  // The first take_all_slots is the slot number, where -1 stands for count; the second is the
  // mask, where -1 has every bit set.
  place_item(config, location, texts, 0, -1, -1, 0, count, 0, 1, take_all_slots, take_all_slots);
}

void settle_plain_locations(design_config& config) {
  const design_row& type = design_table[config.design_type];
  for (int l = 0; l < location_count; ++l) {
    const location_record& record = type.locations[l];
    const int* points = config.armor.table[l];
    int structure = points[armor_structure_points];
    // Having no slots is not enough to count as lacking: the type's no_armor mark must be set as
    // well.
    bool lacking = record.slots == 0 && record.no_armor != 0;
    // The test for structure above 0 keeps a location without structure from counting as wrecked,
    // since 0 damage >= 0 would hold. With 5 points, 4 damage leaves it standing and 5 does not.
    bool wrecked = structure > 0 && points[armor_structure_damage] >= structure;
    config.slots[l].intact = lacking || wrecked ? 0 : 1;
  }
}

int add_engine_rows(mech_design& design, int print) {
  int sum = 0;
  for (int e = 0; e < design.config.engines.count; ++e) {
    const placed_component& engine = design.config.engines[e];
    int weight = engine_code::weight(engine_table[engine.type], engine.value);
    // Rounding comes before adding, so the sum matches the printed rows: where the mode rounds up
    // to half tons, two engines of 10.2 t give 21 t, not 20.5 t.
    design.round_up_weight(weight, half_ton, design.config.round_mode);
    design.add_readout_row(print, "engine", weight, "", "", "");
    sum += weight;
  }
  return sum;
}

// Weapons are placed as the loop goes, so a refusal leaves those before the refused one in the
// slot lists.
int place_unsplit_weapons(design_config& config, char* message, const char* split_message,
                          int common_location) {
  const design_row& type = design_table[config.design_type];
  for (int w = 0; w < config.weapons.count; ++w) {
    const weapon_item& weapon = config.weapons[w];
    // Catches a weapon without any location as well as a split one, and must come before where[0]
    // is read.
    if (weapon.where.count() != 1) {
      write_design_message(message, "%s", split_message);
      return split_or_misplaced;
    }
    int location = weapon.where[0];
    // The weapon's own location is checked even when the slots go to common_location.
    if (type.locations[location].slots == 0) {
      write_design_message(message, "you can't put things into location \"%s\".",
                           text_of(location_table[location].text));
      return split_or_misplaced;
    }
    const weapon_row& row = weapon_rows()[weapon.code];
    place_plain_slots(config, common_location == -1 ? location : common_location, row.texts,
                      row.vehicle_slots);
  }
  return 0;
}

// Looks only at bins before this one, so the first of a kind in a location gets 0 and its repeats
// get 1. Bins of one kind in locations 2, 2 and 3 give 0, 1, 0.
int shares_earlier_slot(const design_config& config, int bin) {
  const ammo_item& own = config.ammunition[bin];
  for (int i = 0; i < bin; ++i) {
    const ammo_item& earlier = config.ammunition[i];
    if (earlier.code == own.code && earlier.bin.location == own.bin.location) return 1;
  }
  return 0;
}

int targeting_weapons_weight(const design_config& config) {
  int sum = 0;
  for (int w = 0; w < config.weapons.count; ++w) {
    const weapon_row& row = weapon_rows()[config.weapons[w].code];
    if (row.weapon_flags & weapon_targeting_computer) sum += weapon_code::weight(&row, config.tonnage);
  }
  return sum;
}

// The sections are printed before the weights are compared, so a design that fails the match still
// has them in its readout. A nonzero result is passed on unchanged, without the completion
// message.
int finish_with_sections(mech_design& design, char* message, int mode, int class_number) {
  design.print_tech(class_number);
  design.print_combat_value(class_number);
  design.print_cost(class_number);
  int result = design.check_weight_match(message, mode);
  if (result != 0) return result;
  write_design_message(message, "design completed");
  return 0;
}
