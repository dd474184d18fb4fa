#pragma once
// The display feed of the current landscape: "version 0", "landbegin", one
// "land ..." line per hex and "landend". It is built once for each state of
// the landscape's changes and shared by every display connection that
// receives it, so that displays opened again and again neither rebuild it
// nor hold a copy each; whether it is current is one comparison of the
// landscape's change state, whatever the number of changes.

#include <memory>
#include <string>

std::shared_ptr<const std::string> current_display_feed();

// How many times the feed has been built, for tests.
long long display_feeds_built();
