// The load of the movement end benchmark: a game with many mechs ends its
// movement phase while one more player asks the server something.
//   movement_end_load <setup file> [--mechs N] [--per-team M] [--waiting W] [--sheets S --across A]
//                     [--design FILE] [--server <pid>]
// The teams (N / M of them, rounded up, each with M mechs but the last) join
// on port 4000, each from a loopback address of its own; the program writes
// the set-up script to <setup file> (the file "setup" beside the server),
// and the first team runs it: every mech is placed on a hex of its own, as
// far as the battlefield has hexes, spread over both maps of the bundled
// battlefield, the mechs of every other team facing north and the rest
// south, so that many see each other. With --sheets S --across A the
// battlefield is a board of S sheets in rows of A (numbered 1 to S, row by
// row; bench/board_landscape.sh writes it) and the mechs stand on its four
// corner sheets in turn (1, A, the first of the last row and S), each on a
// hex of the first sheet's list moved to its corner: as far apart as the
// landscape lets them stand. Every mech must be placed. All teams
// end the placing phase, the last team's "ready" after the others'; one more player joins (it waits for the next turn
// and plays no part); all teams but the last declare the movement finished.
// Then the last team sends "ready", which ends the movement (stacking,
// piloting rolls, the spotting of every pair of mechs), and at once the
// waiting player sends "teams". Prints, in microseconds, "answer: <us>" (the
// waiting player's answer, from the moment it sent the command) and "end:
// <us>" (from the last "ready" until that team's fire prompt), and with
// --server the processor time the server spent meanwhile ("processor:
// <us>"; on a busy machine the answer waits for processors too); the same
// of the end of placing before it ("placing_end: <us>", from the last
// team's "ready" until its movement prompt, "placing_processor: <us>"); the peak
// resident size of the server over its whole run ("peak_rss: <kB>") and
// its resident size after the end of movement ("rss: <kB>"). N and M
// default to the most mechs the server lets a game and a team have. With
// --waiting W, W players in all join during the turn and wait (default 1),
// each from an address of its own; the first of them asks "teams".

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/load_players.h"
#include "server/mech_limits.h"

using namespace load;

namespace {

// The hexes of the bundled battlefield that a mech may stand on and face
// north or south from: columns 01 to 15 and rows 02 to 16 of both maps, in
// an order that spreads the first of them over the whole battlefield.
std::vector<std::string> battlefield_hexes() {
  std::vector<std::string> hexes;
  for (int row = 2; row <= 16; ++row) {
    for (int map = 1; map <= 2; ++map) {
      for (int column = 1; column <= 15; ++column) {
        char hex[40];
        snprintf(hex, sizeof hex, "%02d%02d,%d", column, row, map);
        hexes.push_back(hex);
      }
    }
  }
  return hexes;
}

// The corner sheets of a board of sheets in rows of across.
std::vector<int> corner_sheets(int sheets, int across) {
  int first_of_last_row = (sheets - 1) / across * across + 1;
  return {1, std::min(across, sheets), first_of_last_row, sheets};
}

// Mech k of total: on the bundled battlefield (sheets 0) a hex of its own
// as far as there are hexes; on a board of sheets, on its corners in turn.
std::string placement(int k, int total, bool north, int sheets, int across) {
  static const std::vector<std::string> hexes = battlefield_hexes();
  int count = static_cast<int>(hexes.size());
  // Spread evenly while there are hexes enough; past that some share.
  int index = total <= count ? static_cast<int>(static_cast<long>(k) * count / total) : k % count;
  const std::string& hex = hexes[static_cast<size_t>(index)];
  int column = std::stoi(hex.substr(0, 2)), row = std::stoi(hex.substr(2, 2));
  std::string sheet = hex.substr(5);
  if (sheets > 0) sheet = std::to_string(corner_sheets(sheets, across)[static_cast<size_t>(k % 4)]);
  char placed[64];
  snprintf(placed, sizeof placed, "%02d%02d,%s:%02d%02d,%s", column, row, sheet.c_str(), column,
           north ? row - 1 : row + 1, sheet.c_str());
  return placed;
}

}  // namespace

int main(int argc, char** argv) {
  program_name = "movement_end_load";
  if (argc < 2) {
    fprintf(stderr,
            "usage: movement_end_load <setup file> [--mechs N] [--per-team M] [--waiting W] [--sheets S --across A] "
            "[--design FILE] [--server <pid>]\n");
    return 2;
  }
  const char* setup_file = argv[1];
  std::map<std::string, std::string> options = options_of(argc, argv, {"mechs", "per-team", "waiting", "sheets", "across", "design", "server"});
  int mechs = options.count("mechs") ? atoi(options["mechs"].c_str()) : mechs_per_game_limit;
  int per_team = options.count("per-team") ? atoi(options["per-team"].c_str()) : mechs_per_team_limit;
  int waiting_count = options.count("waiting") ? atoi(options["waiting"].c_str()) : 1;
  int sheets = options.count("sheets") ? atoi(options["sheets"].c_str()) : 0;
  int across = options.count("across") ? atoi(options["across"].c_str()) : sheets;
  std::string design = options.count("design") ? options["design"] : "AG-4-d.mech";
  const char* server_pid = options.count("server") ? options["server"].c_str() : nullptr;
  if (mechs < 2 || per_team < 1 || waiting_count < 1) give_up("at least two mechs, one a team, one waiting");
  if (options.count("sheets") && sheets < 1) give_up("a landscape has at least one sheet");
  if (options.count("sheets") && across < 1) give_up("a row of a board has at least one sheet");
  int team_count = (mechs + per_team - 1) / per_team;
  if (team_count < 2) team_count = 2;  // a game needs two teams

  joined_teams joined = join_teams(team_count);
  std::vector<player>& teams = joined.teams;
  std::vector<player*>& all = joined.all;

  // The set-up script places every mech; the teams hold them as evenly as
  // the limit of a team allows.
  {
    std::ofstream script(setup_file);
    for (int k = 0; k < mechs; ++k) {
      int t = k * team_count / mechs;
      script << "team#" << t + 1 << ":addmech m" << k << " " << placement(k, mechs, t % 2 == 0, sheets, across) << " " << design
             << "\n";
    }
    if (!script.flush()) give_up(std::string("cannot write ") + setup_file);
  }
  send_line(teams[0], "setup");
  // What the script tells the other teams goes at the news rate, behind
  // their own answers: the placements are counted as they come, not up to
  // an answer.
  const std::string appears = " appears on the battlefield.\n";
  auto placed_so_far = [&] {
    int count = 0;
    for (player* p : all) count += count_of(p->received, appears);
    return count;
  };
  read_until(all, [&] { return placed_so_far() >= mechs; }, "the placements of the script");
  int placed = 0;
  for (const std::string& text : settle(all, "\nadd>> ")) placed += count_of(text, appears);
  if (placed != mechs) {
    give_up("the script placed " + std::to_string(placed) + " of " + std::to_string(mechs) + " mechs");
  }

  // The placing phase ends with the initiative, when the last team's
  // "ready" comes after all the others'.
  for (size_t t = 0; t + 1 < teams.size(); ++t) {
    send_line(teams[t], "ready");
    read_until({&teams[t]}, [&] { return ends_with(teams[t].received, "\nadd> "); }, "a \"ready\" of placing");
  }
  settle(all, "> ");
  {
    player& last = teams.back();
    long long processor_before = server_pid != nullptr ? processor_nanoseconds(server_pid) : 0;
    steady::time_point ready_sent = steady::now();
    send_line(last, "ready");
    read_until({&last}, [&] { return ends_with(last.received, "\nmove>> "); }, "the end of placing");
    if (last.received.find("initiative has been rolled in the following order:\n") == std::string::npos) {
      give_up("the placing ended without the initiative");
    }
    printf("placing_end: %ld\n", microseconds(last.last_arrival - ready_sent));
    if (server_pid != nullptr) printf("placing_processor: %lld\n", (processor_nanoseconds(server_pid) - processor_before) / 1000);
  }
  settle(all, "\nmove>> ");

  // Players who join now wait for the next turn; the first of them asks.
  std::vector<player> bystanders;
  for (int w = 0; w < waiting_count; ++w) {
    bystanders.push_back(connect_player(team_count + w));
    player& joined = bystanders.back();
    read_until({&joined}, [&] { return ends_with(joined.received, "\nwait>> "); }, "a waiting player's greeting");
    joined.received.clear();
  }
  player& waiting = bystanders.front();
  settle(all, "\nmove>> ");

  for (int t = 0; t + 1 < team_count; ++t) {
    send_line(teams[t], "ready");
    read_until({&teams[t]}, [&] { return ends_with(teams[t].received, "\nmove> "); }, "a \"ready\"");
  }
  std::vector<player*> others(all.begin(), all.end() - 1);
  others.push_back(&waiting);
  settle(others, "> ");

  player& last = teams.back();
  last.received.clear();
  long long processor_before = server_pid != nullptr ? processor_nanoseconds(server_pid) : 0;
  steady::time_point ready_sent = steady::now();
  send_line(last, "ready");
  steady::time_point asked = steady::now();
  send_line(waiting, "teams");
  read_until(
      {&last, &waiting},
      [&] {
        size_t answer = waiting.received.find("teams in the game are:\n");
        // The waiting player is listed among the teams, not always last.
        size_t yourself = answer == std::string::npos ? answer : waiting.received.find(" (yourself)\n", answer);
        return ends_with(last.received, "\nfire>> ") && yourself != std::string::npos &&
               waiting.received.find("\n\nwait>> ", yourself) != std::string::npos;
      },
      "the end of movement");
  if (last.received.find("you spot the following mechs:\n") == std::string::npos ||
      waiting.received.find("you spot the following mechs:\n") == std::string::npos) {
    give_up("the movement ended without the spotting");
  }
  printf("answer: %ld\n", microseconds(waiting.last_arrival - asked));
  printf("end: %ld\n", microseconds(last.last_arrival - ready_sent));
  if (server_pid != nullptr) {
    printf("processor: %lld\n", (processor_nanoseconds(server_pid) - processor_before) / 1000);
    printf("peak_rss: %ld\n", status_kilobytes(server_pid, "VmHWM:"));
    printf("rss: %ld\n", status_kilobytes(server_pid, "VmRSS:"));
  }
  for (player* p : all) close(p->fd);
  for (player& p : bystanders) close(p.fd);
}
