// The running texts of the readout sections, each bound to its section name
// so that a readout writes like printf without naming it.

#include "design/mech_design.h"

void mech_design::printf_cost(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  printf_section("cost", format, &arguments);
  va_end(arguments);
}

void mech_design::printf_combatvalue(const char* format, ...) {
  if (!output_enabled) return;
  va_list arguments;
  va_start(arguments, format);
  printf_section("combatvalue", format, &arguments);
  va_end(arguments);
}

void mech_design::printf_bpv(const char* format, ...) {
  if (!output_enabled) return;
  va_list arguments;
  va_start(arguments, format);
  printf_section("bpv", format, &arguments);
  va_end(arguments);
}

void mech_design::print_avail(string2 text) { print_section_text("avail", text); }

void mech_design::print_readout(string2 text) { print_section_text(nullptr, text); }

void mech_design::printf_readout(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  printf_section(nullptr, format, &arguments);
  va_end(arguments);
}
