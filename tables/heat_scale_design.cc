#include "tables/heat_scale_design.h"

#include <cstring>

#include "lib/error_core.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"

namespace {

// One word of a name list, left where it stands in the list.
struct list_word {
    const char* start;
    std::size_t length;
};

bool same_word(const list_word& a, const list_word& b) {
    return a.length == b.length && memcmp(a.start, b.start, a.length) == 0;
}

string2 word_text(const list_word& word) {
    string2 text(static_cast<int>(word.length), ' ');
    if (word.length > 0) memcpy(text.text, word.start, word.length);
    return text;
}

// Appends every word of the list; with distinct, only the non-empty words
// that the collected words lack.
void collect(valarr<list_word>& words, const char* names, bool distinct) {
    const char* cursor = names;
    list_word word;
    while ((word.start = next_word_in_place(&cursor, &word.length)) != nullptr) {
        if (distinct) {
            if (word.length == 0) continue;
            bool known = false;
            for (int i = 0; i < words.count && !known; i++) known = same_word(words[i], word);
            if (known) continue;
        }
        words.insert(-1) = word;
    }
}

// The names of the partial scales of a design, each once, in the order they
// first appear.
valarr<list_word> design_scale_words(const design_row& type, const muscles_row& muscles, const cockpit_row& cockpit,
                                     int cockpit_location, const valarr<int>& ammunition) {
    valarr<list_word> words;
    words.reserve(8);  // room for what the tables name at most
    collect(words, type.heat_scales, true);
    collect(words, muscles.heat_scales, true);
    collect(words, cockpit.heat_scales[cockpit_location == cockpit_in_standard_place ? 1 : 0], true);
    for (int i = 0; i < ammunition.count; i++) collect(words, ammo_rows()[ammunition[i]].heat_scales, true);
    return words;
}

// The partial scale the word names, -1 when there is none. A plain word is
// compared with the row names directly; one with a backslash escape, and
// any unknown word, goes through the lookup, which reads the escapes and
// reports what it cannot find.
int scale_row_of(const list_word& word) {
    if (memchr(word.start, '\\', word.length) == nullptr) {
        for (int r = 0; r < heatscale_table.count(); r++) {
            const char* name = heatscale_table.key_of(r);
            std::size_t i = 0;
            while (i < word.length && ascii_lower(name[i]) == ascii_lower(word.start[i])) i++;
            if (i == word.length && name[i] == '\0') return r;
        }
    }
    string2 text = word_text(word);
    char* name = text.text;  // the whole word is the name
    return heatscale_code::find(&name, nullptr);
}

// The scale of the named partial scales: the first one found is set, every
// further one added.
void build_from_words(heat_scale& scale, const valarr<list_word>& words) {
    valarr<const heatscale_row*> rows;
    rows.reserve(words.count);
    for (int i = 0; i < words.count; i++) {
        int index = scale_row_of(words[i]);
        if (index >= 0) rows.insert(-1) = &heatscale_table.row(index);
    }
    scale.combine(rows.items.raw, rows.count);
}

}  // namespace

string2 heat_scale_names(const design_row& type, const muscles_row& muscles, const cockpit_row& cockpit,
                         int cockpit_location, const valarr<int>& ammunition) {
    valarr<list_word> words = design_scale_words(type, muscles, cockpit, cockpit_location, ammunition);
    string2 names;
    for (int i = 0; i < words.count; i++) {
        if (i > 0) names += ',';
        names += word_text(words[i]);
    }
    return names;
}

void build_heat_scale(heat_scale& scale, const char* names) {
    valarr<list_word> words;
    collect(words, names, false);
    build_from_words(scale, words);
}

void build_heat_scale(heat_scale& scale, const design_row& type, const muscles_row& muscles,
                      const cockpit_row& cockpit, int cockpit_location, const valarr<int>& ammunition) {
    build_from_words(scale, design_scale_words(type, muscles, cockpit, cockpit_location, ammunition));
}
