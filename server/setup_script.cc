// setup: the script "setup" of the working directory places the mechs of all
// teams at once. Every line is "<team name>:<command line>"; the whole file is
// checked before any line runs.

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "game/game_records.h"
#include "game/output.h"
#include "lib/files.h"
#include "server/comings_and_goings.h"
#include "server/design_loading.h"
#include "server/dispatcher.h"
#include "server/joining.h"
#include "server/team_commands.h"

namespace {

constexpr char setup_file[] = "setup";
// The longest line a script may have, its line end not counted; a longer
// one refuses the whole script.
constexpr int setup_line_length = 1023;
// What one run may queue, to the runner and the teams its lines name
// together: a script that places every team's mechs says some kilobytes;
// past this the rest of the script is not run, so that no run piles up
// more than a reader is let fall behind.
constexpr size_t script_answer_limit = 64 * 1024;

// A script line may itself say "setup"; running the script again from there
// would never end.
bool script_running = false;

// The team a script line names, as the runner (by its serial) knows the
// teams: names may repeat, and a line whose name more than one team holds
// names none of them (holders counts them). A team whose join the runner
// has not been told of is none to it yet.
int team_named(const string2& name, int runner_serial, int& holders) {
  int named = -1;
  holders = 0;
  for (int i = 0; i < teams.count; ++i) {
    if (strcasecmp(teams[i].name.text, name.text) != 0) continue;
    if (!comings_and_goings::known_to(runner_serial, clients[i].serial)) continue;
    if (++holders == 1) named = i;
  }
  return holders == 1 ? named : -1;
}

// What the runner is told of a line whose team name is shared.
string2 shared_name(const string2& name, int holders) {
  return string2().form("%d teams are named \"", holders) + name +
         "\": a setup line cannot tell which of them it is for.";
}

// The text before the first ':' of a script line that has one.
string2 script_team_name(const string2& line) { return line.substr(0, strchr(line.text, ':') - line.text); }

void cut_line_end(char* line) {
  size_t length = strlen(line);
  while (length > 0 && strchr("\r\n\t ", line[length - 1]) != nullptr) line[--length] = '\0';
}

// What reading a script line came to: a line to run, a comment, the end of
// the file, or a line that refuses the script.
enum class script_read { line, comment, end, refused };

// The next line of the script into text (setup_line_length + 1 bytes),
// numbered from 1 in number; for a refused line, the answer in why. A line is
// read no further than its bound: the rest of a longer one is passed over
// without being kept, and refuses the script at its line, so that no part of
// it passes for a line.
script_read next_script_line(regular_file_lines& file, char* text, int& number, string2& why) {
  bounded_line read;
  if (!file.next_line(text, setup_line_length + 1, read)) return script_read::end;
  ++number;
  if (read.nul) {
    why.form("error in setup file: line %d holds a NUL byte.\n", number);
    return script_read::refused;
  }
  cut_line_end(text);
  // Lines ended by a carriage return alone (a file saved so) would read as
  // one line: a comment first hides all of them, else the first takes the
  // rest for its words.
  if (strchr(text, '\r') != nullptr) {
    why.form("error in setup file: line %d holds a carriage return that does not end it: the lines of the setup "
             "file end with a line feed.\n",
             number);
    return script_read::refused;
  }
  if (read.length > setup_line_length) {
    why.form("error in setup file: line %d is longer than %d characters.\n", number, setup_line_length);
    return script_read::refused;
  }
  if (text[0] == '#') return script_read::comment;
  if (strchr(text, ':') == nullptr) {
    why = "error in setup file: ':' missing.\n";
    return script_read::refused;
  }
  return script_read::line;
}

// Checks the whole script before any line runs; false after telling the team
// what is wrong. Nothing of it is kept: its lines to run are counted, and
// whether one of them is for the team.
bool check_script(regular_file_lines& file, int team_index, int& count, bool& own_line) {
  char text[setup_line_length + 1];
  string2 why;
  int number = 0;
  for (;;) {
    script_read read = next_script_line(file, text, number, why);
    if (read == script_read::end) return true;
    if (read == script_read::comment) continue;
    if (read == script_read::refused) {
      send_to_team(team_index, why, command_channel);
      return false;
    }
    string2 name = script_team_name(string2(text));
    int holders = 0;
    int named = team_named(name, clients[team_index].serial, holders);
    if (holders > 1) {
      send_to_team(team_index, string2("error in setup file: ") + shared_name(name, holders) + "\n", command_channel);
      return false;
    }
    if (named == -1) {
      send_to_team(team_index, string2("error in setup file: no team \"") + name + "\".\n", command_channel);
      return false;
    }
    if (named == team_index) own_line = true;
    ++count;
  }
}

}  // namespace

void run_setup_script(int team_index) {
  if (script_running) {
    send_to_team(team_index, "setup can not be run from the setup file.\n", command_channel);
    return;
  }
  // The script's lines answer the teams they name: a player who runs it
  // all the time must not flood them.
  if (!clients[team_index].allowances.scripts.take(rate_allowance::clock::now())) {
    send_to_team(team_index, "the setup may be run once a second.\n", command_channel);
    return;
  }
  regular_file_lines file;
  if (!file.open(setup_file)) {
    send_to_team(team_index,
                 file.file().missing() ? string2("setup not found\n") : file.file().refusal() + "\n",
                 command_channel);
    return;
  }
  int count = 0;
  bool own_line = false;
  // What the file was when the check began: one written since, in place
  // or not, is not the file that was checked.
  input_file::stamp checked = file.file().now();
  // A read that failed, or a file that grew past its limit, ends the lines
  // early: what was read is not the script.
  if (!check_script(file, team_index, count, own_line)) return;
  const input_file::contents checked_bytes = file.file().bytes_read();
  // A file written while it was checked is told below, as one written
  // since: its stamp is not what it was when the check began.
  if (file.unreadable() && !file.changed()) {
    send_to_team(team_index, string2(setup_file) + ": " + file.failure() + "\n", command_channel);
    return;
  }
  // The lines' answers go to their teams; a team that ran a script without
  // a line of its own is answered here, while its index still holds (a line
  // may remove a team).
  if (!own_line) send_to_team(team_index, "the setup file has no command for your team.\n", command_channel);

  script_running = true;
  // A script may name one design on many lines, most of them refused for
  // a hex already held, which is asked only after the design is read: each
  // file is read once for the whole run.
  designs_read_once designs;
  // The run is logged as one line, whatever its length: the log grows by
  // what the player sends, not by what its file holds.
  int serial = clients[team_index].serial;
  log_text(string2("setup by ") + visible_text(teams[team_index].name.text) +
           string2().form(": %d lines", count));
  size_t queued_before = bytes_queued();
  int ran = 0;
  // A team that has more news unread than a reader is let fall behind by
  // (the answers of many players' scripts at once) stops the run: the
  // answers are the runner's doing, and never cost the team it names its
  // place in the game.
  int behind = -1;
  // A team the others have not yet been told has joined stops the run: what
  // its line tells them of it (a new name, its ready) would come first.
  int newcomer = -1;
  // The checked script is read again as it runs, a line at a time, so that a
  // run holds one line however many the script has: the file it was
  // checked through, whatever has taken its name since. One written over
  // in place, during the check or since, ends the run before its next line:
  // its size or the time it was written is not what it was when the check
  // began, or a line names a team that no line before it removed or renamed.
  //
  // The change time moves also when nothing was written (a mode changed, a
  // link made, the name given to another file): then the file is read once
  // more, whole, and a run whose bytes are those the check read goes on,
  // under the file's new stamp. A stamp that moves again ends the run, so
  // that the file is read whole at most once more.
  bool read_again = false;
  auto still_checked = [&] {
    input_file::stamp now = file.file().now();
    if (now == checked) return true;
    if (read_again || now.size != checked.size) return false;
    read_again = true;
    if (!file.file().holds(checked_bytes, now)) return false;
    checked = now;
    return true;
  };
  bool changed = !file.rewind() || !still_checked();
  bool teams_changed = false;
  char text[setup_line_length + 1];
  int number = 0;
  string2 why;
  for (; ran < count && !changed; ++ran) {
    if (bytes_queued() - queued_before > script_answer_limit) break;
    script_read read = next_script_line(file, text, number, why);
    while (read == script_read::comment) read = next_script_line(file, text, number, why);
    // Asked once the line is read: a write that its text shows has changed
    // the file's time by then.
    if (read != script_read::line || !still_checked()) {
      changed = true;
      break;
    }
    string2 line(text);
    string2 name = script_team_name(line);
    int holders = 0;
    int named = team_named(name, serial, holders);
    // A line may have removed or renamed a team, or given a team a name
    // another holds; the check found every other.
    if (named == -1 && !teams_changed) {
      changed = true;
      break;
    }
    if (holders > 1) {
      int runner = index_of_serial(serial);
      if (runner != -1) {
        send_to_team(runner, string2().form("setup line %d is not run: ", number) + shared_name(name, holders) + "\n",
                     command_channel);
      }
      continue;
    }
    if (named == -1) continue;
    if (!comings_and_goings::told(clients[named].serial)) {
      newcomer = named;
      break;
    }
    if (clients[named].serial != serial && clients[named].channels[command_channel].news_waiting > unread_news_limit) {
      behind = named;
      break;
    }
    // Some answers end without a line feed, as the prompt follows them
    // after a typed line; here the next line's answer does, so each line's
    // answer is ended on a line of its own. The answer to a line starts a
    // line, as the answer to a typed line does. The line may remove a team,
    // so the team is looked up again.
    clients[named].channels[command_channel].last_queued = '\n';
    int teams_before = teams.count;
    int named_serial = clients[named].serial;
    dispatch_command(named, string2(strchr(line.text, ':') + 1));
    named = index_of_serial(named_serial);
    if (teams.count < teams_before || named == -1 || strcasecmp(teams[named].name.text, name.text) != 0) {
      teams_changed = true;
    }
    if (named != -1 && clients[named].channels[command_channel].last_queued != '\n')
      send_to_team(named, "\n", command_channel);
  }
  script_running = false;
  if (ran == count) return;
  log_text(string2().form("setup stopped after %d of %d lines", ran, count));
  // The runner may itself be gone with a line of its script.
  for (int i = 0; i < clients.count; ++i) {
    if (clients[i].serial != serial) continue;
    string2 stop = changed       ? string2("the setup file changed since it was checked.\n")
                   : behind != -1 ? string2("team \"") + teams[behind].name +
                                        string2().form("\" has more than %zu bytes of news unread.\n", unread_news_limit)
                   : newcomer != -1 ? string2("team \"") + teams[newcomer].name +
                                          "\" has only just joined: the others have not been told yet.\n"
                                  : string2().form("their answers came to more than %zu bytes.\n", script_answer_limit);
    send_to_team(i, string2().form("setup stopped after %d of its %d lines: ", ran, count) + stop,
                 command_channel);
  }
}
