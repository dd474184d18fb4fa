#pragma once
// The main loop's writing: each player's output goes out with its prompt,
// and what the writes cost is charged to that player and its address in
// the turn shares, as its lines' time is.

#include <sys/select.h>

// Charges the processor time since before, spent on player i's behalf, to
// it and its address in the turn shares; returns the time of the charge,
// the start of whatever comes next (asking the thread's processor time is
// a system call: one for each charge).
long long charge_player(int i, long long before);

// One write of a channel's output with its prompt behind it, or the prompt
// alone where the output has gone.
void write_output_and_prompt(int i, int c);

// For channel 0, then channel 1, and every client in index order: the
// output queued for the channel is written as far as the socket takes it,
// with the phase prompt behind it once it has all gone, or the prompt
// alone where it is due; a channel with nothing to send is passed over and
// charged nothing, and one with output waiting behind its buffer is left
// to the backlogs' turns.
void write_output_and_prompts();

// The channels with output waiting behind their buffers whose sockets have
// room (in writable) take turns, the address whose backlog waited longest
// first, each writing up to writes_per_pass buffers, until the pass has
// written twice that many in all; what the writes cost is the player's.
void write_backlog_turns(const fd_set& writable);
