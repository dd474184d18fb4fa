#pragma once
// The "--print-" options of voKprint: which output channel a mode selects,
// with its file and the words of its section list.

#include "design/output_settings.h"
#include "string2.h"

// The longest mode, file or word part of one option.
inline constexpr int print_option_part_limit = 255;

// Parses the text after "--print-" and selects the channel on the
// settings. "" when it was accepted, otherwise the message for the user.
string2 select_print_option(output_settings& settings, const char* option);
