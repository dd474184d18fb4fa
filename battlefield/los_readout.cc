/*
 * Turns one analysed direction into the text of the los command, reading only what the analysis
 * stored in the half and using the landscape to write positions. The weapon groups are described
 * for any target, the physical attacks and the hit column for a unit alone. A table, trace code or
 * column outside the known values panics instead of printing a misleading word.
 */
#include "battlefield/landscape.h"
#include "battlefield/line_of_sight.h"
#include "lib/error_core.h"

namespace {

const char* yes_no(int flag) { return flag ? "yes" : "no"; }

const char* table_word(int table) {
  switch (table) {
    case punch_hit_table:
      return "punch";
    case normal_hit_table:
      return "hit";
    case kick_hit_table:
      return "kick";
  }
  panic(__FILE__, __LINE__);
}

// A closed line skips table, arcs and modifier, but its explanation is still listed, since that
// holds the reason it is closed.
void add_weapons(string2& text, const char* heading, const los_half& half, int k) {
  text += heading;
  int traced = half.traced_through[k];
  if (traced == traced_nowhere) {
    text += "  no line of sight\n";
  } else {
    // Checked up front because the choice below would call any code other than air water.
    if (traced != traced_through_air && traced != traced_through_water) panic(__FILE__, __LINE__);
    text += "  hit location table: ";
    text += table_word(half.hit_table[k]);
    text += "\n  line of fire traced through: ";
    text += traced == traced_through_air ? "air\n" : "water\n";
    text += "  valid firing arcs:";
    static const struct {
      int bit;
      const char* word;
    } arcs[] = {{arc_front, " front"}, {arc_right, " right"}, {arc_left, " left"}, {arc_rear, " rear"},
                {arc_turret, " turret"}};
    bool first = true;
    for (const auto& arc : arcs) {
      if ((half.firing_arcs[k] & arc.bit) == 0) continue;
      if (!first) text += ",";
      text += arc.word;
      first = false;
    }
    // This bit is no mount arc, so it stays out of the comma-separated list and follows it as a
    // remark.
    if (half.firing_arcs[k] & arc_one_arm) text += " (only one arm useable)";
    // The sign is printed for gains too: 2 reads +2 and 0 reads +0.
    text.append_form("\n  tohit modifier: %+d\n", half.tohit_modifier[k]);
  }
  for (int i = 0; i < half.explanation[k].count; ++i) {
    text += "    ";
    text += half.explanation[k][i];
    text += "\n";
  }
}

// An empty refusal means the attack is possible. The table is looked at only then, so a refused
// attack may hold any value there.
void add_attack(string2& text, const char* heading, const string2& refusal, int table) {
  text += heading;
  if (refusal.text[0] != 0) {
    text += "no (";
    text += refusal;
    text += ")\n";
    return;
  }
  text += "yes (";
  text += table_word(table);
  text += " location table)\n";
}

const char* column_words(int column) {
  switch (column) {
    case arc_front:
      return " front";
    case arc_right:
      return " right side";
    case arc_left:
      return " left side";
    case arc_rear:
      return " rear";
  }
  panic(__FILE__, __LINE__);
}

}  // namespace

string2 los_readout(const los_half& half, const landscape* land) {
  // A direction not analysed has no ends worth naming, so it yields an empty text.
  if (half.seen_so_far < 0) return string2();
  string2 text = "attacker: mech ";
  text += half.attacker.to_text(land);
  text += "\ntarget: ";
  if (half.target_kind == target_is_unit) {
    text += "mech ";
    text += half.target.to_text(land);
  } else {
    text += "hex ";
    text += half.target.position().to_text(land);
  }
  // The sight shown covers the directions analysed up to this one, so it can say yes while both
  // weapon groups below have no line.
  text.append_form("\nline of sight: %s\ntarget in forward arc: %s\n", yes_no(half.seen_so_far),
                   yes_no(half.in_forward_arc));
  add_weapons(text, "upper weapons:", half, 0);
  add_weapons(text, "lower weapons:", half, 1);
  if (half.target_kind == target_is_unit) {
    add_attack(text, "punch: ", half.punch_refusal, half.punch_table);
    add_attack(text, "kick: ", half.kick_refusal, half.kick_table);
    add_attack(text, "club: ", half.club_refusal, half.club_table);
    text += "column to use in hit tables:";
    text += column_words(half.hit_column);
    text += "\n";
  }
  return text;
}
