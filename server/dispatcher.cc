/*
 * Turns one typed line into a call of one of three executors. The line is first split into an
 * optional mech prefix and the rest; the prefix, by the mech's owner, picks the executor and the
 * kind of use. The command word then selects a table row, whose phase and use masks must both
 * admit the call before the arguments are split and handed on. The query about telling others
 * shares the same parsing and table but runs nothing.
 */
#include "server/dispatcher.h"

#include <strings.h>

#include <cstring>

#include "game/game_records.h"
#include "game/mech_lookup.h"
#include "game/output.h"
#include "server/command_table.h"
#include "server/mech_commands.h"
#include "server/team_commands.h"

namespace {

// A return of 0 means the executor does not serve the code; mech_index is -1 for a line without a
// prefix.
typedef int (*command_executor)(int team_index, int code, memarr<string2> words, int mech_index);

void answer(int team_index, const string2& text) { send_to_team(team_index, text, command_channel); }

// The "<mech>:" prefix of the line, empty without one, and where its
// command begins.
string2 mech_prefix(const string2& line, const char*& command) {
  // Set first, so that each early return leaves the whole line as the command: ":help" is looked
  // up with its colon. The pointer goes into line's own text and is valid only as long as that is.
  command = line.text;
  const char* colon = strchr(line.text, ':');
  if (colon == nullptr) return string2();
  // Blanks before the colon are dropped: in "hawk :  help" the colon is at 5, name_end steps back
  // to 4, and the name is "hawk".
  const char* name_end = colon;
  while (name_end > line.text && name_end[-1] == ' ') --name_end;
  if (name_end == line.text) return string2();
  string2 name = line.substr(0, name_end - line.text);
  // A blank inside the text before the colon makes the colon part of the
  // arguments, as in the position of addmech.
  if (strchr(name.text, ' ') != nullptr) return string2();
  command = colon + 1;
  while (*command == ' ') ++command;
  return name;
}

string2 command_word(const char* command) {
  const char* blank = strchr(command, ' ');
  return blank == nullptr ? string2(command) : string2(command).substr(0, blank - command);
}

}  // namespace

bool line_tells_others(const string2& line) {
  const char* command;
  // A prefixed line is settled here without looking the mech up, so "hawk: ready" gives false.
  if (mech_prefix(line, command).at(0) != '\0') return false;
  string2 word = command_word(command);
  for (const command_row& row : command_table) {
    if (strcasecmp(row.name, word.text) == 0) return row.tells_others;
  }
  return false;
}

void dispatch_command(int team_index, const string2& line) {
  command_executor executor = run_team_command;
  int mech = -1;
  unsigned use = no_prefix;
  const char* command;
  string2 name = mech_prefix(line, command);
  if (name.at(0) != '\0') {
    mech = find_mech_by_name(team_index, name);
    // The lookup has already told the team that the name is unknown, so nothing is added here.
    if (mech == -1) return;
    if (game_mechs[mech].owner == team_index) {
      executor = run_own_mech_command;
      use = own_mech;
    } else {
      executor = run_foreign_mech_command;
      use = other_mech;
    }
  }

  const char* blank = strchr(command, ' ');
  string2 word = command_word(command);
  string2 arguments;
  if (blank != nullptr) {
    const char* rest = blank;
    while (*rest == ' ') ++rest;
    arguments = rest;
  }

  for (const command_row& row : command_table) {
    if (strcasecmp(row.name, word.text) != 0) continue;
    // Phase before use: a command wrong in both gets only the phase answer.
    if (!((row.phase_mask >> game_phase) & 1u)) {
      answer(team_index, string2("the command \"") + row.name + "\" is not available in this game phase.\n");
      return;
    }
    if ((row.use_mask & use) == 0) {
      answer(team_index, string2("the command \"") + row.name + "\" is cannot be used in this way.\n");
      return;
    }
    memarr<string2> words;
    // Without arguments the executor gets an empty list.
    if (arguments.at(0) != '\0') words = arguments.split(' ', 0);
    if (executor(team_index, row.code, words, mech) == 0) {
      answer(team_index, string2("the command \"") + row.name + "\" does not seem to be fully implemented. sorry.\n");
    }
    return;
  }
  answer(team_index, string2("unknown command \"") + word + "\". with \"help\" you will get a list of available commands.\n");
}
