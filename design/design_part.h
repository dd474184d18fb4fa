#pragma once
// The components and texts of a design as read: the common part of a design
// and the part of each pod configuration.

#include "design/design_items.h"
#include "design/location_list.h"
#include "lib/design_error.h"
#include "lib/list_code.h"
#include "memarr.h"
#include "string2.h"
#include "tables/row_parts.h"

struct design_config;

// arm_change value that lets the completion choose the arm (arm rows + 2).
inline constexpr int arm_dynamic = 7;

// part_kind values.
enum part_kind_value { part_pod = 0, part_common = 1, part_single = 2 };

struct design_part {
  memarr<weapon_item> weapons;
  memarr<ammo_item> ammunition;
  memarr<equipment_item> equipment;
  memarr<location_hit> heat_sink_locations;
  int heat_sinks;
  string2 heat_sink_model;
  int override_weight;
  int arm_change[location_count];
  string2 com_system;
  string2 tt_system;
  string2 battle_computer;
  char configuration_name[256];
  char override_rules[256];
  char effective_overrides[256];
  char used_overrides[256];
  memarr<list_code> sources;
  string2 source_ref;
  string2 source_author;
  string2 source_time;
  memarr<string2> producers;
  memarr<string2> picture_urls;
  memarr<availability_entry> availability;
  design_config* owner_config;  // not owned
  int part_kind;
  ::source_line source_line;
  int cost;
  int combat_value;
  int arm_hits[location_count];
  int leg_hits[location_count];

  design_part() { reset(); }
  void reset();
};
