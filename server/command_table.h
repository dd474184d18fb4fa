#pragma once
// The command table: every command a player can type, the phases and the
// kinds of mech prefix it is allowed with, and its help lines. The codes are
// what the command executors switch on.

inline constexpr int command_count = 30;

// Bits of phase_mask: bit n = game phase n.
inline constexpr unsigned in_placing = 1;
inline constexpr unsigned in_movement = 2;
inline constexpr unsigned in_fire = 4;
inline constexpr unsigned in_physical = 8;
inline constexpr unsigned all_phases = ~0u;

// Bits of use_mask: the kind of prefix the command is given with.
inline constexpr unsigned own_mech = 1;
inline constexpr unsigned other_mech = 2;
inline constexpr unsigned no_prefix = 4;
inline constexpr unsigned any_prefix = ~0u;

// Command codes.
enum command_code : int {
  command_help = 0,
  command_quit = 1,
  command_teamname = 2,
  command_teams = 3,
  command_mechs = 4,
  command_mechinfo = 5,
  command_ready = 6,
  command_addmech = 7,
  command_movemech = 8,
  command_setup = 9,
  command_weapons = 10,
  command_los = 11,
  command_fire = 12,
  command_firenot = 13,
  command_firedetail = 14,
  command_heat = 15,
  command_weaponmode = 16,
  command_attack = 17,
  command_attacknot = 18,
  command_attackdetail = 19,
  command_hexinfo = 20,
  command_wind = 21,
  command_landinfo = 22,
  command_landchanges = 23,
  command_tohit = 24,
  command_tohitdetail = 25,
  command_ammomode = 26,
  command_ammofeed = 27,
  command_ammotype = 28,
  command_ammoinfo = 29,
};

struct command_row {
  int code;
  unsigned phase_mask;
  unsigned use_mask;
  const char* name;
  const char* usage;  // one or two help lines, each ending in a line feed
  // Whether the command tells other teams of the team at once (a new name,
  // its ready, its set-up script's answers, a mech it adds).
  bool tells_others = false;
};

extern const command_row command_table[command_count];
