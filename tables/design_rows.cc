/*
 * Fills the constant tables of design classes and design types. A design row is composed at
 * compile time in layers: base sets the plain facts and the sheet layout, with_locations marks
 * every location absent and then places those the type has, and aliased adds the borrowed-tables
 * pair for the two turret quads. base must not be used alone, since it leaves the locations
 * zeroed, and a zeroed record counts as present.
 */
#include "tables/design_table.h"

#include <initializer_list>

#include "texts/multi_language_text.h"

// A row's design_class is the position in this array, so the order must follow the design_class
// constants. All walkers share entry 0 and therefore the word "mech", the quads and the centaur
// included.
const design_class_row design_classes[design_class_count] = {
  {.word = "mech",     .short_word = "mech",    .plural_title = "warstriders"},
  {.word = "vehicle",  .short_word = "vehicle", .plural_title = "vehicles"},
  {.word = "aircraft", .short_word = "air",     .plural_title = "aerospace fighters"},
};

namespace {

// Location indexes of the location table.
enum : int {
  // Positions are the indexes into design_row::locations, from h = 0 to fl = 25, which fills the
  // 26 records. Moving a name would part the records from location_table, which
  // design_code::adjacent indexes with the same numbers.
  h, ct, lt, rt, la, ra, ll, rl, rfl, lfl, rrl, lrl, f, ls, rs, r, t, b, rot, any, n, rw, lw, c, e, fl,
};

struct placed {
  int index;
  location_record record;
};

// Absence needs both 0 slots and no_armor 1: on the vehicle, rot has 0 slots and b has no armour,
// yet both exist. The lists are empty strings and not null because design_code::adjacent passes
// them on without a null check.
constexpr location_record absent = {.slots = 0, .no_armor = 1, .adjacent = "", .dependent = "",
                                    .transfer = any, .tables = {nullptr, nullptr}, .table_count = 0};

constexpr location_record slots(int count, const char* adjacent = "", const char* dependent = "",
                                int transfer = any) {
  return {.slots = count, .no_armor = 0, .adjacent = adjacent, .dependent = dependent,
          .transfer = transfer, .tables = {nullptr, nullptr}, .table_count = 0};
}

// The count must not be 0, as 0 slots without armour would mark the location absent.
constexpr location_record unarmoured(int count) {
  location_record record = slots(count);
  record.no_armor = 1;
  return record;
}

// Both tables must be given, because table_count becomes 2 whatever is passed. A string holds a
// dice kind and three columns parted by slashes: "Punch:1-2/2/" on the left torso gives it rolls 1
// and 2 in the first column, 2 in the second and none in the third.
constexpr location_record with_tables(location_record record, const char* hit, const char* attack) {
  record.tables[0] = hit;
  record.tables[1] = attack;
  record.table_count = 2;
  return record;
}

// A design row whose unlisted locations are absent.
constexpr design_row with_locations(design_row row, std::initializer_list<placed> present) {
  // This must come before the placing, or it would wipe the listed records. An index listed twice
  // keeps its later record.
  for (location_record& record : row.locations) record = absent;
  for (const placed& p : present) row.locations[p.index] = p.record;
  return row;
}

// Kind 0 is also the code of front armour, so it is row_count 0 that makes a block empty.
constexpr diagram_block no_block = {.kind = 0, .side = 0, .rows = {nullptr, nullptr, nullptr, nullptr}, .row_count = 0};

// The row_count must match the rows that are not nullptr: three for the biped and the quads, four
// for the centaur. Front and rear armour draw the same rows, while internal structure draws the
// single row inner.
constexpr sheet_layout walker_layout(const char* first, const char* second, const char* third,
                                     const char* fourth, int row_count, const char* inner) {
  return {.blocks = {{.kind = 0, .side = 1, .rows = {first, second, third, fourth}, .row_count = row_count},
                     {.kind = 2, .side = 0, .rows = {first, second, third, fourth}, .row_count = row_count},
                     {.kind = 1, .side = 0, .rows = {inner, nullptr, nullptr, nullptr}, .row_count = 1}},
          .critical_table = {.column_count = 3, .columns = {nullptr, nullptr, nullptr}, .given = 0}};
}

constexpr sheet_layout biped_layout() {
  sheet_layout layout = walker_layout("la,h,ra", "lt,ct,rt", "ll,-,rl", nullptr, 3, "lt,ct,rt");
  layout.critical_table = {.column_count = 3, .columns = {"la,lt,ll", "h,ct,crit,hs", "ra,rt,rl"}, .given = 3};
  return layout;
}

constexpr sheet_layout vehicle_layout = {
  .blocks = {{.kind = 0, .side = 1, .rows = {"f", "ls,rs", "b,t,rot", "r"}, .row_count = 4},
             {.kind = 2, .side = 0, .rows = {"f", "ls,rs", "b,t,rot", "r"}, .row_count = 4},
             no_block},
  .critical_table = {.column_count = 2, .columns = {nullptr, nullptr, nullptr}, .given = 0}};

constexpr sheet_layout no_layout = {.blocks = {no_block, no_block, no_block},
                                    .critical_table = {.column_count = 0, .columns = {nullptr, nullptr, nullptr}, .given = 0}};

constexpr design_row base(int tech_flags, const char* name, int text, int design_class, int max_tonnage,
                          int letter, const char* features, const char* heat_scales, sheet_layout layout) {
  design_row row{};
  row.tech_flags = tech_flags;
  row.name = name;
  row.text = text;
  row.design_class = design_class;
  row.max_tonnage = max_tonnage;
  row.letter = letter;
  row.features = features;
  row.table_alias = {.from = 0, .to = 0};
  row.table_alias_count = 0;
  row.heat_scales = heat_scales;
  row.layout = layout;
  return row;
}

// The location to borrows the tables of from: quad-tl passes rt and t, since t stands where rt
// would be.
constexpr design_row aliased(design_row row, int from, int to) {
  row.table_alias = {.from = from, .to = to};
  row.table_alias_count = 1;
  return row;
}

constexpr design_row vehicle_row = with_locations(
    base(0x020, "vehicle", e_design_vehicle, design_class_vehicle, 300, 'V', "", "none", vehicle_layout),
    {{f, slots(-1)}, {ls, slots(-1)}, {rs, slots(-1)}, {r, slots(-1)}, {t, slots(-1)},
     {b, unarmoured(-1)}, {rot, slots(0)}});

constexpr design_row aircraft_row(const char* name, int text, int max_tonnage, const char* features) {
  return with_locations(base(0x020, name, text, design_class_aircraft, max_tonnage, 'A', features, "none", no_layout),
                        {{n, slots(6)}, {rw, slots(6)}, {lw, slots(6)}, {r, unarmoured(2)},
                         {c, slots(0)}, {e, slots(0)}, {fl, slots(0)}});
}

// Adjacency is written on both sides: rfl names rt and rt names rfl. Dropping either half makes
// design_code::adjacent answer 0 for the pair.
constexpr design_row quad_row(int tech_flags, const char* name) {
  return with_locations(
      base(tech_flags, name, e_design_quad, design_class_walker, 100, 'Q', "", "mech",
           walker_layout("lfl,h,rfl", "lt,ct,rt", "lrl,-,rrl", nullptr, 3, "lt,ct,rt")),
      {{h, slots(6, "ct")}, {ct, slots(12, "h,rt,lt")}, {lt, slots(12, "ct,lfl,lrl")},
       {rt, slots(12, "ct,rfl,rrl")}, {rfl, slots(6, "rt")}, {lfl, slots(6, "lt")},
       {rrl, slots(6, "rt")}, {lrl, slots(6, "lt")}});
}

}  // namespace

// The order must be that of design_index, by which rows are picked. With constinit the build fails
// if a row cannot be computed at compile time, so no static initialiser elsewhere can see the
// table unfilled.
constinit const design_row design_table[design_count] = {
  with_locations(
      base(0x020, "mech", e_design_mech, design_class_walker, 100, 'M', "", "mech", biped_layout()),
      {{h,  with_tables(slots(6,  "ra,la,ct", "",   ct), "Hit:12/12/12",     "Punch:6/6/6")},
       {ct, with_tables(slots(12, "h,rt,lt"),              "Hit:8/2c,7/8",     "Punch:3/3/3")},
       {lt, with_tables(slots(12, "la,ct,ll", "la", ct),   "Hit:2c,7/8/9",     "Punch:1-2/2/")},
       {rt, with_tables(slots(12, "ra,ct,rl", "ra", ct),   "Hit:9/6/2c,7",     "Punch:/4/1-2")},
       {la, with_tables(slots(12, "lt,h",     "",   lt),   "Hit:4,5/10,11/10", "Punch:4,5/1/")},
       {ra, with_tables(slots(12, "rt,h",     "",   rt),   "Hit:10/3,4/4,5",   "Punch:/5/4,5")},
       {ll, with_tables(slots(6,  "lt",       "",   lt),   "Hit:3,6/9/11",     "Kick:1-6/4-6/")},
       {rl, with_tables(slots(6,  "rt",       "",   rt),   "Hit:11/5/3,6",     "Kick:/1-3/1-6")}}),
  quad_row(0x020, "quad"),
  [] {
    // None of the builders sets spare, so a lambda called on the spot does it; its body still runs
    // at compile time.
    design_row row = with_locations(
        base(0x100, "centaur", e_design_centaur, design_class_walker, 100, 'C', "", "mech",
             walker_layout("la,h,ra", "lfl,-,rfl", "lt,ct,rt", "lrl,-,rrl", 4, "lt,ct,rt")),
        {{h, slots(6, "ct,ra,la")}, {ct, slots(12, "h,rt,lt")}, {lt, slots(12, "la,lfl,lrl,ct")},
         {rt, slots(12, "ra,rfl,rrl,ct")}, {la, slots(12, "h,lt")}, {ra, slots(12, "h,rt")},
         {rfl, slots(6, "rt")}, {lfl, slots(6, "lt")}, {rrl, slots(6, "rt")}, {lrl, slots(6, "lt")}});
    row.spare[0] = 1;
    row.spare[1] = 11;
    row.spare[2] = 1;
    return row;
  }(),
  // The turret replaces the right torso and borrows its tables.
  aliased(with_locations(
      base(0x080, "quad-tl", e_design_quad, design_class_walker, 100, 'Q', "", "mech",
           walker_layout("lfl,h,rfl", "lt,ct,t", "lrl,-,rrl", nullptr, 3, "lt,ct,t")),
      {{h, slots(6, "ct")}, {ct, slots(12, "h,t,lt")}, {lt, slots(12, "ct,lfl,lrl")},
       {t, slots(12, "rfl,rrl,ct")}, {rfl, slots(6, "t")}, {lfl, slots(6, "lt")},
       {rrl, slots(6, "t")}, {lrl, slots(6, "lt")}}), rt, t),
  // The turret replaces the left torso and borrows its tables.
  aliased(with_locations(
      base(0x080, "quad-tr", e_design_quad, design_class_walker, 100, 'Q', "", "mech",
           walker_layout("lfl,h,rfl", "t,ct,rt", "lrl,-,rrl", nullptr, 3, "t,ct,rt")),
      {{h, slots(6, "ct")}, {ct, slots(12, "rt,t,h")}, {t, slots(12, "ct,lfl,lrl")},
       {rt, slots(12, "ct,rfl,rrl")}, {rfl, slots(6, "rt")}, {lfl, slots(6, "t")},
       {rrl, slots(6, "rt")}, {lrl, slots(6, "t")}}), lt, t),
  with_locations(
      base(0x080, "lam", e_design_lam, design_class_walker, 55, 'L', "conversion", "mech", biped_layout()),
      {{h, slots(6, "ct,ra,la")}, {ct, slots(12, "h,rt,lt")}, {lt, slots(12, "la,ll,ct")},
       {rt, slots(12, "ra,rl,ct")}, {la, slots(12, "h,lt")}, {ra, slots(12, "h,rt")},
       {ll, slots(6, "lt")}, {rl, slots(6, "rt")}}),
  vehicle_row,
  aircraft_row("aerospace", e_design_aerospace, 100, "space"),
  aircraft_row("aircraft", e_design_aircraft, 50, ""),
};
