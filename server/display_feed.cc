#include "server/display_feed.h"

#include "battlefield/landscape.h"
#include "game/game_records.h"

namespace {

// The feed last built and the state of the landscape's changes it shows;
// the placed maps do not change during a game.
std::shared_ptr<const std::string> feed;
const landscape* shown_landscape = nullptr;
long long shown_state = 0;
long long builds = 0;

}  // namespace

std::shared_ptr<const std::string> current_display_feed() {
  if (feed != nullptr && shown_landscape == current_landscape && shown_state == current_landscape->change_state()) {
    return feed;
  }
  memarr<string2> lines = current_landscape->feed_text();
  auto text = std::make_shared<std::string>("version 0\nlandbegin\n");
  for (int i = 0; i < lines.count; ++i) {
    *text += "land ";
    *text += lines[i].text;
    *text += '\n';
  }
  *text += "landend\n";
  feed = std::move(text);
  shown_landscape = current_landscape;
  shown_state = current_landscape->change_state();
  ++builds;
  return feed;
}

long long display_feeds_built() { return builds; }
