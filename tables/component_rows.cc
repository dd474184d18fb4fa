/*
 * Holds the data of five component tables and builds each one inside its accessor, as a
 * function-local static that is constructed at the first call and then shared by later callers. A
 * row's position is its index, and each accessor returns a bare pointer, so callers take the
 * length from the matching count constant. Every kind has a plain row and one whose code starts
 * with c-, and the change_prefix functions move between the two. Array fields that vary in length
 * carry a separate count, which must be changed together with the list.
 */
#include "tables/component_tables.h"

#include "tables/item_row_parts.h"
#include "texts/multi_language_text.h"

namespace {

// Location and system indexes used by the rows.
constexpr int h = 0, ct = 1, lt = 2, rt = 3, any = 19, rw = 21, lw = 22;
// These are subscripts into system_table, which cockpit_code reads with the system of each slot
// pair, so they must follow the order of that table. The cockpit is 0 and so is the head, which
// means that a pair left out of a slot list is filled with zeros and reads as a cockpit in the
// head. Only slot_system_count tells real pairs from such fillers.
constexpr int sensors = 1, lifesupport = 2, cockpit = 0;

}  // namespace

// Built on first use: the rows own copies of their group lists.
const armor_row* armor_rows() {
  // Designated initializers must follow the field order of armor_row, so a field moved in the
  // struct has to move in every row. A row missing at the end still compiles: it is zero-filled
  // and has a null code. Through points_factor, ten tons of ferro-fibrous give the points of 11.2
  // standard tons and ten of c-ferro-fibrous those of 12. Ferro-fibrous fills all five
  // availability places, so a sixth entry needs a larger array. The rows limited to mechs have a
  // cost of -1, which must not enter a sum.
  static const armor_row rows[armor_count] = {
    {.texts = {0, 0, 0, 0, 0, e_armor_standard_readout, e_armor_count_label},
     .points_factor = 1.0, .slots = 0, .vehicle_slots = 0, .aircraft_slot_locations = {}, .aircraft_slot_location_count = 0,
     .tech = 0x021, .availability = {}, .availability_count = 0, .unit_types = everywhere,
     .code = "standard", .cv_class = 1, .cv_value = 1, .cost_per_ton = 10000},
    {.texts = {0, 0, 0, 0, 0, e_armor_standard_readout, e_armor_count_label},
     .points_factor = 1.0, .slots = 0, .vehicle_slots = 0, .aircraft_slot_locations = {}, .aircraft_slot_location_count = 0,
     .tech = 0x044, .availability = {}, .availability_count = 0, .unit_types = everywhere,
     .code = "c-standard", .cv_class = 1, .cv_value = 1, .cost_per_ton = 10000},
    {.texts = {e_armor_ferro_fibrous_slot, e_armor_ferro_fibrous_name, e_armor_ferro_fibrous_name,
               e_armor_ferro_fibrous_lower, 0, e_armor_ferro_fibrous_name, e_armor_ferro_fibrous_count},
     .points_factor = 1.12, .slots = 14, .vehicle_slots = 2, .aircraft_slot_locations = {rw, rw, lw, lw}, .aircraft_slot_location_count = 4,
     .tech = 0x041,
     .availability = {star_league(2750), for_groups(early_adopters, 3025), for_groups(second_wave, 3049),
                      for_groups(third_wave, 3050), for_everyone(3052, 7)},
     .availability_count = 5, .unit_types = everywhere,
     .code = "ferro-fibrous", .cv_class = 1, .cv_value = 2, .cost_per_ton = 20000},
    {.texts = {e_armor_ferro_fibrous_slot, e_armor_ferro_fibrous_name, e_armor_ferro_fibrous_name,
               e_armor_ferro_fibrous_lower, 0, e_armor_ferro_fibrous_name, e_armor_ferro_fibrous_count},
     .points_factor = 1.2, .slots = 7, .vehicle_slots = 1, .aircraft_slot_locations = {rw, rw, lw, lw}, .aircraft_slot_location_count = 4,
     .tech = 0x044, .availability = {}, .availability_count = 0, .unit_types = everywhere,
     .code = "c-ferro-fibrous", .cv_class = 1, .cv_value = 2, .cost_per_ton = 20000},
    {.texts = {e_armor_blazer_slot, e_armor_blazer_name, e_armor_blazer_name, e_armor_blazer_lower, 0,
               e_armor_blazer_name, e_armor_blazer_count},
     .points_factor = 1.0, .slots = 16, .vehicle_slots = 0, .aircraft_slot_locations = {}, .aircraft_slot_location_count = 0,
     .tech = 0x081, .availability = {for_groups(level3_makers, 3056)}, .availability_count = 1, .unit_types = mechs,
     .code = "blazer", .cv_class = 2, .cv_value = 0, .cost_per_ton = -1},
    {.texts = {e_armor_glazed_slot, e_armor_glazed_name, e_armor_glazed_name, e_armor_glazed_lower, 0,
               e_armor_glazed_name, e_armor_glazed_count},
     .points_factor = 1.0, .slots = 17, .vehicle_slots = 0, .aircraft_slot_locations = {}, .aircraft_slot_location_count = 0,
     .tech = 0x081, .availability = {for_groups(level3_makers, 3056)}, .availability_count = 1, .unit_types = mechs,
     .code = "glazed", .cv_class = 2, .cv_value = 0, .cost_per_ton = -1},
    {.texts = {e_armor_blazer_slot, e_armor_blazer_name, e_armor_blazer_name, e_armor_blazer_lower, 0,
               e_armor_blazer_name, e_armor_blazer_count},
     .points_factor = 1.0, .slots = 16, .vehicle_slots = 0, .aircraft_slot_locations = {}, .aircraft_slot_location_count = 0,
     .tech = 0x008, .availability = {}, .availability_count = 0, .unit_types = mechs,
     .code = "c-blazer", .cv_class = 2, .cv_value = 0, .cost_per_ton = -1},
    {.texts = {e_armor_glazed_slot, e_armor_glazed_name, e_armor_glazed_name, e_armor_glazed_lower, 0,
               e_armor_glazed_name, e_armor_glazed_count},
     .points_factor = 1.0, .slots = 17, .vehicle_slots = 0, .aircraft_slot_locations = {}, .aircraft_slot_location_count = 0,
     .tech = 0x008, .availability = {}, .availability_count = 0, .unit_types = mechs,
     .code = "c-glazed", .cv_class = 2, .cv_value = 0, .cost_per_ton = -1},
  };
  // The rows are const and live until the program ends, so a reference to one can be kept without
  // copying it.
  return rows;
}

// Built on first use: the rows own copies of their group lists.
const istruct_row* istruct_rows() {
  // Weight is traded against slots: endosteel halves the structure weight for 14 slots,
  // c-endosteel does so for 7, and the reinforced rows double it without taking any. cost_per_ton
  // counts tons of the whole unit and not of structure, so a 50-ton unit pays 50 * 1600 = 80000
  // for endosteel and 20000 for standard. Only reinforced fills the single place in sources; the
  // other rows set source_count to 0, which keeps readers away from the empty entry.
  static const istruct_row rows[istruct_count] = {
    {.tech = 0x021, .availability = {}, .availability_count = 0, .unit_types = everywhere, .code = "standard",
     .texts = {0, 0, 0, 0, 0, e_istruct_standard_readout, e_istruct_count_label}, .sources = {}, .source_count = 0,
     .weight_factor = 1.0, .slots = 0, .cv_value = 1, .cost_per_ton = 400},
    {.tech = 0x041,
     .availability = {star_league(2750), for_groups(early_adopters, 3025), for_groups(second_wave, 3048), for_everyone(3052, 7)},
     .availability_count = 4, .unit_types = mechs, .code = "endosteel",
     .texts = {e_istruct_endosteel_slot, e_istruct_endosteel_name, e_istruct_endosteel_name, e_istruct_endosteel_lower, 0,
               e_istruct_endosteel_name, e_istruct_endosteel_count},
     .sources = {}, .source_count = 0, .weight_factor = 0.5, .slots = 14, .cv_value = 2, .cost_per_ton = 1600},
    {.tech = 0x044, .availability = {}, .availability_count = 0, .unit_types = everywhere, .code = "c-standard",
     .texts = {0, 0, 0, 0, 0, e_istruct_standard_readout, e_istruct_count_label}, .sources = {}, .source_count = 0,
     .weight_factor = 1.0, .slots = 0, .cv_value = 1, .cost_per_ton = 400},
    {.tech = 0x044, .availability = {}, .availability_count = 0, .unit_types = mechs, .code = "c-endosteel",
     .texts = {e_istruct_endosteel_slot, e_istruct_endosteel_name, e_istruct_endosteel_name, e_istruct_endosteel_lower, 0,
               e_istruct_endosteel_name, e_istruct_endosteel_count},
     .sources = {}, .source_count = 0, .weight_factor = 0.5, .slots = 7, .cv_value = 2, .cost_per_ton = 1600},
    {.tech = 0x101, .availability = {}, .availability_count = 0, .unit_types = everywhere, .code = "reinforced",
     .texts = {0, e_istruct_reinforced_name, e_istruct_reinforced_name, e_istruct_reinforced_lower, 0,
               e_istruct_reinforced_name, e_istruct_reinforced_count},
     .sources = {page_in(reinforced_structure_book, "page 56/57")}, .source_count = 1,
     .weight_factor = 2.0, .slots = 0, .cv_value = 1, .cost_per_ton = -1},
    {.tech = 0x008, .availability = {}, .availability_count = 0, .unit_types = everywhere, .code = "c-reinforced",
     .texts = {0, e_istruct_reinforced_name, e_istruct_reinforced_name, e_istruct_reinforced_lower, 0,
               e_istruct_reinforced_name, e_istruct_reinforced_count},
     .sources = {}, .source_count = 0, .weight_factor = 2.0, .slots = 0, .cv_value = 1, .cost_per_ton = -1},
  };
  return rows;
}

// Built on first use: the rows own copies of their group lists.
const muscles_row* muscles_rows() {
  // The standard rows have 0 for everything but the two readout texts, so 0 has to be treated as
  // no text. Both also carry "-" as mechlist_code, and the tests expect a lookup of "-" to give
  // the plain one; keep that true when rows are added or moved. The tsm and c-tsm rows differ only
  // in tech, code and mechlist_code, so a change to their price, slots or bonus normally belongs
  // in both.
  static const muscles_row rows[muscles_count] = {
    {.tech = 0x021, .availability = {}, .availability_count = 0, .unit_types = everywhere, .code = "standard",
     .texts = {0, 0, 0, 0, 0, e_muscles_standard_readout, e_muscles_count_label}, .mechlist_code = "-",
     .cost_per_ton = 2000, .slots = 0, .cv_value = 0, .heat_scales = "standard", .bpv_bonus = 0},
    {.tech = 0x044, .availability = {}, .availability_count = 0, .unit_types = everywhere, .code = "c-standard",
     .texts = {0, 0, 0, 0, 0, e_muscles_c_standard_readout, e_muscles_count_label}, .mechlist_code = "-",
     .cost_per_ton = 2000, .slots = 0, .cv_value = 0, .heat_scales = "standard", .bpv_bonus = 0},
    {.tech = 0x041, .availability = {for_groups(myomer_pioneers, 3029), for_everyone(3052, 7)}, .availability_count = 2,
     .unit_types = everywhere, .code = "tsm",
     .texts = {e_muscles_tsm_slot, e_muscles_tsm_name, e_muscles_tsm_name, e_muscles_tsm_lower, 0, e_muscles_tsm_readout,
               e_muscles_tsm_count},
     .mechlist_code = "tsm", .cost_per_ton = 16000, .slots = 6, .cv_value = 3, .heat_scales = "tsm", .bpv_bonus = 1},
    {.tech = 0x008, .availability = {for_groups(myomer_pioneers, 3029), for_everyone(3052, 7)}, .availability_count = 2,
     .unit_types = everywhere, .code = "c-tsm",
     .texts = {e_muscles_tsm_slot, e_muscles_tsm_name, e_muscles_tsm_name, e_muscles_tsm_lower, 0, e_muscles_tsm_readout,
               e_muscles_tsm_count},
     .mechlist_code = "", .cost_per_ton = 16000, .slots = 6, .cv_value = 3, .heat_scales = "tsm", .bpv_bonus = 1},
  };
  return rows;
}

// Built on first use: the rows own copies of their group lists.
const heatsinks_row* heatsinks_rows() {
  // Ten x2 sinks remove 20 heat and fill 30 slots, while ten c-x2 sinks do the same in 20.
  // engine_sinks_free changes what is paid for: with 12 sinks, 10 of them the engine's own, x1
  // costs 2 * 2000 = 4000, but x2 costs 12 * 6000 = 72000. An empty locations string means no
  // limit, not that the sink fits nowhere. The third text is a plural here, where the other tables
  // repeat the name.
  static const heatsinks_row rows[heatsinks_count] = {
    {.weight = 1000, .tech = 0x021, .availability = {}, .availability_count = 0, .unit_types = everywhere,
     .code = "x1", .locations = "", .rating_mark = 13,
     .texts = {e_heatsinks_x1_name, e_heatsinks_x1_name, e_heatsinks_x1_plural, e_heatsinks_x1_lower, 0,
               e_heatsinks_x1_readout, e_heatsinks_x1_count},
     .cost = 2000, .slots = 1, .dissipation = 1, .play_dissipation = 1, .engine_sinks_free = 1},
    {.weight = 1000, .tech = 0x041,
     .availability = {star_league(2750), for_groups(early_adopters, 3025), for_groups(second_wave, 3046), for_everyone(3049)},
     .availability_count = 4, .unit_types = mechs_and_aircraft,
     .code = "x2", .locations = "ra,la,h,ct,rt,lt,t", .rating_mark = 25,
     .texts = {e_heatsinks_x2_name, e_heatsinks_x2_name, e_heatsinks_x2_plural, e_heatsinks_x2_lower, 0,
               e_heatsinks_x2_readout, e_heatsinks_x2_count},
     .cost = 6000, .slots = 3, .dissipation = 2, .play_dissipation = 2, .engine_sinks_free = 0},
    {.weight = 1000, .tech = 0x044, .availability = {}, .availability_count = 0, .unit_types = everywhere,
     .code = "c-x1", .locations = "", .rating_mark = 13,
     .texts = {e_heatsinks_x1_name, e_heatsinks_x1_name, e_heatsinks_x1_plural, e_heatsinks_x1_lower, 0,
               e_heatsinks_x1_readout, e_heatsinks_x1_count},
     .cost = 2000, .slots = 1, .dissipation = 1, .play_dissipation = 1, .engine_sinks_free = 1},
    {.weight = 1000, .tech = 0x044, .availability = {}, .availability_count = 0, .unit_types = mechs_and_aircraft,
     .code = "c-x2", .locations = "ra,la,h,ct,rt,lt,t", .rating_mark = 25,
     .texts = {e_heatsinks_x2_name, e_heatsinks_x2_name, e_heatsinks_x2_plural, e_heatsinks_x2_lower, 0,
               e_heatsinks_x2_readout, e_heatsinks_x2_count},
     .cost = 6000, .slots = 2, .dissipation = 2, .play_dissipation = 2, .engine_sinks_free = 0},
  };
  return rows;
}

namespace {

// Two hits are allowed, matching the two sensor pairs that open every slot layout below; with both
// hit, fire_modifiers returns 0. The entry holds only numbers and pointers to string literals, so
// a row can take a plain copy.
constexpr critical_hit_entry sensor_hits = {.name = "Sensor Hits", .hits_allowed = 2, .systems = "sensors", .first_slot = 0, .last_slot = 0};
// One hit is enough here, even though the layouts with life support place it in two or three
// slots. marked_system_hit follows the same rule and reports after a single hit.
constexpr critical_hit_entry life_support_hits = {.name = "Life Support", .hits_allowed = 1, .systems = "lifesupport", .first_slot = 0, .last_slot = 0};

}  // namespace

// The order of the pairs gives the hit bits their meaning, since bit i of a hits value marks pair
// i. Here bits 0 and 1 are sensors, 2 and 4 life support and 3 the cockpit, so hits of 20 (binary
// 10100) mark both life support slots. The macro expands to two neighbouring designators, list and
// length, and fits only between source_count and text.
#define STANDARD_SLOTS .slot_systems = {{h, sensors}, {h, sensors}, {h, lifesupport}, {h, cockpit}, {h, lifesupport}}, .slot_system_count = 5
// The second cockpit pair takes bit 4 and pushes the last life support pair to bit 5. Hits of 16
// therefore mean life support in the standard layout but a cockpit in this one, so a hits value
// must be read with its own row.
#define DUAL_SLOTS .slot_systems = {{h, sensors}, {h, sensors}, {h, lifesupport}, {h, cockpit}, {h, cockpit}, {h, lifesupport}}, .slot_system_count = 6
// The sensors stay in the head while the cockpit and one life support pair share location ct. All
// six places of slot_systems are used, so a longer layout needs a larger array.
#define TORSO_SLOTS .slot_systems = {{h, sensors}, {h, sensors}, {lt, lifesupport}, {ct, lifesupport}, {rt, lifesupport}, {ct, cockpit}}, .slot_system_count = 6
// Bit 2 is the cockpit here and not life support, so marked_system_hit returns 0 for every hits
// value from 0 to 7.
#define NO_LIFE_SUPPORT_SLOTS .slot_systems = {{h, sensors}, {h, sensors}, {h, cockpit}}, .slot_system_count = 3
// Sets list and length together for rows that track both groups. Rows without life support write
// out sensor_hits with a count of 1 instead, because their second entry is empty and has a null
// name.
#define BOTH_CRITICALS .criticals = {sensor_hits, life_support_hits}, .critical_count = 2

// Built on first use: the rows own copies of their group lists.
const cockpit_row* cockpit_rows() {
  // Three fields have to agree: a cockpit that can be moved has places in relocations, home 0 and
  // nonzero relocated_tech, while the others have "", any and 0. Moving the standard cockpit adds
  // 0x100 to its 0x021 and gives 0x121. heat_scales lists the scale for a moved cockpit first and
  // the one for its home place second, which is why the torso rows have torsocockpit in second
  // place and the standard row has it in first. A cost of -1 appears in both cost fields together,
  // whereas the rows without life support have a real price and 0 for the missing part.
  static const cockpit_row rows[cockpit_count] = {
    {.tech = 0x021, .availability = {}, .availability_count = 0, .unit_types = everywhere, .code = "standard",
     .sources = {}, .source_count = 0, STANDARD_SLOTS, .text = 0, .relocations = "rt,lt", .home = 0, .relocated_tech = 0x100,
     .heat_scales = {"torsocockpit", "cockpit"}, .cost = 200000, .life_support_cost = 50000, .weight = 3000,
     BOTH_CRITICALS, .mechlist_code = "-"},
    {.tech = 0x081, .availability = {}, .availability_count = 0, .unit_types = everywhere, .code = "dual",
     .sources = {page_in(cockpit_book, "page 49")}, .source_count = 1, DUAL_SLOTS, .text = e_cockpit_dual_name,
     .relocations = "rt,lt", .home = 0, .relocated_tech = 0x100,
     .heat_scales = {"torsocockpit", "cockpit"}, .cost = 400000, .life_support_cost = 50000, .weight = 4000,
     BOTH_CRITICALS, .mechlist_code = ""},
    {.tech = 0x101, .availability = {}, .availability_count = 0, .unit_types = everywhere, .code = "dual_zq",
     .sources = {page_in(cockpit_book, "page 53")}, .source_count = 1, STANDARD_SLOTS, .text = e_cockpit_dual_name,
     .relocations = "", .home = any, .relocated_tech = 0,
     .heat_scales = {"cockpit", "cockpit"}, .cost = -1, .life_support_cost = -1, .weight = 6000,
     BOTH_CRITICALS, .mechlist_code = ""},
    {.tech = 0x101, .availability = {}, .availability_count = 0, .unit_types = everywhere, .code = "twoseater",
     .sources = {}, .source_count = 0, STANDARD_SLOTS, .text = e_cockpit_twoseater_name,
     .relocations = "rt,lt", .home = 0, .relocated_tech = 0x100,
     .heat_scales = {"torsocockpit", "cockpit"}, .cost = -1, .life_support_cost = -1, .weight = 3500,
     BOTH_CRITICALS, .mechlist_code = ""},
    {.tech = 0x081, .availability = {for_everyone(3053)}, .availability_count = 1, .unit_types = everywhere, .code = "torso",
     .sources = {}, .source_count = 0, TORSO_SLOTS, .text = e_cockpit_torso_name,
     .relocations = "", .home = any, .relocated_tech = 0,
     .heat_scales = {"cockpit", "torsocockpit"}, .cost = -1, .life_support_cost = -1, .weight = 3000,
     BOTH_CRITICALS, .mechlist_code = "torpit"},
    {.tech = 0x044, .availability = {}, .availability_count = 0, .unit_types = everywhere, .code = "c-standard",
     .sources = {}, .source_count = 0, STANDARD_SLOTS, .text = 0, .relocations = "", .home = any, .relocated_tech = 0,
     .heat_scales = {"cockpit", "cockpit"}, .cost = 200000, .life_support_cost = 50000, .weight = 3000,
     BOTH_CRITICALS, .mechlist_code = "-"},
    {.tech = 0x104, .availability = {}, .availability_count = 0, .unit_types = everywhere, .code = "c-nolifesupport",
     .sources = {}, .source_count = 0, NO_LIFE_SUPPORT_SLOTS, .text = 0, .relocations = "", .home = any, .relocated_tech = 0,
     .heat_scales = {"cockpit", "nocockpit"}, .cost = 200000, .life_support_cost = 0, .weight = 3000,
     .criticals = {sensor_hits}, .critical_count = 1, .mechlist_code = ""},
    {.tech = 0x101, .availability = {}, .availability_count = 0, .unit_types = everywhere, .code = "nolifesupport",
     .sources = {}, .source_count = 0, NO_LIFE_SUPPORT_SLOTS, .text = 0, .relocations = "", .home = any, .relocated_tech = 0,
     .heat_scales = {"cockpit", "nocockpit"}, .cost = 200000, .life_support_cost = 0, .weight = 3000,
     .criticals = {sensor_hits}, .critical_count = 1, .mechlist_code = ""},
    {.tech = 0x008, .availability = {}, .availability_count = 0, .unit_types = everywhere, .code = "c-dual",
     .sources = {}, .source_count = 0, DUAL_SLOTS, .text = e_cockpit_dual_name,
     .relocations = "rt,lt", .home = 0, .relocated_tech = 0x100,
     .heat_scales = {"torsocockpit", "cockpit"}, .cost = 400000, .life_support_cost = 50000, .weight = 4000,
     BOTH_CRITICALS, .mechlist_code = ""},
    {.tech = 0x008, .availability = {}, .availability_count = 0, .unit_types = everywhere, .code = "c-dual_zq",
     .sources = {}, .source_count = 0, STANDARD_SLOTS, .text = e_cockpit_dual_name,
     .relocations = "", .home = any, .relocated_tech = 0,
     .heat_scales = {"cockpit", "cockpit"}, .cost = -1, .life_support_cost = -1, .weight = 6000,
     BOTH_CRITICALS, .mechlist_code = ""},
    {.tech = 0x008, .availability = {}, .availability_count = 0, .unit_types = everywhere, .code = "c-twoseater",
     .sources = {}, .source_count = 0, STANDARD_SLOTS, .text = e_cockpit_twoseater_name,
     .relocations = "rt,lt", .home = 0, .relocated_tech = 0x100,
     .heat_scales = {"torsocockpit", "cockpit"}, .cost = -1, .life_support_cost = -1, .weight = 3500,
     BOTH_CRITICALS, .mechlist_code = ""},
    {.tech = 0x008, .availability = {for_everyone(3053)}, .availability_count = 1, .unit_types = everywhere, .code = "c-torso",
     .sources = {}, .source_count = 0, TORSO_SLOTS, .text = e_cockpit_torso_name,
     .relocations = "", .home = any, .relocated_tech = 0,
     .heat_scales = {"cockpit", "torsocockpit"}, .cost = -1, .life_support_cost = -1, .weight = 3000,
     BOTH_CRITICALS, .mechlist_code = ""},
  };
  return rows;
}

#undef STANDARD_SLOTS
#undef DUAL_SLOTS
#undef TORSO_SLOTS
#undef NO_LIFE_SUPPORT_SLOTS
#undef BOTH_CRITICALS
