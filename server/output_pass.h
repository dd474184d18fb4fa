#pragma once
// The main loop's writing before it waits: each player's output goes out
// with its prompt, and what the writes cost is charged to that player and
// its address in the turn shares, as its lines' time is.

// For channel 0, then channel 1, and every client in index order: the
// output queued for the channel is written as far as the socket takes it,
// with the phase prompt behind it once it has all gone, or the prompt
// alone where it is due; a channel with nothing to send is passed over and
// charged nothing.
void write_output_and_prompts();
