#include <cstdio>

#include "battlefield/landscape.h"

namespace {

// The pieces of the message's lines around each hex's text.
constexpr char hex_lead[] = "hex \"";
constexpr char fire_tail[] = "\" has been set on fire.\n";
constexpr char smoke_tail[] = "\" is filled with one level smoke.\n";
constexpr char no_spread_line[] = "fires do not spread.\n";
// The longest text of a hex: four digits, a comma and a map number of up
// to eleven characters.
constexpr size_t longest_hex_text = 16;

}  // namespace

size_t fire_spread::message_lines() const { return fires.size() + (fires_stayed ? 1 : 0) + smoke.size(); }

void fire_spread::name_positions(const landscape& land) {
  fire_names.clear();
  smoke_names.clear();
  fire_names.reserve(fires.size());
  smoke_names.reserve(smoke.size());
  for (const absolute_position& at : fires) fire_names.push_back(land.map_position_of(at));
  for (const absolute_position& at : smoke) smoke_names.push_back(land.map_position_of(at));
}

void fire_spread::append_message_line(size_t line, const landscape& land, std::string& text) const {
  const bool named = fire_names.size() == fires.size() && smoke_names.size() == smoke.size();
  if (line < fires.size()) {
    text += hex_lead;
    (named ? fire_names[line] : land.map_position_of(fires[line])).append_text(text);
    text += fire_tail;
    return;
  }
  line -= fires.size();
  if (fires_stayed) {
    if (line == 0) {
      text += no_spread_line;
      return;
    }
    --line;
  }
  text += hex_lead;
  (named ? smoke_names[line] : land.map_position_of(smoke[line])).append_text(text);
  text += smoke_tail;
}

size_t fire_spread::feed_lines() const { return fires.size() + smoke.size(); }

void fire_spread::append_feed_line(size_t line, std::string& text) const {
  bool fire = line < fires.size();
  const absolute_position& at = fire ? fires[line] : smoke[line - fires.size()];
  char formed[64];
  snprintf(formed, sizeof formed, "%s %d,%d 1\n", fire ? "fire" : "smoke", at.x, at.y);
  text += formed;
}

std::string fire_spread::message(const landscape& land) const {
  // Room for every line at its longest: a report of megabytes is not
  // moved, and held twice over, while it grows.
  std::string text;
  const size_t around = sizeof hex_lead - 1 + longest_hex_text;
  text.reserve(fires.size() * (around + sizeof fire_tail - 1) + smoke.size() * (around + sizeof smoke_tail - 1) +
               sizeof no_spread_line);
  for (size_t line = 0; line < message_lines(); ++line) append_message_line(line, land, text);
  return text;
}

std::string fire_spread::feed() const {
  // "smoke", two numbers of up to eleven characters, the blanks, the comma
  // and " 1\n": no line is longer.
  std::string text;
  text.reserve(feed_lines() * 32);
  for (size_t line = 0; line < feed_lines(); ++line) append_feed_line(line, text);
  return text;
}

change_lines fire_spread::lines(const landscape& land) const { return {message(land).c_str(), feed().c_str()}; }

change_lines landscape::spread_fire_and_smoke(int wind) { return spread_fire(wind).lines(*this); }
