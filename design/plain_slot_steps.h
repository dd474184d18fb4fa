#pragma once
// Completion steps that vehicles and aircraft share. Their slots carry no
// component reference and no hits: a vehicle puts everything into the one
// slot list of location "any", an aircraft into the list of each item's own
// location, and each location's count is checked afterwards.

class mech_design;
struct design_config;

// Places `count` slots (none when count is 0 or less) of an item, given by
// its table row's text ids, into the location.
void place_plain_slots(design_config& config, int location, const int* texts, int count);

// The engines' rows "engine" of the weight table, each engine's weight
// rounded up to half a ton by the round mode; returns their sum.
int add_engine_rows(mech_design& design, int print);

// Every weapon must stand in exactly one location (else split_message and
// 200) that has slots on the design type (else the location message and
// 200). Its row's vehicle slots go into `common_location`, or into its own
// location when that is -1. Returns 0 or 200.
int place_unsplit_weapons(design_config& config, char* message, const char* split_message,
                          int common_location);

// 1 when an earlier bin holds the same ammunition in the same location:
// each kind of ammunition takes one slot per location.
int shares_earlier_slot(const design_config& config, int bin);

// The summed weight of the weapons whose row has the targeting flag.
int targeting_weapons_weight(const design_config& config);

// After the armour step: a location stands (intact) when the design type has
// it and its internal structure, where it has any, is not used up.
void settle_plain_locations(design_config& config);

// The end of a completion: the technology, combat value and cost sections
// of the class number (2 vehicle, 3 aircraft), then the weight match; on
// success the message says the design is completed. Returns the result.
int finish_with_sections(mech_design& design, char* message, int mode, int class_number);
