#pragma once
// Every code table of the system: its row count and the type word of its
// unknown-code message. Each table's data and every user of its count take
// them from here, so a count or a type word has one definition. The rows, row
// types and lookups live with each table.
//
//   table            row type         key       lookups offered
//   group_table      group_row        code      find, find_string, check
//   location_table   location_row     code      find, check, check_string
//   book_table       book_row         key       check, find_string
//   rule_table       rule_row         key       find, find_string, check
//   heatscale_table  heatscale_row    name      find
//   armor_table      armor_row        code      find, check, change_prefix
//   istruct_table    istruct_row      code      find, check, change_prefix
//   muscles_table    muscles_row      code      check, find_base_quiet, change_prefix
//   heatsinks_table  heatsinks_row    code      find, check, change_prefix
//   cockpit_table    cockpit_row      code      check, find_base_quiet, change_prefix
//   direction_table  direction_row    code      find, check, find_base, find_base_quiet,
//                                               change_prefix
//   design_table     design_row       name      check
//   movement_table   movement_row     name      find
//   arm_table        arm_row          code      find (through arm_code::find_count)
//   leg_table        leg_row          code      none: the single row is used directly
//   equipment_table  equipment_row    code      find, check, find_base_quiet, change_prefix
//   ground_table     ground_row       code      check
//   map_directions   mapdir_row       name      check
//   weapon_table     weapon_row       code      find, check, find_string, check_string,
//                                               find_base, change_prefix
//   ammo_table       ammo_row         code      find, check, find_string, check_string,
//                                               find_base, change_prefix
//   engine_table     engine_row       code      find, check, change_prefix
//   system_table     system_row       -         none: read by index
//   trademark_table  trademark_row    keyword   its own replacement scan
//
// The weapon, ammunition, armour, mount, engine, equipment, heat sink,
// internal structure, muscles and cockpit tables are built at start-up (their
// rows own heap copies of their availability group lists); all others are
// constant.

inline constexpr int group_count = 59;
inline constexpr int location_count = 26;
inline constexpr int book_count = 95;
inline constexpr int rule_count = 60;
inline constexpr int heatscale_count = 9;
inline constexpr int armor_count = 8;
inline constexpr int istruct_count = 6;
inline constexpr int muscles_count = 4;
inline constexpr int heatsinks_count = 4;
inline constexpr int cockpit_count = 12;
inline constexpr int direction_count = 10;
inline constexpr int design_count = 9;
inline constexpr int movement_count = 7;
inline constexpr int arm_count = 5;
inline constexpr int leg_count = 1;
inline constexpr int equipment_count = 88;
inline constexpr int ground_count = 8;
inline constexpr int mapdir_count = 6;
inline constexpr int weapon_count = 264;
inline constexpr int ammo_count = 374;
inline constexpr int engine_count = 16;
inline constexpr int system_count = 17;
inline constexpr int trademark_count = 29;

inline constexpr char group_type_word[] = "group";
inline constexpr char location_type_word[] = "location";
inline constexpr char book_type_word[] = "book";
inline constexpr char rule_type_word[] = "rule";
inline constexpr char heatscale_type_word[] = "heatscale";
inline constexpr char armor_type_word[] = "armor";
inline constexpr char istruct_type_word[] = "internal structure";
inline constexpr char muscles_type_word[] = "muscles";
inline constexpr char heatsinks_type_word[] = "heatsinks";
inline constexpr char cockpit_type_word[] = "cockpit";
inline constexpr char direction_type_word[] = "direction";
inline constexpr char design_type_word[] = "design";
inline constexpr char movement_type_word[] = "movement";
inline constexpr char arm_type_word[] = "arm";
inline constexpr char leg_type_word[] = "leg";
inline constexpr char equipment_type_word[] = "equipment";
inline constexpr char ground_type_word[] = "ground";
inline constexpr char mapdir_type_word[] = "direction";
inline constexpr char weapon_type_word[] = "weapon";
inline constexpr char ammo_type_word[] = "ammo";
inline constexpr char engine_type_word[] = "engine";
