/*
 * Rebuilds the explanation of an attack already declared by working out its to-hit number again
 * from the mech's stored target, then sends it to the owner as one text per kind.
 */
#include "game/game_records.h"
#include "game/output.h"
#include "rules/physical_attacks.h"
#include "rules/physical_kinds.h"

void show_attack_detail_for_kind(int mech, int kind, int weapon) {
  const game_mech& attacker = game_mechs[mech];
  memarr<string2> lines;
  int tohit = 0;
  int divisor = 1;
  // The attack passed its checks when it was declared.
  physical_tohit(mech, attacker.attack_target, kind, lines, tohit, divisor, weapon);
  string2 text = attack_kind_name(kind, kind_noun) + " at \"" + teams[attacker.owner].alias_of(attacker.attack_target) +
                 "\": " + string2().form("%d\n", tohit);
  for (int i = 0; i < lines.count; ++i) text += string2("  ") + lines[i] + "\n";
  send_to_mech_owner(mech, text);
}

void show_attack_detail(int mech, int weapon) {
  // A two-arm punch is split into its single arms here, because the to-hit rules take one arm at a
  // time.
  memarr<int> kinds = declared_attacks(game_mechs[mech].attack_kind);
  for (int i = 0; i < kinds.count; ++i) show_attack_detail_for_kind(mech, kinds[i], weapon);
}
