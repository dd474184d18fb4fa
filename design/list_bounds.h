#pragma once
// The lists of a design that its files fill one statement at a time, each
// bounded in count: a file that passes a bound is refused at the statement
// that does, rather than kept at any length.

#include "design/design_config.h"
#include "design/design_limits.h"
#include "string2.h"

// The refusal of an entry past the bound of a list: "more than 16 engines".
string2 more_than(number_range bound, const char* what);

// The refusal for the first of the configuration's engines and the part's
// sources, producers, picture addresses and availability entries that
// holds more entries than it may; "" when none does.
string2 list_past_its_bound(const design_config& config, const design_part& part);
