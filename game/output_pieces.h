#pragma once
// What waits for a player's socket behind its output buffer, piece by
// piece in the order it was queued: text of the channel's own, a text that
// many channels send alike, or lines made only as the socket takes them.

#include <cstddef>
#include <memory>
#include <string>

// Lines a text is made of, made one at a time when asked; one source may
// go out on many channels, each at its own pace.
class line_source {
 public:
  virtual ~line_source() = default;
  virtual std::size_t line_count() const = 0;
  // Appends the line with its line end.
  virtual void append_line(std::size_t line, std::string& text) const = 0;
  // The bytes of all its lines, or a bound on them where they cannot be
  // known without making them: what a reader has unread of it counts in
  // the reader's bound as a text held for it would.
  virtual std::size_t byte_count() const = 0;
};

struct output_piece {
  std::string own;
  std::shared_ptr<const std::string> shared;
  std::shared_ptr<const line_source> lines;
  // The own or shared text's bytes that have gone; the source's next line.
  std::size_t at = 0;
  // Of the source's bytes, those not made yet (as byte_count has them).
  std::size_t lines_left = 0;
  // Where the piece's part of a shared text ends: news is a part of a
  // block that many readers' pieces share (output.cc).
  std::size_t end = std::string::npos;
  // The source's line made last, of which the bytes from made_at on are
  // still to go.
  std::string made;
  std::size_t made_at = 0;
  // Text another player caused (news, answers of a script another player
  // runs): its bytes count in the channel's news_waiting, not own_waiting.
  bool news = false;
};
