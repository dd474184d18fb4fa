#pragma once
// Test support for the fire rules: two sides (red with hawk, blue with crow,
// game_fixture.h), a visibility matrix for them, and hand-made lines of
// sight, so that the rules are tried apart from the sight analysis.

#include <sys/stat.h>
#include <unistd.h>

#include "battlefield/landscape.h"
#include "battlefield/line_of_sight.h"
#include "game/game_fixture.h"
#include "game/visibility.h"
#include "lib/test_files.h"
#include "resource/resources.h"
#include "tables/ammo_table.h"
#include "tables/weapon_table.h"

// One direction of view as the rules read it: halves[0] of a matrix element.
struct sight_spec {
  int distance = 3;
  int arcs = arc_front;  // the upper-body arcs; the legs get the same unless set
  int leg_arcs = -1;
  int medium = traced_through_air;  // both heights unless leg_medium is set
  int leg_medium = -2;
  int modifier = 0;
  memarr<string2> lines;  // both heights
  int in_front = 1;
};

inline los_result make_sight(const sight_spec& spec) {
  los_result sight;
  sight.visible = 1;
  sight.distance = spec.distance;
  los_half& half = sight.halves[0];
  half.firing_arcs[0] = spec.arcs;
  half.firing_arcs[1] = spec.leg_arcs == -1 ? spec.arcs : spec.leg_arcs;
  half.traced_through[0] = spec.medium;
  half.traced_through[1] = spec.leg_medium == -2 ? spec.medium : spec.leg_medium;
  for (int h = 0; h < 2; ++h) {
    half.tohit_modifier[h] = spec.modifier;
    half.explanation[h] = spec.lines;
  }
  half.in_forward_arc = spec.in_front;
  return sight;
}

inline memarr<string2> text_lines(std::initializer_list<const char*> lines) {
  memarr<string2> list;
  for (const char* line : lines) list.insert(-1) = line;
  return list;
}

class fire_rules : public two_sides {
 protected:
  void SetUp() override {
    two_sides::SetUp();
    visibility_matrix.clear();
    for (int i = 0; i < game_mechs.count * game_mechs.count; ++i) visibility_matrix.insert(-1);
  }

  // A fresh game for the next case of a table.
  void restart() {
    TearDown();
    peers.clear();
    SetUp();
  }

  // A third mech, of red, with its row and column in the matrix.
  int add_wingman(const char* name) {
    int index = add_mech(red, name);
    add_visibility_for_new_mech();
    return index;
  }

  // What viewer sees of target.
  void set_sight(int target, int viewer, const sight_spec& spec) { sight_entry(target, viewer) = make_sight(spec); }

  // The scene of the to-hit tests: the mechs stood still or moved 3 hexes,
  // and viewer sees target 3 hexes ahead through a light wood.
  void moving_through_wood(int viewer, int target) {
    for (int m = 0; m < game_mechs.count; ++m) {
      game_mechs[m].attacker_move_text = " +0  attacker did not move";
      game_mechs[m].target_move_text = " +1  target moved 3 hexes";
      game_mechs[m].target_move_mod = 1;
    }
    sight_spec wood;
    wood.lines = text_lines({" +1  light wood (0505,1)"});
    wood.modifier = 1;
    set_sight(target, viewer, wood);
  }

  game_mech& mech(int index) { return game_mechs[index]; }
  fire_order& order(int mech_index, int weapon) { return game_mechs[mech_index].fire_orders[weapon]; }

  // Replaces the mech's weapon w by another of the code, in the locations.
  void set_weapon(int mech_index, int w, const char* code, std::initializer_list<int> locations) {
    weapon_item& weapon = game_mechs[mech_index].config.weapons[w];
    weapon.code = weapon_code::find_string(code);
    weapon.where.clear();
    for (int location : locations) weapon.where.add(location);
  }

  // Appends a weapon with its fire order; its index.
  int add_weapon_to(int mech_index, const char* code, std::initializer_list<int> locations) {
    game_mech& m = game_mechs[mech_index];
    m.config.weapons.insert(-1);
    m.fire_orders.insert(-1);
    set_weapon(mech_index, m.config.weapons.count - 1, code, locations);
    return m.config.weapons.count - 1;
  }

  // Appends a bin of the code in the location with a slot there; its index.
  int add_bin_to(int mech_index, const char* code, int location, int shots_used = 0) {
    design_config& unit = game_mechs[mech_index].config;
    add_bin(unit, code, location);
    int index = unit.ammunition.count - 1;
    unit.ammunition[index].shots_used = shots_used;
    add_slot(unit, location, "Ammo", component_ref(component_ammunition, index, 0, 0));
    return index;
  }

  static int ammo_row(const char* code) { return ammo_code::find_string(code); }
};

// A battlefield read from resource files, as the server reads its own: map
// "range" (one sheet, map 1 of landscape "range") of normal ground with
//   0505 water, depth 1    0506 water, depth 2    0507 water, depth 3
//   0508 light wood, burning from the start       0509 heavy wood
// The database owns the landscape; the working directory is back where it
// was when the object goes.
class battleground {
 public:
  battleground() {
    mkdir(dir.file("resources").c_str(), 0755);
    mkdir(dir.file("bin").c_str(), 0755);
    write_file(dir.file("resources/content"), "landscape range range.land\nmap range range.map\n");
    write_file(dir.file("resources/range.map"),
               "map range {\n"
               "   defaultground normal;\n"
               "   ground water1 0505;\n"
               "   ground water2 0506;\n"
               "   ground water3 0507;\n"
               "   ground wood_l 0508;\n"
               "   ground wood_h 0509;\n"
               "}\n");
    write_file(dir.file("resources/range.land"),
               "landscape range {\n"
               "   map 1 range;\n"
               "   fire 0508,1;\n"
               "}\n");
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) != nullptr) saved_cwd = buffer;
    if (chdir(dir.file("bin").c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir.file("bin");
    resource* loaded = nullptr;
    // Loading talks on standard error; the tests read only the result.
    testing::internal::CaptureStderr();
    string2 message = db.load("landscape range", &loaded, nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(message.text, "");
    land = dynamic_cast<landscape*>(loaded);
    if (land == nullptr) ADD_FAILURE() << "landscape range did not load";
  }
  ~battleground() {
    if (!saved_cwd.empty() && chdir(saved_cwd.c_str()) != 0) ADD_FAILURE() << "cannot return to " << saved_cwd;
  }

  static inline const hex_position dry{3, 3, 1};
  static inline const hex_position water1{5, 5, 1};
  static inline const hex_position water2{5, 6, 1};
  static inline const hex_position water3{5, 7, 1};
  static inline const hex_position burning_wood{5, 8, 1};
  static inline const hex_position heavy_wood{5, 9, 1};

  temp_dir dir;
  std::string saved_cwd;
  resource_database db;
  landscape* land = nullptr;
};

// The fire rules on the battleground: the game plays on it and its fires
// burn when the turn's heat is counted.
class fire_rules_on_land : public fire_rules {
 protected:
  battleground ground;

  void SetUp() override {
    fire_rules::SetUp();
    ASSERT_NE(ground.land, nullptr);
    current_landscape = ground.land;
    burning_hexes = ground.land->positions_with_change(change_fire);
  }
  void TearDown() override {
    burning_hexes.clear();
    fire_rules::TearDown();
  }
  void place(int mech_index, hex_position where, int facing = 0) {
    game_mechs[mech_index].config.placement.position = where;
    game_mechs[mech_index].config.placement.facing = facing;
  }
};
