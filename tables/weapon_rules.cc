/*
 * Computes weapon figures and formats them as text from a weapon row, an optional ammunition row
 * and a unit mass in kg. weight, slots and damage resolve negative formula codes into numbers, and
 * the text functions fall back to a formula when the mass is unknown. attack_values collects the
 * damage entries that apply at one distance, while the sheet functions pass the same entries
 * through setup_of, grouped_column_text, column_text and damage_column. The cv and bpv functions
 * give point values in which a negative number means unknown. Combinations that the formats cannot
 * express go to panic.
 */
#include "tables/weapon_rules.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/error_core.h"
#include "lib/thousandths.h"
#include "string2.h"
#include "tables/ammo_table.h"
#include "tables/range_bands.h"

// The last column doubles as the key of its row: the rows serve salvos of 2, 4, 5, 6, 10, 15 and
// 20, because on a roll of 12 the whole salvo hits. The columns stand for rolls 2 to 12. A new row
// must keep its salvo size in the last place or cluster_hits will not find it.
const int cluster_hits_table[cluster_hits_rows][cluster_hits_columns] = {
    {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2},
    {1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4},
    {1, 2, 2, 3, 3, 3, 3, 4, 4, 5, 5},
    {2, 2, 3, 3, 4, 4, 4, 5, 5, 6, 6},
    {3, 3, 4, 6, 6, 6, 6, 8, 8, 10, 10},
    {5, 5, 6, 9, 9, 9, 9, 12, 12, 15, 15},
    {6, 6, 9, 12, 12, 12, 12, 16, 16, 20, 20},
};

// The index of a header is the column number that column_text switches on: 7 is "Damage", 16 is
// "Tons". Moving a header means renumbering the cases there, the spans below and the columns named
// in written_by_sheet.
const char* const sheet_weapon_headers[sheet_column_count] = {
    "Loc.", "Weapon", "Ammo", "Dir.", "Heat", "Mun.", "HM", "Damage", "Min.", "Short",
    "Medium", "Long", "Min.", "Short", "Medium", "Long", "Tons", "Crit.", "Shots",
};

// First and last column, both inclusive. Columns 8 to 11 hold the minimum and the three bands of
// ranges, 12 to 15 the same four of water_ranges.
const sheet_spanning_header sheet_spanning_headers[2] = {
    {8, 11, "Range"},
    {12, 15, "Range (Water)"},
};

namespace {

// Formula texts of the record sheet and readouts (TeX markup).
constexpr char fifth_ton_text[] = "$\\left\\lceil MT/5\\right\\rceil$";
constexpr char two_fifths_ton_text[] = "$\\left\\lceil 2*MT/5\\right\\rceil$";
constexpr char tenth_ton_text[] = "$\\left\\lceil MT/10\\right\\rceil$";
constexpr char fifteenth_ton_text[] = "$\\left\\lceil MT/15\\right\\rceil$";
constexpr char twentieth_ton_text[] = "$\\left\\lceil MT/20\\right\\rceil$";

// Whole tons of a mass in kg, the fraction cut off.
int tons(int mass) { return mass / 1000; }

// Holds for values of zero or more: 50 by 15 gives 3 plus 1 for the remainder, 45 by 15 gives
// exactly 3.
int divided_rounding_up(int value, int divisor) { return value / divisor + (value % divisor != 0 ? 1 : 0); }

// No size is passed, so the caller's buffer must have room for the whole text and its terminating
// NUL.
void copy_out(const string2& text, char* buffer) { std::strcpy(buffer, text.text); }

// The entries a shot draws its damage from: the ammunition mode's when
// ammunition is given, else the weapon mode's own.
struct entry_source {
    // Points into the weapon or ammunition row and owns nothing, so it is valid only as long as
    // that row.
    const damage_entry* entries;
    int count;
};

entry_source source_of(const weapon_mode& mode, const ammo_row* ammo, int ammo_mode) {
    // Ammunition entries replace the weapon's entries and are never mixed with them. ammo_mode is
    // read only when there is ammunition.
    if (ammo != nullptr) return {ammo->modes[ammo_mode].damage, ammo->modes[ammo_mode].damage_count};
    return {mode.damage, mode.damage_count};
}

// The salvo size: the weapon mode's missiles, or the ammunition's when it
// sets one.
int salvo_of(const weapon_mode& mode, const ammo_row* ammo, int ammo_mode) {
    int missiles = mode.missiles;
    // Zero in the ammunition mode leaves the launcher's size alone: a launcher of 10 stays 10 with
    // 0 and becomes 5 with 5.
    if (ammo != nullptr && ammo->modes[ammo_mode].missiles != 0) missiles = ammo->modes[ammo_mode].missiles;
    return missiles;
}

// A code list of a row text; a row without the text has an empty list.
list_code list_of(const char* text) { return list_code(text != nullptr ? text : ""); }

list_code special_of(const weapon_mode& mode, const ammo_row* ammo, int ammo_mode) {
    list_code special = list_of(mode.special);
    // Unlike damage entries and salvo size, the ammunition's codes are added to the weapon's
    // instead of replacing them.
    if (ammo != nullptr) special.append(list_of(ammo->modes[ammo_mode].special));
    return special;
}

}  // namespace

namespace weapon_code {

// Returns how many missiles or shots of a salvo hit for a roll. Sizes without a row, apart from 8,
// are reported through error_hook and count as no hits.
int cluster_hits(int salvo, int roll) {
    const int* row = nullptr;
    int divisor = 1;
    for (int i = 0; i < cluster_hits_rows; ++i) {
        if (cluster_hits_table[i][cluster_hits_columns - 1] == salvo) row = cluster_hits_table[i];
    }
    if (row == nullptr && salvo == 8) {
        // A salvo of 8 hits half as many as one of 15, rounded up.
        for (int i = 0; i < cluster_hits_rows; ++i) {
            if (cluster_hits_table[i][cluster_hits_columns - 1] == 15) row = cluster_hits_table[i];
        }
        divisor = 2;
    }
    if (row == nullptr) {
        error_hook(1, "unknown missile skala %d\n", salvo);
        return 0;
    }
    // Rolls outside 2 to 12 count as the nearest end, which keeps roll - 2 within the eleven
    // columns. For a salvo of 8, a roll of 7 reads 9 from the row of 15, and half of that rounded
    // up is 5.
    if (roll < 2) roll = 2;
    if (roll > 12) roll = 12;
    return divided_rounding_up(row[roll - 2], divisor);
}

// Gives the weight in kg, with mass also in kg. For 50000 kg the 15-ton formula rounds 50 / 15 up
// to 4 and returns 4000. A fraction of a ton is cut off before that, so 45500 kg counts as 45 tons
// and still returns 3000.
int weight(const weapon_row* row, int mass) {
    switch (row->weight) {
        case size_per_begun_15_tons:
            return divided_rounding_up(tons(mass), 15) * 1000;
        case size_per_full_20_tons:
            // The division must come first, because its truncation is what counts only full steps:
            // 50000 / 20000 is 2, hence 2000 kg.
            return mass / 20000 * 1000;
    }
    // A negative weight that matched neither code is no weight at all and must not reach the sums.
    if (row->weight < 0) panic(__FILE__, __LINE__);
    return row->weight;
}

// Only the 15-ton formula is accepted here; the 20-ton code is negative and ends in panic like any
// other negative value.
int slots(const weapon_row* row, int mass) {
    if (row->slots == size_per_begun_15_tons) return divided_rounding_up(tons(mass), 15);
    if (row->slots < 0) panic(__FILE__, __LINE__);
    return row->slots;
}

// Resolves the tonnage formulas into points and returns fixed values as they are. At 52 tons the
// fifth is 11 and the two-fifths code gives 22, whereas two fifths rounded up in one step would be
// 21.
int damage(const damage_entry& entry, int mass) {
    switch (entry.value) {
        case damage_fifth_ton:
            return divided_rounding_up(tons(mass), 5);
        case damage_two_fifths_ton:
            // Twice the rounded-up fifth, not the rounded-up two fifths.
            return 2 * divided_rounding_up(tons(mass), 5);
        case damage_tenth_ton:
            return divided_rounding_up(tons(mass), 10);
        // Dice have no fixed number, so their code is returned unchanged. Callers that print or
        // compute with the result must be ready for it, as damage_string and the
        // missiles-destroyed case are.
        case damage_one_die:
        case damage_two_dice:
            return entry.value;
    }
    if (entry.value < 0) panic(__FILE__, __LINE__);
    return entry.value;
}

namespace {

const char* damage_code_text(int code) {
    switch (code) {
        case damage_fifth_ton:
            return fifth_ton_text;
        case damage_two_fifths_ton:
            return two_fifths_ton_text;
        case damage_tenth_ton:
            return tenth_ton_text;
        case damage_one_die:
            return "d6";
        case damage_two_dice:
            return "2d6";
    }
    panic(__FILE__, __LINE__);
}

string2 damage_string(const damage_entry& entry, int mass) {
    int value = damage(entry, mass);
    // A mass of -1 asks for the formula itself. The test looks at entry.value, because damage has
    // already turned a tonnage formula into 0 for that mass.
    if (mass == -1 && entry.value < 0) return string2(damage_code_text(entry.value));
    // With a known mass, a value that is still negative is a code that damage passed through.
    if (value < 0) return string2(damage_code_text(value));
    return string2().form("%d", value);
}

}  // namespace

void damage_text(const damage_entry& entry, char* buffer, int mass) { copy_out(damage_string(entry, mass), buffer); }

// Fills result for one weapon mode, with or without ammunition, at one distance. water is 0 for
// the normal bands and 1 for the water bands.
void attack_values(struct attack_values& result, const weapon_row* row, int mode_index, const ammo_row* ammo,
                   int ammo_mode, int water, int distance) {
    const weapon_mode& mode = row->modes[mode_index];
    entry_source source = source_of(mode, ammo, ammo_mode);

    // Shots and salvo share the single field cluster_size, so a mode may have one of them but not
    // both, wherever the salvo comes from.
    if (mode.shots != 0) {
        if (mode.missiles != 0 || (ammo != nullptr && ammo->modes[ammo_mode].missiles != 0)) panic(__FILE__, __LINE__);
        result.cluster_size = mode.shots;
    } else {
        result.cluster_size = salvo_of(mode, ammo, ammo_mode);
    }
    result.cluster_modifier = mode.cluster_modifier + (ammo != nullptr ? ammo->modes[ammo_mode].cluster_modifier : 0);
    result.special = special_of(mode, ammo, ammo_mode);
    // An ammunition kind other than 0 takes precedence. Otherwise the kind follows from the shots:
    // 1 from two shots upward, 0 for a single one.
    if (ammo != nullptr && ammo->modes[ammo_mode].cluster_kind != 0)
        result.cluster_kind = ammo->modes[ammo_mode].cluster_kind;
    else
        result.cluster_kind = mode.shots >= 2 ? 1 : 0;

    // Entries left in result by an earlier call would otherwise mix with the new ones.
    result.entries.resize(0);
    for (int i = 0; i < source.count; ++i) {
        const damage_entry& entry = source.entries[i];
        int from, to;
        // The bands are always the weapon mode's, also for ammunition entries.
        if (water == 0) {
            from = ammo_code::range_limit(mode.ranges, entry.from);
            to = ammo_code::range_limit(mode.ranges, entry.to);
        } else if (water == 1) {
            from = ammo_code::range_limit(mode.water_ranges, entry.water_from);
            to = ammo_code::range_limit(mode.water_ranges, entry.water_to);
        } else {
            panic(__FILE__, __LINE__);
        }
        // Both ends belong to the band, so an entry covering 4 to 6 applies at 4 and at 6 but not
        // at 7.
        if (from <= distance && distance <= to) result.entries.insert(-1) = entry;
    }
}

namespace {

// Everything the damage column of one weapon line needs beside the entries.
struct damage_context {
    const weapon_row* row;
    const ammo_row* ammo;
    int ammo_mode;
    int salvo;     // n
    int shots;     // s
    int modifier;  // cm
    string2 special;
    int mass;
};

void append_multiplier(string2& piece, const damage_entry& entry) {
    // A multiplier of 1 or less prints nothing.
    if (entry.multiplier > 1) piece.append_form("*%d", entry.multiplier);
}

// The "li" and smoke texts: count, multiplier and area.
void append_area_effect(string2& piece, const char* word, const damage_entry& entry) {
    // Starts afresh, dropping any cluster prefix built so far. A count of 1, a multiplier of 3 and
    // a radius of 2 give "li1*3(+2hexes)".
    piece = string2();
    piece.append_form("%s%d", word, entry.count);
    append_multiplier(piece, entry);
    // Negative radii are codes: -2 prints as 6 hexes, -3 as "(back)" and -1 as no area. A radius
    // of 0 matches none of these and panics.
    if (entry.radius > 0 || entry.radius == -2) {
        int radius = entry.radius == -2 ? 6 : entry.radius;
        piece.append_form("(+%dhex%s)", radius, radius > 1 ? "es" : "");
    } else if (entry.radius == -3) {
        piece += "(back)";
    } else if (entry.radius != -1) {
        panic(__FILE__, __LINE__);
    }
}

int digits_only(const char* text) {
    // Empty text counts as not numeric, so the answer 1 promises at least one digit for atoi.
    if (*text == '\0') return 0;
    for (; *text != '\0'; ++text) {
        if (!std::isdigit(static_cast<unsigned char>(*text))) return 0;
    }
    return 1;
}

// "-c" and the group size when the damage is applied in groups smaller than
// the whole salvo.
void append_group(string2& piece, const damage_entry& entry, const damage_context& context, int heads) {
    if (entry.group == 0) return;
    piece += "-c";
    // The size is left out when one group takes in everything: 20 heads of 1 point with a group of
    // 5 give "-c5", with a group of 20 only "-c".
    if (entry.group < damage(entry, context.mass) * heads) piece.append_form("%d", entry.group);
}

// Builds the damage text of entries that share bands and targets, joined by commas. Each piece is
// a prefix of cluster mark, number of heads and modifiers, then "*", then the effect. Two shots of
// 5 points give "M2*5", a salvo of 4 with modifier -1 and 2 points gives "4(-1)*2". Some effects
// discard the prefix and start over.
string2 damage_column(const damage_entry* group, int size, const damage_context& context) {
    string2 total;
    for (int i = 0; i < size; ++i) {
        const damage_entry& entry = group[i];
        string2 piece;
        // The ammunition's cluster kind decides the mark before the shots are considered, in the
        // same order as in attack_values.
        if (context.ammo != nullptr && context.ammo->modes[context.ammo_mode].cluster_kind != 0) {
            switch (context.ammo->modes[context.ammo_mode].cluster_kind) {
                case 1:
                    piece = "M";
                    break;
                case 2:
                    piece = "M[min2/3D6]";
                    break;
                default:
                    panic(__FILE__, __LINE__);
            }
        } else if (context.shots >= 2) {
            piece = "M";
        }

        int heads = 1;
        // heads stays 1 for single-head entries and for a salvo or shot count below 2, and no
        // number is printed then. append_group and the minefield case use it later, so it must be
        // settled before the switch.
        if (!(entry.entry_flags & entry_single_head)) {
            if (context.salvo >= 2 && context.shots < 2) {
                heads = context.salvo;
                piece.append_form("%d", context.salvo);
            } else if (context.shots >= 2 && context.salvo < 2) {
                heads = context.shots;
                piece.append_form("%d", context.shots);
            } else if (context.shots >= 2 && context.salvo >= 2) {
                std::fprintf(stderr, "%d/%d heads at %s %s\n", context.salvo, context.shots, context.row->code,
                             context.ammo != nullptr ? context.ammo->code : "");
                panic(__FILE__, __LINE__);
            }
        }

        // The parentheses hold the signed modifier, the special codes or both, with a comma only
        // between the two.
        if (context.modifier != 0 || context.special.text[0] != '\0') {
            piece += "(";
            if (context.modifier != 0) piece.append_form("%+d", context.modifier);
            if (context.modifier != 0 && context.special.text[0] != '\0') piece += ",";
            piece += context.special;
            piece += ")";
        }
        // The star joins a prefix to the effect; without a prefix the effect stands alone.
        if (piece.text[0] != '\0') piece += "*";

        switch (entry.kind) {
            case effect_damage: {
                // size serves as "no internal entry found", since it is one past the last valid
                // index.
                int internal = size;
                for (int j = 0; j < size; ++j) {
                    if (group[j].kind == effect_internal) {
                        internal = j;
                        break;
                    }
                }
                // Must be read before the damage is appended: it tells whether the digits that
                // follow are the whole text or only the last factor of a product.
                int was_empty = piece.text[0] == '\0';
                piece += damage_string(entry, context.mass);
                if (internal < size) {
                    const damage_entry& partner = group[internal];
                    // One divisor and one group suffix are printed for both halves of the sum, so
                    // the partner has to agree in both.
                    if (partner.divisor != entry.divisor || partner.group != entry.group) panic(__FILE__, __LINE__);
                    piece += "+";
                    piece += damage_string(partner, context.mass);
                }
                if (entry.divisor > 1) {
                    // A bare number is divided at once and loses its fraction: 5 with divisor 2
                    // prints "2". With a prefix, a formula, dice or an internal partner the
                    // division stays visible, as in "4*5/2".
                    if (was_empty && internal == size && digits_only(piece.text))
                        piece = string2().form("%d", std::atoi(piece.text) / entry.divisor);
                    else
                        piece.append_form("/%d", entry.divisor);
                }
                append_group(piece, entry, context, heads);
                break;
            }
            case effect_heat:
                piece += damage_string(entry, context.mass);
                piece += "h";
                append_multiplier(piece, entry);
                break;
            case effect_to_hit:
                // Clears the prefix for entries whose modifier applies once, not per head.
                if (entry.entry_flags & entry_no_cluster_prefix) piece = string2();
                piece.append_form("%+dth", damage(entry, context.mass));
                append_multiplier(piece, entry);
                break;
            case effect_internal: {
                int has_damage = 0;
                // Looks at the whole group, not just the entries before this one, since the damage
                // entry may come later and print this value itself.
                for (int j = 0; j < size; ++j) has_damage |= group[j].kind == effect_damage;
                if (has_damage) {
                    piece = string2();  // printed with the damage entry
                } else {
                    piece += damage_string(entry, context.mass);
                    piece += "is";
                    if (entry.divisor > 1) piece.append_form("/%d", entry.divisor);
                    append_group(piece, entry, context, heads);
                }
                break;
            }
            case effect_spotting:
                piece += "Spotted";
                break;
            case effect_beacon:
                piece += "Narced";
                break;
            case effect_hex:
                piece.append_form("%dHex", damage(entry, context.mass));
                break;
            case effect_adjacent:
                piece.append_form("%dAdj", damage(entry, context.mass));
                break;
            case effect_missiles_destroyed: {
                // damage returns dice codes unchanged, which is why its result can be compared
                // with them here.
                int value = damage(entry, context.mass);
                if (value == damage_two_dice)
                    piece += "2d6 Missiles";
                else if (value == damage_one_die)
                    piece += "d6 Missiles";
                else
                    panic(__FILE__, __LINE__);
                break;
            }
            case effect_minefield:
                // The heads are multiplied into the value instead of being shown as a prefix: 4
                // heads of 5 print "20mi".
                piece = string2().form("%dmi", damage(entry, context.mass) * heads);
                break;
            case effect_li:
                append_area_effect(piece, "li", entry);
                break;
            case effect_flare:
                piece = "fl";
                append_multiplier(piece, entry);
                break;
            case effect_smoke:
            case effect_smoke_missile:
                append_area_effect(piece, "sm", entry);
                break;
            default:
                std::fprintf(stderr, "%d %d\n", entry.kind, i);
                panic(__FILE__, __LINE__);
        }

        if (piece.text[0] != '\0') {
            if (i > 0) total += ",";
            total += piece;
        }
    }
    return total;
}

string2 target_prefix(int targets) {
    // target_else covers whatever the other flags leave over, so it cannot be combined with them
    // in one entry.
    if ((targets & target_else) && (targets & ~target_else)) panic(__FILE__, __LINE__);
    string2 prefix;
    if (targets & target_unarmored) prefix += "unarmored,";
    if (targets & target_ff_armor) prefix += "ff-armor,";
    if (targets & target_is) prefix += "is,";
    if (targets & target_else) prefix += "else,";
    if (prefix.text[0] != '\0') {
        // Each flag above ends its word with a comma; the last comma gives way to the colon, so
        // two flags print "ff-armor,is:". No flags give an empty prefix.
        prefix.text[std::strlen(prefix.text) - 1] = '\0';
        prefix = string2(prefix.text);
        prefix += ":";
    }
    return prefix;
}

string2 upper_case(const char* text) {
    string2 result(text);
    // The cast to unsigned char matters for bytes above ASCII, such as trademark markers, because
    // toupper is undefined for negative values other than EOF.
    for (char* c = result.text; *c != '\0'; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    return result;
}

// "%d" of the clipped start, and "-%d" of the end when it differs.
string2 band_text(int from, int to) {
    string2 text;
    // A start of 0 marks an absent band and prints nothing. A band of a single distance prints
    // "7", a longer one "7-12".
    if (from != 0) {
        text.form("%d", from);
        if (to != from) text.append_form("-%d", to);
    }
    return text;
}

// Produces one column for one group of entries. Bands and targets come from the first entry, which
// is enough because same_group made them equal throughout. Columns 0 and 3 have no case and would
// panic, so callers filter them out first.
string2 column_text(const weapon_row* row, const weapon_mode& mode, int mass, const ammo_row* ammo, int ammo_mode,
                    int column, code_printer printer, const damage_entry* group, int size, int first_group,
                    const damage_context& context) {
    string2 text;
    const damage_entry& lead = group[0];
    int values[6];
    switch (column) {
        case 1:
            // Only the first group names the weapon; later lines carry a ditto mark.
            text = first_group ? upper_case(printer(row->code)) : string2("\"");
            break;
        case 2:
            if (ammo != nullptr) text = first_group ? upper_case(printer(ammo->code)) : string2("\"");
            break;
        case 4:
            if (mode.heat != 0) text.form("%d", mode.heat);
            break;
        case 5:
            if (ammo != nullptr) {
                // 0 and 1 leave the column blank, so it shows a number only for a use that differs
                // from a single round.
                if (mode.ammo_use == -1)
                    text = "d6*2";
                else if (mode.ammo_use != 0 && mode.ammo_use != 1)
                    text.form("%d", mode.ammo_use);
            }
            break;
        case 6: {
            int to_hit = mode.to_hit + (ammo != nullptr ? ammo->modes[ammo_mode].to_hit : 0);
            list_code conditions = list_of(mode.to_hit_conditions);
            if (ammo != nullptr) conditions.append(list_of(ammo->modes[ammo_mode].to_hit_conditions));
            // Modifiers are summed first, so +1 from the weapon and -1 from the ammunition print
            // no number, while the conditions still appear.
            if (to_hit != 0) text.form("%+d", to_hit);
            if (conditions.text()[0] != '\0') text.append_form("(%s)", conditions.text());
            break;
        }
        case 7:
            text = target_prefix(lead.targets);
            text += damage_column(group, size, context);
            break;
        case 8:
            if (mode.ranges.minimum != 0) text.form("%d", mode.ranges.minimum);
            break;
        case 9:
        case 10:
        case 11: {
            ammo_code::clip_bands(mode.ranges, lead.from, lead.to, values[0], values[1], values[2], values[3],
                                  values[4], values[5]);
            int band = column - 9;
            // The six values are start and end pairs for the short, medium and long band: column
            // 10 is band 1 and reads values[2] and values[3].
            text = band_text(values[2 * band], values[2 * band + 1]);
            // Ranges counted in maps appear under "Long", and only when the clipped long band is
            // empty.
            if (column == 11 && values[4] == 0 && mode.ranges.maps != 0) text.form("%d Maps", mode.ranges.maps);
            break;
        }
        case 12:
            if (mode.water_ranges.minimum != 0) text.form("%d", mode.water_ranges.minimum);
            break;
        case 13:
        case 14:
        case 15: {
            ammo_code::clip_bands(mode.water_ranges, lead.water_from, lead.water_to, values[0], values[1], values[2],
                                  values[3], values[4], values[5]);
            int band = column - 13;
            text = band_text(values[2 * band], values[2 * band + 1]);
            break;
        }
        case 16:
            // With a known mass the weight is computed; otherwise a formula weapon shows its
            // formula and a fixed weight is printed as it stands.
            if (mass > 0) {
                text = format_thousandths(weight(row, mass), 0);
            } else if (row->weight == size_per_begun_15_tons) {
                text = fifteenth_ton_text;
            } else if (row->weight == size_per_full_20_tons) {
                text = twentieth_ton_text;
            } else {
                if (row->weight < 0) panic(__FILE__, __LINE__);
                text = format_thousandths(row->weight, 0);
            }
            break;
        case 17:
            if (mass >= 1) {
                text.form("%d", slots(row, mass));
            } else if (row->slots == size_per_begun_15_tons) {
                text = fifteenth_ton_text;
            } else {
                if (row->slots < 0) panic(__FILE__, __LINE__);
                text.form("%d", row->slots);
            }
            break;
        case 18:
            if (ammo != nullptr) text.form("%d", ammo->shots_per_ton);
            break;
        default:
            panic(__FILE__, __LINE__);
    }
    return text;
}

int same_group(const damage_entry& a, const damage_entry& b) {
    // Effect and damage may differ; only what shows in the range columns and the target prefix has
    // to match.
    return a.from == b.from && a.to == b.to && a.water_from == b.water_from && a.water_to == b.water_to &&
           a.targets == b.targets;
}

}  // namespace

namespace {

// What every column of one way of firing shares: the damage entries it draws
// from and the context of its damage texts.
struct column_setup {
    // Refers into the weapon row, which must outlive the setup.
    const weapon_mode& mode;
    entry_source source;
    damage_context context;
};

column_setup setup_of(const weapon_row* row, int mode_index, int mass, const ammo_row* ammo, int ammo_mode) {
    const weapon_mode& mode = row->modes[mode_index];
    list_code special = special_of(mode, ammo, ammo_mode);
    return column_setup{
        .mode = mode,
        .source = source_of(mode, ammo, ammo_mode),
        .context =
            damage_context{
                .row = row,
                .ammo = ammo,
                .ammo_mode = ammo_mode,
                .salvo = salvo_of(mode, ammo, ammo_mode),
                .shots = mode.shots,
                .modifier =
                    mode.cluster_modifier + (ammo != nullptr ? ammo->modes[ammo_mode].cluster_modifier : 0),
                .special = string2(special.text()),
                // An unknown mass prints the damage formula, never a damage of 0.
                .mass = mass < 1 ? -1 : mass,
            },
    };
}

// The text of one column, one line per group of damage entries that share
// their bands and targets.
string2 grouped_column_text(const weapon_row* row, const column_setup& setup, int mass, const ammo_row* ammo,
                            int ammo_mode, int column, code_printer printer) {
    const entry_source& source = setup.source;
    string2 text;
    // Joins only neighbouring entries, so entries that belong on one line must be adjacent in the
    // row. With no entries at all every column is empty, weight and name included.
    for (int start = 0; start < source.count;) {
        int end = start + 1;
        while (end < source.count && same_group(source.entries[start], source.entries[end])) ++end;
        // The break is added even when a group's text is empty, which keeps the lines of different
        // columns level with each other.
        if (start > 0) text += "\n";
        text += column_text(row, setup.mode, mass, ammo, ammo_mode, column, printer, source.entries + start,
                            end - start, start == 0, setup.context);
        start = end;
    }
    return text;
}

int line_count(const string2& text) {
    // Empty text has no lines, but a lone newline counts as two: two groups with nothing to show
    // still take up two lines.
    if (text.text[0] == '\0') return 0;
    int lines = 1;
    for (const char* c = text.text; *c != '\0'; ++c) lines += *c == '\n';
    return lines;
}

bool written_by_sheet(int column) { return column == 0 || column == 3; }

}  // namespace

// Writes one column to buffer and returns its number of lines. For the columns that the sheet
// fills in itself it returns -1 and leaves buffer untouched.
int sheet_columns(const weapon_row* row, char* buffer, int mode_index, int mass, const ammo_row* ammo,
                  int ammo_mode, int column, code_printer printer) {
    if (written_by_sheet(column)) return -1;
    if (column < 0 || column >= sheet_column_count) panic(__FILE__, __LINE__);
    column_setup setup = setup_of(row, mode_index, mass, ammo, ammo_mode);
    string2 text = grouped_column_text(row, setup, mass, ammo, ammo_mode, column, printer);
    copy_out(text, buffer);
    return line_count(text);
}

// Gives the results of sheet_columns for every column while building the setup only once. texts
// and lines each need sheet_column_count elements.
void sheet_all_columns(const weapon_row* row, string2* texts, int* lines, int mode_index, int mass,
                       const ammo_row* ammo, int ammo_mode, code_printer printer) {
    column_setup setup = setup_of(row, mode_index, mass, ammo, ammo_mode);
    for (int column = 0; column < sheet_column_count; ++column) {
        if (written_by_sheet(column)) {
            texts[column] = string2();
            lines[column] = -1;
            continue;
        }
        texts[column] = grouped_column_text(row, setup, mass, ammo, ammo_mode, column, printer);
        lines[column] = line_count(texts[column]);
    }
}

namespace {

// The heat term's heat: the hottest mode of a non-energy weapon, when asked for.
int cv_heat(const weapon_row* row, int heat_flag) {
    int heat = 0;
    // Energy weapons never get a heat term. For the others the hottest mode counts, so modes of 2
    // and 5 give 5.
    if (heat_flag && row->weapon_class != weapon_class_energy) {
        for (int m = 0; m < row->mode_count; ++m) {
            if (row->modes[m].heat > heat) heat = row->modes[m].heat;
        }
    }
    return heat;
}

}  // namespace

// Writes the calculation to buffer and returns the number from cv_value. Three weapons at 50 tons
// with 2 per ton and a heat of 4 print "3*(50*2+50*4)" and return 900. A count of 0 leaves out the
// factor.
int cv_formula(const weapon_row* row, int count, int mass, int heat_flag, char* buffer) {
    int t = tons(mass);
    int heat = cv_heat(row, heat_flag);
    string2 text;
    if (count != 0) {
        text.form("%d*", count);
        if (heat != 0) text += "(";
    }
    if (row->cv_term_count == 0) {
        if (row->cv_per_ton < 0) {
            text += "?";
        } else {
            text.append_form("%d*%d", t, row->cv_per_ton);
        }
    } else {
        for (int i = 0; i < row->cv_term_count; ++i) {
            text.append_form("%s%d", i == 0 ? "" : "+", row->cv_terms[i]);
        }
    }
    if (heat != 0) {
        text.append_form("+%d*%d", t, heat);
        if (count != 0) text += ")";
    }
    copy_out(text, buffer);
    return cv_value(row, count, mass, heat_flag);
}

int cv_value(const weapon_row* row, int count, int mass, int heat_flag) {
    int t = tons(mass);
    int heat = cv_heat(row, heat_flag);
    int value;
    if (row->cv_term_count == 0) {
        // The per-ton value is used only when there are no terms, and a negative one becomes -1
        // for unknown.
        value = row->cv_per_ton < 0 ? -1 : t * row->cv_per_ton;
    } else {
        value = 0;
        for (int i = 0; i < row->cv_term_count; ++i) value += row->cv_terms[i];
    }
    // An unknown base stays unknown; the heat term alone is no combat value.
    if (heat != 0 && value >= 0) value += t * heat;
    // An unknown value is not multiplied, or -1 for three weapons would turn into -3. A count of 0
    // means no factor, not no weapons.
    if (value >= 0 && count != 0) value *= count;
    return value;
}

int bpv(const weapon_row* row, int count, int mass) {
    int value = row->bpv;
    // A fixed value in the row comes first. Without one, the per-ton rate applies to the resolved
    // weight and the fraction is cut off: 500 kg at 5 per ton is 2.5 and gives 2. If neither is
    // known, the row's negative value is returned.
    if (row->bpv < 0 && row->bpv_per_ton >= 0)
        value = static_cast<int>(weight(row, mass) / 1000.0 * row->bpv_per_ton);
    if (value >= 0 && count != 0) value *= count;
    return value;
}

}  // namespace weapon_code
