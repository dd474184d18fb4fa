#pragma once
// The heat scale of one design, combined from the partial scales its type,
// muscles, cockpit and ammunition name.

#include "memarr.h"
#include "string2.h"
#include "tables/heat_scale.h"

struct design_row;
struct muscles_row;
struct cockpit_row;

// The location that marks a cockpit left in its standard place when it
// opens the cockpit's location list ("any").
constexpr int cockpit_in_standard_place = 19;

// The names of the partial scales, joined with ",", each once, in the order
// they first appear: the design type's list, the muscles, the cockpit (its
// name for the standard place when cockpit_location is "any", else its name
// for a moved cockpit) and each ammunition row in the design's order.
string2 heat_scale_names(const design_row& type, const muscles_row& muscles, const cockpit_row& cockpit,
                         int cockpit_location, const valarr<int>& ammunition);

// Replaces the scale by the combination of the named partial scales: the
// first one found is set, every further one added. An unknown name is
// reported through the heat-scale lookup.
void build_heat_scale(heat_scale& scale, const char* names);

void build_heat_scale(heat_scale& scale, const design_row& type, const muscles_row& muscles,
                      const cockpit_row& cockpit, int cockpit_location, const valarr<int>& ammunition);
