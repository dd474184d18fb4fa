#pragma once
// What the completions of every design class share besides the members of
// mech_design: the coded message buffer every completion step writes into,
// the order of the slots of a location, and the odds of two dice.

#include <cstddef>

#include "string2.h"

struct design_config;

// Completion mode bit: the base of a pod design completed alone, its pods
// still empty.
inline constexpr int completion_pods_empty = 2;

// The design class numbers: what the readout sections take, and the style
// in which the shared completion steps place and print items.
inline constexpr int class_walker = 1;
inline constexpr int class_vehicle = 2;
inline constexpr int class_aircraft = 3;
inline constexpr int style_walker = class_walker;
inline constexpr int style_vehicle = class_vehicle;
inline constexpr int style_aircraft = class_aircraft;

// Results of a class completion beside 0: a rule broken, not allowed.
inline constexpr int result_rule_broken = 100;
inline constexpr int result_not_allowed = 200;

// Half a ton, in thousandths of a ton.
inline constexpr int half_ton = 500;

// Column layout of the weight table of a readout.
inline constexpr const char* weight_table_columns = "0l;40c;57c;71R";

// Mode bits of the armour rows of the weight table: the cockpit's free
// points; the rear's free slots shown on the fuselage line.
inline constexpr int armor_cockpit_free_points = 0x20;
inline constexpr int armor_rear_on_fuselage = 0x40;

// Room of the message buffer that the completion steps write into.
inline constexpr std::size_t design_message_size = 2048;

// Replaces the buffer's content with one ";;m:" record of the formatted
// text ('|' and ";;" in values made harmless, cut to the buffer).
void write_design_message(char* message, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// An item's name or slot label as a message names it: the messages go to
// standard error and the like, where no printer reads markup, so the label
// marks ("#w"), count options ("[d:%d ]...[p:s]", shown without a count),
// the TeX math of a name ("C$^3$" as the plain readout shows it, "C^3") and
// the parts of a slot-split label (the first part's name) are resolved.
string2 message_item_name(const char* text);
// A name without the TeX math marks of the text database ("C$^3$ Slave"
// becomes "C^3 Slave", as the plain and PostScript readouts show it), for
// writers that put a name on the page themselves.
string2 without_math_marks(const char* text);
// A slot's label as players read it, in play and in messages: without the
// record sheet's fill marks at its start ("#l", "#w") and without the TeX
// math marks its drawing takes out ("C$^3$ Master" reads "C^3 Master").
string2 shown_slot_text(const char* label);
// Appends the rule's record with the message's arguments.
void report_rule(char* message, int rule, ...);

// The locations a configuration uses (bit n for location n): those of its
// items, actuator statements and armour, and the turret when it has turret
// hits; head, centre torso and left arm, which every type has, left out.
int used_locations_of(const design_config& config);

// Slot order of a location (memarr::sort over slot_entry pointers): by
// kind, item index, then the upper and the lower half of the sub-index.
int compare_slot_entries(const void* first, const void* second);

// Of the 36 outcomes of two dice, how many reach at least n.
int chance_2d6(int n);
