#pragma once
// Everything the server says to a player goes through the per-channel output
// buffers of the player's client record; the main loop writes what the
// sockets take before it waits for input. Prompts are written straight to
// the socket. Addressing by team is addressing the client of the same index.
//
// Nothing here waits on a socket: when a buffer is full and its socket takes
// nothing (a peer that stopped reading), or the socket fails, the channel is
// marked lost and its output dropped; the main loop drops the peer.

#include <sys/select.h>

#include <cstddef>
#include <memory>
#include <string>

#include "lib/log_line.h"
#include "string2.h"

// Appends text to one channel (0 command, 1 display) of a client; dropped
// for a closed or lost channel.
void queue_text(int client_index, const char* text, int channel);
// Queues a text of any length that the socket takes as it drains: what does
// not go now waits in the channel's backlog, which the main loop writes when
// the socket can take more, and output queued meanwhile follows it, up to
// backlog_allowance bytes more; a peer that lets that much pile up is lost.
void queue_in_pieces(int client_index, const std::string& text, int channel);
inline constexpr std::size_t backlog_allowance = 65536;
// As queue_in_pieces, for a text that many channels send alike: each holds
// the one text and how far it has gone, never a copy of it.
void queue_shared_in_pieces(int client_index, const std::shared_ptr<const std::string>& text, int channel);
// The main loop's part: the sockets of channels with a backlog are watched
// for room, and those that have room are written to.
void watch_backlogs(fd_set& writable, int& highest);
void write_backlogs(const fd_set& writable);
void queue_text_to_all(const char* text, int channel);
void queue_text_to_others(int client_index, const char* text, int channel);

// One write attempt per selected channel (-1: both, 0 then 1).
void flush_channel(int client_index, int channel);
// flush_channel of one channel and then write_prompt of the prompt (none
// for nullptr); where the socket takes all of the output, the prompt goes
// in the same write.
void flush_channel_and_prompt(int client_index, int channel, const char* prompt);
// Writes until the selected channels hold nothing, as long as their sockets
// take something; what a socket will not take now stays queued.
void flush_channel_fully(int client_index, int channel);

// Writes the prompt in one write, straight to the socket, and sets prompted.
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
