/*
 * Turns fire targets into text for players, and typed words back into a target code and hex. Both
 * directions go through the views of the team that owns the viewer mech, so one mech can carry
 * different names for different sides. Reading tries mech names first, then the hex words, and
 * hands a refusal back as the returned text instead of sending it.
 */
#include "game/fire_targets.h"

#include <strings.h>

#include <cstring>

#include "battlefield/landscape.h"
#include "game/game_records.h"
#include "game/mech_lookup.h"
#include "lib/error_core.h"

string2 describe_target(int viewer_index, int target_code, const hex_position& hex) {
  switch (target_code) {
    case target_none:
      return "none";
    case target_clear_hex:
      return string2("hex \"") + hex.to_text() + "\" to clear";
    case target_ignite_hex:
      return string2("hex \"") + hex.to_text() + "\" to set on fire";
  }
  // The hex codes and none have returned by now, so a negative code such as -4 names no mech and
  // must not become an index into views.
  if (target_code < 0) panic(__FILE__, __LINE__);
  int owner = game_mechs[viewer_index].owner;
  return string2("mech \"") + teams[owner].views[target_code].alias + "\"";
}

string2 describe_weapon_target(int mech_index, int weapon_index) {
  const fire_order& order = game_mechs[mech_index].fire_orders[weapon_index];
  return describe_target(mech_index, order.target, order.target_hex);
}

namespace {

// The words a hex target begins with; the hex follows directly.
struct hex_target_word {
  const char* word;
  int code;
};

constexpr hex_target_word hex_target_words[] = {
  {.word = "clear", .code = target_clear_hex},
  {.word = "fire",  .code = target_ignite_hex},
};

}  // namespace

string2 parse_target(string2 word, int viewer_index, int& target_code, hex_position& hex) {
  int owner = game_mechs[viewer_index].owner;
  const mech_views& views = teams[owner].views;
  // Mech names win over hex words: if the team knows a mech as fire0512, that word targets the
  // mech and not the hex.
  for (int i = 0; i < game_mechs.count; ++i) {
    const string2& alias = views[i].alias;
    if (alias.at(0) == '\0' || strcasecmp(alias.text, word.text) != 0) continue;
    if (!mech_spotted_by(owner, i)) return string2("you did not spot mech \"") + word + "\" this turn.\n";
    // hex keeps the caller's value here; only a hex target writes it.
    target_code = i;
    return string2();
  }

  const hex_target_word* kind = nullptr;
  for (const hex_target_word& candidate : hex_target_words) {
    // Only the beginning has to match: clearing counts as clear, and parse_hex then refuses the
    // rest.
    if (strncasecmp(word.text, candidate.word, strlen(candidate.word)) == 0) {
      kind = &candidate;
      break;
    }
  }
  if (kind == nullptr) return string2("unknown target \"") + word + "\".\n";

  char* cursor = word.text + strlen(kind->word);
  hex_position typed;
  // A hex without a map number lies on the viewer's map.
  int viewer_map = game_mechs[viewer_index].config.placement.position.map;
  string2 error = current_landscape->parse_hex(&cursor, typed, word.text, viewer_map);
  if (error.at(0) != '\0') return error;
  if (*cursor != '\0') return "error in coordinate.\n";
  // A hex beyond its map's edge would reach the rules as a position on no map.
  if (!current_landscape->contains_hex(typed)) return string2("hex \"") + typed.to_text() + "\" lies outside its map.\n";
  target_code = kind->code;
  hex = typed;
  return string2();
}
