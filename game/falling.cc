/*
 * Carries out a fall and builds one report of it. fall_after_failed_roll makes the pilot's roll
 * first and hands its text and outcome to apply_falling_damage, which turns the mech, lays it
 * down, applies the damage and only then hurts or spares the pilot. A caller that has already
 * rolled enters at apply_falling_damage and sends the report itself. Both change the shared
 * game_mechs entry in place.
 */
#include "game/falling.h"

#include "battlefield/facing_changes.h"
#include "game/output.h"
#include "lib/dice.h"
#include "tables/damage_entry.h"
#include "unitrules/damage.h"
#include "unitrules/hit_location.h"
#include "unitrules/pilot.h"

namespace {

// Falls roll their locations on the one-die table.
constexpr int fall_table = punch_table;
constexpr int fall_cluster_size = 5;

// The owner reads every line of a fall's report under the mech's name: an
// empty line (the damage rules end a head hit with one) would come as a
// bare "<mech>: ".
string2 without_empty_lines(const string2& text) {
  string2 kept;
  // Starting as if a line had just ended drops an empty line at the very start too.
  char previous = '\n';
  for (const char* p = text.text; *p != '\0'; ++p) {
    if (*p == '\n' && previous == '\n') continue;
    kept += *p;
    previous = *p;
  }
  return kept;
}

}  // namespace

// Integer division drops part tons before rounding: 20999 gives (20 + 5) / 10 = 2, 25000 gives 3.
int fall_damage_factor(const design_config& unit) { return (unit.tonnage / 1000 + 5) / 10; }

damage_record make_damage_record(int points, int cluster_size) {
  damage_record record;
  record.cluster_size = 1;
  record.cluster_modifier = 0;
  record.special = "";
  record.cluster_kind = 0;
  damage_entry& entry = record.entries.insert(-1);
  entry.kind = effect_damage;
  entry.targets = 0;
  entry.entry_flags = 0;
  entry.value = points;
  entry.divisor = 1;
  entry.group = cluster_size;
  entry.radius = -1;
  return record;
}

void apply_falling_damage(string2& text, int mech_index, int levels, int pilot_hit, string2 roll_text,
                          int facing_change) {
  game_mech& mech = game_mechs[mech_index];
  text += string2("mech \"") + teams[mech.owner].views[mech_index].alias + "\" falls down ";
  if (facing_change == -1) facing_change = random_below(facing_change_count);
  const facing_change_row& change = facing_changes[facing_change];
  text += string2("(") + change.text + "):\n";

  unit_placement& placement = mech.config.placement;
  // The change is relative to the old facing and wraps: 5 turned by 2 gives 7 % 6 = 1.
  placement.facing = (facing_change + placement.facing) % 6;
  placement.prone = 1;
  placement.torso_twist = 0;

  int per_level = fall_damage_factor(mech.config);
  text.append_form("taking damage for falling %d levels: %d*%d\n", levels, levels + 1, per_level);
  string2 damage_report;
  // The side comes from the facing change, not the resulting facing. At 55 tons and 0 levels, 1 *
  // 6 points land as 5 and 1.
  apply_cluster_damage(mech.config, damage_report, make_damage_record((levels + 1) * per_level, fall_cluster_size),
                       fall_table, change.side_hit);
  text += without_empty_lines(damage_report);
  text += "making piloting skill roll to prevent damage by falling to pilotrix:\n";
  if (pilot_hit == 0) {
    roll_text += "no damage to pilotrix.\n";
  } else {
    damage_pilot(mech.config, roll_text, 1);
  }
  text += roll_text;
}

void fall_after_failed_roll(int mech_index, memarr<string2> reasons, int modifier, const int* leg_hits,
                            const int* gyro_hits) {
  reasons.insert(-1) = " +0  fallen 0 levels";
  string2 pilot_text;
  // Rolled before the fall is applied, so the roll sees the mech without this fall's damage or its
  // prone state.
  int spared = piloting_roll_with_modifiers(game_mechs[mech_index].config, pilot_text, 0, reasons, modifier, leg_hits,
                                            gyro_hits);
  string2 report;
  apply_falling_damage(report, mech_index, 0, !spared, pilot_text, -1);
  send_to_mech_owner(mech_index, report);
}
