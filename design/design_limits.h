#pragma once
// The ranges the construction rules leave for the numbers a design file
// gives. A reader refuses a value outside them with a message for its line,
// so nothing later meets a count or weight no rule can produce (or one that
// overflows when summed).

struct number_range {
  int low;
  int high;
};

namespace design_limits {
// Thousandths of a ton: the unit's mass, an armour amount, a declared weight,
// the weight of one piece of equipment: up to the heaviest design type.
number_range weight();
// Heat sinks of a part: one a ton of the heaviest unit, and the ten an
// engine carries without weight.
number_range heat_sinks();
// Armour points or damage of one location, and an overall armour value: no
// armour gives more than twice the standard points a ton.
number_range armor_points();
// Change of the number of arm actuators: the arm rows count 1 to 5.
number_range arm_change();
// Subversions: each adds one "_" to a file name of at most 255 characters.
number_range subversion();
// Explicit shots of a bin (at least one: no shots and no fraction of a ton
// would leave the bin without a size) and shots fired: at most what a ton of
// the densest ammunition holds.
number_range shots();
number_range shots_fired();
// n of a 1/n ton bin: a bin smaller than one shot of the densest ammunition
// holds nothing.
number_range partial_ton();
// Piloting and gunnery skills.
number_range skill();
// An engine's rating, and the walking or running points it is given by;
// the completion checks them against its tables, this only keeps them sane.
number_range engine_rating();
number_range movement_points();
// Items (weapons, ammunition bins, equipment) of one configuration: no unit
// places more than its locations hold, 26 of at most 12 slots.
number_range items();
// Configurations of one design: each is completed, written and listed on
// its own; a design may have as many as a configuration may have items.
number_range configurations();
// Engines of one configuration: engines of different types may share a
// design, two of one type may not (the completion refuses them), so no
// design has more engines than there are types.
number_range engines();
// Entries of the lists a design file fills one statement at a time: the
// sources, producers, picture addresses and availability entries of a part.
// Each is read into every configuration and written out again, so they are
// bounded as the items of a configuration are.
number_range listed_entries();
// The date of an availability entry.
number_range year();
number_range month();
number_range day();
}  // namespace design_limits
