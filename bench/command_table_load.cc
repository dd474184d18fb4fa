// The load of the command table benchmark: a game of many mechs on the
// landscape the script gave the server (many maps side by side, every hex
// burning and smoking), in which every command of the server runs in a
// phase that allows it and every phase ends.
//   command_table_load <setup file> --server <pid> --maps M [--mechs N] [--per-team P] [--calls C] [--show 1]
//                      [--burst B] [--address-players A] [--burst-addresses K] [--bursts "name ..."]
// The teams (N / P of them, rounded up) join on port 4000, each from a
// loopback address of its own; the first team's "setup" places all mechs
// but the last from the set-up script written to <setup file> (the file
// "setup" beside the server), and "addmech" the last. The mechs stand in
// pairs of two teams side by side, facing each other, the pairs spread
// over the M maps (columns 02 to 14, rows 03 to 15, hexes "CCRR,m"), so
// that every team sees a mech of another through the smoke. A player who
// joins during the turn (the bystander) asks what any player may ask
// whose answers are long, and leaves with "quit" at the end.
// For each command, and for the end of each phase (the last team's
// "ready"), prints
//   command_<name>_processor: <ms> ms        the server's processor time per call
//   command_<name>_answer: <bytes> bytes     the largest answer the asker got
//   command_<name>_dropped: <0 or 1> askers  whether the server closed the asker
// and phase_end_<phase>_processor / _answer (the largest text a team got
// from the end of the phase). Read-only commands run C times (default 3),
// the others once. With --show 1 every answer (its first 2,000 bytes) is
// written to standard error.
// Then every command as a burst of B lines (default 400) from one player and
// from each of A players of one address (default 32), in the phase the
// single calls ran in, with the bystander's worst wait for "teams"
// meanwhile (bench/command_bursts.h); with K, the crowd is A players of
// each of K addresses; with --bursts, only the commands named burst:
//   burst_<name>_one_player_wait: <ms> ms
//   burst_<name>_one_address_wait: <ms> ms

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/command_bursts.h"
#include "bench/load_players.h"
#include "bench/mech_pairs.h"
#include "server/mech_limits.h"

using namespace load;

namespace {

const char* server_pid = nullptr;
int calls = 3;
bool show = false;  // every answer to standard error

// One figure of the table: the processor time per call and the answer.
struct figure {
  std::string name;
  double milliseconds_per_call;
  size_t answer_bytes;
  bool dropped;
};
std::vector<figure> figures;

// The prompt a player reads when the server waits for it.
std::string prompt_of(const std::string& phase) { return "\n" + phase + ">> "; }

// Runs one command: the asker sends the line the number of times, reading
// each answer up to its prompt. Prints nothing yet: the figure is kept.
void run(const std::string& name, player& asker, const std::string& line, const std::string& prompt, int times,
         bool closing_expected = false) {
  long long before = processor_nanoseconds(server_pid);
  size_t largest = 0;
  bool dropped = false;
  for (int i = 0; i < times && !dropped; ++i) {
    asker.received.clear();
    send_line(asker, line);
    read_until(
        {&asker}, [&] { return asker.closed || ends_with(asker.received, prompt); }, line.c_str(), true);
    dropped = asker.closed;
    largest = std::max(largest, asker.received.size());
  }
  long long spent = processor_nanoseconds(server_pid) - before;
  if (show) fprintf(stderr, "--- %s:\n%.2000s\n", line.c_str(), asker.received.c_str());
  figures.push_back({name, spent / 1e6 / times, largest, dropped && !closing_expected});
}

// Ends the phase: every team but the last says "ready" first; the last
// one's "ready" is measured until every team has the next phase's prompt.
// With ready_measured the first team's "ready" is measured too, as the
// command "ready" that does not end the phase.
void end_phase(const std::string& name, std::vector<player*> teams, const std::string& phase,
               const std::string& next_phase, bool ready_measured = false) {
  for (size_t t = 0; t + 1 < teams.size(); ++t) {
    if (t == 0 && ready_measured) {
      run("ready", *teams[t], "ready", "\n" + phase + "> ", 1);
      continue;
    }
    send_line(*teams[t], "ready");
    read_until({teams[t]}, [&] { return ends_with(teams[t]->received, "\n" + phase + "> "); }, "a \"ready\"");
  }
  settle(std::vector<player*>(teams.begin(), teams.end() - 1), "> ");
  player& last = *teams.back();
  last.received.clear();
  long long before = processor_nanoseconds(server_pid);
  send_line(last, "ready");
  read_until(
      teams,
      [&] {
        for (player* p : teams) {
          if (!ends_with(p->received, prompt_of(next_phase))) return false;
        }
        return true;
      },
      ("the end of the " + phase + " phase").c_str());
  long long spent = processor_nanoseconds(server_pid) - before;
  size_t largest = 0;
  for (player* p : teams) largest = std::max(largest, p->received.size());
  figures.push_back({"phase_end_" + name, spent / 1e6, largest, false});
  settle(teams, prompt_of(next_phase));
}

// The new players of the bursts come from addresses of their own, far from
// the teams' and the bystanders'.
constexpr int fresh_burst_player = 1000;

// The bursts of every command that the movement phase allows, with the
// bystander's question in between ("quit" comes at the end of the turn).
std::vector<burst_shape> movement_bursts(const std::string& hex, const std::string& addmech) {
  return {
      {"help", "help", true},
      {"teamname", "teamname", true},
      {"teams", "teams", true},
      {"mechs", "mechs", true},
      {"ready", "ready", false},
      {"addmech", addmech, true},
      {"setup", "setup", true},
      {"hexinfo", "hexinfo " + hex, true},
      {"landinfo", "landinfo", true},
      {"landchanges", "landchanges", true},
      {"wind", "wind", true},
      {"mechinfo", "m0: mechinfo", true},
      {"movemech", "m0: movemech r l", true},
      {"weapons", "m0: weapons", true},
      {"heat", "m0: heat", true},
      {"weaponmode", "m0: weaponmode ppc", true},
      {"ammomode", "m0: ammomode srm6a", true},
      {"ammotype", "m0: ammotype srm6a", true},
      {"ammoinfo", "m0: ammoinfo", true},
      {"ammofeed", "m0: ammofeed srm6a", true},
  };
}

std::vector<burst_shape> fire_bursts(const std::string& target) {
  return {
      {"los", "m0: los " + target, true},
      {"tohit", "m0: tohit " + target, true},
      {"tohitdetail", "m0: tohitdetail " + target, true},
      {"fire", "m0: fire " + target + " ml-1 ml-2", true},
      {"firedetail", "m0: firedetail", true},
      {"firenot", "m0: firenot ml-2", true},
  };
}

std::vector<burst_shape> physical_bursts(const std::string& target) {
  return {
      {"attack", "m0: attack " + target + " punch", true},
      {"attackdetail", "m0: attackdetail", true},
      {"attacknot", "m0: attacknot", true},
      {"quit", "quit", false},
  };
}

}  // namespace

int main(int argc, char** argv) {
  program_name = "command_table_load";
  if (argc < 2) {
    fprintf(stderr,
            "usage: command_table_load <setup file> --server <pid> --maps M [--mechs N] [--per-team P] "
            "[--calls C] [--show 1] [--burst B] [--address-players A] [--burst-addresses K] [--bursts \"name ...\"]\n");
    return 2;
  }
  const char* setup_file = argv[1];
  std::map<std::string, std::string> options =
      options_of(argc, argv, {"mechs", "per-team", "maps", "calls", "show", "server", "burst", "address-players",
                                "burst-addresses", "bursts"});
  int mechs = options.count("mechs") ? atoi(options["mechs"].c_str()) : mechs_per_game_limit;
  int per_team = options.count("per-team") ? atoi(options["per-team"].c_str()) : mechs_per_team_limit;
  int maps = options.count("maps") ? atoi(options["maps"].c_str()) : 0;
  if (options.count("calls")) calls = atoi(options["calls"].c_str());
  if (options.count("burst")) burst_lines = atoi(options["burst"].c_str());
  if (options.count("address-players")) burst_address_players = atoi(options["address-players"].c_str());
  if (options.count("burst-addresses")) burst_addresses = atoi(options["burst-addresses"].c_str());
  if (options.count("bursts")) {
    std::istringstream names(options["bursts"]);
    for (std::string name; names >> name;) burst_names.push_back(name);
  }
  if (burst_lines < 1 || burst_address_players < 1 || burst_addresses < 1 || burst_addresses > 100) {
    give_up("--burst and --address-players need at least 1, --burst-addresses 1 to 100");
  }
  show = options.count("show") && options["show"] == "1";
  if (options.count("server")) server_pid = options["server"].c_str();
  if (server_pid == nullptr || maps < 1 || calls < 1) give_up("--server, --maps and --calls are needed");
  if (mechs < 4 || mechs % 2 != 0 || per_team < 1) give_up("an even number of mechs, at least four");
  int team_count = std::max(2, (mechs + per_team - 1) / per_team);
  const mech_pairs placing{mechs, team_count, maps};
  const int pairs = placing.pairs();
  auto team_of = [&](int k) { return placing.team_of(k); };
  auto addmech_line = [&](int k) { return placing.addmech_line(k); };

  joined_teams joined = join_teams(team_count);
  std::vector<player>& teams = joined.teams;
  std::vector<player*>& all = joined.all;

  // The last mech belongs to the team that "addmech" is measured with.
  const int last_mech = mechs - 1, adder = team_of(last_mech);
  std::vector<int> team_numbers;
  for (int t = 0; t < team_count; ++t) team_numbers.push_back(t + 1);
  if (!placing.write_script(setup_file, last_mech, team_numbers)) give_up(std::string("cannot write ") + setup_file);

  // Placing. Team 0's own mech m0 answers the mech commands; its weapons
  // are those of the design.
  player& first = teams[0];
  const std::string add = "\nadd>> ";
  run("setup", first, "setup", add, 1);
  int placed = 0;
  for (const std::string& text : settle(all, add)) placed += count_of(text, " appears on the battlefield.\n");
  run("addmech", teams[adder], addmech_line(last_mech), add, 1);
  placed += count_of(teams[adder].received, " appears on the battlefield.\n");
  settle(all, add);
  if (placed < mechs) give_up("the mechs placed were " + std::to_string(placed) + " of " + std::to_string(mechs));

  run("help", first, "help", add, calls);
  run("teams", first, "teams", add, calls);
  run("mechs", first, "mechs", add, calls);
  run("wind", first, "wind", add, calls);
  run("hexinfo", first, "hexinfo " + pair_at(0, pairs, maps).south, add, calls);
  run("teamname", first, "teamname first", add, 1);
  settle(all, add);
  run("mechinfo", first, "m0: mechinfo", add, calls);
  run("weapons", first, "m0: weapons", add, calls);
  run("heat", first, "m0: heat", add, calls);
  run("weaponmode", first, "m0: weaponmode ppc", add, calls);
  run("ammomode", first, "m0: ammomode srm6a", add, calls);
  run("ammotype", first, "m0: ammotype srm6a", add, calls);
  run("ammoinfo", first, "m0: ammoinfo", add, calls);
  run("ammofeed", first, "m0: ammofeed srm6a", add, calls);
  end_phase("placing", all, "add", "move", true);

  // Movement; the bystander joins and waits for the next turn.
  const std::string move = "\nmove>> ", wait = "\nwait>> ";
  int bystanders = 0;
  player bystander = connect_player(team_count + bystanders++);
  read_until({&bystander}, [&] { return ends_with(bystander.received, wait); }, "the bystander's greeting");
  settle(all, move);
  auto ask_aside = [&](const std::string& name, const std::string& line) {
    run(name, bystander, line, wait, calls);
    if (!bystander.closed) return;
    // The answer cost the bystander its place: another one comes.
    close(bystander.fd);
    bystander = connect_player(team_count + bystanders++);
    read_until({&bystander}, [&] { return ends_with(bystander.received, wait); }, "a new bystander's greeting");
    settle(all, move);
  };
  ask_aside("landinfo", "landinfo");
  ask_aside("landchanges", "landchanges");
  run("movemech", first, "m0: movemech r l", move, 1);
  run_bursts(movement_bursts(pair_at(0, pairs, maps).south, addmech_line(last_mech)), {&first, move},
             {&bystander, wait}, 0, fresh_burst_player);
  std::vector<player*> playing = all;
  end_phase("movement", playing, "move", "fire");

  // Weapon fire at the mech beside m0, which team 0 has spotted.
  const std::string fire = "\nfire>> ";
  first.received.clear();
  send_line(first, "mechs");
  read_until({&first}, [&] { return ends_with(first.received, fire); }, "the mech list");
  size_t seen = first.received.find(" at " + pair_at(0, pairs, maps).north);
  if (seen == std::string::npos) give_up("team 0 does not see the mech beside m0:\n" + first.received);
  size_t line_start = first.received.rfind('\n', seen);
  std::string target = first.received.substr(line_start + 1, seen - line_start - 1);
  run("los", first, "m0: los " + target, fire, calls);
  run("tohit", first, "m0: tohit " + target, fire, calls);
  run("tohitdetail", first, "m0: tohitdetail " + target, fire, calls);
  run("fire", first, "m0: fire " + target + " ml-1 ml-2", fire, 1);
  run("firedetail", first, "m0: firedetail", fire, calls);
  run("firenot", first, "m0: firenot ml-2", fire, 1);
  run_bursts(fire_bursts(target), {&first, fire}, {&bystander, wait}, 1, fresh_burst_player + 1);
  // Shots at hexes: one that sets a hex on fire and one that clears.
  first.received.clear();
  send_line(first, "m0: fire fire" + pair_at(0, pairs, maps).beyond_north + " ml-2");
  read_until({&first}, [&] { return ends_with(first.received, fire); }, "a shot at a hex");
  end_phase("fire", playing, "fire", "phys");

  // Physical attacks on the same mech.
  const std::string phys = "\nphys>> ";
  run("attack", first, "m0: attack " + target + " punch", phys, 1);
  run("attackdetail", first, "m0: attackdetail", phys, calls);
  run("attacknot", first, "m0: attacknot", phys, 1);
  run_bursts(physical_bursts(target), {&first, phys}, {&bystander, wait}, 2, fresh_burst_player + 2);
  first.received.clear();
  send_line(first, "m0: attack " + target + " kick");
  read_until({&first}, [&] { return ends_with(first.received, phys); }, "an attack for the end of the phase");
  end_phase("physical_and_turn", playing, "phys", "add");

  // The bystander leaves.
  read_until({&bystander}, [&] { return bystander.closed || ends_with(bystander.received, add); },
             "the bystander's new turn", true);
  if (bystander.closed) give_up("the bystander was closed before it could quit");
  run("quit", bystander, "quit", "\n\n\n", 1, true);

  for (const figure& f : figures) {
    const char* kind = f.name.rfind("phase_end_", 0) == 0 ? "" : "command_";
    printf("%s%s_processor: %.3f ms\n", kind, f.name.c_str(), f.milliseconds_per_call);
    printf("%s%s_answer: %zu bytes\n", kind, f.name.c_str(), f.answer_bytes);
    if (*kind != '\0') printf("%s%s_dropped: %d askers\n", kind, f.name.c_str(), f.dropped ? 1 : 0);
  }
  print_burst_figures();
  printf("peak_rss: %.1f MB\n", status_kilobytes(server_pid, "VmHWM:") / 1024.0);
  for (player* p : all) close(p->fd);
  close(bystander.fd);
}
