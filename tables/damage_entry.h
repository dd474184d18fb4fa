#pragma once

// The effect and range records shared by weapon modes and ammunition modes.
// Both are plain int records laid out field by field as the rows state them;
// rows are written with designated initialisers or the builders below.

// Range bands of one firing mode, distances in hexes.  A band whose two ends
// are 0 is empty.  The fourteen leading words are carried by every row and
// read by nothing.
struct range_bands {
    int reserved[14];
    int short_from, short_to;
    int medium_from, medium_to;
    int long_from, long_to;
    int minimum;  // minimum range, 0 = none
    int maps;     // range in map sheets for artillery, 0 = none
};

// Band codes in the from/to fields of a damage entry (>= 0 is a distance).
enum band_code : int {
    band_minimum = -1,        // the minimum range of the record
    band_after_minimum = -2,  // the minimum range + 1
    band_longest = -3,        // the longest band end that is set
};

// Effect kinds of a damage entry.
enum effect_kind : int {
    effect_damage = 0,
    effect_heat = 1,
    effect_to_hit = 2,
    effect_internal = 3,
    effect_spotting = 4,
    effect_hex = 5,
    effect_adjacent = 6,
    effect_missiles_destroyed = 7,
    effect_minefield = 8,
    effect_li = 9,
    effect_flare = 10,
    effect_smoke = 11,
    effect_smoke_missile = 12,
    effect_beacon = 13,
};

// Formula codes of the value field; >= 0 is the value itself.
enum damage_code : int {
    damage_fifth_ton = -1,        // tonnage / 5, rounded up
    damage_two_fifths_ton = -2,   // twice (tonnage / 5, rounded up)
    damage_tenth_ton = -3,        // tonnage / 10, rounded up
    damage_one_die = -4,          // d6
    damage_two_dice = -5,         // 2d6
};

// Bits of targets.
enum damage_target : int {
    target_unarmored = 1,
    target_ff_armor = 2,
    target_is = 4,
    target_else = 8,
};

// Bits of entry_flags read by the tables; the others belong to the combat rules.
enum damage_entry_flag : int {
    entry_no_cluster_prefix = 0x1,  // on a to-hit effect: drop the cluster prefix
    entry_single_head = 0x10,       // not multiplied by the heads of a salvo
};

// One effect of a mode (17 ints).
struct damage_entry {
    int kind;
    int targets;
    int entry_flags;
    int value;
    int from, to;
    int water_from, water_to;
    int spare_from, spare_to;
    int spare2_from, spare2_to;
    int divisor;
    int group;
    int count;
    int multiplier;
    int radius;  // -1 none, -2 six hexes, -3 "(back)", >= 1 that many hexes
};

// An entry of the given kind and value over the whole range, in and out of
// water, undivided, applied in one group, shown once.
constexpr damage_entry damage_effect(int kind, int value) {
    return damage_entry{.kind = kind, .targets = 0, .entry_flags = 0, .value = value,
                        .from = 1, .to = band_longest,
                        .water_from = 1, .water_to = band_longest,
                        .spare_from = 1, .spare_to = band_longest,
                        .spare2_from = 1, .spare2_to = band_longest,
                        .divisor = 1, .group = 0, .count = 0, .multiplier = 1, .radius = -1};
}

// Bands of a direct-fire mode: short 1..s, medium s+1..m, long m+1..l; an end
// of 0 leaves that band (and the ones after it) empty.
constexpr range_bands bands(int s, int m, int l, int minimum = 0) {
    range_bands b{};
    if (s > 0) { b.short_from = 1; b.short_to = s; }
    if (s > 0 && m > s) { b.medium_from = s + 1; b.medium_to = m; }
    if (s > 0 && m > s && l > m) { b.long_from = m + 1; b.long_to = l; }
    b.minimum = minimum;
    return b;
}

// Bands of an artillery piece: every band empty, range in map sheets.
constexpr range_bands map_bands(int maps) {
    range_bands b{};
    b.maps = maps;
    return b;
}

// No bands at all (a mode that cannot fire in that medium).
constexpr range_bands no_bands() { return range_bands{}; }
