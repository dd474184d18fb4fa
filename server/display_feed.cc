#include "server/display_feed.h"

#include <optional>

#include "battlefield/covered_columns.h"
#include "battlefield/landscape.h"
#include "battlefield/placement_cover.h"
#include "game/game_records.h"

namespace {

// Lines 0 and 1 are the heading, then one line per covered position, then
// the end. Each display is sent its own source, which it asks line after
// line: the walk goes on from where the last line left it. A line asked
// out of that order (no sender does) is found by walking again from the
// first position. The placements are found through the landscape's one
// cover, which every display shares (it is built for the first): a
// display holds its place in the walk, nothing that grows with the maps.
class feed_lines : public line_source {
 public:
  // No line is longer: "land ", two coordinates and the hex's name (each
  // number of up to eleven characters), the ground's code (six at most),
  // its level, six flags, the fire and the smoke level.
  static constexpr std::size_t longest_line = 128;

  explicit feed_lines(const landscape& land)
      : land_(land), cover_(land.shared_cover()), positions_(static_cast<std::size_t>(land.covered_count())) {}

  std::size_t line_count() const override { return positions_ + 3; }
  // Finding the feed's size would walk it all: a bound for each line.
  std::size_t byte_count() const override { return line_count() * longest_line; }

  void append_line(std::size_t line, std::string& text) const override {
    if (line == 0) {
      text += "version 0\n";
    } else if (line == 1) {
      text += "landbegin\n";
    } else if (line - 2 < positions_) {
      std::size_t wanted = line - 2;
      if (!walk_ || walk_->walked() > wanted) walk_.emplace(land_, *cover_);
      while (!walk_->at_end() && walk_->walked() < wanted) walk_->next();
      if (walk_->at_end()) return;
      text += "land ";
      land_.append_feed_line(*cover_, walk_->position(), text);
      text += '\n';
    } else if (line - 2 == positions_) {
      text += "landend\n";
    }
  }

 private:
  const landscape& land_;
  std::shared_ptr<const placement_cover> cover_;
  std::size_t positions_;
  mutable std::optional<covered_columns> walk_;
};

}  // namespace

std::shared_ptr<const line_source> current_display_feed() {
  return std::make_shared<const feed_lines>(*current_landscape);
}
