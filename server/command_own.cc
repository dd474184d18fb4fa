/*
 * Routes a command given with a mech prefix to the body for its code: through a table for the
 * team's own mechs, and to mechinfo alone for another team's mech. Both executors return 1 once
 * they have dealt with a code, even if the answer is a usage reply, and 0, with nothing sent, when
 * the code is not theirs.
 */
#include "server/mech_commands.h"

#include "game/game_records.h"
#include "game/output.h"
#include "lib/error_core.h"
#include "server/attack_commands.h"
#include "server/command_table.h"
#include "server/info_commands.h"
#include "server/move_command.h"
#include "server/weapon_settings.h"
// ---- weapon fire commands ----
#include "server/fire_commands.h"
#include "server/sight_commands.h"
#include "server/tohit_commands.h"
// ---- end of weapon fire commands ----

const mech_command_row own_mech_commands[own_mech_command_count] = {
  {.code = command_mechinfo,     .body = mechinfo_command},
  {.code = command_movemech,     .body = movemech_body},
  {.code = command_weapons,      .body = weapons_command},
  {.code = command_los,          .body = los_command},
  {.code = command_fire,         .body = fire_command},
  {.code = command_firenot,      .body = firenot_command},
  {.code = command_firedetail,   .body = firedetail_command},
  {.code = command_heat,         .body = heat_command},
  {.code = command_weaponmode,   .body = weaponmode_command},
  {.code = command_attack,       .body = attack_body},
  {.code = command_attacknot,    .body = attacknot_body},
  {.code = command_attackdetail, .body = attackdetail_body},
  {.code = command_tohit,        .body = tohit_command},
  {.code = command_tohitdetail,  .body = tohitdetail_command},
  {.code = command_ammomode,     .body = ammomode_command},
  {.code = command_ammofeed,     .body = ammofeed_command},
  {.code = command_ammotype,     .body = ammotype_command},
  {.code = command_ammoinfo,     .body = ammoinfo_command},
};

const mech_command_body foreign_mechinfo_body = foreign_mechinfo_command;

// The code must have a row in command_table: one without, such as 30, ends in the panic below.
void send_usage_reply(int team_index, int code) {
  for (const command_row& row : command_table) {
    if (row.code == code) {
      send_to_team(team_index, string2("syntax error:\n") + row.usage, command_channel);
      return;
    }
  }
  panic(__FILE__, __LINE__);
}

int run_own_mech_command(int team_index, int code, memarr<string2> words, int mech_index) {
  for (const mech_command_row& row : own_mech_commands) {
    if (row.code != code) continue;
    // A row without a body counts as not handled, just like a code without a row.
    if (row.body == nullptr) return 0;
    // The words go on uncounted; for an own mech the body has to refuse a wrong number itself.
    row.body(team_index, words, mech_index);
    return 1;
  }
  return 0;
}

int run_foreign_mech_command(int team_index, int code, memarr<string2> words, int mech_index) {
  // Tested before the words, so that another command with extra words returns 0 and gets no usage
  // reply.
  if (code != command_mechinfo) return 0;
  if (words.count != 0) {
    send_usage_reply(team_index, code);
    return 1;
  }
  foreign_mechinfo_body(team_index, words, mech_index);
  return 1;
}
