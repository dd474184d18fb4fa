#pragma once
// The pilot's rolls: piloting skill rolls to stay on its feet, consciousness
// rolls after being hurt, and damage to the pilot, each written into the
// report with its working.

#include "design/design_config.h"
#include "memarr.h"
#include "string2.h"

// Blanks after which the modifier lines of a piloting roll stand under the
// first one: the length of "piloting skill roll: ".
inline constexpr int piloting_label_width = 21;

// A piloting skill roll. The report continues on the caller's current line;
// later lines are indented by indent + 21 blanks, and the caller's indent
// follows the last line. leg_hits (26 leg actuator hit words) and gyro_hits
// replace the unit's current words when given. 1 on success, 0 on failure.
int piloting_roll(const design_config& unit, string2& report, int indent, const int* leg_hits = nullptr,
                  const int* gyro_hits = nullptr);

// The same with the caller's reasons (modifier lines) first; value belongs
// to the first reason, the others add 0. A value without a reason is a
// broken contract.
int piloting_roll_with_modifiers(const design_config& unit, string2& report, int indent,
                                 const memarr<string2>& reasons, int value, const int* leg_hits = nullptr,
                                 const int* gyro_hits = nullptr);

// The common core of the two, with one value per reason.
int make_piloting_roll(const design_config& unit, string2& report, int indent, memarr<string2> reasons,
                       memarr<int> values, const int* leg_hits, const int* gyro_hits);

// Decides from the pilot's damage whether the pilot is conscious, dead or
// out, and the unit's operational flag with it; 1 when conscious afterwards.
int consciousness_roll(design_config& unit, string2& report);

// Hurts the pilot by points and brings the unit's operational flag up to
// date; the consciousness roll's result when one was made, else 0.
int damage_pilot(design_config& unit, string2& report, int points);
