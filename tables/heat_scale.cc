#include "tables/heat_scale.h"

#include <cstdlib>

#include "lib/error_core.h"

int heatscale_code::find(char** cursor, const char* separators) {
    return heatscale_table.find(cursor, separators);
}

void heat_scale::set(const heatscale_row& row) {
    const heatscale_row* rows[] = {&row};
    combine(rows, 1);
}

void heat_scale::add(const heatscale_row& row) {
    const heatscale_row* rows[] = {&row};
    merge(rows, 1, true);
}

void heat_scale::combine(const heatscale_row* const* rows, int count) { merge(rows, count, false); }

void heat_scale::merge(const heatscale_row* const* rows, int count, bool keep) {
    // The scale is worked out in a plain list and then written over the
    // effects, whose elements are reused where the list has as many.
    valarr<heat_effect> merged;
    bool present[heat_kind_count] = {};
    int needed = keep ? effects.count : 0;
    for (int r = 0; r < count; r++) needed += rows[r]->count;
    merged.reserve(needed);
    if (keep) {
        for (int i = 0; i < effects.count; i++) merged.insert(-1) = effects[i];
    } else {
        max_heat = 0;
    }
    for (int r = 0; r < count; r++) {
        // Two parts of a design that describe the same kind of effect would
        // make the scale ambiguous: the tables must never combine that way.
        for (int i = 0; i < merged.count; i++) {
            int kind = merged[i].kind;
            if (kind >= 0 && kind < heat_kind_count) present[kind] = true;
        }
        const heatscale_row& row = *rows[r];
        for (int i = 0; i < row.count; i++) {
            const heat_effect& effect = row.effects[i];
            if (effect.kind < 0 || effect.kind >= heat_kind_count || present[effect.kind])
                panic(__FILE__, __LINE__, nullptr);
            // Highest heat level first; an effect goes behind those of its
            // level already there, so the scale keeps the order in which its
            // parts and their effects came (a stable sort of everything added).
            int at = merged.count;
            while (at > 0 && merged[at - 1].heat < effect.heat) --at;
            merged.insert(at) = effect;
            if (effect.heat > max_heat) max_heat = effect.heat;
        }
    }
    if (merged.count == 0) {
        effects.clear();
        return;
    }
    while (effects.count > merged.count) effects.remove(effects.count - 1);
    for (int i = 0; i < effects.count; i++) effects[i] = merged[i];
    effects.reserve(merged.count);
    for (int i = effects.count; i < merged.count; i++) effects.insert(-1) = merged[i];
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
