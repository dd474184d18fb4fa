#pragma once

#include "memarr.h"
#include "string2.h"
#include "tables/code_table.h"
#include "tables/table_list.h"

// One step of a heat effect: from `heat` on, the effect `kind` applies with `value`.
struct heat_effect {
    int heat;
    int kind;
    int value;
};

// Effect kinds of a heat scale.
enum {
    heat_movement = 0,          // movement points lost or gained
    heat_to_hit = 1,            // modifier to fire
    heat_shutdown = 2,          // 2d6 result that avoids the shutdown
    heat_ammo_explosion = 3,    // 2d6 result that avoids the explosion
    heat_inferno_explosion = 4, // the same for inferno ammunition
    heat_pilot_no_support = 5,  // pilot damage when the life support is out
    heat_pilot_damage = 6,      // pilot damage without a life support
    heat_kind_count = 7,
};

// An avoid result at or above this cannot be rolled on 2d6.
constexpr int heat_unavoidable = 13;

// A named partial scale that one part of a design contributes.
struct heatscale_row {
    heat_effect effects[9];
    int count;
    const char* name;
};

extern const heatscale_row heatscale_rows[heatscale_count];

// The row of the scale without effects.
constexpr int heatscale_none = 8;

// The partial scales, looked up by name.
const heatscale_row* heatscale_table_rows();
inline constexpr code_table<heatscale_row> heatscale_table(heatscale_table_rows, heatscale_count,
                                                           &heatscale_row::name, heatscale_type_word);

// The combined scale of one design: effects sorted by heat level, highest
// first, so that the first effect of a kind at or below the current heat is
// the one that applies.
class heat_scale {
public:
    memarr<heat_effect> effects;
    int max_heat = 0;

    void set(const heatscale_row& row);
    void add(const heatscale_row& row);
    // The first row set and every further one added, in one go.
    void combine(const heatscale_row* const* rows, int count);

private:
    // keep: the rows are added to the effects there are, else they replace them.
    void merge(const heatscale_row* const* rows, int count, bool keep);
};

namespace heatscale_code {
// The partial scale named at the cursor; an unknown name is reported.
int find(char** cursor, const char* separators);
// The effect as the record sheet and the readouts print it.
string2 effect_text(const heat_effect& effect);
}  // namespace heatscale_code
