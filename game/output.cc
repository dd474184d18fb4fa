#include "game/output.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "game/game_records.h"

namespace {

// The player whose line runs (0: the game itself), the bytes it has queued
// for others since, and every byte queued for any channel.
int cause_serial = 0;
size_t caused_bytes = 0;
size_t all_queued_bytes = 0;
// Whether the last write put all of the buffer into the socket, and how
// many bytes it wrote.
bool last_write_whole = false;
size_t last_write_bytes = 0;
// How much of the text that waits behind a full buffer the next write may
// carry beside it (0: the buffer alone): the writes of a pass, which bound
// what one pass writes to a channel, set it to the buffers they have left.
size_t direct_room = 0;

// The bytes the socket holds that its peer has not read, or -1 when it
// cannot say.
int socket_unsent(int fd) {
  int unsent = 0;
  return fd >= 0 && ioctl(fd, SIOCOUTQ, &unsent) == 0 ? unsent : -1;
}

// The socket took output now, or output begins to wait for it.
void note_taken(client_channel& channel) {
  channel.last_taken = std::chrono::steady_clock::now();
  channel.unsent_when_taken = socket_unsent(channel.fd);
}

// Whether text for the client is another player's doing.
bool caused_by_other(int client_index) { return cause_serial != 0 && clients[client_index].serial != cause_serial; }

// What a news piece holds for its reader beyond text shared with others:
// its record.
constexpr size_t news_record_bytes = sizeof(output_piece);

// The texts queued for many readers, one after the other in blocks that
// all their readers share: a reader's news is a part of a block, from the
// first text that waits for it to the last, and a text queued next to
// that part only moves its end. So a reader that does not take its news
// holds one record for all of it, not one for each text (news comes as
// many short texts, and a record for each, held by each of a thousand
// readers, came to hundreds of megabytes), and a block goes once no reader
// holds a part of it.
// A reader's part is one piece only while the texts of the block come to
// it one after the other: a text for a few readers (the newest players'
// share of a batch of joins) set between two for all would cut every
// other reader's part in two, and under a storm of joins each reader held
// a record for each batch again. So texts for most of a channel's
// readers and texts for the rest are held in blocks apart.
constexpr size_t news_block_bytes = 64 * 1024;
std::shared_ptr<std::string> news_blocks[2];
constexpr int wide_block = 0, narrow_block = 1;

void clear_waiting(client_channel& channel) {
  std::vector<output_piece>().swap(channel.waiting);
  channel.own_waiting = 0;
  channel.reports_waiting = 0;
  channel.news_waiting = 0;
}

output_lost_hook lost_hook = nullptr;

// Stops the output of a channel for good, saying why once, through the
// hook: its queue is dropped and the main loop drops the peer.
void mark_lost(client_channel& channel, const string2& why) {
  if (channel.lost) return;
  for (int i = 0; i < clients.count; ++i) {
    for (int c = 0; c < 2; ++c) {
      if (&clients[i].channels[c] != &channel) continue;
      string2 text = string2().form("output to %d on port %d ", i, c) + why;
      if (lost_hook != nullptr) {
        lost_hook(i, text);
      } else {
        log_text(text);
      }
    }
  }
  channel.lost = 1;
  channel.output_length = 0;
  channel.prompt_tail = 0;
  clear_waiting(channel);
}

size_t room_in(const client_channel& channel) { return static_cast<size_t>(channel_buffer_size - channel.output_length); }

// Moves bytes of the text from start on into the buffer, as far as it has room.
void refill_from(client_channel& channel, const char* text, size_t length, size_t& start) {
  size_t piece = std::min(room_in(channel), length - start);
  // Output after a prompt's rest: the next prompt follows it.
  if (piece > 0) channel.prompt_tail = 0;
  memcpy(channel.output + channel.output_length, text + start, piece);
  channel.output_length += static_cast<int>(piece);
  start += piece;
}

const std::string& text_of(const output_piece& piece) { return piece.shared != nullptr ? *piece.shared : piece.own; }

// Where the piece's text ends: a piece of a news block ends before the
// block does.
size_t piece_end(const output_piece& piece) { return std::min(piece.end, text_of(piece).size()); }

// The bytes of a text piece from before to its at have gone: what waits is
// counted down. True when the piece is all gone.
bool text_gone(client_channel& channel, const output_piece& piece, size_t before) {
  bool gone = piece.at == piece_end(piece);
  if (piece.news) {
    channel.news_waiting -= piece.at - before + (gone ? news_record_bytes : 0);
  } else if (piece.shared == nullptr) {
    channel.own_waiting -= piece.at - before;
  } else {
    channel.reports_waiting -= piece.at - before;
  }
  return gone;
}

// What a piece of lines still counts among the reports that wait: the
// bytes not made yet, and its record while it waits.
constexpr size_t lines_record_bytes = sizeof(output_piece);

// A line of the piece has been made: its bytes wait no longer as lines to
// make (a source that gave a bound may make fewer).
void line_made(client_channel& channel, output_piece& piece, size_t bytes) {
  size_t counted = std::min(bytes, piece.lines_left);
  piece.lines_left -= counted;
  channel.reports_waiting -= counted;
}

// Moves what the piece still has into the buffer as far as it has room;
// true when the piece is all gone.
bool refill_from_piece(client_channel& channel, output_piece& piece) {
  if (piece.lines != nullptr) {
    for (;;) {
      refill_from(channel, piece.made.data(), piece.made.size(), piece.made_at);
      if (piece.made_at < piece.made.size()) return false;
      if (piece.at == piece.lines->line_count()) {
        channel.reports_waiting -= piece.lines_left + lines_record_bytes;
        piece.lines_left = 0;
        return true;
      }
      piece.made.clear();
      piece.made_at = 0;
      piece.lines->append_line(piece.at++, piece.made);
      line_made(channel, piece, piece.made.size());
    }
  }
  const std::string& text = text_of(piece);
  size_t before = piece.at;
  refill_from(channel, text.data(), piece_end(piece), piece.at);
  return text_gone(channel, piece, before);
}

// Moves as much of what waits into the buffer as it has room for.
void refill_from_waiting(client_channel& channel) {
  size_t gone = 0;
  while (gone < channel.waiting.size() && room_in(channel) > 0 && refill_from_piece(channel, channel.waiting[gone])) {
    ++gone;
  }
  if (gone == channel.waiting.size()) {
    clear_waiting(channel);
  } else {
    channel.waiting.erase(channel.waiting.begin(), channel.waiting.begin() + static_cast<long>(gone));
  }
}

bool has_output(const client_channel& channel) { return channel.output_length > 0 || !channel.waiting.empty(); }

// What the socket did not take of a prompt waits in the empty buffer as
// its rest, so that no prompt is cut or lost.
void keep_prompt_rest(client_channel& channel, const char* rest) {
  size_t n = strlen(rest);
  memcpy(channel.output, rest, n);
  channel.output_length = static_cast<int>(n);
  channel.prompt_tail = static_cast<int>(n);
}

// One write of the queued output with the trailer (a prompt) behind it;
// what the socket took of the output leaves the buffer, and what it did not
// take of the trailer once all the output went waits as the prompt's rest.
// A socket that fails for any reason but "take nothing now" is lost. True
// when all the output went.
bool write_once(client_channel& channel, const char* trailer) {
  size_t trailer_length = strlen(trailer);
  iovec parts[2] = {{channel.output, static_cast<size_t>(channel.output_length)},
                    {const_cast<char*>(trailer), trailer_length}};
  // Without a trailer, the text that waits first behind the full buffer
  // goes in the same write, straight from where it is held, as far as the
  // writer has room for it.
  output_piece* behind = nullptr;
  if (trailer_length == 0 && direct_room > 0 && !channel.waiting.empty() && channel.waiting.front().lines == nullptr) {
    behind = &channel.waiting.front();
    const std::string& text = text_of(*behind);
    parts[1] = {const_cast<char*>(text.data() + behind->at), std::min(direct_room, piece_end(*behind) - behind->at)};
  }
  last_write_bytes = 0;
  msghdr message = {};
  message.msg_iov = parts;
  message.msg_iovlen = parts[1].iov_len > 0 ? 2 : 1;
  flush_log();
  ssize_t taken = sendmsg(channel.fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (taken < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      mark_lost(channel, string2("failed: ") + strerror(errno));
    }
    return false;
  }
  if (taken > 0) note_taken(channel);
  last_write_bytes = static_cast<size_t>(taken);
  if (behind != nullptr && taken > channel.output_length) {
    size_t before = behind->at;
    behind->at += static_cast<size_t>(taken - channel.output_length);
    channel.output_length = 0;
    channel.prompt_tail = 0;
    if (text_gone(channel, *behind, before)) channel.waiting.erase(channel.waiting.begin());
    if (channel.waiting.empty()) clear_waiting(channel);
    last_write_whole = true;
    return true;
  }
  int from_output = static_cast<int>(std::min<ssize_t>(taken, channel.output_length));
  int rest = channel.output_length - from_output;
  memmove(channel.output, channel.output + from_output, rest);
  channel.output_length = rest;
  if (channel.prompt_tail > rest) channel.prompt_tail = rest;
  if (rest == 0 && trailer_length > 0) {
    size_t from_trailer = static_cast<size_t>(taken) - static_cast<size_t>(from_output);
    if (from_trailer < trailer_length) keep_prompt_rest(channel, trailer + from_trailer);
  }
  last_write_whole = rest == 0;
  return rest == 0;
}

bool selected(int channel, int wanted) { return wanted == -1 || wanted == channel; }

// The bytes of text behind the buffer that a write may carry when the
// writes of its pass have been made: what the pass's remaining writes
// would carry through the buffer.
size_t buffers_left(int writes) {
  return static_cast<size_t>(writes_per_pass - writes - 1) * static_cast<size_t>(channel_buffer_size);
}

// The buffers' worth beyond one that the last write carried: a write
// straight from a text counts as the writes through the buffer it spares.
int carried_buffers() {
  return last_write_bytes > static_cast<size_t>(channel_buffer_size)
             ? static_cast<int>((last_write_bytes - 1) / static_cast<size_t>(channel_buffer_size))
             : 0;
}

// Writes as much as the socket takes now, in writes_per_pass writes at
// most; the main loop writes the rest.
void write_what_goes(client_channel& channel) {
  for (int writes = 0; writes < writes_per_pass; ++writes) {
    refill_from_waiting(channel);
    if (channel.output_length == 0 || channel.fd == -1 || channel.lost) return;
    int before = channel.output_length;
    // A prompt's rest alone is the prompt still going, not new output.
    bool new_output = channel.output_length != channel.prompt_tail;
    direct_room = buffers_left(writes);
    write_once(channel, "");
    direct_room = 0;
    writes += carried_buffers();
    if (new_output) channel.prompted = 0;
    if (channel.lost || channel.output_length == before) return;
  }
}

// Output is about to be queued: where none was, the time the socket has
// had to take it begins now.
void start_waiting(client_channel& channel) {
  if (!has_output(channel)) note_taken(channel);
}

// What the channel's own output holds unread: its own texts, and the
// reports that wait but for the first (output.h), a shared text or lines
// to make. The first is looked for only where the whole is past the limit.
size_t own_unread(const client_channel& channel) {
  size_t unread = channel.own_waiting + channel.reports_waiting;
  if (unread <= unread_output_limit) return unread;
  for (const output_piece& piece : channel.waiting) {
    if (piece.lines != nullptr) return unread - (piece.lines_left + lines_record_bytes);
    if (piece.shared != nullptr && !piece.news) return unread - (piece_end(piece) - piece.at);
  }
  return unread;
}

// A peer that has stopped reading (output.h) is lost.
void lose_if_stopped(client_channel& channel) {
  size_t own = own_unread(channel);
  bool much_own = own > unread_output_limit;
  bool much_news = channel.news_waiting > unread_news_limit;
  if (!much_own && !much_news) return;
  if (own > most_unread_output) {
    mark_lost(channel, string2().form("stopped: %zu bytes of its output unread, more than a reader is let fall behind",
                                      own));
    return;
  }
  if (channel.news_waiting > most_unread_news) {
    mark_lost(channel, string2().form("stopped: %zu bytes of news unread, more than a reader is let fall behind",
                                      channel.news_waiting));
    return;
  }
  auto idle = std::chrono::steady_clock::now() - channel.last_taken;
  if (idle < stalled_reader_time) return;
  // No write for a while need not mean no reading: a reader of a few kB a
  // second empties a large socket buffer for longer than the stalled time
  // before the socket takes another write. What it read since counts.
  int unsent = socket_unsent(channel.fd);
  if (unsent >= 0 && channel.unsent_when_taken >= 0 && unsent < channel.unsent_when_taken) {
    channel.last_taken = std::chrono::steady_clock::now();
    channel.unsent_when_taken = unsent;
    return;
  }
  mark_lost(channel, string2().form("stopped: %zu bytes of its output and %zu of news unread and nothing taken for %lld s",
                                    own, channel.news_waiting,
                                    static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(idle).count())));
}

// Puts a piece behind what waits, and writes what the socket takes.
void queue_piece(int client_index, int channel_index, output_piece piece) {
  client_channel& channel = clients[client_index].channels[channel_index];
  start_waiting(channel);
  if (piece.news) channel.news_waiting += piece.end - piece.at + news_record_bytes;
  channel.waiting.push_back(std::move(piece));
  write_what_goes(channel);
  lose_if_stopped(channel);
}

// A text many channels send alike, held once: the reader's own when it
// caused it, news otherwise. The text is the part from start to end of the
// news block; where the reader's last piece ends at start, that piece
// takes it.
void queue_news(int client_index, const std::shared_ptr<std::string>& block, size_t start, size_t end,
                int channel_index) {
  client_channel& channel = clients[client_index].channels[channel_index];
  if (channel.fd == -1 || channel.lost) return;
  if (cause_serial != 0 && clients[client_index].serial == cause_serial) {
    queue_text(client_index, block->substr(start, end - start).c_str(), channel_index);
    return;
  }
  all_queued_bytes += end - start;
  channel.last_queued = (*block)[end - 1];
  if (!channel.waiting.empty()) {
    output_piece& last = channel.waiting.back();
    if (last.news && last.shared == block && last.end == start) {
      last.end = end;
      channel.news_waiting += end - start;
      write_what_goes(channel);
      lose_if_stopped(channel);
      return;
    }
  }
  output_piece piece;
  piece.shared = block;
  piece.at = start;
  piece.end = end;
  piece.news = true;
  queue_piece(client_index, channel_index, std::move(piece));
}

}  // namespace

// One text to every client chosen, held once in a news block (the wide
// one when it goes to more than half of the channel's readers), and
// charged once to the cause when it reaches another player.
bool queue_text_to_chosen(const char* text, int channel, const std::function<bool(int client_index)>& chosen) {
  size_t n = strlen(text);
  if (n == 0) return false;
  std::vector<int> picked;
  int readers = 0, picked_readers = 0;
  for (int i = 0; i < clients.count; ++i) {
    const client_channel& to = clients[i].channels[channel];
    bool reads = to.fd != -1 && !to.lost;
    readers += reads ? 1 : 0;
    if (!chosen(i)) continue;
    picked.push_back(i);
    picked_readers += reads ? 1 : 0;
  }
  if (picked.empty()) return false;
  std::shared_ptr<std::string>& current = news_blocks[2 * picked_readers > readers ? wide_block : narrow_block];
  // A block that no reader holds a part of any more is begun again, so
  // that the news that comes next lies in one block as far as it can.
  if (current != nullptr && current.use_count() == 1) current->clear();
  if (current == nullptr || (!current->empty() && current->size() + n > news_block_bytes)) {
    current = std::make_shared<std::string>();
    current->reserve(std::max(news_block_bytes, n));
  }
  std::shared_ptr<std::string> block = current;
  size_t start = block->size();
  block->append(text, n);
  bool for_others = false;
  for (int i : picked) {
    if (caused_by_other(i)) for_others = true;
    queue_news(i, block, start, start + n, channel);
  }
  if (for_others) caused_bytes += n;
  return true;
}

void set_output_lost_hook(output_lost_hook hook) { lost_hook = hook; }

bool output_waits(const client_channel& channel) { return !channel.waiting.empty(); }

bool output_unsent(const client_channel& channel) { return has_output(channel); }

void queue_text(int client_index, const char* text, int channel_index) {
  client_channel& channel = clients[client_index].channels[channel_index];
  size_t n = strlen(text);
  if (n == 0 || channel.fd == -1 || channel.lost) return;
  channel.last_queued = text[n - 1];
  // What another player's line queues here is that player's doing: news
  // to this reader, charged to it.
  bool news = caused_by_other(client_index);
  if (news) caused_bytes += n;
  all_queued_bytes += n;
  start_waiting(channel);
  if (channel.waiting.empty()) {
    size_t start = 0;
    refill_from(channel, text, n, start);
    // A full buffer is written, as far as the socket takes it.
    while (start < n) {
      int before = channel.output_length;
      flush_channel(client_index, channel_index);
      if (channel.lost) return;
      if (channel.output_length == before) break;
      refill_from(channel, text, n, start);
    }
    if (start == n) return;
    text += start;
    n -= start;
  }
  // Behind what waits, in order.
  if (channel.waiting.empty() || channel.waiting.back().shared != nullptr || channel.waiting.back().lines != nullptr ||
      channel.waiting.back().news != news) {
    channel.waiting.emplace_back();
    channel.waiting.back().news = news;
    if (news) channel.news_waiting += news_record_bytes;
  }
  channel.waiting.back().own.append(text, n);
  (news ? channel.news_waiting : channel.own_waiting) += n;
  lose_if_stopped(channel);
}

void queue_text_to_all(const char* text, int channel) {
  queue_text_to_chosen(text, channel, [](int) { return true; });
}

void queue_text_to_others(int client_index, const char* text, int channel) {
  queue_text_to_chosen(text, channel, [client_index](int i) { return i != client_index; });
}

output_cause::output_cause(int serial) : previous_serial_(cause_serial), previous_bytes_(caused_bytes) {
  cause_serial = serial;
  caused_bytes = 0;
}

output_cause::~output_cause() {
  cause_serial = previous_serial_;
  caused_bytes = previous_bytes_;
}

size_t output_cause::bytes_for_others() const { return caused_bytes; }

size_t bytes_queued() { return all_queued_bytes; }

void flush_channel(int client_index, int wanted) {
  for (int c = 0; c < 2; ++c) {
    if (selected(c, wanted)) flush_channel_and_prompt(client_index, c, nullptr);
  }
}

void flush_channel_and_prompt(int client_index, int channel_index, const char* prompt) {
  client_channel& channel = clients[client_index].channels[channel_index];
  refill_from_waiting(channel);
  if (channel.output_length > 0 && channel.output_length == channel.prompt_tail) {
    // Only the rest of a prompt waits: it goes, and no other follows it.
    if (channel.fd != -1 && !channel.lost) write_once(channel, "");
    channel.prompted = 1;
    return;
  }
  if (channel.output_length > 0) {
    // The prompt rides in the output's write when the socket takes all of
    // the output: one write and one packet where there would be two. Else
    // it waits until the output has all gone, and never cuts into it.
    if (!channel.waiting.empty()) prompt = nullptr;
    bool whole = channel.fd != -1 && !channel.lost && write_once(channel, prompt == nullptr ? "" : prompt);
    channel.prompted = whole && prompt != nullptr ? 1 : 0;
    if (!channel.lost) refill_from_waiting(channel);
    return;
  }
  if (prompt != nullptr) write_prompt(client_index, prompt, channel_index);
}

void queue_shared_in_pieces(int client_index, const std::shared_ptr<const std::string>& text, int channel_index) {
  client_channel& channel = clients[client_index].channels[channel_index];
  if (channel.fd == -1 || channel.lost || text == nullptr || text->empty()) return;
  channel.last_queued = text->back();
  channel.reports_waiting += text->size();
  output_piece piece;
  piece.shared = text;
  queue_piece(client_index, channel_index, std::move(piece));
}

void queue_lines_in_pieces(int client_index, const std::shared_ptr<const line_source>& lines, int channel_index) {
  client_channel& channel = clients[client_index].channels[channel_index];
  if (channel.fd == -1 || channel.lost || lines == nullptr || lines->line_count() == 0) return;
  channel.last_queued = '\n';
  output_piece piece;
  piece.lines = lines;
  piece.lines_left = lines->byte_count();
  channel.reports_waiting += piece.lines_left + lines_record_bytes;
  queue_piece(client_index, channel_index, std::move(piece));
}

void watch_backlogs(fd_set& writable, int& highest) {
  for (int i = 0; i < clients.count; ++i) {
    for (const client_channel& channel : clients[i].channels) {
      if (channel.fd == -1 || channel.lost || !has_output(channel)) continue;
      FD_SET(channel.fd, &writable);
      if (channel.fd > highest) highest = channel.fd;
    }
  }
}

// Every open channel is looked at, those lost already too: mark_lost is
// the one place that keeps a loss from being said twice (the main loop
// marks a peer it finds gone itself, its output still queued).
void lose_stopped_readers() {
  for (int i = 0; i < clients.count; ++i) {
    for (client_channel& channel : clients[i].channels) {
      if (channel.fd != -1) lose_if_stopped(channel);
    }
  }
}

int write_backlog(int client_index, int channel_index) {
  const client_channel& channel = clients[client_index].channels[channel_index];
  if (channel.fd == -1 || channel.lost || !has_output(channel)) return 0;
  // Write after write while the socket takes the whole buffer, up to the
  // turn's bound; a write straight from a text counts as the buffers it
  // carried.
  int writes = 0;
  while (writes < writes_per_pass) {
    last_write_whole = false;
    last_write_bytes = 0;
    direct_room = buffers_left(writes);
    flush_channel_and_prompt(client_index, channel_index, nullptr);
    direct_room = 0;
    writes += 1 + carried_buffers();
    if (channel.lost || !has_output(channel) || !last_write_whole) break;
  }
  return writes;
}

void flush_channel_fully(int client_index, int wanted) {
  for (int c = 0; c < 2; ++c) {
    if (!selected(c, wanted)) continue;
    client_channel& channel = clients[client_index].channels[c];
    if (channel.fd == -1 || channel.lost) continue;
    // What the socket does not take now waits for the main loop.
    write_what_goes(channel);
  }
}

void write_prompt(int client_index, const char* text, int channel_index) {
  client_channel& channel = clients[client_index].channels[channel_index];
  if (channel.fd != -1 && !channel.lost) {
    flush_log();
    ssize_t sent = send(channel.fd, text, strlen(text), MSG_NOSIGNAL | MSG_DONTWAIT);
    size_t taken = sent > 0 ? static_cast<size_t>(sent) : 0;
    // The buffer is empty when a prompt is written: what the socket did not
    // take waits there.
    if (taken < strlen(text) && channel.output_length == 0 && channel.waiting.empty()) {
      keep_prompt_rest(channel, text + taken);
    }
  }
  channel.prompted = 1;
}

void send_to_team(int team_index, const string2& text, int channel) { queue_text(team_index, text.text, channel); }

void send_to_all(const string2& text, int channel) { queue_text_to_all(text.text, channel); }

void send_to_others(int team_index, const string2& text, int channel) {
  queue_text_to_others(team_index, text.text, channel);
}

void flush_team(int team_index, int channel) { flush_channel_fully(team_index, channel); }

const string2& owner_alias(int mech_index) {
  return teams[game_mechs[mech_index].owner].views[mech_index].alias;
}

void send_to_mech_owner(int mech_index, const string2& text) {
  int owner = game_mechs[mech_index].owner;
  std::string prefix = std::string(owner_alias(mech_index).text) + ": ";
  std::string prefixed;
  const char* p = text.text;
  while (*p == '\n') prefixed += *p++;
  if (*p != '\0') prefixed += prefix;
  for (; *p != '\0'; ++p) {
    prefixed += *p;
    if (*p == '\n' && p[1] != '\0') prefixed += prefix;
  }
  queue_text(owner, prefixed.c_str(), command_channel);
}

