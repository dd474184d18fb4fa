#pragma once
// Test support for the movement rules: a game on the proving ground of
// testdata/proving_ground.res, loaded through the resource database, with
// the red team's 50-ton mech hawk set up as the movement phase leaves a
// mech: every mode open, walking 5, running 8, three working jump jets (one
// outside the legs).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "battlefield/landscape.h"
#include "game/game_fixture.h"
#include "lib/logged_lines.h"
#include "resource/resources.h"
#include "rules/movement.h"
#include "unitrules/unit_condition.h"

// The blanks that indent the lines of a report.
inline std::string pad(int blanks) { return std::string(blanks, ' '); }

class proving_ground : public game_fixture {
 protected:
  static void SetUpTestSuite() {
    database = new resource_database;
    // The test runs with the source tree named in its environment; __FILE__
    // may be relative to a build directory.
    const char* source = std::getenv("VOK_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "VOK_SOURCE_DIR is not set";
    std::string file = std::string(source) + "/rules/testdata/proving_ground.res";
    testing::internal::CaptureStderr();
    string2 registered = database->load_file(file.c_str());
    resource* loaded = nullptr;
    string2 failure = database->load("landscape proving", &loaded, nullptr);
    testing::internal::GetCapturedStderr();
    ASSERT_STREQ(registered.text, "");
    ASSERT_STREQ(failure.text, "");
    land = dynamic_cast<landscape*>(loaded);
    ASSERT_NE(land, nullptr);
  }
  static void TearDownTestSuite() {
    delete database;
    database = nullptr;
    land = nullptr;
  }

  void SetUp() override {
    game_fixture::SetUp();
    ASSERT_NE(land, nullptr);
    current_landscape = land;
    red = add_team("red");
    hawk = add_mech(red, "hawk");
  }

  // A fresh game for the next case of a table.
  void restart() {
    TearDown();
    peers.clear();
    SetUp();
  }

  // Places the mech at the start of its movement phase.
  void place(int index, hex_position where, int facing) {
    game_mech& mech = game_mechs[index];
    mech.config.placement.position = where;
    mech.config.placement.facing = facing;
    mech.config.placement.start_facing = facing;
    update_movement_points(mech.config);
    mech.movement_modes = 7;
    mech.walk_left = mech.config.current_walk;
    mech.run_left = mech.config.movement_state;
    mech.jump_left[0] = mech.config.working_jump;
    mech.jump_left[1] = mech.config.working_torso_jump;
    mech.move_counter = 0;
  }
  void place(hex_position where, int facing) { place(hawk, where, facing); }

  // One step of hawk; what it logged is kept in moved_from.
  string2 move(const char* word, int apply_mode = move_apply) {
    testing::internal::CaptureStderr();
    string2 refusal = move_mech(hawk, word, report, apply_mode);
    moved_from = logged_lines(testing::internal::GetCapturedStderr());
    return refusal;
  }

  // Steps that must all be accepted, one after the other.
  void move_all(const std::vector<const char*>& words) {
    for (const char* word : words) {
      string2 refusal = move(word);
      ASSERT_STREQ(refusal.text, "") << word;
    }
  }

  game_mech& mech() { return game_mechs[hawk]; }
  const unit_placement& placement() { return game_mechs[hawk].config.placement; }

  // Points left, modes and counter in one line: "walk 4 run 7 jump 2 modes 7 moved 1".
  std::string pools() {
    const game_mech& m = game_mechs[hawk];
    return "walk " + std::to_string(m.walk_left) + " run " + std::to_string(m.run_left) + " jump " +
           std::to_string(m.jump_left[0]) + " modes " + std::to_string(m.movement_modes) + " moved " +
           std::to_string(m.move_counter);
  }

  // Everything a step may change, in one text: the pools, the placement
  // with its last move facing, the path, pending checks, heat lines, the
  // skid flag and every hit and per-turn damage field.
  std::string state() {
    const game_mech& m = game_mechs[hawk];
    std::string text = pools() + " | " + m.config.placement.to_text(land).text + " start facing " +
                       std::to_string(m.config.placement.start_facing) + " | path";
    for (int i = 0; i < m.path.count; ++i) text += std::string(" ") + m.path[i].position.to_text().text;
    text += " | checks " + std::to_string(m.saved_states.count) + " | heat " +
            std::to_string(m.config.movement_roll_modifier);
    for (int i = 0; i < m.config.movement_roll_reasons.count; ++i) {
      text += std::string(" [") + m.config.movement_roll_reasons[i].text + "]";
    }
    text += " | skidded " + std::to_string(m.skidded) + " | " + hit_state(m.config);
    return text;
  }

  static inline resource_database* database = nullptr;
  static inline landscape* land = nullptr;
  int red = -1;
  int hawk = -1;
  string2 report;
  std::string moved_from;
};
