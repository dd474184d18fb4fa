#pragma once
// The writer of the old line-oriented design format: the design's own
// lines, the lines of the common part, then one "[name]" section per pod
// configuration. The old-format reader reads every line it writes.

#include <cstdio>

#include "design/mech_design.h"
#include "tables/row_parts.h"

// The structural lines of a configuration: armour, structure, engines,
// tonnage, cockpit, gyroscope, turret, systems, names, rounding, class
// lines and the overrides.
void write_old_sections(const design_config& config, FILE* file, code_printer printer);
void write_old_names(const design_names& names, FILE* file);
void write_old_class_lines(const design_config& config, FILE* file);
// The items and texts of a part.
void write_old_components(const design_part& part, FILE* file, code_printer printer);
void write_old_slots(FILE* file, int mask);
// "(text)" with '(', ')' and '\' escaped; nothing for the empty text.
void write_old_model(FILE* file, const char* text);
