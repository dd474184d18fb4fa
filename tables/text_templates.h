#pragma once
// The small template languages of table texts.
//
// Count options in readout names: "[d:%d ]Heat Sink[p:s]" prints "3 Heat
// Sinks" for 3 and "Heat Sink" for -1 (no count). 'd' is included for a count
// of 0 or more, 'p' for 0 or 2 and more, 's' for 1 or below 0; "%d" in an
// option stands for the count and "%%" for a percent sign.
//
// Slot conditions in critical-slot labels: "(!h:Sensor)" prints "Sensor"
// except in the head. A condition joins terms with '&' and '|', evaluated
// strictly left to right; parentheses group. Terms: "0", "1", a location
// code, and the code preceded by '!' (not there), '<'n (there, below slot n)
// or '>'n (there, above slot n).
//
// Slot-split labels: "X:LRM-5 Artemis IV;1:Artemis IV FCS" names the slots of
// one component part by part; X takes the slots the other parts leave.
//
// Expanded texts go into a caller's buffer of known size and are cut to fit.

#include <cstddef>

void expand_plural(char* destination, std::size_t size, const char* text, int count);
template <std::size_t N>
void expand_plural(char (&destination)[N], const char* text, int count) {
  expand_plural(destination, N, text, count);
}

void expand_conditions(char* destination, std::size_t size, const char* label, int location, int slot);
template <std::size_t N>
void expand_conditions(char (&destination)[N], const char* label, int location, int slot) {
  expand_conditions(destination, N, label, location, slot);
}

// condition is rewritten in place while its groups are evaluated.
int evaluate_condition(char* condition, int location, int slot);
int condition_holds(const char* term, int location, int slot);

// The name of slot (counted from 1) of a component of slot_count slots; slot
// 0 leaves the buffer unchanged. Returns destination.
char* expand_slot_label(const char* label, int slot, int slot_count, char* destination, std::size_t size);
template <std::size_t N>
char* expand_slot_label(const char* label, int slot, int slot_count, char (&destination)[N]) {
  return expand_slot_label(label, slot, slot_count, destination, N);
}
