// Technology flags and the technology-base change of a configuration, over
// the real tables.

#include <gtest/gtest.h>

#include <string>

#include "design/design_config.h"
#include "tables/component_tables.h"
#include "tables/engine_table.h"
#include "tables/row_parts.h"
#include "tables/weapon_table.h"

namespace {

constexpr int level_bits = tech_level_1 | tech_level_2 | tech_level_3;

// The key function hides the row type, so tables of different rows share one search; -1 when no
// row has the code.
int code_index(const char* (*key)(int), int count, const std::string& code) {
  for (int i = 0; i < count; ++i) {
    if (code == key(i)) return i;
  }
  return -1;
}
const char* armor_key(int i) { return armor_table[i].code; }
const char* engine_key(int i) { return engine_table[i].code; }

TEST(ConfigTech, SecondEngineAddsLevelThree) {
  design_config c;
  c.engines.insert(-1).reset(0);
  int one = c.collect_tech_flags();
  // If row 0 already carried level three, the check on two below would pass without the second
  // engine having any effect.
  EXPECT_EQ(engine_table[0].tech & tech_level_3, 0);  // the fixture's premise
  c.engines.insert(-1).reset(0);
  int two = c.collect_tech_flags();
  EXPECT_EQ(two & tech_level_3, tech_level_3);
  // Both engines use the same row, so apart from level three the second one may change nothing.
  EXPECT_EQ(two & ~tech_level_3, one & ~tech_level_3);
}

// For the words to be equal, a new configuration must choose row 0 in all five tables and have no
// design type, engines or items that add flags.
TEST(ConfigTech, WordsWithoutRuleLevelMarkUnrated) {
  design_config c;
  int expected = 0;
  int words[] = {armor_table[0].tech, cockpit_table[0].tech, heatsinks_table[0].tech,
                 istruct_table[0].tech, muscles_table[0].tech};
  for (int word : words) {
    expected |= word;
    // One word without a level marks the whole result, even when the other words have one.
    if (!(word & level_bits)) expected |= tech_unrated;
  }
  EXPECT_EQ(c.collect_tech_flags(), expected);

  // a moved cockpit adds its row's second word
  c.cockpit.where.clear();
  c.cockpit.where.add(0);
  int moved = cockpit_table[0].relocated_tech;
  // The second word is tested for a level by itself, so it can add tech_unrated although the
  // cockpit's first word is rated.
  int expected_moved = expected | moved | (moved & level_bits ? 0 : tech_unrated);
  EXPECT_EQ(c.collect_tech_flags(), expected_moved);
}

TEST(ConfigTech, ChangePrefixMovesToTheOtherBaseAndBack) {
  design_config c;
  c.armor.type = code_index(armor_key, armor_count, "standard");
  c.engines.insert(-1).type = code_index(engine_key, engine_count, "fusion");
  int weapon = -1;
  // Takes the first weapon that also exists under the c- prefix, so the test depends on no
  // particular weapon; setting weapon ends the loop.
  for (int i = 0; i < weapon_count && weapon < 0; ++i) {
    std::string clan = std::string("c-") + weapon_table.key_of(i);
    if (weapon_table.index_of_code(clan.c_str()) >= 0) weapon = i;
  }
  ASSERT_GE(weapon, 0);
  c.weapons.insert(-1).code = weapon;
  // A code that was not found is -1, which must not reach the table lookups below.
  ASSERT_GE(c.armor.type, 0);
  ASSERT_GE(c.engines[0].type, 0);

  c.change_prefix('c');
  EXPECT_STREQ(armor_table[c.armor.type].code, "c-standard");
  EXPECT_STREQ(engine_table[c.engines[0].type].code, "c-fusion");
  EXPECT_EQ(std::string(weapon_table.key_of(c.weapons[0].code)),
            std::string("c-") + weapon_table.key_of(weapon));

  c.change_prefix(' ');
  EXPECT_STREQ(armor_table[c.armor.type].code, "standard");
  EXPECT_STREQ(engine_table[c.engines[0].type].code, "fusion");
  // The row itself is compared, not its key: the way there and back must end at the row it began
  // with.
  EXPECT_EQ(c.weapons[0].code, weapon);
}

}  // namespace
