#pragma once
// The name column of a mechlist line.

#include "design/design_names.h"

// The name column (17 characters at start) into code, type and version;
// 1 when it carries the four-legged mark.
int parse_mechlist_name(const char* start, design_names& names);
