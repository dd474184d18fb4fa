#pragma once
// The writer of the block design format: a mech block (omnimech for a pod
// design) with the design's own statements, then one configuration block
// per pod configuration. design/README.md lists every statement it writes.

#include <cstdio>

#include "design/mech_design.h"
#include "tables/row_parts.h"

// The structural statements of a configuration.
void write_block_sections(const design_config& config, FILE* file, code_printer printer);
// The item and text statements of a part.
void write_block_components(const design_part& part, FILE* file, code_printer printer);
void write_block_names(const design_names& names, FILE* file);
void write_block_class_lines(const design_config& config, FILE* file);
// A location line: six blanks, the entries (grouped, in parentheses when
// more than one), a blank, the hit list and a line feed.
void write_block_locations(FILE* file, const location_list& list);
// The hit list; with indent, on a line of its own behind six blanks.
void write_block_slots(FILE* file, int mask, int indent);
void write_block_model(FILE* file, const char* text);
// "text" with '"' and '\' escaped.
string2 quote_block_text(const char* text);

// The statements of one configuration and of its own part, without the
// mech line and braces, into a new plain file of that name.
void write_block_configuration(design_config config, const char* file_name);
