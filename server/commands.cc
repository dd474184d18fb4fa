// The team-level executor and its small commands: help, quit, teamname,
// teams, mechs, ready and the battlefield queries.

#include <cstring>

#include "battlefield/hex_position.h"
#include "battlefield/landscape.h"
#include "game/game_records.h"
#include "game/mech_lookup.h"
#include "game/output.h"
#include "game/visibility.h"
#include "lib/error_core.h"
#include "lib/log_line.h"
#include "server/comings_and_goings.h"
#include "server/command_table.h"
#include "server/joining.h"
#include "server/mech_commands.h"
#include "server/ready.h"
#include "server/watching.h"
#include "server/team_commands.h"

namespace {

void answer(int team_index, const string2& text) { send_to_team(team_index, text, command_channel); }

void help(int team_index) {
  for (const command_row& row : command_table) answer(team_index, row.usage);
}

void teamname(int team_index, const memarr<string2>& words) {
  team& side = teams[team_index];
  if (words.count == 0) {
    answer(team_index, string2("your teamname is \"") + side.name + "\".");
    return;
  }
  const string2& wanted = words[0];
  if (strcmp(wanted.text, side.name.text) == 0) {
    answer(team_index, "ok. you do not change your teamname.");
    return;
  }
  // Lines of the setup script name their team before the first ':'.
  string2 refusal = strchr(wanted.text, ':') != nullptr
                        ? string2("a team name may not hold a \":\": setup lines name their team before the first \":\".\n")
                        : refuse_name(wanted);
  if (refusal.at(0) != '\0') {
    answer(team_index, refusal);
    return;
  }
  // Every other team is told of the change: a team that changes its name
  // all the time must not flood them.
  if (!clients[team_index].allowances.renames.take(rate_allowance::clock::now())) {
    answer(team_index, string2("a team may change its name once a second. your teamname stays \"") + side.name + "\".\n");
    return;
  }
  answer(team_index, string2("ok. you change your teamname to \"") + wanted + "\".\n");
  send_to_others(team_index, string2("\"") + side.name + "\" changes the teamname to \"" + wanted + "\".\n",
                 command_channel);
  side.name = wanted;
}

void list_teams(int team_index) {
  answer(team_index, "teams in the game are:\n");
  // Each line goes out in its pieces: building it first would cost a few
  // allocations a team, more than all the rest of the command.
  int reader = clients[team_index].serial;
  for (int i = 0; i < teams.count; ++i) {
    // A newcomer whose join the reader has not been told of yet is not
    // named before it.
    if (!comings_and_goings::known_to(reader, clients[i].serial)) continue;
    queue_text(team_index, teams[i].name.text, command_channel);
    queue_text(team_index, i == team_index ? " (yourself)\n" : "\n", command_channel);
  }
}

string2 points_left(int points) {
  return string2().form(", %d movement point%s left", points, points == 1 ? "" : "s");
}

// How far the mech has moved this movement phase.
string2 movement_text(const game_mech& mech) {
  switch (mech.movement()) {
    case moved_not:
      return "not moved";
    case moved_walking:
      return string2("walked") + points_left(mech.walk_left);
    case moved_running:
      return string2("ran") + points_left(mech.run_left);
    case moved_jumping:
      return "jumped";
    case moved_otherwise:
      break;
  }
  panic(__FILE__, __LINE__);
}

void list_mechs(int team_index) {
  team& side = teams[team_index];
  answer(team_index, "your mechs:\n");
  bool listed = false;
  for (int i = 0; i < game_mechs.count; ++i) {
    const game_mech& mech = game_mechs[i];
    const string2& alias = side.views[i].alias;
    if (mech.owner != team_index || alias.at(0) == '\0') continue;
    answer(team_index, alias + " at " + mech.config.placement.to_text(current_landscape) + "\n");
    if (game_phase == phase_movement) {
      answer(team_index, string2(static_cast<int>(strlen(alias.text)) + 1, ' ') + movement_text(mech) + "\n");
    }
    listed = true;
  }
  if (!listed) answer(team_index, "none\n");

  answer(team_index, "\nother mechs:\n");
  listed = false;
  for (int i = 0; i < game_mechs.count; ++i) {
    const mech_view& view = side.views[i];
    if (game_mechs[i].owner == team_index || view.alias.at(0) == '\0') continue;
    string2 place = view.placement.to_text(current_landscape);
    if (mech_spotted_by(team_index, i)) {
      string2 line = view.alias + " at " + place;
      string2 spotters = spotters_of(team_index, i);
      if (spotters.at(0) != '\0') line += string2(" (spotted by: ") + spotters + ")";
      answer(team_index, line + "\n");
    } else {
      answer(team_index, view.alias + string2().form(" (last spotted %d turns before at ", game_turn - view.turn_seen) +
                             place + ")\n");
    }
    listed = true;
  }
  if (!listed) answer(team_index, "none\n");
}

void ready(int team_index) {
  if (game_phase == phase_placing) {
    if (teams.count == 1) {
      answer(team_index, "there should be at least one other team to play with you.\n");
      return;
    }
    if (team_watches(team_index)) {
      answer(team_index, watching_text());
      return;
    }
    bool has_mech = false;
    for (int i = 0; i < game_mechs.count; ++i) has_mech = has_mech || game_mechs[i].owner == team_index;
    if (!has_mech) {
      answer(team_index, "you need at least one mech to finish this phase.\n");
      return;
    }
  }
  declare_ready(team_index);
}

// A hex typed by a player, with its map number; the answer describes it or
// says what is wrong.
void hexinfo(int team_index, const string2& word) {
  string2 typed = word;
  char* cursor = typed.text;
  hex_position hex;
  // Map 1 stands in while reading; a hex typed without its map is refused below.
  string2 error = current_landscape->parse_hex(&cursor, hex, typed.text, 1);
  if (error.at(0) != '\0') {
    answer(team_index, error);
    return;
  }
  if (*cursor != '\0' || strchr(typed.text, ',') == nullptr) {
    answer(team_index, "error in coordinate");
    return;
  }
  // Off the battlefield where addmech says so, even where sight takes the
  // hex for open ground beside a sheet or another sheet lies past its edge.
  string2 off = refuse_off_battlefield(hex);
  if (off.at(0) != '\0') {
    answer(team_index, off);
    return;
  }
  answer(team_index, current_landscape->describe_hex(hex));
}

const char* const wind_texts[] = {
    "wind is coming from north.\n",     "wind is coming from northeast.\n", "wind is coming from southeast.\n",
    "wind is coming from south.\n",     "wind is coming from southwest.\n", "wind is coming from northwest.\n",
};

// What one answer may hold: the command channel's output buffer. A longer
// layout could stall on a socket that takes no more and lose the player.
constexpr long long longest_layout = channel_buffer_size;

void landinfo(int team_index) {
  long long length = current_landscape->layout_length();
  if (length == 0) {
    answer(team_index, "the landscape holds no map.\n");
  } else if (length > longest_layout) {
    answer(team_index, string2().form("the layout of this landscape has %lld characters, more than the %lld one "
                                      "answer may hold.\n",
                                      length, longest_layout));
  } else {
    answer(team_index, current_landscape->layout_text());
  }
}

// The changes are told as far as one answer holds them; past that, how
// many there are and the limit. The text is never written past the limit.
void landchanges(int team_index) {
  string2 text = current_landscape->changes_text(longest_layout);
  if (text.at(0) == '\0') {
    answer(team_index, string2().form("the %d changes of this landscape take more than the %lld characters one "
                                      "answer may hold.\n",
                                      current_landscape->changes.count, longest_layout));
  } else {
    answer(team_index, text);
  }
}

void wind(int team_index) {
  if (wind_direction < 0 || wind_direction > 5) panic(__FILE__, __LINE__);
  answer(team_index, wind_texts[wind_direction]);
}

struct word_count_rule {
  int code;
  int least;
  int most;
};

// The argument words each command takes.
constexpr word_count_rule word_counts[] = {
    {.code = command_help,        .least = 0, .most = 0},
    {.code = command_quit,        .least = 0, .most = -1},
    {.code = command_teamname,    .least = 0, .most = 1},
    {.code = command_teams,       .least = 0, .most = 0},
    {.code = command_mechs,       .least = 0, .most = 0},
    {.code = command_ready,       .least = 0, .most = 0},
    {.code = command_addmech,     .least = 3, .most = 4},
    {.code = command_setup,       .least = 0, .most = 0},
    {.code = command_hexinfo,     .least = 1, .most = 1},
    {.code = command_wind,        .least = 0, .most = 0},
    {.code = command_landinfo,    .least = 0, .most = 0},
    {.code = command_landchanges, .least = 0, .most = 0},
};

}  // namespace

string2 refuse_name(const string2& name) {
  // What other players are sent of a name is shown by them as it stands: it
  // holds well-formed UTF-8 without controls (those of the text's direction
  // among them), as the log would show it unescaped, and is counted in
  // characters.
  bool shown_as_is = true;
  size_t characters = 0;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name.text); *c != '\0'; ++characters) {
    size_t bytes = character_length(c);
    if (shown_escaped(c, bytes)) shown_as_is = false;
    c += bytes;
  }
  if (!shown_as_is || characters > static_cast<size_t>(longest_name)) {
    return string2().form("a name may have at most %d characters and no control characters.\n", longest_name);
  }
  return string2();
}

string2 refuse_off_battlefield(const hex_position& hex) {
  if (current_landscape->contains_hex(hex)) return string2();
  return string2("hex ") + hex.to_text() + " is not on the battlefield.\n";
}

int run_team_command(int team_index, int code, memarr<string2> words, int) {
  const word_count_rule* rule = nullptr;
  for (const word_count_rule& r : word_counts) {
    if (r.code == code) rule = &r;
  }
  if (rule == nullptr) return 0;
  if (words.count < rule->least || (rule->most != -1 && words.count > rule->most)) {
    send_usage_reply(team_index, code);
    return 1;
  }
  switch (code) {
    case command_help: help(team_index); break;
    case command_quit: leave_game(team_index); break;
    case command_teamname: teamname(team_index, words); break;
    case command_teams: list_teams(team_index); break;
    case command_mechs: list_mechs(team_index); break;
    case command_ready: ready(team_index); break;
    case command_addmech: add_mech_command(team_index, words); break;
    case command_setup: run_setup_script(team_index); break;
    case command_hexinfo: hexinfo(team_index, words[0]); break;
    case command_wind: wind(team_index); break;
    case command_landinfo: landinfo(team_index); break;
    case command_landchanges: landchanges(team_index); break;
  }
  return 1;
}
