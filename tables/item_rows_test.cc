// Invariants that every item table of the components, mounts, equipment and
// engines keeps, checked over every row.

#include <cstring>

#include <gtest/gtest.h>

#include "lib/error_core.h"
#include "tables/actuator_tables.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/direction_table.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/group_table.h"
#include "tables/location_table.h"
#include "tables/rule_table.h"
#include "tables/table_test_helpers.h"

namespace {

// location_of gives a negative index for an unknown code, so index 0 counts as found.
bool is_location(const char* code) { return location_of(code) >= 0; }

// The comparison is exact, so a design name that differs only in case is reported as unknown.
bool is_design(const char* name) {
  for (int i = 0; i < design_count; ++i)
    if (strcmp(design_table[i].name, name) == 0) return true;
  return false;
}

bool is_class(const char* word) {
  for (int i = 0; i < design_class_count; ++i)
    if (strcmp(design_classes[i].word, word) == 0) return true;
  return false;
}

bool is_system(const char* code) {
  for (int i = 0; i < system_count; ++i)
    if (strcmp(system_table[i].code, code) == 0) return true;
  return false;
}

void expect_locations(const char* list) {
  each_word(list, [](const char* word) { EXPECT_TRUE(is_location(word)) << "location " << word; });
}

// The capacity is asserted before any entry is read, so a count that is too large cannot run past
// the array. A failed ASSERT leaves only this helper; the calling test goes on with its next
// check.
void expect_criticals(const critical_hit_entry* entries, int count, int capacity) {
  ASSERT_LE(count, capacity);
  for (int i = 0; i < count; ++i) {
    EXPECT_GT(entries[i].hits_allowed, 0);
    // Systems are listed here by code, whereas slot and part lists hold indexes into system_table.
    each_word(entries[i].systems, [](const char* word) { EXPECT_TRUE(is_system(word)) << "system " << word; });
  }
}

// A lookup's change_prefix, so that every table is checked the same way.
using prefix_changer = void (*)(int&, char);

// Taking the records as an array reference lets the compiler deduce Capacity, so the limit follows
// the size declared in each row type.
template <typename Row, int Capacity>
void expect_availability(const Row& row, const availability_entry (&records)[Capacity]) {
  ASSERT_GE(row.availability_count, 0);
  ASSERT_LE(row.availability_count, Capacity);
  for (int i = 0; i < row.availability_count && i < Capacity; ++i) {
    const availability_entry& entry = records[i];
    ASSERT_NE(entry.groups, nullptr);
    // Records must run from oldest to newest; two records with the same date are allowed.
    if (i > 0) {
      EXPECT_GE(entry.date_key(), records[i - 1].date_key()) << "record " << i;
    }
    // Flag 1 is what star_league() sets. Such a record names no groups, and there can be at most
    // one, since it has to be record 0.
    if (entry.flag == 1) {
      EXPECT_EQ(i, 0) << "a Star League record comes first";
      EXPECT_STREQ(entry.groups, "");
    }
    EXPECT_GT(entry.year, 2000);
    // Month 0 means that only the year is given, which is the default of for_groups and
    // for_everyone.
    EXPECT_TRUE(entry.month >= 0 && entry.month <= 12);
    each_word(entry.groups, [](const char* word) {
      string2 message;
      int index;
      // The word is copied because check wants a pointer to writable text. A negative index
      // afterwards means that the group is unknown.
      string2 text(word);
      char* cursor = text.text;
      groups_code::check(message, index, &cursor, nullptr);
      EXPECT_GE(index, 0) << "group " << word;
    });
  }
}

// Runs the checks shared by all item tables, whatever the row type. An ASSERT that fails returns
// from this function, so the remaining rows of that table are then not checked; EXPECT failures
// let the loop go on.
template <typename Row>
void expect_item_rows(const Row* rows, int count, prefix_changer change_prefix) {
  for (int i = 0; i < count; ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.code);
    ASSERT_NE(row.code, nullptr);
    ASSERT_NE(row.code[0], '\0');
    // Comparing only with later rows covers each pair once. Case is ignored, so two codes that
    // differ only in case count as duplicates.
    for (int j = i + 1; j < count; ++j) EXPECT_FALSE(equal_ignoring_case(row.code, rows[j].code));

    // The two technology forms: "c-" rows are Clan items, bare rows Inner
    // Sphere items, and each has its counterpart.
    bool clan_form = strncmp(row.code, "c-", 2) == 0;
    // A row needs at least one flag of its own side, either the plain or the "not" form, and none
    // of the other side.
    if (clan_form) {
      EXPECT_TRUE(row.tech & (tech_clan | tech_not_clan));
      EXPECT_FALSE(row.tech & (tech_inner_sphere | tech_not_inner_sphere));
    } else {
      EXPECT_TRUE(row.tech & (tech_inner_sphere | tech_not_inner_sphere));
      EXPECT_FALSE(row.tech & (tech_clan | tech_not_clan));
    }
    // change_prefix replaces the index in place: 'c' leads from a bare code to its "c-" form and a
    // space leads back. An index left unchanged means that no counterpart was found.
    int other = i;
    change_prefix(other, clan_form ? ' ' : 'c');
    ASSERT_NE(other, i) << "no counterpart";
    EXPECT_STREQ(strip_tech_prefix(rows[other].code), strip_tech_prefix(row.code));
    // The way back must end at the starting row, which rules out two rows sharing one counterpart.
    int back = other;
    change_prefix(back, clan_form ? 'c' : ' ');
    EXPECT_EQ(back, i);

    // Not every row type has availability records or sources. The requires test drops the block at
    // compile time for a type without the member, so one template serves all tables.
    if constexpr (requires { row.availability; }) expect_availability(row, row.availability);
    if constexpr (requires { row.sources; }) {
      ASSERT_LE(row.source_count, static_cast<int>(sizeof row.sources / sizeof row.sources[0]));
      // Book 0 is valid, as contribution_book uses it. Both page_in and contributed set the two
      // "given" marks to 1, even where the page or date is empty.
      for (int s = 0; s < row.source_count; ++s) {
        EXPECT_GE(row.sources[s].book, 0);
        EXPECT_LT(row.sources[s].book, book_count);
        EXPECT_EQ(row.sources[s].page_given, 1);
        EXPECT_EQ(row.sources[s].date_given, 1);
      }
    }
    // The class list must name at least one class, while the two design lists may be empty, as in
    // the "everywhere" entry, which means no restriction.
    ASSERT_NE(row.unit_types.classes, nullptr);
    EXPECT_STRNE(row.unit_types.classes, "");
    each_word(row.unit_types.classes, [](const char* word) { EXPECT_TRUE(is_class(word)) << "class " << word; });
    each_word(row.unit_types.not_designs, [](const char* word) { EXPECT_TRUE(is_design(word)) << "design " << word; });
    each_word(row.unit_types.only_designs, [](const char* word) { EXPECT_TRUE(is_design(word)) << "design " << word; });
  }
}

TEST(ItemRows, Armour) { expect_item_rows(armor_table.rows(), armor_count, armor_code::change_prefix); }
TEST(ItemRows, InternalStructure) { expect_item_rows(istruct_table.rows(), istruct_count, istruct_code::change_prefix); }
TEST(ItemRows, Muscles) { expect_item_rows(muscles_table.rows(), muscles_count, muscles_code::change_prefix); }
TEST(ItemRows, HeatSinks) {
  expect_item_rows(heatsinks_table.rows(), heatsinks_count, heatsinks_code::change_prefix);
  for (int i = 0; i < heatsinks_count; ++i) expect_locations(heatsinks_table[i].locations);
}
TEST(ItemRows, Cockpits) {
  expect_item_rows(cockpit_table.rows(), cockpit_count, cockpit_code::change_prefix);
  for (int i = 0; i < cockpit_count; ++i) {
    const cockpit_row& row = cockpit_table[i];
    SCOPED_TRACE(row.code);
    expect_locations(row.relocations);
    // These are indexes into the location and system tables, so the upper bound is exclusive.
    for (int p = 0; p < row.slot_system_count; ++p) {
      EXPECT_TRUE(row.slot_systems[p].location >= 0 && row.slot_systems[p].location < location_count);
      EXPECT_TRUE(row.slot_systems[p].system >= 0 && row.slot_systems[p].system < system_count);
    }
    expect_criticals(row.criticals, row.critical_count, 2);
  }
}
TEST(ItemRows, Directions) {
  expect_item_rows(direction_table.rows(), direction_count, direction_code::change_prefix);
  for (int i = 0; i < direction_count; ++i) {
    const direction_row& row = direction_table[i];
    SCOPED_TRACE(row.code);
    // mount_slots is also the number of slot_systems entries in use.
    for (int s = 0; s < row.mount_slots; ++s)
      EXPECT_TRUE(row.slot_systems[s] >= 0 && row.slot_systems[s] < system_count);
    for (int a = 0; a < row.arc_count; ++a) expect_locations(row.arcs[a].locations);
  }
}
TEST(ItemRows, Engines) {
  expect_item_rows(engine_table.rows(), engine_count, engine_code::change_prefix);
  for (int i = 0; i < engine_count; ++i) {
    const engine_row& row = engine_table[i];
    SCOPED_TRACE(row.code);
    expect_criticals(row.criticals, row.critical_count, 2);
    // Part systems are plain system indexes, while the extra systems below carry the index in a
    // member.
    for (int p = 0; p < row.part_count; ++p) EXPECT_TRUE(row.part_systems[p] >= 0 && row.part_systems[p] < system_count);
    for (int e = 0; e < row.extra_system_count; ++e)
      EXPECT_TRUE(row.extra_systems[e].system >= 0 && row.extra_systems[e].system < system_count);
    each_word(row.shielded_classes, [](const char* word) { EXPECT_TRUE(is_class(word)) << "class " << word; });
  }
}
TEST(ItemRows, Equipment) {
  expect_item_rows(equipment_table.rows(), equipment_count, equipment_code::change_prefix);
  for (int i = 0; i < equipment_count; ++i) {
    const equipment_row& row = equipment_table[i];
    SCOPED_TRACE(row.code);
    expect_locations(row.locations);
    expect_locations(row.required_locations);
    // An item limited to some locations names the rule it breaks elsewhere.
    ASSERT_TRUE(row.location_rule >= 0 && row.location_rule < rule_count);
    // The rule and the list must agree in both directions: an item without a location list has the
    // rule "none", and one with a list has a rule whose key contains "_location".
    if (row.locations[0] == '\0') {
      EXPECT_STREQ(rule_table[row.location_rule].key, "none");
    } else {
      EXPECT_NE(strstr(rule_table[row.location_rule].key, "_location"), nullptr) << rule_table[row.location_rule].key;
    }
    EXPECT_STREQ(rule_table[row.conflict_rule].key, "none");
    EXPECT_TRUE(row.kind >= 0 && row.kind <= 4);
    EXPECT_TRUE(row.cost_kind >= 0 && row.cost_kind <= 3);
    EXPECT_TRUE(row.cv_term_count == 0 || row.cv_term_count == 1);
  }
}

TEST(ItemRows, ArmRulesAreRules) {
  for (int i = 0; i < arm_count; ++i) {
    // An arm row either breaks no rule or the one about arm actuators; a link to another rule
    // fails here.
    const char* key = rule_table[arm_table[i].rule].key;
    EXPECT_TRUE(strcmp(key, "none") == 0 || strcmp(key, "mech_armactuators") == 0) << key;
  }
}

}  // namespace
