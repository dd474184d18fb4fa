/*
 * Checks the records a design is read into: the location list helpers, the defaults of new
 * records, the reset, copying and moving of a whole configuration, the sheet order of weapons and
 * the cutting of fixed texts. fill_sample puts data at several depths of a configuration, and the
 * copy and move tests follow it by value and by address. The reset test instead fills fields one
 * by one and compares them with their defaults afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "design/design_config.h"
#include "design/fixed_text.h"

namespace {

// Keeps the order and the duplicates given, which the comparisons below depend on: {3, 5, 3} makes
// three entries.
location_list list_of(std::initializer_list<int> locations) {
  location_list list;
  for (int l : locations) list.add(l);
  return list;
}

// Two lists are the same when each location occurs equally often in both, whatever the order.
// Overlap asks for just one shared location, so two empty lists are the same, yet an empty list
// overlaps nothing.
TEST(LocationLists, CountOverlapAndSameLocations) {
  location_list a = list_of({3, 5, 3});
  location_list b = list_of({5, 3, 3});
  EXPECT_EQ(same_locations(a, b), 1);
  EXPECT_EQ(same_locations(list_of({3, 5}), list_of({3, 5, 5})), 0);
  // Both lists have three entries and the same two values, but 3 occurs once in one and twice in
  // the other; comparing lengths or mere membership would miss this.
  EXPECT_EQ(same_locations(list_of({3, 5, 5}), list_of({3, 3, 5})), 0);
  EXPECT_EQ(same_locations(list_of({}), list_of({})), 1);
  // the callers' lists keep their order
  EXPECT_EQ(a[0], 3);
  // If the comparison had sorted the caller's list in place, 3, 5, 3 would now read 3, 3, 5 and
  // this entry would be 3.
  EXPECT_EQ(a[1], 5);
  EXPECT_EQ(b[0], 5);

  EXPECT_EQ(count_location(3, a), 2);
  EXPECT_EQ(count_location(19, list_of({19, 4, 19})), 2);
  EXPECT_EQ(count_location(7, a), 0);

  EXPECT_EQ(location_lists_overlap(list_of({1, 2}), list_of({4, 2})), 1);
  EXPECT_EQ(location_lists_overlap(list_of({1, 2}), list_of({4, 5})), 0);
  EXPECT_EQ(location_lists_overlap(list_of({}), list_of({4})), 0);
}

// Indexes start at -1, because 0 would already point at the first element of a list.
TEST(DesignRecords, DefaultsOfTheSmallRecords) {
  component_ref none;
  EXPECT_EQ(none.kind, 0);
  EXPECT_EQ(none.index, -1);
  EXPECT_EQ(none.sub_index, -1);
  EXPECT_EQ(none.value, 0);
  // This constructor takes kind, index and sub_index from the given reference and replaces its
  // value, here 0 by 1.
  component_ref hit(component_ref(component_weapon, 2, 1, 0), 1);
  EXPECT_EQ(hit.kind, component_weapon);
  EXPECT_EQ(hit.index, 2);
  EXPECT_EQ(hit.sub_index, 1);
  EXPECT_EQ(hit.value, 1);

  location_hit h;
  EXPECT_EQ(h.location, any_location);
  EXPECT_EQ(h.hits, 0);
  weapon_item w;
  EXPECT_EQ(w.ammo, -1);
  EXPECT_EQ(w.direction, 0);
  EXPECT_EQ(w.tons, 0);
  EXPECT_STREQ(w.model, "");
  ammo_item a;
  // A new bin is a 1/1 ton bin, a full ton, with no explicit number of shots.
  EXPECT_EQ(a.partial_ton, 1);
  EXPECT_EQ(a.shots, 0);
  EXPECT_EQ(a.bin.location, any_location);

  placed_component unset;
  EXPECT_EQ(unset.type, -1);
  // Giving a type must not skip the clearing of the table, so a cell far from its start is read as
  // well.
  placed_component typed(4);
  EXPECT_EQ(typed.type, 4);
  EXPECT_EQ(typed.table[25][9], 0);
}

// Every value set here differs from its default, so a field the reset forgets shows up as a failed
// comparison. A new field with a default belongs in both halves of the test.
TEST(DesignRecords, ResetRestoresEveryDefault) {
  design_config c;
  // dirty everything the reset covers
  c.weapons.insert(-1).where.add(3);
  c.ammunition.insert(-1);
  c.equipment.insert(-1);
  c.heat_sink_locations.insert(-1);
  c.sources.insert(-1) = "tr";
  c.producers.insert(-1) = "x";
  c.picture_urls.insert(-1) = "y";
  c.availability.insert(-1);
  c.heat_sinks = 10;
  c.override_weight = 5;
  c.arm_change[4] = 7;
  c.arm_hits[4] = 1;
  c.leg_hits[6] = 2;
  c.com_system = "c";
  set_fixed_text(c.override_rules, "a,b");
  c.part_kind = part_pod;
  c.source_line.number = 9;
  c.cost = 5;
  c.slots[3].entries.insert(-1);
  c.slots[3].used = 1;
  c.slots[3].link = 2;
  c.design_type = 3;
  c.armor.value = full_armor;
  c.armor.table[1][armor_front_points] = 20;
  c.cockpit.where.add(0);
  c.engines.insert(-1);
  c.movement_type = 4;
  c.arm_type[4] = 2;
  c.names.subversion = 2;
  set_fixed_text(c.names.code, "SN-1");
  c.override_walk = 5;
  c.piloting = 4;
  c.pilot_state = -1;
  set_fixed_text(c.pilot_name, "Ana");
  c.round_mode = 0;
  c.heat = 9;
  c.movement_roll_reasons.insert(-1) = "r";
  // This value and the two set after it are ones the reset must leave alone, unlike
  // movement_roll_reasons just above. Replacing the reset by the assignment of a new configuration
  // would fail on them.
  c.turn_damage = 12;
  c.damage_roll_reasons.insert(-1) = "kept";
  c.placement.facing = 3;

  // Runs both layers, so the checks cover the inherited part as well as the configuration's own
  // fields.
  c.reset();
  // Counts are not negative, so a sum of 0 means that each of the lists is empty.
  EXPECT_EQ(c.weapons.count + c.ammunition.count + c.equipment.count + c.heat_sink_locations.count, 0);
  EXPECT_EQ(c.sources.count + c.producers.count + c.picture_urls.count + c.availability.count, 0);
  EXPECT_EQ(c.heat_sinks, 0);
  EXPECT_EQ(c.override_weight, -1);
  EXPECT_EQ(c.arm_change[4], 0);
  EXPECT_EQ(c.arm_hits[4], 0);
  EXPECT_EQ(c.leg_hits[6], 0);
  EXPECT_STREQ(c.com_system.text, "");
  EXPECT_STREQ(c.override_rules, "");
  EXPECT_EQ(c.part_kind, part_common);
  EXPECT_EQ(c.source_line.number, 0);
  EXPECT_EQ(c.cost, -1);
  EXPECT_EQ(c.combat_value, -1);
  EXPECT_EQ(c.slots[3].entries.count, 0);
  EXPECT_EQ(c.slots[3].used, 0);
  EXPECT_EQ(c.slots[3].link, -1);
  EXPECT_EQ(c.design_type, -1);
  EXPECT_EQ(c.armor.type, 0);
  EXPECT_EQ(c.armor.value, 0);
  EXPECT_EQ(c.armor.table[1][armor_front_points], 0);
  EXPECT_EQ(c.internal_structure.type, 0);
  EXPECT_EQ(c.muscles.type, 0);
  EXPECT_EQ(c.cockpit.type, 0);
  // The location 0 added above must be gone and the default entry be there once, not appended to
  // it. The assertion stops the test before the next line would read a missing element.
  ASSERT_EQ(c.cockpit.where.count(), 1);
  EXPECT_EQ(c.cockpit.where[0], any_location);
  EXPECT_EQ(c.cockpit.where.hits, 0);
  EXPECT_EQ(c.engines.count, 0);
  EXPECT_EQ(c.movement_type, 1);
  EXPECT_EQ(c.arm_type[4], -1);
  EXPECT_EQ(c.names.subversion, 0);
  EXPECT_STREQ(c.names.code, "");
  EXPECT_EQ(c.override_armor_value, -1);
  EXPECT_EQ(c.override_walk, -1);
  EXPECT_EQ(c.several_types, 1);
  EXPECT_EQ(c.piloting, -1);
  EXPECT_EQ(c.gunnery, -1);
  EXPECT_EQ(c.pilot_state, 1);
  EXPECT_STREQ(c.pilot_name, "");
  EXPECT_EQ(c.round_mode, 1);
  EXPECT_EQ(c.heat, 0);
  EXPECT_EQ(c.movement_roll_reasons.count, 0);
  // the game's own per-turn state and the placement stay
  EXPECT_EQ(c.turn_damage, 12);
  EXPECT_EQ(c.damage_roll_reasons.count, 1);
  EXPECT_EQ(c.placement.facing, 3);
}

// A configuration with something in the lists of every level.
void fill_sample(design_config& config) {
  // The weapon carries a location list of its own, so a copy has to go two levels down to be
  // independent.
  weapon_item& w = config.weapons.insert(-1);
  w.code = 5;
  w.where.add(4);
  w.where.hits = 3;
  set_fixed_text(w.model, "Model A");
  config.sources.insert(-1) = "tr,tro";
  config.availability.insert(-1) = availability_entry("cs,fs", 3025);
  // The engine goes deeper still: a list of engines, each with a list of parts, each part a list
  // of locations.
  placed_component& engine = config.engines.insert(-1);
  engine.parts.insert(-1).add(2);
  engine.entry_hits.insert(-1) = 1;
  config.slots[2].entries.insert(-1).number = 4;
  config.slots[5].link = 2;
  config.heat_scale.effects.insert(-1) = heat_effect{15, 2, 4};
  config.names.subversion = 1;
  set_fixed_text(config.names.type, "halvaran");
}

// Each copy must have equal values at different addresses. Equal values alone would also pass if
// the copies shared their elements with the original.
TEST(DesignRecords, ConfigurationCopiesAreDeep) {
  design_config original;
  fill_sample(original);

  design_config copy(original);
  // Declared apart from the assignment on purpose: written as one statement it would use the copy
  // constructor again and leave the assignment operator untested.
  design_config assigned;
  assigned = original;
  for (design_config* c : {&copy, &assigned}) {
    ASSERT_EQ(c->weapons.count, 1);
    EXPECT_NE(&c->weapons[0], &original.weapons[0]);
    EXPECT_EQ(c->weapons[0].code, 5);
    EXPECT_EQ(c->weapons[0].where[0], 4);
    EXPECT_EQ(c->weapons[0].where.hits, 3);
    EXPECT_STREQ(c->weapons[0].model, "Model A");
    EXPECT_STREQ(c->sources[0].text(), "tr,tro");
    // The text of a list code lies behind a pointer, so its address is compared too; a copied
    // pointer would show the same characters.
    EXPECT_NE(c->sources[0].text(), original.sources[0].text());
    EXPECT_STREQ(c->availability[0].groups, "cs,fs");
    EXPECT_NE(c->availability[0].groups, original.availability[0].groups);
    EXPECT_EQ(c->engines[0].parts[0][0], 2);
    EXPECT_EQ(c->slots[2].entries[0].number, 4);
    EXPECT_EQ(c->slots[5].link, 2);
    EXPECT_EQ(c->heat_scale.effects[0].heat, 15);
    EXPECT_STREQ(c->names.type, "halvaran");
  }
  // changing the original leaves the copies as they were
  original.weapons[0].where.add(5);
  // Changes the original at several depths, from a nested location list to whole lists, and then
  // resets it. Any storage still shared would show in the copies.
  original.engines[0].parts[0].add(3);
  original.slots[2].entries.clear();
  original.heat_scale.effects.clear();
  original.reset();
  // The original's weapon had two locations after the add and none after the reset; the copy must
  // still have its one.
  EXPECT_EQ(copy.weapons[0].where.count(), 1);
  EXPECT_EQ(copy.engines[0].parts[0].count(), 1);
  EXPECT_EQ(copy.slots[2].entries.count, 1);
  EXPECT_EQ(assigned.heat_scale.effects.count, 1);
}

// The records hold no copy operation or destructor of their own, so they
// move member by member: every list is taken over, not copied.
TEST(DesignRecords, ConfigurationMovesTakeOverEveryList) {
  design_config original;
  fill_sample(original);
  // Only characters stored outside the object can keep their address through a move, so the text
  // is made long.
  original.damage_roll_text = string2(std::string(60, 'd').c_str());
  // The addresses are noted before the move. If they are found again in the target, the elements
  // themselves were handed over; a copy would have put them elsewhere.
  const weapon_item* weapon = &original.weapons[0];
  const location_entry* weapon_location = &original.weapons[0].where.locations[0];
  const location_list* engine_part = &original.engines[0].parts[0];
  const slot_entry* entry = &original.slots[2].entries[0];
  const heat_effect* effect = &original.heat_scale.effects[0];
  const char* long_text = original.damage_roll_text.text;

  // The data passes through both operations, the move constructor here and the move assignment
  // below, so the addresses at the end prove both.
  design_config built(std::move(original));
  design_config assigned;
  // The target gets contents of its own first, so the assignment also has to replace existing
  // lists. A weapon count of 1 afterwards, not 2, shows that nothing was appended.
  fill_sample(assigned);
  assigned = std::move(built);
  EXPECT_EQ(&assigned.weapons[0], weapon);
  EXPECT_EQ(&assigned.weapons[0].where.locations[0], weapon_location);
  EXPECT_EQ(&assigned.engines[0].parts[0], engine_part);
  EXPECT_EQ(&assigned.slots[2].entries[0], entry);
  EXPECT_EQ(&assigned.heat_scale.effects[0], effect);
  EXPECT_EQ(assigned.damage_roll_text.text, long_text);
  EXPECT_EQ(assigned.weapons.count, 1);
  // Plain numbers and character arrays have no storage to hand over; the move copies them.
  EXPECT_EQ(assigned.slots[5].link, 2);
  EXPECT_STREQ(assigned.names.type, "halvaran");
  // Reading the moved-from object is intended: its lists and texts must be left empty, not still
  // pointing at elements that now belong to the target.
  EXPECT_EQ(built.weapons.count, 0);
  EXPECT_EQ(built.slots[2].entries.count, 0);
  EXPECT_STREQ(built.damage_roll_text.text, "");
}

// The direction decides first and the sheet order only among equals. The pair {2, 0} therefore
// goes last despite its low sheet order, and {0, 1} goes before {0, 3}.
TEST(DesignRecords, WeaponSheetOrderByDirectionThenSheetOrder) {
  memarr<weapon_item> weapons;
  struct {
    int direction, sheet_order;
  } given[] = {{2, 0}, {0, 3}, {0, 1}, {1, 0}};
  for (const auto& g : given) {
    weapon_item& w = weapons.insert(-1);
    w.direction = g.direction;
    w.sheet_order = g.sheet_order;
  }
  weapons.sort(compare_weapon_sheet_order);
  int expected[][2] = {{0, 1}, {0, 3}, {1, 0}, {2, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(weapons[i].direction, expected[i][0]);
    EXPECT_EQ(weapons[i].sheet_order, expected[i][1]);
  }
}

// A field of 8 bytes holds 7 characters and the terminator, so "0123456789" ends after the 6.
TEST(FixedText, LongValuesAreCutAtTheField) {
  char field[8];
  set_fixed_text(field, "0123456789");
  EXPECT_STREQ(field, "0123456");
  set_fixed_text(field, "ab");
  // The room is counted for the whole field, not for the added text: after "ab" five characters
  // still fit, and "h", "i" and "j" are dropped.
  append_fixed_text(field, "cdefghij");
  EXPECT_STREQ(field, "abcdefg");
  // A null pointer is accepted and empties the field.
  set_fixed_text(field, nullptr);
  EXPECT_STREQ(field, "");
}

}  // namespace
