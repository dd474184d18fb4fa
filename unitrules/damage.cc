#include "unitrules/damage.h"

#include "lib/dice.h"
#include "lib/error_core.h"
#include "memarr.h"
#include "tables/damage_entry.h"
#include "tables/location_table.h"
#include "unitrules/critical_hits.h"
#include "unitrules/pilot.h"
#include "unitrules/unit_condition.h"
#include "unitrules/unit_locations.h"

namespace {

// The number of hits of the record.
int count_hits(string2& report, const attack_values& record) {
  switch (record.cluster_kind) {
    case 0:
      return record.cluster_size > 1 ? record.cluster_size : 1;
    case 1: {
      int roll = roll_dice(2, 6);
      int used = roll;
      if (record.cluster_modifier != 0) {
        used += record.cluster_modifier;
        if (used < 2) used = 2;
        if (used > 12) used = 12;
      }
      int hits = weapon_code::cluster_hits(record.cluster_size, used);
      report.append_form("rolling 2d6 of %d missile table (%d", record.cluster_size, roll);
      if (record.cluster_modifier != 0) report.append_form("%+d=%d", record.cluster_modifier, used);
      report.append_form("): %d shots hit\n", hits);
      return hits;
    }
  }
  panic(__FILE__, __LINE__);
}

// The points of each hit of the entry. Dice codes roll one or two dice for
// every hit.
valarr<int> points_per_hit(string2& report, const damage_entry& entry, int hits, int tonnage) {
  if (entry.divisor < 1) panic(__FILE__, __LINE__);
  valarr<int> points(hits);
  int value = weapon_code::damage(entry, tonnage);
  for (int i = 0; i < hits; ++i) {
    int hit_value = value;
    if (value == damage_one_die || value == damage_two_dice) {
      int dice = value == damage_one_die ? 1 : 2;
      hit_value = roll_dice(dice, 6);
      report.append_form("rolling %dd6 damage: %d points\n", dice, hit_value);
    }
    points[i] = hit_value / entry.divisor;
  }
  return points;
}

// The clusters the hits land in: one per hit, or all points cut again into
// clusters of the entry's group size.
valarr<int> clusters_of(string2& report, const damage_entry& entry, const valarr<int>& points) {
  if (entry.group == 0) return points;
  int total = 0;
  for (int i = 0; i < points.count; ++i) total += points[i];
  int size = entry.group;
  if (size < total) report.append_form("clustering %d points damage in %d points cluster\n", total, size);
  valarr<int> clusters;
  for (int i = 0; i < total / size; ++i) clusters.insert(-1) = size;
  if (total % size != 0) clusters.insert(-1) = total % size;
  return clusters;
}

}  // namespace

void apply_cluster_damage(design_config& unit, string2& report, attack_values record, int table, int direction) {
  report = string2();
  // A unit out of the game takes no more hits, and its owner reads of none:
  // otherwise a fall from the highest level to the lowest would tell of
  // tens of thousands of clusters that land on a wreck.
  if (!unit.operational) return;
  int hits = count_hits(report, record);
  for (int e = 0; e < record.entries.count; ++e) {
    const damage_entry& entry = record.entries[e];
    // Special effects of ammunition and weapon modes have no damage rule here.
    if (entry.kind != effect_damage) continue;
    if (!unit.operational) return;
    valarr<int> clusters = clusters_of(report, entry, points_per_hit(report, entry, hits, unit.tonnage));
    for (int c = 0; c < clusters.count; ++c) {
      if (!unit.operational) {
        // The clusters this entry still held count toward the turn's damage
        // as lost points do; no location is rolled for them.
        for (; c < clusters.count; ++c) unit.turn_damage += clusters[c];
        return;
      }
      hit_location hit = roll_hit_location(unit, table, direction);
      damage_location(unit, report, clusters[c], hit);
      unit.turn_damage += clusters[c];
    }
  }
}

namespace {

int armor_left(const int* table, int points, int damage) { return table[points] - table[damage]; }

void write_location_state(const design_config& unit, string2& report, int location) {
  const int* table = unit.armor.table[location];
  report.append_form("%s has now: armor: %d/%d", location_name(location),
                     armor_left(table, armor_front_points, armor_front_damage), table[armor_front_points]);
  if (location_has_flag(location, location_torso))
    report.append_form("  back: %d/%d", armor_left(table, armor_rear_points, armor_rear_damage),
                       table[armor_rear_points]);
  report.append_form("  internal: %d/%d\n", armor_left(table, armor_structure_points, armor_structure_damage),
                     table[armor_structure_points]);
}

}  // namespace

void damage_location(design_config& unit, string2& report, int points, hit_location hit) {
  // Only a unit whose design type has no hit texts is hit nowhere; the game
  // refuses such units, and should one come here its owner reads that the
  // points were lost rather than nothing at all.
  if (hit.location == any_location) {
    report.append_form("%d points hit no location: the unit's design type has no hit table for them\n", points);
    return;
  }
  int struck = hit.location;
  report.append_form("%d points go to %s\n", points, hit.text.text);
  int current = struck;
  for (;;) {
    int lost = 0;
    while (!location_intact(unit, current)) {
      int inner = inner_location(unit, current);
      if (inner == any_location) {
        report += "could not transfer... mech out of game.\n";
        lost = 1;
        break;
      }
      current = inner;
      report.append_form("transfering damage to %s\n", location_name(current));
    }
    if (lost) break;
    int* table = unit.armor.table[current];
    int rear = strikes_rear_armour(hit.rear, current);
    int armor_points = rear ? armor_rear_points : armor_front_points;
    int armor_damage = rear ? armor_rear_damage : armor_front_damage;
    table[armor_damage] += points;
    if (table[armor_damage] <= table[armor_points]) break;
    int excess = table[armor_damage] - table[armor_points];
    report.append_form("all outer armor destroyed, transfering %d points to internalstructure\n", excess);
    table[armor_structure_damage] += excess;
    table[armor_damage] = table[armor_points];
    if (table[armor_structure_points] > table[armor_structure_damage]) {
      report += "internalstructure damaged -> critical hits\n";
      roll_critical_hits(unit, report, current);
      break;
    }
    int left = table[armor_structure_damage] - table[armor_structure_points];
    report += "complete internalstructure destroyed\n";
    destroy_section(unit, report, current);
    if (left <= 0) break;
    report.append_form("transfering left %d points\n", left);
    points = left;
  }
  if (hit.critical) {
    report += "damage was critical -> critical hits\n";
    roll_critical_hits(unit, report, struck);
  }
  write_location_state(unit, report, current);
  update_operational_flag(unit);
  if (struck == loc_h) {
    report += "head hit. ";
    damage_pilot(unit, report, 1);
    report += "\n";
  }
}
