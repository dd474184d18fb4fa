#pragma once
// The display feed of the current landscape: "version 0", "landbegin", one
// "land ..." line per covered hex and "landend", made a line at a time as
// the display's socket takes them. Nothing of it is built ahead or held per
// hex: a display of a landscape of many maps costs the main loop no more
// than the lines its socket has room for. A line shows its hex as the
// changes are when it is made; a change's own lines follow the feed, so a
// display that applies them in order ends where the landscape is.

#include <memory>

#include "game/output_pieces.h"

// The feed's lines from the current landscape, for one display.
std::shared_ptr<const line_source> current_display_feed();
