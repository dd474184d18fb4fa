#pragma once
// Test support for whole games: the server with every roll taken from a file
// written before it starts, on a battlefield of the test's own, and players
// that send a line and read what comes up to their next prompt.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/owner_text.h"
#include "tests/server/server_harness.h"

// The rolls of a game in the order the server asks for them, as the
// scripted server reads them: "<bound> <answer>" per draw.
class dice_script {
 public:
  // random_below(bound) answers answer.
  dice_script& draw(int bound, int answer) {
    text_ += std::to_string(bound) + " " + std::to_string(answer) + "\n";
    return *this;
  }
  // The wind, drawn once when the game starts: 0 north to 4 southwest.
  dice_script& wind(int direction) { return draw(5, direction); }
  // Six-sided dice showing these faces, one draw each.
  dice_script& dice(std::initializer_list<int> faces) {
    for (int face : faces) draw(6, face - 1);
    return *this;
  }
  // Two six-sided dice showing this total, the first as high as it goes.
  dice_script& roll(int total) {
    int first = total - 1 < 6 ? total - 1 : 6;
    return dice({first, total - first});
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Open ground with a light wood on 0508.
inline const std::string field_map =
    "map field {\n"
    "   defaultground normal;\n"
    "   ground wood_l 0508;\n"
    "}\n";

inline const std::string spotting = "spotting mechs. this may take a while.\nyou spot the following mechs:\n";
inline const std::string please_wait =
    "the game is currently not in a state which allowes you to join it. just wait a few moments...\n";

// The map statements of a landscape of one sheet of the field.
inline const std::string one_field_sheet = "   map 1 field;\n";

// A battlefield of the field: the map text (a block named "field") placed
// as the map statements say becomes the landscape the server loads (one
// sheet unless they say otherwise). The bundled designs stay.
inline void use_field(server_process& server, const std::string& map_text,
                      const std::string& sheets = one_field_sheet) {
  std::string resources = server.tree() + "/resources";
  unlink(resources.c_str());
  mkdir(resources.c_str(), 0755);
  std::ofstream(resources + "/content") << "landscape standart field.land\nmap field field.map\n";
  std::ofstream(resources + "/field.land") << "landscape standart {\n" + sheets + "}\n";
  std::ofstream(resources + "/field.map") << map_text;
}

// The scripted server on the field with the dice; it has loaded its
// landscape when this returns.
inline void start_scripted(server_process& server, const std::string& map_text, const dice_script& dice,
                           const std::string& sheets = one_field_sheet) {
  use_field(server, map_text, sheets);
  server.write_file("dice", dice.text());
  server.start({"dice"});
}

// Two players join, one after the other, and take the team names red and
// blue; both are at their placing prompt, with nothing left unread.
inline void join_red_and_blue(line_client& red, line_client& blue) {
  red.connect_to(4000);
  red.read_until("add>> ");
  blue.connect_to(4000);
  blue.read_until("add>> ");
  red.read_until("add>> ");
  red.send_text("teamname red\n");
  red.read_until("add>> ");
  blue.read_until("add>> ");
  blue.send_text("teamname blue\n");
  blue.read_until("add>> ");
  red.read_until("add>> ");
}

// One side's command connection.
class player {
 public:
  player() : line_(4000) {}
  explicit player(const char* source, int receive_buffer = 0) {
    line_.adopt(connect_patiently(source, 4000, "127.0.0.1", receive_buffer));
  }

  // What came since the last read, up to and with the prompt.
  std::string until(const std::string& prompt) {
    bool closed = false;
    std::string text = until_or_closed(prompt, &closed);
    if (text.size() < prompt.size() || text.compare(text.size() - prompt.size(), prompt.size(), prompt) != 0) {
      ADD_FAILURE() << "\"" << prompt << "\" did not come; got \"" << text << "\"";
    }
    return text;
  }
  // Sends the line; what came back, up to and with the prompt.
  std::string says(const std::string& line, const std::string& prompt) {
    send(line);
    return until(prompt);
  }
  void send(const std::string& line) {
    if (!closed_) line_.send_text(line + "\n");
  }
  // Leaves the game: what came before the server closed the connection.
  std::string quits() {
    send("quit");
    std::string last;
    EXPECT_TRUE(closed(&last));
    return last;
  }
  // Reads up to and with the prompt, or all that came before the server
  // closed the connection (then *closed is set), within five seconds.
  std::string until_or_closed(const std::string& prompt, bool* closed) {
    auto end = test_clock::now() + 5000ms;
    for (;;) {
      size_t at = pending_.find(prompt);
      if (at != std::string::npos) {
        std::string text = pending_.substr(0, at + prompt.size());
        pending_.erase(0, at + prompt.size());
        return text;
      }
      if (closed_ || !read_some(end)) break;
    }
    *closed = closed_;
    std::string text = pending_;
    pending_.clear();
    return text;
  }
  // What has come, at most the bytes given, without waiting: the reading
  // of a player that reads at a pace of its own.
  std::string read_at_most(size_t most) {
    if (pending_.empty() && !closed_) {
      std::string buffer(most, '\0');
      ssize_t n = ::recv(line_.fd(), buffer.data(), most, MSG_DONTWAIT);
      if (n == 0) closed_ = true;
      if (n > 0) pending_.append(buffer.data(), static_cast<size_t>(n));
    }
    std::string text = pending_.substr(0, most);
    pending_.erase(0, text.size());
    return text;
  }
  bool is_closed() const { return closed_; }
  // Whether the server closed the connection within the time; what came
  // before goes to the text.
  bool closed(std::string* text, std::chrono::milliseconds limit = 5000ms) {
    auto end = test_clock::now() + limit;
    while (!closed_ && read_some(end)) {
    }
    *text = pending_;
    pending_.clear();
    return closed_;
  }

 private:
  bool read_some(test_clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - test_clock::now()).count();
    if (left <= 0) return false;
    pollfd readable = {.fd = line_.fd(), .events = POLLIN, .revents = 0};
    if (poll(&readable, 1, static_cast<int>(left)) <= 0) return false;
    char buffer[65536];
    ssize_t n = ::recv(line_.fd(), buffer, sizeof buffer, 0);
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    pending_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  line_client line_;
  std::string pending_;
  bool closed_ = false;
};

// The prompts of the phases: the team still has to act ("move>> "), or it
// is ready ("move> ").
inline std::string waiting(const std::string& phase) { return "\n" + phase + ">> "; }
inline std::string done(const std::string& phase) { return "\n" + phase + "> "; }

// The answers to "ready" from the team and about it.
inline std::string all_ready(const std::string& who) {
  return who + " all teams are ready. next phase begins.\n";
}
inline std::string ok_ready() { return "ok. you are ready."; }
inline std::string team_ready(const std::string& name) { return "team \"" + name + "\" is ready."; }
inline std::string but_you() { return " all teams but you are ready. phase will be finished when you are ready.\n"; }
inline std::string but_team(const std::string& name) {
  return " all teams but team \"" + name + "\" are ready. phase will be finished when team \"" + name +
         "\" is ready.\n";
}


// The heat report of a mech at the end of a turn whose heat stays at 0.
inline std::string cool_heat_report(const std::string& alias, int sinks) {
  char line[80];
  snprintf(line, sizeof line, "%3d  heat reduced by %d working heatsinks\n", -sinks, sinks);
  return to_owner(alias, "\ncalculating heat for mech \"" + alias + "\":\n  0  old heat level\n" + line +
                                "---\n  0  new heat level\n");
}

// A side of the game as a test plays it: its connection, its team name and
// whether it plays the current turn (a team that joined during a turn waits
// for the next placing phase).
struct side {
  explicit side(const std::string& team_name) : name(team_name) {}
  side(const std::string& team_name, const char* source, int receive_buffer = 0)
      : line(source, receive_buffer), name(team_name) {}
  player line;
  std::string name;
  bool playing = true;
};

// A side that has just connected reads its placing prompt, and every side
// already in the game reads the prompt after the news of its arrival.
inline void arrived(side& newcomer, const std::vector<side*>& present = {}) {
  newcomer.line.until("\nadd>> ");
  for (side* s : present) s->line.until("\nadd>> ");
}

// Each side in turn takes its team name; the others read the news of it.
inline void name_sides(const std::vector<std::pair<side*, std::string>>& names) {
  for (const auto& [named, name] : names) {
    named->line.says("teamname " + name, "\nadd>> ");
    named->name = name;
    for (const auto& other : names) {
      if (other.first != named) other.first->line.until("\nadd>> ");
    }
  }
}

// The playing sides say "ready" one after another in list order; every side
// must read the announcement of each, with the prompt that fits. After the
// last one every side reads up to the prompt of the phase that opens (the
// waiting prompt for a waiting side, until a new turn lets it play); what
// came after the announcement is returned per side: the results of the
// phase's end.
inline std::vector<std::string> everybody_ready(std::vector<side*> sides, const std::string& phase,
                                                const std::string& next_phase) {
  int n = 0;
  for (side* s : sides) n += s->playing;
  std::vector<bool> ready(sides.size(), false);
  std::vector<std::string> results(sides.size());
  int count = 0;
  for (size_t k = 0; k < sides.size(); ++k) {
    if (!sides[k]->playing) continue;
    sides[k]->line.send("ready");
    ready[k] = true;
    ++count;
    int missing = -1;
    for (size_t i = 0; i < sides.size(); ++i) {
      if (sides[i]->playing && !ready[i]) missing = static_cast<int>(i);
    }
    for (size_t j = 0; j < sides.size(); ++j) {
      std::string said = j == k ? ok_ready() : team_ready(sides[k]->name);
      side& reader = *sides[j];
      if (count == n) {
        // A new turn opens with placing, which every team plays.
        std::string prompt = reader.playing || next_phase == "add" ? waiting(next_phase) : "\nwait>> ";
        std::string text = reader.line.until(prompt);
        std::string opening = said + " all teams are ready. next phase begins.\n";
        EXPECT_EQ(text.substr(0, opening.size()), opening) << reader.name;
        if (text.size() >= opening.size() + prompt.size()) {
          results[j] = text.substr(opening.size(), text.size() - opening.size() - prompt.size());
        }
        continue;
      }
      std::string tail;
      if (count == n - 1 && static_cast<int>(j) == missing) {
        tail = but_you();
      } else if (count == n - 1) {
        tail = but_team(sides[missing]->name);
      } else {
        tail = ' ' + std::to_string(count) + " of the " + std::to_string(n) +
               " teams are ready. phase will be finished when all teams are ready.\n";
      }
      std::string prompt = !reader.playing ? "\nwait>> " : ready[j] ? done(phase) : waiting(phase);
      EXPECT_EQ(reader.line.until(prompt), said + tail + prompt) << reader.name;
    }
  }
  if (next_phase == "add") {
    for (side* s : sides) s->playing = true;
  }
  return results;
}
