/*
 * Plays fire, to-hit and line of sight command lines as the red team and compares both the text
 * sent back and the state behind it. The fixture puts five mechs on one map, settles a turn
 * without movement and opens the fire phase; the tests then send lines and look at the aims, the
 * primary target and the bins. Lines within a test build on each other, as an answer depends on
 * the aims that earlier lines left. The ammunition check compares the bins with a baseline taken
 * when the phase opens, so a test that edits bins has to renew the baseline before it uses that
 * check.
 */
#include "server/fire_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/field_fixture.h"
#include "game/visibility.h"
#include "rules/weapon_names.h"
#include "server/dispatcher.h"
#include "server/mech_commands.h"
#include "server/movement_end.h"
#include "server/team_commands.h"
#include "tables/ammo_table.h"
#include "texts/multi_language_text.h"
#include "unitrules/ammo_bins.h"

namespace {

// The ground kind put on hex 0707, the only hex of the field that is not bare. The firenot test
// needs it, since bare ground is refused as a target to clear.
constexpr int light_wood = 2;

// The weapon fire phase on the open field, with mechs of the bundled
// designs placed by addmech (so every weapon has its ammunition and feed):
//   red:  hawk (WK-9-t) on 0505 facing south; wing (QL-1-a) on 0501 facing
//         south, which alone sees owl.
//   blue: crow (AG-4-d) on 0509 and kite (QL-1-a) on 0709, both in hawk's
//         front; owl (QL-1-a) on 0503, behind hawk.
// Nobody moved. Every command goes through the dispatcher, as a player's
// line does.
class fire_commands : public field_game {
 protected:
  int red = -1, blue = -1;
  // Indexes into game_mechs, which are also the target codes of mechs. A weapon aimed at crow thus
  // has the code 2, the "2" in the strings of targets_of.
  int hawk = -1, wing = -1, crow = -1, kite = -1, owl = -1;
  // The bins' used shots before the phase began, per mech.
  std::vector<std::vector<int>> used_before;

  void SetUp() override {
    field_game::SetUp();
    // The wood has to be laid before place_field, which finishes the sheet and puts it into the
    // landscape.
    ground(light_wood, 7, 7);
    place_field();
    red = add_team("red");
    blue = add_team("blue");
    // The order of placing fixes the indexes: hawk 0, wing 1, crow 2, kite 3, owl 4. Red addresses
    // the blue mechs as mech1, mech2 and mech3 in the same order, so changing it would change most
    // expected texts and codes.
    hawk = place(red, "hawk", "0505:0506", "WK-9-t.mech");
    wing = place(red, "wing", "0501:0502", "QL-1-a.mech");
    crow = place(blue, "crow", "0509:0508", "AG-4-d.mech");
    kite = place(blue, "kite", "0709:0708", "QL-1-a.mech");
    owl = place(blue, "owl", "0503:0502", "QL-1-a.mech");
    end_movement();
  }

  int place(int team_index, const char* name, const char* position, const char* design) {
    memarr<string2> words;
    words.insert(-1) = name;
    words.insert(-1) = position;
    words.insert(-1) = design;
    // Reading and completing the design talks on standard error.
    testing::internal::CaptureStderr();
    add_mech_command(team_index, words);
    testing::internal::GetCapturedStderr();
    // The new mech is taken to be the last one. Had the command refused the design or the
    // position, the last index would belong to the mech placed before, and this comparison of
    // names shows it.
    EXPECT_STREQ(teams[team_index].views[game_mechs.count - 1].alias.text, name);
    return game_mechs.count - 1;
  }

  // Settles the (missing) movement, spots, and opens the weapon fire phase.
  void end_movement() {
    // Each mech's movement is started and settled although nobody moves, so that the to-hit
    // numbers find a finished movement of 0 hexes. Spotting comes after that, when the places are
    // final.
    for (int m = 0; m < game_mechs.count; ++m) {
      start_movement(m);
      settle_movement(m);
    }
    spot_mechs();
    game_phase = phase_fire;
    // What the setup sent is read and dropped here, so that the first red_says returns the answer
    // to its own line alone.
    sent_to(red);
    sent_to(blue);
    // Tests call this method again after they edit bins or add a mech. The baseline is rebuilt
    // from nothing, one entry per mech and bin, so it also covers a mech that was not there the
    // first time.
    used_before.clear();
    for (int m = 0; m < game_mechs.count; ++m) {
      used_before.emplace_back();
      const memarr<ammo_item>& bins = game_mechs[m].config.ammunition;
      for (int b = 0; b < bins.count; ++b) used_before.back().push_back(bins[b].shots_used);
    }
  }

  // What red reads after the line.
  std::string red_says(const std::string& line) {
    // The line runs to its end within this call, so the answer can be read at once. An earlier
    // line's answer must have been read already, or it would come out in front of this one.
    dispatch_command(red, line.c_str());
    return sent_to(red);
  }

  fire_order& order(int mech, int weapon) { return game_mechs[mech].fire_orders[weapon]; }
  int primary(int mech) { return game_mechs[mech].primary_target; }
  std::string alias(int mech) { return teams[red].views[mech].alias.text; }

  // The targets of the mech's weapons in weapon order ("-" for none).
  std::string targets_of(int mech) {
    std::string text;
    const memarr<fire_order>& orders = game_mechs[mech].fire_orders;
    for (int w = 0; w < orders.count; ++w) {
      if (!text.empty()) text += " ";
      // A target that is a hex to clear shows its negative code, as in "2 -2 2", while "-" alone
      // stands for a weapon without a target.
      text += orders[w].target == target_none ? std::string("-") : std::to_string(orders[w].target);
    }
    return text;
  }

  // Every bin has used, besides what it had before the phase, exactly the
  // shots that the fire orders hold in it; and only aimed weapons hold any.
  void expect_shots_match_reservations() {
    for (int m = 0; m < game_mechs.count; ++m) {
      const game_mech& mech = game_mechs[m];
      std::vector<int> held(mech.config.ammunition.count, 0);
      for (int w = 0; w < mech.fire_orders.count; ++w) {
        const fire_order& o = mech.fire_orders[w];
        // Each entry of reserved_shots is the index of the bin the shot comes from, one entry per
        // shot. Entries 0 and 1 thus add one shot to each of the first two bins, and two entries
        // of 1 would add two shots to the second.
        for (int i = 0; i < o.reserved_shots.count; ++i) ++held[o.reserved_shots[i]];
        if (o.target == target_none) {
          EXPECT_EQ(o.reserved_shots.count, 0) << "mech " << m;
        } else if (o.ammo_type >= 0) {
          // Asked only of weapons with an ammo_type of 0 or more; an aimed weapon with a negative
          // one may hold no shots.
          EXPECT_GT(o.reserved_shots.count, 0) << "mech " << m;
        }
      }
      for (int b = 0; b < mech.config.ammunition.count; ++b) {
        // The comparison is exact in both directions: a shot reserved twice makes the left side
        // too large, and a shot returned twice makes it too small.
        EXPECT_EQ(mech.config.ammunition[b].shots_used, used_before[m][b] + held[b]) << "mech " << m << " bin " << b;
      }
    }
  }
};

// hawk's weapons in weapon order, with what they do at crow (mech1), four
// hexes ahead: the rear laser cannot fire forward.
constexpr const char* hawk_at_crow =
    "hawk: Long-Range Missiles 15 (Left Torso): hits at 7 -> \"lrm15-1\"\n"
    "hawk: Long-Range Missiles 15 (Right Torso): hits at 7 -> \"lrm15-2\"\n"
    "hawk: Particle Projection Cannon (Right Arm): hits at 4 -> \"ppc\"\n"
    "hawk: Large Laser (Left Arm): hits at 4 -> \"ll\"\n"
    "hawk: Medium Laser (Center Torso): hits at 6 -> \"ml-1\"\n"
    "hawk: Medium Laser (Head): hits at 6 -> \"ml-3\"\n"
    "hawk: Medium Laser (Center Torso): weapon is not in matching firing arc\n";

// "fire mech1" for hawk's weapons after the missiles.
const std::string hawk_arms_and_lasers_fire_at_crow =
    "hawk: weapon \"Particle Projection Cannon (Right Arm)\" fires at mech \"mech1\".\n"
    "hawk: weapon \"Large Laser (Left Arm)\" fires at mech \"mech1\".\n"
    "hawk: weapon \"Medium Laser (Center Torso)\" fires at mech \"mech1\".\n"
    "hawk: weapon \"Medium Laser (Head)\" fires at mech \"mech1\".\n"
    "hawk: weapon \"Medium Laser (Center Torso)\" not available to fire at mech \"mech1\": weapon is not in matching "
    "firing arc\n";

// The modifiers add up to the number in the heading: 4 + 0 + 0 + 0 = 4. The space before the last
// line break is part of the text that is sent. The firedetail test reuses this constant with the
// words "shooting at" exchanged.
constexpr const char* ppc_at_crow =
    "hawk: weapon \"ppc\" shooting at mech \"mech1\": tohit-number 4\n"
    "hawk:     4  base tohit-number\n"
    "hawk:    +0  attacker did not move\n"
    "hawk:    +0  short range\n"
    "hawk:    +0  target moved 0 hexes \n";

TEST_F(fire_commands, tohit_lists_the_weapons_not_aimed_with_their_numbers_or_refusals) {
  // The target is found whatever the case of its letters, and the heading repeats the word as it
  // was typed.
  EXPECT_EQ(red_says("hawk: tohit MECH1"),
            std::string("hawk: your mech \"hawk\" can fire the following weapons at \"MECH1\":\n") + hawk_at_crow);
  EXPECT_EQ(targets_of(hawk), "- - - - - - -");

  // This leaves only lrm15-2 and ml-2 without an aim, so the next listing has two lines. It also
  // makes crow the primary target, which is why mech2 is announced as secondary.
  red_says("hawk: fire mech1 lrm15-1 ppc ll ml-1 ml-3");
  EXPECT_EQ(red_says("hawk: tohit mech2"),
            "hawk: your mech \"hawk\" can fire the following weapons at \"mech2\" (secondary target):\n"
            "hawk: Long-Range Missiles 15 (Right Torso): hits at 7 -> \"lrm15-2\"\n"
            "hawk: Medium Laser (Center Torso): weapon is not in matching firing arc\n");
  // wing's three weapons all reach crow.
  red_says("wing: fire mech1");
  EXPECT_EQ(red_says("wing: tohit mech1"),
            "wing: your mech \"wing\" can fire the following weapons at \"mech1\":\n"
            "wing: none.\n");
  // With all three weapons aimed, tohit still prints its heading and "none.", whereas tohitdetail
  // answers with one sentence of its own.
  EXPECT_EQ(red_says("wing: tohitdetail mech1"), "wing: your mech \"wing\" has no weapon that is not aimed.\n");
  expect_shots_match_reservations();
}

TEST_F(fire_commands, tohitdetail_shows_the_weapons_not_aimed_or_the_labelled_ones_exactly) {
  // The ppc is left out on purpose and ml-2 cannot bear on crow, so the detail without labels has
  // one weapon that can shoot and one that is refused.
  red_says("hawk: fire mech1 lrm15-1 lrm15-2 ll ml-1 ml-3");
  EXPECT_EQ(red_says("hawk: tohitdetail mech1"),
            std::string(ppc_at_crow) +
                "hawk: weapon \"ml-2\" can't shoot at mech \"mech1\": weapon is not in matching firing arc\n");
  // The target word is no label; an aimed weapon is shown too; labels are
  // compared exactly.
  EXPECT_EQ(red_says("hawk: tohitdetail mech1 ll PPC ppc"),
            "hawk: weapon \"ll\" shooting at mech \"mech1\": tohit-number 4\n"
            "hawk:     4  base tohit-number\n"
            "hawk:    +0  attacker did not move\n"
            "hawk:    +0  short range\n"
            "hawk:    +0  target moved 0 hexes \n"
            "hawk: your mech \"hawk\" has no weapon \"PPC\".\n" + std::string(ppc_at_crow));
  // Asking for details changes no aim. The two dashes are the ppc, third in weapon order, and
  // ml-2, the last.
  EXPECT_EQ(targets_of(hawk), "2 2 - 2 2 2 -");
}

TEST_F(fire_commands, fire_aims_every_weapon_that_can_and_reserves_its_shots) {
  // This answer has no "hawk: " in front because the listing is sent to the team, whereas the
  // answers about aiming are sent to the mech's owner.
  EXPECT_EQ(red_says("hawk: fire"), "none of your weapons is aimed.\n");
  EXPECT_EQ(red_says("hawk: fire mech1"),
            "hawk: weapon \"Long-Range Missiles 15 (Left Torso)\" fires at mech \"mech1\".\n"
            "hawk: weapon \"Long-Range Missiles 15 (Right Torso)\" fires at mech \"mech1\".\n" +
                hawk_arms_and_lasers_fire_at_crow);
  // The seventh weapon is the rear laser ml-2, which is refused for its arc and stays without a
  // target while the other six are aimed.
  EXPECT_EQ(targets_of(hawk), "2 2 2 2 2 2 -");
  EXPECT_EQ(primary(hawk), crow);
  EXPECT_EQ(order(hawk, 0).reserved_shots.count, 1);
  EXPECT_EQ(order(hawk, 1).reserved_shots.count, 1);
  expect_shots_match_reservations();

  // Without labels an aimed weapon stays as it is.
  EXPECT_EQ(red_says("hawk: fire mech2"),
            "hawk: weapon \"Long-Range Missiles 15 (Left Torso)\" already aimed.\n"
            "hawk: weapon \"Long-Range Missiles 15 (Right Torso)\" already aimed.\n"
            "hawk: weapon \"Particle Projection Cannon (Right Arm)\" already aimed.\n"
            "hawk: weapon \"Large Laser (Left Arm)\" already aimed.\n"
            "hawk: weapon \"Medium Laser (Center Torso)\" already aimed.\n"
            "hawk: weapon \"Medium Laser (Head)\" already aimed.\n"
            "hawk: weapon \"Medium Laser (Center Torso)\" not available to fire at mech \"mech2\": weapon is not "
            "in matching firing arc\n");
  EXPECT_EQ(targets_of(hawk), "2 2 2 2 2 2 -");
  // A command without labels touches the primary target only when none was set before it. Crow was
  // set by the line before, so naming mech2 here does not move it.
  EXPECT_EQ(primary(hawk), crow);
  expect_shots_match_reservations();

  // The listing goes to the team as its own overview, without the prefix.
  EXPECT_EQ(red_says("hawk: fire"),
            "Long-Range Missiles 15 (Left Torso): hits at 7 -> \"lrm15-1\"\n"
            "Long-Range Missiles 15 (Right Torso): hits at 7 -> \"lrm15-2\"\n"
            "Particle Projection Cannon (Right Arm): hits at 4 -> \"ppc\"\n"
            "Large Laser (Left Arm): hits at 4 -> \"ll\"\n"
            "Medium Laser (Center Torso): hits at 6 -> \"ml-1\"\n"
            "Medium Laser (Head): hits at 6 -> \"ml-3\"\n");
}

TEST_F(fire_commands, fire_finds_labels_in_any_case_and_uses_each_word_once) {
  // The weapons are tried in weapon order, and each takes the first unused word that names it. The
  // ppc takes "PPC" and the head laser "Ml-3"; the second "ppc" finds no weapon left, and "gauss"
  // never matches one. Neither leftover has a noted reason, so their lines end in a plain full
  // stop.
  EXPECT_EQ(red_says("hawk: fire mech1 PPC Ml-3 ppc gauss"),
            "hawk: weapon \"Particle Projection Cannon (Right Arm)\" fires at mech \"mech1\".\n"
            "hawk: weapon \"Medium Laser (Head)\" fires at mech \"mech1\".\n"
            "hawk: mech \"hawk\" has no weapon \"ppc\" available for firing at \"mech1\".\n"
            "hawk: mech \"hawk\" has no weapon \"gauss\" available for firing at \"mech1\".\n");
  EXPECT_EQ(targets_of(hawk), "- - 2 - - 2 -");
  // A labelled weapon that cannot fire is left alone and named unavailable,
  // with the reason.
  EXPECT_EQ(red_says("hawk: fire mech1 ml-2"),
            "hawk: mech \"hawk\" has no weapon \"ml-2\" available for firing at \"mech1\": weapon is not in matching "
            "firing arc\n");
  // Outside "fire" labels are compared exactly.
  EXPECT_EQ(red_says("hawk: firedetail PPC"), "hawk: your mech \"hawk\" has no weapon \"PPC\".\n");
  EXPECT_EQ(red_says("hawk: firenot PPC"), "hawk: mech \"hawk\" has no weapon \"PPC\".\n");
  // The refused label and the two inexact ones left the aims as they were. Crow stays primary as
  // well, because two weapons still aim at it.
  EXPECT_EQ(targets_of(hawk), "- - 2 - - 2 -");
  expect_shots_match_reservations();
}

TEST_F(fire_commands, the_first_target_is_primary_and_follows_the_aims) {
  // Bare ground cannot be cleared: nothing is aimed, and the primary target
  // this command set is withdrawn.
  std::string bare = "\" not available to fire at hex \"0508,1\" to clear: terrain cannot be cleared\n";
  // The arc is reported before the terrain: ml-2 fails on both counts and is told only of its arc.
  EXPECT_EQ(red_says("hawk: fire clear0508"),
            "hawk: weapon \"Long-Range Missiles 15 (Left Torso)" + bare +
            "hawk: weapon \"Long-Range Missiles 15 (Right Torso)" + bare +
            "hawk: weapon \"Particle Projection Cannon (Right Arm)" + bare +
            "hawk: weapon \"Large Laser (Left Arm)" + bare +
            "hawk: weapon \"Medium Laser (Center Torso)" + bare +
            "hawk: weapon \"Medium Laser (Head)" + bare +
            "hawk: weapon \"Medium Laser (Center Torso)\" not available to fire at hex \"0508,1\" to clear: weapon is "
            "not in matching firing arc\n");
  // The command sets the primary target before it checks any weapon, so that the checks see it.
  // When no weapon was aimed, it takes back what it set itself; a primary target from an earlier
  // command would be kept.
  EXPECT_EQ(primary(hawk), target_none);

  red_says("hawk: fire mech1 ppc");
  EXPECT_EQ(primary(hawk), crow);
  // Re-aiming the only weapon at the primary target moves the primary target.
  EXPECT_EQ(red_says("hawk: fire mech2 ppc"),
            "hawk: weapon \"Particle Projection Cannon (Right Arm)\" fires at mech \"mech2\".\n"
            "hawk: primary target set to \"mech2\".\n");
  EXPECT_EQ(primary(hawk), kite);
  // The large laser aims at crow now, but the ppc still aims at kite, so the primary target stays
  // where it is and no message about it follows.
  EXPECT_EQ(red_says("hawk: fire mech1 ll"), "hawk: weapon \"Large Laser (Left Arm)\" fires at mech \"mech1\".\n");
  EXPECT_EQ(primary(hawk), kite);

  // Taking the last aim at the primary target back passes it on.
  EXPECT_EQ(red_says("hawk: firenot ppc"),
            "hawk: removed target for weapon \"Particle Projection Cannon (Right Arm)\".\n"
            "hawk: primary target set to \"mech \"mech1\"\".\n");
  // The large laser is the only weapon still aimed, so its target takes over without the note
  // about a random choice. The doubled quotes in the text arise because the target's description
  // brings quotes of its own and is quoted again.
  EXPECT_EQ(primary(hawk), crow);
  // Three weapons are aimed after this: ll at crow, which is primary, and ml-1 and ml-3 at kite.
  // Taking ll back then leaves two, and two or more add the "(randomly choosen)" note, although
  // the first in weapon order is taken.
  red_says("hawk: fire mech2 ml-1 ml-3");
  EXPECT_EQ(red_says("hawk: firenot ll"),
            "hawk: removed target for weapon \"Large Laser (Left Arm)\".\n"
            "hawk: primary target set to \"mech \"mech2\"\" (randomly choosen).\n");
  EXPECT_EQ(primary(hawk), kite);
  // The primary target is looked at once, after the last word. Were it looked at after each word,
  // taking ml-1 back would already bring a message about ml-3's target before the deletion.
  EXPECT_EQ(red_says("hawk: firenot ml-1 ml-3 ll"),
            "hawk: removed target for weapon \"Medium Laser (Center Torso)\".\n"
            "hawk: removed target for weapon \"Medium Laser (Head)\".\n"
            "hawk: no target stored for weapon \"ll\".\n"
            "hawk: primary target deleted.\n");
  EXPECT_EQ(primary(hawk), target_none);
  EXPECT_EQ(targets_of(hawk), "- - - - - - -");
  expect_shots_match_reservations();
}

TEST_F(fire_commands, firenot_without_words_takes_every_aim_back) {
  // The command answers in the same way when there is no aim to take back.
  EXPECT_EQ(red_says("hawk: firenot"), "hawk: all targets for mech \"hawk\" have been deleted.\n");
  red_says("hawk: fire mech1");
  // The second launcher moves from crow to the wood on 0707, whose code is the -2 in the next
  // check. The five other aims keep crow as primary, so firenot has to deal with a mech and a hex
  // as targets at once.
  red_says("hawk: fire clear0707 lrm15-2");
  EXPECT_EQ(targets_of(hawk), "2 -2 2 2 2 2 -");
  EXPECT_EQ(red_says("hawk: firenot"), "hawk: all targets for mech \"hawk\" have been deleted.\n");
  EXPECT_EQ(targets_of(hawk), "- - - - - - -");
  EXPECT_EQ(primary(hawk), target_none);
  expect_shots_match_reservations();
  // Stated directly for a launcher, because the general check would also hold if the bins and the
  // orders had kept the same shots.
  EXPECT_EQ(order(hawk, 0).reserved_shots.count, 0);
}

TEST_F(fire_commands, firedetail_explains_the_aimed_weapons_or_the_labelled_ones) {
  EXPECT_EQ(red_says("hawk: firedetail"), "hawk: none of your weapons is aimed.\n");
  red_says("hawk: fire mech1 ppc");
  std::string ppc_aimed = ppc_at_crow;
  // The 11 is the length of "shooting at". The two readouts differ in these words alone, so the
  // numbers and modifiers for an aimed weapon must equal those shown before aiming.
  ppc_aimed.replace(ppc_aimed.find("shooting at"), 11, "is aimed at");
  EXPECT_EQ(red_says("hawk: firedetail"), ppc_aimed);
  // Labelled weapons are answered in the order of the words, not of the weapons, and one without
  // an aim gets a line of its own instead of being passed over.
  EXPECT_EQ(red_says("hawk: firedetail ll ppc"), "hawk: weapon \"ll\" is not aimed.\n" + ppc_aimed);
}

TEST_F(fire_commands, targets_that_cannot_be_read_or_taken_change_nothing) {
  // Gives the mech an aim and a primary target to lose. Starting from an empty state, a refused
  // line that cleared them would go unnoticed.
  red_says("hawk: fire mech1 ppc");
  teams[red].views.edit(owl).turn_seen = 0;  // red lost sight of owl
  const std::string self = "hawk: a mech cannot fire at itself.\n";
  struct {
    const char* line;
    std::string answer;
  } cases[] = {
      // The target parser's messages and the usage replies go to the team
      // without the mech's name.
      {"hawk: fire nobody", "unknown target \"nobody\".\n"},
      {"hawk: tohit mech3", "you did not spot mech \"mech3\" this turn.\n"},
      {"hawk: tohitdetail mech3 ppc", "you did not spot mech \"mech3\" this turn.\n"},
      {"hawk: fire clear 0707", "clear\n     ^\ndigit expected\n"},
      {"hawk: fire fire0707x", "error in coordinate.\n"},
      {"hawk: tohit Fire0707,7", "the landscape doesn't contain a map 7\n"},
      {"hawk: fire clear9999", "hex \"9999,1\" lies outside its map.\n"},
      // The hex the mech stands on is in no range band.
      {"hawk: tohitdetail clear0505 ppc",
       "hawk: weapon \"ppc\" can't shoot at hex \"0505,1\" to clear: target out of range\n"},
      {"hawk: tohit", "syntax error:\n<mech>: tohit <target>                 : show tohit modifiers of all unaimed "
                      "weapons for firing at <target>\n"},
      {"hawk: tohit mech1 ppc", "syntax error:\n<mech>: tohit <target>                 : show tohit modifiers of "
                                "all unaimed weapons for firing at <target>\n"},
      {"hawk: tohitdetail", "syntax error:\n<mech>: tohitdetail <target> [weapons] : show detailed tohit modifiers "
                            "of [weapons]/all unaimed weapons for firing at <target>\n"},
      {"hawk: los", "syntax error:\n<mech>: los <target>                   : explain los between two mechs\n"},
      // The mech as its own target never reaches the rules.
      {"hawk: tohit HAWK", self},
      {"hawk: tohitdetail hawk", self},
      {"hawk: tohitdetail hawk ppc ll", self},
      {"hawk: fire hawk", self},
      {"hawk: fire hawk ppc", self},
  };
  // The cases share one game without a reset, so the state is compared after each line. The line
  // is printed with a mismatch, to tell which case first changed something.
  for (const auto& c : cases) {
    EXPECT_EQ(red_says(c.line), c.answer) << c.line;
    EXPECT_EQ(targets_of(hawk), "- - 2 - - - -") << c.line;
    EXPECT_EQ(primary(hawk), crow) << c.line;
  }
  expect_shots_match_reservations();
}

TEST_F(fire_commands, a_mech_that_cannot_act_is_refused_but_its_aims_can_be_listed) {
  red_says("hawk: fire mech1 ppc");
  // Set after aiming, because a mech that cannot be used would have been refused the aim that the
  // loop below needs.
  game_mechs[hawk].config.pilot_state = 2;
  const std::string refusal = "hawk: can't use mech \"hawk\". pilotrix is not conscious.\n";
  for (const char* line : {"hawk: tohit mech1", "hawk: tohitdetail mech1", "hawk: fire mech1", "hawk: firedetail",
                           "hawk: firenot", "hawk: firenot ppc"}) {
    // Both forms of firenot are refused too, so a mech that cannot act keeps its aims and the
    // shots reserved for them.
    EXPECT_EQ(red_says(line), refusal) << line;
  }
  EXPECT_EQ(targets_of(hawk), "- - 2 - - - -");
  // The listing of aimed weapons does not ask whether the mech is usable, as it only reads the
  // orders.
  EXPECT_EQ(red_says("hawk: fire"), "Particle Projection Cannon (Right Arm): hits at 4 -> \"ppc\"\n");
  // The first 54 characters are exactly the heading with its line break; the rest of the trace is
  // left out of the comparison.
  EXPECT_EQ(red_says("hawk: los mech1").substr(0, 54), "hawk: line of sight from mech \"hawk\" to mech \"mech1\":\n");
  // The pilot is restored before the shutdown, so that the second refusal can only come from the
  // shutdown.
  game_mechs[hawk].config.pilot_state = 1;
  game_mechs[hawk].config.shut_down = 1;
  EXPECT_EQ(red_says("hawk: fire mech1"), "hawk: can't use mech \"hawk\". mech is shutdown.\n");
  expect_shots_match_reservations();
}

TEST_F(fire_commands, los_shows_the_stored_line_of_sight_to_a_spotted_mech) {
  // A modifier no trace between them gives: the readout is the stored one's.
  los_half& stored = sight_entry(crow, hawk).halves[0];
  // Both ends are given as the mechs stand now, in coordinates of the whole landscape, and match
  // the places that the expected text names.
  stored.attacker = to_absolute(game_mechs[hawk].config.placement, current_landscape);
  stored.target = to_absolute(game_mechs[crow].config.placement, current_landscape);
  stored.seen_so_far = 1;
  stored.traced_through[0] = traced_through_air;
  stored.tohit_modifier[0] = 17;
  std::string said = red_says("hawk: los Mech1");
  // The comparison stops where the line of sight itself is described. If that part were missing,
  // find would give npos and the whole text would be compared, so the check would fail and print
  // it.
  EXPECT_EQ(said.substr(0, said.find("hawk: line of sight: ")),
            "hawk: line of sight from mech \"hawk\" to mech \"mech1\":\n"
            "hawk: attacker: mech 0505,1 (heading to 0506,1)\n"
            "hawk: target: mech 0509,1 (heading to 0508,1)\n") << said;
  EXPECT_NE(said.find("hawk:   tohit modifier: +17\n"), std::string::npos) << said;
  EXPECT_EQ(red_says("hawk: los hawk"), "hawk: line of sight can only be traced between different mechs.\n");
  EXPECT_EQ(red_says("hawk: los mech9"), "mech \"mech9\" is unknown.\n");
  // Wing is the mech that had owl in sight, yet it is refused as well: the team's view of owl
  // decides, not the position of the mech that is asked.
  teams[red].views.edit(owl).turn_seen = 0;
  EXPECT_EQ(red_says("wing: los mech3"), "you did not spot mech \"mech3\" this turn.\n");
  // The command table admits another team's mech; its executor does not
  // carry the command out.
  EXPECT_EQ(red_says("mech1: los hawk"), "the command \"los\" does not seem to be fully implemented. sorry.\n");
}

TEST_F(fire_commands, two_weapons_on_the_last_shot_are_told_that_ammo_is_short) {
  // One shot of LRM 15 ammunition is left, in the right torso's bin.
  design_config& unit = game_mechs[hawk].config;
  ASSERT_EQ(unit.ammunition.count, 2);
  // The first bin is emptied and the second keeps one shot, so both launchers depend on the same
  // last shot.
  unit.ammunition[0].shots_used = bin_capacity(unit.ammunition[0]);
  unit.ammunition[1].shots_used = bin_capacity(unit.ammunition[1]) - 1;
  // Called again so that the baseline of used shots includes the edits just made to the bins.
  end_movement();
  // Each launcher is listed as able to fire, because each could do so alone. That the two together
  // lack a shot is said in a separate line at the end.
  std::string listing = red_says("hawk: tohit mech1");
  EXPECT_EQ(listing, std::string("hawk: your mech \"hawk\" can fire the following weapons at \"mech1\":\n") +
                         hawk_at_crow + "hawk: not enough ammo \"" +
                         text_of(ammo_rows()[order(hawk, 0).ammo_type].texts[1]) + "\" to fire all weapons.\n");
  red_says("hawk: fire mech1 lrm15-1");
  EXPECT_EQ(order(hawk, 0).reserved_shots.count, 1);
  // The 1 is the index of the second bin, not a number of shots: the first bin is empty, so the
  // shot had to come from the other one.
  EXPECT_EQ(order(hawk, 0).reserved_shots[0], 1);
  EXPECT_EQ(red_says("hawk: fire mech1"),
            "hawk: weapon \"Long-Range Missiles 15 (Left Torso)\" already aimed.\n"
            "hawk: weapon \"Long-Range Missiles 15 (Right Torso)\" not available to fire at mech \"mech1\": weapon "
            "has not enough ammo\n" +
                hawk_arms_and_lasers_fire_at_crow);
  // The refused launcher must hold nothing, and the last shot must be counted once, for the first
  // launcher.
  expect_shots_match_reservations();
}

TEST_F(fire_commands, a_prone_mech_is_told_it_can_use_the_weapons_of_one_arm_only) {
  game_mechs[hawk].config.placement.prone = 1;
  // The stored lines of sight were made for a standing hawk, so they are made anew before numbers
  // are read from them.
  rebuild_visibility();
  // Firing from the ground costs 2 more.
  EXPECT_EQ(red_says("hawk: tohit mech1"),
            "hawk: your mech \"hawk\" can fire the following weapons at \"mech1\":\n"
            "hawk: Long-Range Missiles 15 (Left Torso): hits at 9 -> \"lrm15-1\"\n"
            "hawk: Long-Range Missiles 15 (Right Torso): hits at 9 -> \"lrm15-2\"\n"
            "hawk: Particle Projection Cannon (Right Arm): hits at 6 -> \"ppc\"\n"
            "hawk: Large Laser (Left Arm): hits at 6 -> \"ll\"\n"
            "hawk: Medium Laser (Center Torso): hits at 8 -> \"ml-1\"\n"
            "hawk: Medium Laser (Head): hits at 8 -> \"ml-3\"\n"
            "hawk: Medium Laser (Center Torso): weapon is not in matching firing arc\n"
            "hawk: you can only use the weapons of one arm.\n");

  // Aiming the left arm's laser settles which arm is used. The ppc on the right arm is then
  // refused with its own reason.
  red_says("hawk: fire mech1 ll");
  std::string listing = red_says("hawk: tohit mech1");
  EXPECT_NE(listing.find("hawk: Particle Projection Cannon (Right Arm): only one arm is useable and the other arm is "
                         "already used\n"),
            std::string::npos)
      << listing;
  // The closing reminder is dropped once an arm is in use. The full stop and line break are part
  // of the search because the refusal above also contains the words "one arm".
  EXPECT_EQ(listing.find("one arm.\n"), std::string::npos) << listing;
}

TEST_F(fire_commands, re_aiming_returns_the_shots_of_both_bins_before_it_reserves_again) {
  // lark's ultra autocannon fires two shots a turn in its ultra mode; its
  // first bin holds one shot more.
  int lark = place(red, "lark", "0705:0706", "GH-7-c.mech");
  // Lark came after the fixture had opened the phase, so the turn is settled once more, which also
  // gives lark an entry in the baseline.
  end_movement();
  int ultra = 0;
  ASSERT_STREQ(weapon_label(lark, ultra).text, "c-ac10u");
  order(lark, ultra).weapon_mode = 1;
  design_config& unit = game_mechs[lark].config;
  ASSERT_EQ(unit.ammunition.count, 2);
  unit.ammunition[0].shots_used = bin_capacity(unit.ammunition[0]) - 1;
  // The bin is edited after the baseline was taken, so its entry is corrected by hand.
  used_before[lark][0] = unit.ammunition[0].shots_used;

  red_says("lark: fire mech1 c-ac10u");
  ASSERT_EQ(order(lark, ultra).reserved_shots.count, 2);
  // The two shots come from different bins: the first bin's last one, then one from the second.
  EXPECT_EQ(order(lark, ultra).reserved_shots[0], 0);
  EXPECT_EQ(order(lark, ultra).reserved_shots[1], 1);
  expect_shots_match_reservations();

  EXPECT_EQ(red_says("lark: fire mech2 C-AC10U"),
            "lark: weapon \"Ultra Autocannon 10 (Right Torso)\" fires at mech \"mech2\".\n"
            "lark: primary target set to \"mech2\".\n");
  EXPECT_EQ(order(lark, ultra).target, kite);
  EXPECT_EQ(order(lark, ultra).reserved_shots.count, 2);
  EXPECT_EQ(unit.ammunition[0].shots_used, bin_capacity(unit.ammunition[0]));
  // Both old shots went back before two were taken again, which leaves the first bin full of used
  // shots and the second at 1. Without the return, both new shots would come from the second bin
  // and it would stand at 3.
  EXPECT_EQ(unit.ammunition[1].shots_used, 1);
  expect_shots_match_reservations();

  red_says("lark: firenot c-ac10u");
  EXPECT_EQ(order(lark, ultra).reserved_shots.count, 0);
  // Taking the aim back restores each bin to what it was before the first aim, one short of its
  // capacity and 0.
  EXPECT_EQ(unit.ammunition[0].shots_used, bin_capacity(unit.ammunition[0]) - 1);
  EXPECT_EQ(unit.ammunition[1].shots_used, 0);
  expect_shots_match_reservations();
}

}  // namespace

namespace {

TEST_F(fire_commands, a_weapon_holding_the_last_shots_of_its_ammunition_can_be_aimed_again) {
  EXPECT_EQ(red_says("hawk: fire mech1 lrm15-1"),
            "hawk: weapon \"Long-Range Missiles 15 (Left Torso)\" fires at mech \"mech1\".\n");
  int first_target = game_mechs[hawk].fire_orders[0].target;
  // Every other shot of that ammunition is spent: the weapon holds the last.
  design_config& unit = game_mechs[hawk].config;
  int type = game_mechs[hawk].fire_orders[0].ammo_type;
  ASSERT_GE(type, 0);
  for (int b = 0; b < unit.ammunition.count; ++b) {
    // The shot that the launcher holds is already counted as used, so setting the count to the
    // capacity leaves nothing free in any bin of this type.
    if (unit.ammunition[b].code == type) unit.ammunition[b].shots_used = bin_capacity(unit.ammunition[b]);
  }
  // The check before aiming has to count the weapon's own held shot as available to it; by the
  // bins alone, this line would be refused for lack of ammunition.
  EXPECT_EQ(red_says("hawk: fire mech2 lrm15-1"),
            "hawk: weapon \"Long-Range Missiles 15 (Left Torso)\" fires at mech \"mech2\".\n"
            "hawk: primary target set to \"mech2\".\n");
  EXPECT_NE(game_mechs[hawk].fire_orders[0].target, first_target);
  // The same shots are held again, and no more.
  for (int b = 0; b < unit.ammunition.count; ++b) {
    if (unit.ammunition[b].code == type) {
      // One shot was returned and one taken, so the count is at the capacity again. A smaller
      // count would mean a lost reservation, a larger one a shot reserved beyond what the bin has.
      EXPECT_EQ(unit.ammunition[b].shots_used, bin_capacity(unit.ammunition[b]));
    }
  }
  // The other launcher holds no shot of its own, so for it the same bins are empty. The label was
  // typed, so the reason follows in the line about that word.
  EXPECT_EQ(red_says("hawk: fire mech2 lrm15-2"),
            "hawk: mech \"hawk\" has no weapon \"lrm15-2\" available for firing at \"mech2\": weapon has not enough "
            "ammo\n");
}

// A shot reserved for this turn's fire is not left for ammoinfo to show.
TEST_F(fire_commands, ammoinfo_answers_when_the_last_shot_is_reserved) {
  memarr<ammo_item>& bins = game_mechs[hawk].config.ammunition;
  ASSERT_EQ(bins.count, 2);
  bins[0].shots_used = bin_capacity(bins[0]);
  // One shot is left in the second bin, which the first ammoinfo shows as 1. Reserving it raises
  // the used count to the capacity, and the second ammoinfo finds nothing left.
  bins[1].shots_used = bin_capacity(bins[1]) - 1;
  EXPECT_EQ(red_says("hawk: ammoinfo"), "hawk: Ammo (LRM-15) (lrm15):Right Torso 1\n");
  red_says("hawk: fire mech1 lrm15-1");
  EXPECT_EQ(order(hawk, 0).reserved_shots.count, 1);
  EXPECT_EQ(red_says("hawk: ammoinfo"), "hawk: your mech \"hawk\" has no useable ammo.\n");
}

// Every line is answered, so that the prompt follows it, also for a mech
// that carries no weapon at all.
TEST_F(fire_commands, a_mech_without_weapons_is_answered_by_every_fire_command) {
  // The weapons and the fire orders are two lists with the same index, so both are emptied; the
  // commands loop over either one.
  game_mechs[wing].config.weapons.clear();
  game_mechs[wing].fire_orders.clear();
  struct {
    const char* line;
    const char* answer;
  } cases[] = {
      {"wing: fire mech1", "wing: your mech \"wing\" has no weapon to fire.\n"},
      {"wing: firedetail", "wing: none of your weapons is aimed.\n"},
      {"wing: tohitdetail mech1", "wing: your mech \"wing\" has no weapon that is not aimed.\n"},
      {"wing: fire", "none of your weapons is aimed.\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(red_says(c.line), c.answer) << c.line;
  // The fire command returns before it sets a primary target when the mech has no weapon, so none
  // is left behind for a mech that could never aim at it.
  EXPECT_EQ(primary(wing), target_none);
}

}  // namespace
