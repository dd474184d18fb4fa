#include <cstdio>

#include "battlefield/landscape.h"

size_t fire_spread::message_lines() const { return fires.size() + (fires_stayed ? 1 : 0) + smoke.size(); }

void fire_spread::append_message_line(size_t line, const landscape& land, std::string& text) const {
  if (line < fires.size()) {
    text += "hex \"";
    land.map_position_of(fires[line]).append_text(text);
    text += "\" has been set on fire.\n";
    return;
  }
  line -= fires.size();
  if (fires_stayed) {
    if (line == 0) {
      text += "fires do not spread.\n";
      return;
    }
    --line;
  }
  text += "hex \"";
  land.map_position_of(smoke[line]).append_text(text);
  text += "\" is filled with one level smoke.\n";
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
  std::string text;
  for (size_t line = 0; line < message_lines(); ++line) append_message_line(line, land, text);
  return text;
}

std::string fire_spread::feed() const {
  std::string text;
  for (size_t line = 0; line < feed_lines(); ++line) append_feed_line(line, text);
  return text;
}

change_lines fire_spread::lines(const landscape& land) const { return {message(land).c_str(), feed().c_str()}; }

change_lines landscape::spread_fire_and_smoke(int wind) { return spread_fire(wind).lines(*this); }
