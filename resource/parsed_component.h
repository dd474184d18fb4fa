#pragma once
// One component statement of a design block (heat sinks, weapons,
// ammunition, equipment, the text statements, arm and leg hits, violated
// rules, corrected tonnage, availability) as the grammar reads it, and its
// merge into the design part the block fills.

#include "design/design_items.h"
#include "design/location_list.h"
#include "lib/parse_state.h"
#include "memarr.h"
#include "string2.h"

class mech_design;

// The statement kinds, in the order of their merge.
enum component_kind_code {
  statement_heat_sinks = 0,
  statement_ammunition = 1,
  statement_weapon = 2,
  statement_equipment = 3,
  statement_com_system = 4,
  statement_tt_system = 5,
  statement_battle_computer = 6,
  statement_source = 7,
  statement_source_ref = 8,
  statement_source_author = 9,
  statement_source_time = 10,
  statement_producer = 11,
  statement_arm = 12,
  statement_violates = 13,
  statement_corrected_tonnage = 14,
  statement_available = 15,
  statement_picture_url = 16,
  // The leg hits the block writer writes.
  statement_leg = 17,
};

struct parsed_component {
  location_list where;  // arm and leg statements
  string2 text;
  int first_number;  // heat-sink type row; arm setting; corrected tonnage
  int second_number = 0;  // heat-sink count
  memarr<location_hit> hits;  // heat sinks
  int year = 0;
  int month = 0;
  int day = 0;
  memarr<weapon_item> weapons;
  weapon_item weapon_template;
  memarr<ammo_item> ammunition;
  ammo_item ammo_template;
  memarr<equipment_item> equipment;
  equipment_item equipment_template;
  int kind;
  parse_position start;  // the statement's first word
  // Modifiers that no location group has followed yet.
  memarr<parse_position> pending;

  parsed_component(int kind_, const parse_position& start_);

  // A modifier written at where: it changes the template for the groups
  // written after it.
  void modified(const parse_position& where) { pending.insert(-1) = where; }
  // Copies of the template, one per group written at where. A statement
  // adds no more items than a configuration may have: the first group past
  // that is refused with an error at its place, and the later ones are
  // dropped. add_bin tells whether it added the bin.
  void add_weapon(const location_list& group, const parse_position& where);
  void add_equipment(const location_list& group, const parse_position& where);
  bool add_bin(const location_hit& bin, const parse_position& where);
  int item_count() const { return weapons.count + ammunition.count + equipment.count; }

 private:
  bool room_for_item(const parse_position& where);
  bool items_refused = false;
};

// The error of a design block or statement that would hold more items than
// a configuration may have, as the old design format words it.
string2 too_many_items_message();

// Merges the statement into the common part of the design being read and
// frees it. Items get the mark 1; an item statement without a location
// group adds its template in "any", and every modifier no group followed is
// reported as a warning. Items that would take the part past the items a
// configuration may have are refused with an error at the statement.
void merge_component(mech_design& design, parsed_component* statement);
