#include "tables/heat_scale.h"

#include <cstdlib>

#include "lib/error_core.h"

int heatscale_code::find(char** cursor, const char* separators) {
    return heatscale_table.find(cursor, separators);
}

void heat_scale::set(const heatscale_row& row) {
    effects.clear();
    max_heat = 0;
    add(row);
}

void heat_scale::add(const heatscale_row& row) {
    // Two parts of a design that describe the same kind of effect would make
    // the scale ambiguous: the tables must never combine that way.
    bool present[heat_kind_count] = {};
    for (int i = 0; i < effects.count; i++) {
        int kind = effects[i].kind;
        if (kind >= 0 && kind < heat_kind_count) present[kind] = true;
    }
    for (int i = 0; i < row.count; i++) {
        const heat_effect& effect = row.effects[i];
        if (effect.kind < 0 || effect.kind >= heat_kind_count || present[effect.kind])
            panic(__FILE__, __LINE__, nullptr);
        // Highest heat level first; an effect goes behind those of its level
        // already there, so the scale keeps the order in which its parts and
        // their effects came (a stable sort of everything added).
        int at = effects.count;
        while (at > 0 && effects[at - 1].heat < effect.heat) --at;
        effects.insert(at) = effect;
        if (effect.heat > max_heat) max_heat = effect.heat;
    }
}

namespace {

// The avoid number is shown only while a roll of two dice can reach it.
void append_avoid(string2& text, int value) {
    if (value < heat_unavoidable) text.append_form(", avoid on %d+", value);
}

}  // namespace

string2 heatscale_code::effect_text(const heat_effect& effect) {
    string2 text;
    switch (effect.kind) {
    case heat_movement:
        text.form("%+d Movement point%s", effect.value, effect.value == 1 ? "" : "s");
        break;
    case heat_to_hit:
        text.form("%+d Modifier to fire", effect.value);
        break;
    case heat_shutdown:
        text = "Shutdown";
        append_avoid(text, effect.value);
        break;
    case heat_ammo_explosion:
        text = "Ammo explosion";
        append_avoid(text, effect.value);
        break;
    case heat_inferno_explosion:
        text = "Inferno ammo explosion";
        append_avoid(text, effect.value);
        break;
    case heat_pilot_no_support:
        text.form("No life support: %d pt. dmg. pilotrix", effect.value);
        break;
    case heat_pilot_damage:
        text.form("%d pt. dmg. pilotrix", effect.value);
        break;
    default:
        panic(__FILE__, __LINE__, nullptr);
    }
    return text;
}
