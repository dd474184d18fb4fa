#pragma once
// Everything the server says to a player goes through the per-channel output
// buffers of the player's client record; the main loop writes what the
// sockets take before it waits for input. Prompts are written straight to
// the socket. Addressing by team is addressing the client of the same index.
//
// Nothing here waits on a socket, and no text is refused for its size: what
// the buffer has no room for waits behind it, in order, and goes as the
// socket takes it (the main loop writes whenever a socket with output has
// room). Texts that grow with the battlefield wait there as one text shared
// by every channel, or as lines made only as the socket takes them. A peer
// that has stopped reading (below), or whose socket fails, is lost: its
// output is dropped, the log says why, and the main loop drops the peer.

#include <sys/select.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "game/game_records.h"
#include "lib/log_line.h"
#include "string2.h"

// Appends text to one channel (0 command, 1 display) of a client; dropped
// for a closed or lost channel. What the buffer has no room for after one
// write waits behind it.
void queue_text(int client_index, const char* text, int channel);
// A peer has stopped reading when more than unread_output_limit of its
// channel's own output waits unread behind its buffer (beside what the
// system's socket holds) and its socket has taken nothing for
// stalled_reader_time; it is lost. Its own output is what it is sent of
// its own and the game's reports to it at the ends of phases, which many
// channels share, but for the first report that waits: a report of the
// whole board may be longer than any bound, and a reader is behind by what
// waits beyond the report it reads. A report that waits behind another is
// one the server holds for this reader alone once the others have read it,
// so a peer that never reads (a display left open) is lost once it falls
// behind, not kept with every turn's report. Lines made as they go are a
// report too: they count with the bytes of the lines not made yet (as
// their source knows them, or a bound on them) and the record that holds
// them, small as the text may be. A player's next line is executed
// only once its answers are in the socket, so its own output is the
// answer to one line, or what the game reports to it at the end of a
// phase: a slow reader behind a report of a megabyte may have that much
// waiting, and is not dropped while its socket takes something. A reader
// drains its socket many times a second; a socket that takes nothing for
// half a minute while so much waits belongs to a peer that has stopped,
// not to one behind a slow or lossy link (whose retransmissions back off to
// a few seconds at most first).
inline constexpr std::size_t unread_output_limit = 256 * 1024;
inline constexpr std::chrono::seconds stalled_reader_time{30};
// Beyond this much own output waiting unread a peer is lost however it
// reads: the bound of a channel's memory (a reader at a few kB a second
// behind the largest report falls some hundreds of kB behind).
inline constexpr std::size_t most_unread_output = 16 * unread_output_limit;
// News is what other players cause to be sent to a reader: what they tell
// every team (joins, names, leaving) and what their lines answer other
// teams (a set-up script names any team). A news text many read is held
// once, and the texts that wait for a reader one after the other are one
// piece of its queue. News counts apart from the reader's own output, with what each
// piece's record holds: the rate of news is bounded where it is caused
// (each player's share, charged by the bytes it queues for others), so a
// reader that keeps up with its own output keeps up with it as well. A
// reader is lost with more than unread_news_limit of news waiting and
// nothing taken for stalled_reader_time, or with more than
// most_unread_news waiting however it reads.
inline constexpr std::size_t unread_news_limit = 64 * 1024;
inline constexpr std::size_t most_unread_news = most_unread_output;

// Called once for a channel whose output is lost, with the client's index
// and the log line that says why (the server logs it in the share of the
// client's address); without a hook the line goes to the log.
using output_lost_hook = void (*)(int client_index, const string2& text);
void set_output_lost_hook(output_lost_hook hook);

// Who causes what is queued while it lives: the player (by its client
// serial) whose line runs. Text queued for any other player is news to
// that reader, and counts in bytes_for_others, each text once however
// many read it. Outside any, the game itself speaks and nothing is charged.
class output_cause {
 public:
  explicit output_cause(int serial);
  ~output_cause();
  output_cause(const output_cause&) = delete;
  output_cause& operator=(const output_cause&) = delete;
  std::size_t bytes_for_others() const;

 private:
  int previous_serial_;
  std::size_t previous_bytes_;
};

// Every byte queued for any channel so far, a shared text once for each.
std::size_t bytes_queued();

// A text that many channels send alike: each holds the one text and how
// far it has gone, never a copy of it.
void queue_shared_in_pieces(int client_index, const std::shared_ptr<const std::string>& text, int channel);
// Lines made as the socket takes them, from a source many channels may
// share, each at its own pace.
void queue_lines_in_pieces(int client_index, const std::shared_ptr<const line_source>& lines, int channel);
// Whether output waits behind the channel's buffer: the socket has not
// taken what was queued before. Whether any output is still to go, in the
// buffer or behind it.
bool output_waits(const client_channel& channel);
bool output_unsent(const client_channel& channel);
// The writes of one channel in one call (a text queued, a pass of the main
// loop), in buffers' worth: a write that carries a waiting text straight
// from where it is held, beside the full buffer, counts as the writes it
// spares. A peer that reads as fast as lines are made cannot hold the
// loop, and the others' lines, for the whole of a long text.
inline constexpr int writes_per_pass = 16;
// The main loop's part: the sockets of channels with output are watched
// for room, and those that have room are written to, each in its turn:
// write_backlog writes one channel, up to writes_per_pass buffers while
// the socket takes them whole, and says how many it wrote.
void watch_backlogs(fd_set& writable, int& highest);
int write_backlog(int client_index, int channel);
// Peers that have stopped reading are lost, though nothing more is queued
// for them.
void lose_stopped_readers();
void queue_text_to_all(const char* text, int channel);
// Queues one text, held once, to every client the choice picks (by its
// index), charged once to the cause when it reaches another player; whether
// any was picked.
bool queue_text_to_chosen(const char* text, int channel, const std::function<bool(int client_index)>& chosen);
void queue_text_to_others(int client_index, const char* text, int channel);

// One write attempt per selected channel (-1: both, 0 then 1).
void flush_channel(int client_index, int channel);
// flush_channel of one channel and then write_prompt of the prompt (none
// for nullptr); where the socket takes all of the output, the prompt goes
// in the same write, and where it does not, the prompt waits: a prompt
// never cuts into output.
void flush_channel_and_prompt(int client_index, int channel, const char* prompt);
// Writes until the selected channels hold nothing, as long as their sockets
// take something; what a socket will not take now stays queued.
void flush_channel_fully(int client_index, int channel);

// Writes the prompt straight to the socket, and sets prompted; what the
// socket does not take of it waits in the buffer, before any later output.
void write_prompt(int client_index, const char* text, int channel);

void send_to_team(int team_index, const string2& text, int channel);
void send_to_all(const string2& text, int channel);
void send_to_others(int team_index, const string2& text, int channel);
void flush_team(int team_index, int channel);

// To the owner of in-game mech index on its command channel, every line
// prefixed with the owner's name for the mech and ": "; line feeds at the
// very start stay bare.
void send_to_mech_owner(int mech_index, const string2& text);
// The owner's name for in-game mech index: the prefix of send_to_mech_owner.
const string2& owner_alias(int mech_index);

// The log: log_message, log_text, visible_text and flush_log.
