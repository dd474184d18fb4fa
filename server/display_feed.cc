#include "server/display_feed.h"

#include <vector>

#include "battlefield/landscape.h"
#include "game/game_records.h"

namespace {

// The feed last built and the changes it shows; the placed maps do not
// change during a game.
std::shared_ptr<const std::string> feed;
std::vector<landscape_change> shown_changes;
const landscape* shown_landscape = nullptr;
long long builds = 0;

bool same_change(const landscape_change& a, const landscape_change& b) {
  return a.kind == b.kind && a.value == b.value && a.x == b.x && a.y == b.y;
}

// Whether the landscape's changes are those the feed shows: one comparison
// for each change, far less than building the feed.
bool feed_is_current() {
  if (feed == nullptr || shown_landscape != current_landscape) return false;
  const auto& changes = current_landscape->changes;
  if (static_cast<size_t>(changes.count) != shown_changes.size()) return false;
  for (int i = 0; i < changes.count; ++i) {
    if (!same_change(changes[i], shown_changes[static_cast<size_t>(i)])) return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<const std::string> current_display_feed() {
  if (feed_is_current()) return feed;
  memarr<string2> lines = current_landscape->feed_text();
  auto text = std::make_shared<std::string>("version 0\nlandbegin\n");
  for (int i = 0; i < lines.count; ++i) {
    *text += "land ";
    *text += lines[i].text;
    *text += '\n';
  }
  *text += "landend\n";
  feed = std::move(text);
  const auto& changes = current_landscape->changes;
  shown_changes.clear();
  for (int i = 0; i < changes.count; ++i) shown_changes.push_back(changes[i]);
  shown_landscape = current_landscape;
  ++builds;
  return feed;
}

long long display_feeds_built() { return builds; }
