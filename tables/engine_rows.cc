/*
 * Holds the constant data behind the engine calculations: one row per engine type, and the weight
 * and maker of a standard engine for each per-engine rating. The two tables work together: a
 * rating is divided by the row's engine count to pick a weight entry, and the row's divisor and
 * engine count then scale that weight. Macros and small constexpr helpers supply the groups of
 * fields that recur from row to row. Slot lists, slot counts and hit ranges within a row describe
 * the same slots and have to be changed together.
 */
#include "tables/engine_table.h"

#include "tables/item_row_parts.h"
#include "texts/multi_language_text.h"

namespace {

// Location numbers for slot_locations, which lists one location per critical slot in slot order.
// The xl row puts slots 1 to 3 in lt, 4 to 9 in ct and 10 to 12 in rt. Entries after the listed
// ones are zero-filled, so .slots must equal the number listed; the array ends at 24, which
// double-xl uses up.
constexpr int ct = 1, lt = 2, rt = 3;
// System numbers of the two lf parts. engine_code::lf_slots compares them with system_lfbattery
// and system_lfnetwork and panics on anything else, so they must stay equal to those constants.
constexpr int lfnetwork = 15, lfbattery = 16;

// Comma-separated class names. The fusion and lf rows carry this list; the combustion and turbine
// rows need no shielding.
constexpr const char* shielded = "vehicle,aircraft";

// Hit entry of a single engine. Slots count from 1 and the last is included, so the argument
// equals the row's .slots: 6 for fusion, 12 for xl, 10 for c-xl. The limit of 3 agrees with
// engine_code::is_running, where an engine stops at its third hit.
constexpr critical_hit_entry engine_hits(int last) {
  return {.name = "Engine Hits", .hits_allowed = 3, .systems = "", .first_slot = 1, .last_slot = last};
}
// First engine of a double: the argument is half of the row's slots, such as 6 of 12 for double or
// 12 of 24 for double-xl.
constexpr critical_hit_entry first_engine_hits(int last) {
  return {.name = "Engine (#1) Hits", .hits_allowed = 3, .systems = "", .first_slot = 1, .last_slot = last};
}
// Second engine of a double: starts one slot after the first ends, 7 to 12 for double and 13 to 24
// for double-xl. engine_code::is_running splits the slots evenly in the same order, so the slot
// list must hold the first engine completely before the second begins.
constexpr critical_hit_entry second_engine_hits(int first, int last) {
  return {.name = "Engine (#2) Hits", .hits_allowed = 3, .systems = "", .first_slot = first, .last_slot = last};
}
// Identified by its two systems, with both slot numbers left at 0, because the parts lie outside
// the engine's own slot list and their sizes change with the rating.
constexpr critical_hit_entry lf_battery_hits = {.name = "LF Batteries", .hits_allowed = 5,
                                                .systems = "lfbattery,lfnetwork", .first_slot = 0, .last_slot = 0};

// Builds text identifiers by token pasting, so an argument may be a keyword such as double. The
// first argument picks name, kind and readout; the second picks the slot-condition label alone.
// They differ for c-xl and c-double-xl, which share their names with xl and double-xl but have 10
// and 20 slots instead of 12 and 24. The order must match the texts array of engine_row, including
// the 0 in fifth place.
#define TEXTS(n, slots) .texts = {e_engine_slot_label, e_engine_##n##_name, e_engine_##n##_name, e_engine_##n##_kind, 0, \
                                  e_engine_##n##_readout, e_engine_##slots##_slots}
// This and the following macros expand to several designated initialisers. C++ wants those in the
// order of the members, so a macro has to stand in a row exactly where its fields are declared in
// engine_row.
#define NO_PARTS .part_slots = 0, .part_systems = {0, 0}, .part_count = 0
// The 14 slots are shared by both parts, and engine_code::lf_slots divides them by rating: at
// rating 200 the battery takes 200 / 25 = 8 and the network the other 6. The position in
// part_systems is the part number, so battery is part 0 and network part 1.
#define LF_PARTS .part_slots = 14, .part_systems = {lfbattery, lfnetwork}, .part_count = 2
#define NO_EXTRA_SYSTEMS .extra_systems = {}, .extra_system_count = 0
// engine_row has room for one extra system; a second one needs a larger array there. The count
// repeats the 14 of LF_PARTS.
#define LF_EXTRA_SYSTEMS .extra_systems = {{.system = lfbattery, .count = 14}}, .extra_system_count = 1
// Used by the fusion, c-fusion and both lf rows, whose hit entry therefore ends at slot 6.
#define CENTER_SLOTS .slot_locations = {ct, ct, ct, ct, ct, ct}, .slots = 6
// For engines without critical slots. engine_code::is_running then works with a width of 0 and an
// empty mask, counts no hits and reports the engine as running whatever hits it is given. The rows
// using this macro have no hit entries either.
#define NO_SLOTS .slot_locations = {}, .slots = 0
// A row with a source sets both fields itself, and the count has to be 1 there.
#define NO_SOURCE .sources = {}, .source_count = 0

}  // namespace

// Built on first use: the rows own copies of their group lists.
const engine_row* engine_rows() {
  // The position of a row is its index in engine_table, so reordering rows changes what a stored
  // index means. Missing rows at the end would be zero-filled, and weight and rating code divides
  // by .engines and .weight_divisor, so engine_count and the rows must grow together. For
  // per-engine rating 300, the weight entry of 190 tenths gives 190 * 200 / 2 = 19000 kg for
  // fusion, 9500 kg for xl with divisor 4 and 38000 kg for ice with divisor 1. Free heat sinks are
  // 10 for each fusion or lf engine in the row.
  static const engine_row rows[engine_count] = {
    {.tech = 0x021, .availability = {}, .availability_count = 0, .unit_types = everywhere, .code = "fusion",
     .free_heatsinks = 10, TEXTS(fusion, fusion), .engine_kind = engine_fusion_type, .weight_divisor = 2, .cv_factor = 3,
     .shielded_classes = shielded, CENTER_SLOTS, NO_PARTS, .vehicle_slots = 0, .cost_factor = 5000, .cost_divisor = 75,
     NO_EXTRA_SYSTEMS, .engines = 1, .speed_bonus = 0, NO_SOURCE, .developer = "",
     .criticals = {engine_hits(6)}, .critical_count = 1},
    {.tech = 0x041,
     .availability = {star_league(2750), for_groups(early_adopters, 3035), for_groups(second_wave, 3045), for_everyone(3052, 7)},
     .availability_count = 4, .unit_types = everywhere, .code = "xl",
     .free_heatsinks = 10, TEXTS(xl, xl), .engine_kind = engine_fusion_type, .weight_divisor = 4, .cv_factor = 6,
     .shielded_classes = shielded, .slot_locations = {lt, lt, lt, ct, ct, ct, ct, ct, ct, rt, rt, rt}, .slots = 12, NO_PARTS,
     .vehicle_slots = 2, .cost_factor = 20000, .cost_divisor = 75,
     NO_EXTRA_SYSTEMS, .engines = 1, .speed_bonus = 0, NO_SOURCE, .developer = "",
     .criticals = {engine_hits(12)}, .critical_count = 1},
    {.tech = 0x021, .availability = {}, .availability_count = 0, .unit_types = vehicles, .code = "ice",
     .free_heatsinks = 0, TEXTS(ice, ice), .engine_kind = engine_internal_combustion, .weight_divisor = 1, .cv_factor = 2,
     .shielded_classes = "", NO_SLOTS, NO_PARTS, .vehicle_slots = 0, .cost_factor = 1250, .cost_divisor = 75,
     NO_EXTRA_SYSTEMS, .engines = 1, .speed_bonus = 0, NO_SOURCE, .developer = "",
     .criticals = {}, .critical_count = 0},
    {.tech = 0x021, .availability = {}, .availability_count = 0, .unit_types = aircraft, .code = "turbine",
     .free_heatsinks = 0, TEXTS(turbine, turbine), .engine_kind = engine_turbine, .weight_divisor = 1, .cv_factor = 2,
     .shielded_classes = "", NO_SLOTS, NO_PARTS, .vehicle_slots = 0, .cost_factor = 1250, .cost_divisor = 75,
     NO_EXTRA_SYSTEMS, .engines = 1, .speed_bonus = 0, NO_SOURCE, .developer = "",
     .criticals = {}, .critical_count = 0},
    {.tech = 0x044, .availability = {}, .availability_count = 0, .unit_types = everywhere, .code = "c-fusion",
     .free_heatsinks = 10, TEXTS(fusion, fusion), .engine_kind = engine_fusion_type, .weight_divisor = 2, .cv_factor = 3,
     .shielded_classes = shielded, CENTER_SLOTS, NO_PARTS, .vehicle_slots = 0, .cost_factor = 2000, .cost_divisor = 75,
     NO_EXTRA_SYSTEMS, .engines = 1, .speed_bonus = 0, NO_SOURCE, .developer = "",
     .criticals = {engine_hits(6)}, .critical_count = 1},
    {.tech = 0x044, .availability = {}, .availability_count = 0, .unit_types = everywhere, .code = "c-xl",
     .free_heatsinks = 10, TEXTS(xl, c_xl), .engine_kind = engine_fusion_type, .weight_divisor = 4, .cv_factor = 6,
     .shielded_classes = shielded, .slot_locations = {lt, lt, ct, ct, ct, ct, ct, ct, rt, rt}, .slots = 10, NO_PARTS,
     .vehicle_slots = 1, .cost_factor = 20000, .cost_divisor = 75,
     NO_EXTRA_SYSTEMS, .engines = 1, .speed_bonus = 0, NO_SOURCE, .developer = "",
     .criticals = {engine_hits(10)}, .critical_count = 1},
    {.tech = 0x044, .availability = {}, .availability_count = 0, .unit_types = vehicles, .code = "c-ice",
     .free_heatsinks = 0, TEXTS(ice, ice), .engine_kind = engine_internal_combustion, .weight_divisor = 1, .cv_factor = 2,
     .shielded_classes = "", NO_SLOTS, NO_PARTS, .vehicle_slots = 0, .cost_factor = 1250, .cost_divisor = 75,
     NO_EXTRA_SYSTEMS, .engines = 1, .speed_bonus = 0, NO_SOURCE, .developer = "",
     .criticals = {}, .critical_count = 0},
    {.tech = 0x044, .availability = {}, .availability_count = 0, .unit_types = aircraft, .code = "c-turbine",
     .free_heatsinks = 0, TEXTS(turbine, turbine), .engine_kind = engine_turbine, .weight_divisor = 1, .cv_factor = 2,
     .shielded_classes = "", NO_SLOTS, NO_PARTS, .vehicle_slots = 0, .cost_factor = 1250, .cost_divisor = 75,
     NO_EXTRA_SYSTEMS, .engines = 1, .speed_bonus = 0, NO_SOURCE, .developer = "",
     .criticals = {}, .critical_count = 0},
    {.tech = 0x104, .availability = {}, .availability_count = 0, .unit_types = mechs, .code = "c-double",
     .free_heatsinks = 20, TEXTS(double, double), .engine_kind = engine_fusion_type, .weight_divisor = 2, .cv_factor = 3,
     .shielded_classes = shielded, .slot_locations = {rt, rt, rt, rt, rt, rt, lt, lt, lt, lt, lt, lt}, .slots = 12, NO_PARTS,
     .vehicle_slots = 0, .cost_factor = 4000, .cost_divisor = 75,
     NO_EXTRA_SYSTEMS, .engines = 2, .speed_bonus = 0, NO_SOURCE, .developer = "",
     .criticals = {first_engine_hits(6), second_engine_hits(7, 12)}, .critical_count = 2},
    {.tech = 0x104, .availability = {}, .availability_count = 0, .unit_types = mechs, .code = "c-double-xl",
     .free_heatsinks = 20, TEXTS(double_xl, c_double_xl), .engine_kind = engine_fusion_type, .weight_divisor = 4, .cv_factor = 6,
     .shielded_classes = shielded,
     .slot_locations = {rt, rt, rt, rt, rt, rt, rt, rt, rt, rt, lt, lt, lt, lt, lt, lt, lt, lt, lt, lt}, .slots = 20, NO_PARTS,
     .vehicle_slots = 0, .cost_factor = 40000, .cost_divisor = 75,
     NO_EXTRA_SYSTEMS, .engines = 2, .speed_bonus = 0, NO_SOURCE, .developer = "",
     .criticals = {first_engine_hits(10), second_engine_hits(11, 20)}, .critical_count = 2},
    {.tech = 0x101, .availability = {}, .availability_count = 0, .unit_types = mechs, .code = "double",
     .free_heatsinks = 20, TEXTS(double, double), .engine_kind = engine_fusion_type, .weight_divisor = 2, .cv_factor = 3,
     .shielded_classes = shielded, .slot_locations = {rt, rt, rt, rt, rt, rt, lt, lt, lt, lt, lt, lt}, .slots = 12, NO_PARTS,
     .vehicle_slots = 0, .cost_factor = 10000, .cost_divisor = 75,
     NO_EXTRA_SYSTEMS, .engines = 2, .speed_bonus = 0,
     .sources = {page_in(engine_book, "page 12")}, .source_count = 1, .developer = twin_engine_developer,
     .criticals = {first_engine_hits(6), second_engine_hits(7, 12)}, .critical_count = 2},
    {.tech = 0x101, .availability = {}, .availability_count = 0, .unit_types = mechs, .code = "double-xl",
     .free_heatsinks = 20, TEXTS(double_xl, double_xl), .engine_kind = engine_fusion_type, .weight_divisor = 4, .cv_factor = 6,
     .shielded_classes = shielded,
     .slot_locations = {lt, lt, lt, lt, lt, lt, lt, lt, lt, lt, lt, lt, rt, rt, rt, rt, rt, rt, rt, rt, rt, rt, rt, rt},
     .slots = 24, NO_PARTS, .vehicle_slots = 2, .cost_factor = 40000, .cost_divisor = 75,
     NO_EXTRA_SYSTEMS, .engines = 2, .speed_bonus = 0,
     .sources = {page_in(engine_book, "page 13")}, .source_count = 1, .developer = "",
     .criticals = {first_engine_hits(12), second_engine_hits(13, 24)}, .critical_count = 2},
    {.tech = 0x101, .availability = {}, .availability_count = 0, .unit_types = vehicles, .code = "tripple",
     .free_heatsinks = 30, TEXTS(tripple, tripple), .engine_kind = engine_fusion_type, .weight_divisor = 2, .cv_factor = 3,
     .shielded_classes = shielded, NO_SLOTS, NO_PARTS, .vehicle_slots = 0, .cost_factor = 10000, .cost_divisor = 75,
     NO_EXTRA_SYSTEMS, .engines = 3, .speed_bonus = 0,
     .sources = {page_in(engine_book, "page 14")}, .source_count = 1, .developer = "",
     .criticals = {}, .critical_count = 0},
    {.tech = 0x101, .availability = {}, .availability_count = 0, .unit_types = mechs, .code = "lf",
     .free_heatsinks = 10, TEXTS(lf, lf), .engine_kind = engine_lf, .weight_divisor = 2, .cv_factor = 9,
     .shielded_classes = shielded, CENTER_SLOTS, LF_PARTS, .vehicle_slots = 0, .cost_factor = 5000, .cost_divisor = 75,
     LF_EXTRA_SYSTEMS, .engines = 1, .speed_bonus = 1,
     .sources = {page_in(engine_book, "page 20")}, .source_count = 1, .developer = lf_developer,
     .criticals = {engine_hits(6), lf_battery_hits}, .critical_count = 2},
    {.tech = 0x008, .availability = {}, .availability_count = 0, .unit_types = vehicles, .code = "c-tripple",
     .free_heatsinks = 30, TEXTS(tripple, tripple), .engine_kind = engine_fusion_type, .weight_divisor = 2, .cv_factor = 3,
     .shielded_classes = shielded, NO_SLOTS, NO_PARTS, .vehicle_slots = 0, .cost_factor = 10000, .cost_divisor = 75,
     NO_EXTRA_SYSTEMS, .engines = 3, .speed_bonus = 0, NO_SOURCE, .developer = "",
     .criticals = {}, .critical_count = 0},
    {.tech = 0x008, .availability = {}, .availability_count = 0, .unit_types = mechs, .code = "c-lf",
     .free_heatsinks = 10, TEXTS(lf, lf), .engine_kind = engine_lf, .weight_divisor = 2, .cv_factor = 9,
     .shielded_classes = shielded, CENTER_SLOTS, LF_PARTS, .vehicle_slots = 0, .cost_factor = 5000, .cost_divisor = 75,
     LF_EXTRA_SYSTEMS, .engines = 1, .speed_bonus = 1, NO_SOURCE, .developer = "",
     .criticals = {engine_hits(6), lf_battery_hits}, .critical_count = 2},
  };
  // Static storage keeps the pointer valid after the return; it carries no length, so readers need
  // engine_count.
  return rows;
}

namespace {

// Makers of standard engines, by size.
constexpr const char* northgate = "Northgate Fusion";
// Ratings 30 to 45, entries 4 to 7. Each maker owns one unbroken run of ratings in the weight
// table.
constexpr const char* amberline = "Amberline Drives";
// Ratings 50 to 75. Maker runs and weight steps are independent: 50 to 60 weigh 1.5 tons, 65 to 75
// weigh 2 tons.
constexpr const char* calder = "Calder Reactors";
constexpr const char* dunmore = "Dunmore Powerworks";
constexpr const char* everwell = "Everwell Engines";
constexpr const char* fairhaven = "Fairhaven Dynamics";
// Ratings 155 to 175. The weight goes from 6 tons at 170 to 7 at 175, so
// engine_code::rating_for_weight answers 175 when a single fusion engine must weigh 6500 kg.
constexpr const char* greyholt = "Greyholt Fusion";
// Ratings 180 to 200. A rating between two steps takes the lower entry: 183 gives (183 - 10) / 5 =
// 34, the entry of 180.
constexpr const char* harrowfield = "Harrowfield Drives";
constexpr const char* ironmere = "Ironmere Reactors";
constexpr const char* juniper = "Juniper Powerplants";
constexpr const char* kestrel_motive = "Kestrel Motive";
// Ratings 280 to 300. The lookup uses the per-engine rating, so a double engine rated 600 is found
// here, under 300.
constexpr const char* larkspur = "Larkspur Fusion";
constexpr const char* morrow_vane = "Morrow & Vane";
// Ratings 355 to 400. The last entry is (400 - 10) / 5 = 78, which fits the table's 79 entries; a
// new rating also needs the count and the maximum in the header changed.
constexpr const char* nettlefield = "Nettlefield Engines";

}  // namespace

// Entry (rating - 10) / 5; the comment is the rating.
constinit const engine_weight_entry engine_weight_table[engine_weight_count] = {
  {.tenths =   5, .maker = northgate},  // 10
  {.tenths =   5, .maker = northgate},  // 15
  {.tenths =   5, .maker = northgate},  // 20
  {.tenths =   5, .maker = northgate},  // 25
  {.tenths =  10, .maker = amberline},  // 30
  {.tenths =  10, .maker = amberline},  // 35
  {.tenths =  10, .maker = amberline},  // 40
  {.tenths =  10, .maker = amberline},  // 45
  {.tenths =  15, .maker = calder},  // 50
  {.tenths =  15, .maker = calder},  // 55
  {.tenths =  15, .maker = calder},  // 60
  {.tenths =  20, .maker = calder},  // 65
  {.tenths =  20, .maker = calder},  // 70
  {.tenths =  20, .maker = calder},  // 75
  {.tenths =  25, .maker = dunmore},  // 80
  {.tenths =  25, .maker = dunmore},  // 85
  {.tenths =  30, .maker = dunmore},  // 90
  {.tenths =  30, .maker = dunmore},  // 95
  {.tenths =  30, .maker = dunmore},  // 100
  {.tenths =  35, .maker = everwell},  // 105
  {.tenths =  35, .maker = everwell},  // 110
  {.tenths =  40, .maker = everwell},  // 115
  {.tenths =  40, .maker = everwell},  // 120
  {.tenths =  40, .maker = everwell},  // 125
  {.tenths =  45, .maker = fairhaven},  // 130
  {.tenths =  45, .maker = fairhaven},  // 135
  {.tenths =  50, .maker = fairhaven},  // 140
  {.tenths =  50, .maker = fairhaven},  // 145
  {.tenths =  55, .maker = fairhaven},  // 150
  {.tenths =  55, .maker = greyholt},  // 155
  {.tenths =  60, .maker = greyholt},  // 160
  {.tenths =  60, .maker = greyholt},  // 165
  {.tenths =  60, .maker = greyholt},  // 170
  {.tenths =  70, .maker = greyholt},  // 175
  {.tenths =  70, .maker = harrowfield},  // 180
  {.tenths =  75, .maker = harrowfield},  // 185
  {.tenths =  75, .maker = harrowfield},  // 190
  {.tenths =  80, .maker = harrowfield},  // 195
  {.tenths =  85, .maker = harrowfield},  // 200
  {.tenths =  85, .maker = ironmere},  // 205
  {.tenths =  90, .maker = ironmere},  // 210
  {.tenths =  95, .maker = ironmere},  // 215
  {.tenths = 100, .maker = ironmere},  // 220
  {.tenths = 100, .maker = ironmere},  // 225
  {.tenths = 105, .maker = juniper},  // 230
  {.tenths = 110, .maker = juniper},  // 235
  {.tenths = 115, .maker = juniper},  // 240
  {.tenths = 120, .maker = juniper},  // 245
  {.tenths = 125, .maker = juniper},  // 250
  {.tenths = 130, .maker = kestrel_motive},  // 255
  {.tenths = 135, .maker = kestrel_motive},  // 260
  {.tenths = 140, .maker = kestrel_motive},  // 265
  {.tenths = 145, .maker = kestrel_motive},  // 270
  {.tenths = 155, .maker = kestrel_motive},  // 275
  {.tenths = 160, .maker = larkspur},  // 280
  {.tenths = 165, .maker = larkspur},  // 285
  {.tenths = 175, .maker = larkspur},  // 290
  {.tenths = 180, .maker = larkspur},  // 295
  {.tenths = 190, .maker = larkspur},  // 300
  {.tenths = 195, .maker = morrow_vane},  // 305
  {.tenths = 205, .maker = morrow_vane},  // 310
  {.tenths = 215, .maker = morrow_vane},  // 315
  {.tenths = 225, .maker = morrow_vane},  // 320
  {.tenths = 235, .maker = morrow_vane},  // 325
  {.tenths = 245, .maker = morrow_vane},  // 330
  {.tenths = 255, .maker = morrow_vane},  // 335
  {.tenths = 270, .maker = morrow_vane},  // 340
  {.tenths = 285, .maker = morrow_vane},  // 345
  {.tenths = 295, .maker = morrow_vane},  // 350
  {.tenths = 315, .maker = nettlefield},  // 355
  {.tenths = 330, .maker = nettlefield},  // 360
  {.tenths = 345, .maker = nettlefield},  // 365
  {.tenths = 365, .maker = nettlefield},  // 370
  {.tenths = 385, .maker = nettlefield},  // 375
  {.tenths = 410, .maker = nettlefield},  // 380
  {.tenths = 435, .maker = nettlefield},  // 385
  {.tenths = 460, .maker = nettlefield},  // 390
  {.tenths = 490, .maker = nettlefield},  // 395
  {.tenths = 525, .maker = nettlefield},  // 400
};
