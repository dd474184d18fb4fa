#pragma once
// The editor loop of voKprint: the user's editor on a design file until the
// file reads, completes and is named cleanly, with the design library's
// messages and the readout written into the file as "##" comment lines.

#include "design/mech_design.h"

// The file "unknown" made from a received mail: the sender and the date
// become the design's source keys, every other line a "#*" comment line.
// An "unknown" that is there is kept: the run ends with a message.
void convert_mail_to_design(const char* mail_path);

// derive_name: the file is to be moved to a name derived from its design.
// mail: the final clean-up also drops the "#*" lines. The name the design
// file has at the end.
string2 edit_design_file(const char* file_name, design_reader reader, int derive_name, int mail);
