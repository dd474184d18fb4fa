#pragma once
// Test support: an attacker and its target on two sides, with a hand-made
// line of sight between them (no landscape): the target adjacent and in
// front, both reachable by every physical attack on equal levels.

#include "game/game_fixture.h"
#include "game/visibility.h"

// hawk (red's) attacks crow (blue's).
class physical_pair : public two_sides {
 protected:
  void SetUp() override {
    two_sides::SetUp();
    teams[blue].views.edit(hawk).alias = "mech1";
    teams[red].views.edit(crow).alias = "mech7";
    for (int i = 0; i < 4; ++i) visibility_matrix.insert(-1);
    arrange();
  }

  // The attacker and the view as described above, for the next case.
  void arrange() {
    attacker().config = make_mech();
    view() = los_half();
    attacker().attacker_move_text = " +1  attacker walked";
    attacker().attacker_move_mod = 1;
    target().target_move_text = " +2  target moved 3-4 hexes";
    target().target_move_mod = 2;
    los_half& sight = view();
    sight.explanation[0].insert(-1) = " +1  upper body line";
    sight.tohit_modifier[0] = 1;
    sight.explanation[1].insert(-1) = " +2  legs line";
    sight.tohit_modifier[1] = 2;
    sight.firing_arcs[0] = sight.firing_arcs[1] = arc_front;
    sight.punch_table = punch_hit_table;
    sight.club_table = normal_hit_table;
    sight.kick_table = kick_hit_table;
    sight.hit_column = arc_front;
  }

  // Public for the cases of tables, which set the scene through them.
 public:
  game_mech& attacker() { return game_mechs[hawk]; }
  game_mech& target() { return game_mechs[crow]; }
  // The attacker's view of the target.
  los_half& view() { return sight_entry(crow, hawk).halves[0]; }
};

// Lines joined, each ended by a line feed.
inline std::string joined(const memarr<string2>& lines) {
  std::string text;
  for (int i = 0; i < lines.count; ++i) text += std::string(lines[i].text) + "\n";
  return text;
}
