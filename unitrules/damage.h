#pragma once
// Damage application: a batch of damage aimed at one unit is cut into hits
// and clusters, each cluster lands on a rolled location, wears down armour,
// then internal structure, and passes what is left inward, starting the
// critical hit rolls on the way. Every step is a line of the report.

#include "design/design_config.h"
#include "unitrules/hit_location.h"
#include "string2.h"
#include "tables/weapon_rules.h"

// Applies a whole record (salvo, cluster kind and modifier, damage entries)
// rolled on the table (hit_table_code) for an attack from the direction
// (attack_direction_code). The report is cleared first. Nothing more is
// rolled, applied or told once the unit is out of the game (operational 0):
// the points of the clusters left of the entry then only count toward the
// turn's damage.
void apply_cluster_damage(design_config& unit, string2& report, attack_values record, int table, int direction);

// Applies one cluster of points to the hit location.
void damage_location(design_config& unit, string2& report, int points, hit_location hit);
