#pragma once
// The mechlist read back: whether the lines written for a file's designs
// come back from the list's importer as the designs they were written for.

#include <string>
#include <vector>

// The lines (as kept by output_settings::kept_mechlist_lines, "" for a
// configuration not written as a design line) are read back and completed
// as the importer would, and each design read back is written as a line
// again. "" when every line comes back as itself (without regard to case);
// otherwise the design messages that tell what comes back instead. Lines
// that cannot be read back at all (no descriptor left, no process file
// system to open them by) give no messages and not_read says why.
std::string mechlist_read_back(const std::vector<std::string>& lines, std::string& not_read);
