#include "tables/heat_scale_design.h"

#include <cstring>

#include "lib/error_core.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"

namespace {

// Appends every word of a name list that the collected list lacks.
void collect(string2& collected, const char* names) {
    string2 list(names);
    string2 word(static_cast<int>(strlen(names)) + 1, ' ');
    char* cursor = list.text;
    while (next_word(&cursor, word.text, strlen(names) + 1)) {
        if (word.text[0] == '\0' || word_in_list(word.text, collected.text)) continue;
        if (collected.text[0] != '\0') collected += ',';
        collected += string2(word.text);
    }
}

}  // namespace

string2 heat_scale_names(const design_row& type, const muscles_row& muscles, const cockpit_row& cockpit,
                         int cockpit_location, const valarr<int>& ammunition) {
    string2 names;
    collect(names, type.heat_scales);
    collect(names, muscles.heat_scales);
    collect(names, cockpit.heat_scales[cockpit_location == cockpit_in_standard_place ? 1 : 0]);
    for (int i = 0; i < ammunition.count; i++) collect(names, ammo_rows()[ammunition[i]].heat_scales);
    return names;
}

void build_heat_scale(heat_scale& scale, const char* names) {
    string2 list(names);
    string2 word(static_cast<int>(strlen(names)) + 1, ' ');
    char* cursor = list.text;
    bool first = true;
    scale.set(heatscale_rows[heatscale_none]);
    while (next_word(&cursor, word.text, strlen(names) + 1)) {
        char* name = word.text;  // the whole word is the name
        int index = heatscale_code::find(&name, nullptr);
        if (index < 0) continue;
        if (first) {
            scale.set(heatscale_table.row(index));
            first = false;
        } else {
            scale.add(heatscale_table.row(index));
        }
    }
}

void build_heat_scale(heat_scale& scale, const design_row& type, const muscles_row& muscles,
                      const cockpit_row& cockpit, int cockpit_location, const valarr<int>& ammunition) {
    string2 names = heat_scale_names(type, muscles, cockpit, cockpit_location, ammunition);
    build_heat_scale(scale, names.text);
}
