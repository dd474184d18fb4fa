/*
 * Checks the wording of the attack names against literal texts, then the combinations that must
 * panic, and last that a target's name is inserted unchanged. The expected texts are spelled out
 * in full, so any change to the table's wording must be repeated here.
 */
#include "rules/physical_kinds.h"

#include <gtest/gtest.h>

namespace {

TEST(attack_kind_name, every_kind_in_every_form) {
  struct {
    int kind;
    // Indexed by form number, so the texts stand in the order noun, verb, verb with target,
    // passive.
    const char* forms[4];
  } cases[] = {
      {attack_both_arms, {"punch with both arms", "punches with both arms", "punches mech \"%s\" with both arms",
                          "got punched with two arms"}},
      {attack_right_arm, {"punch with right arm", "punches with right arm", "punches mech \"%s\" with right arm",
                          "got punched with one arm"}},
      {attack_left_arm, {"punch with left arm", "punches with left arm", "punches mech \"%s\" with left arm",
                         "got punched with one arm"}},
      {attack_club, {"club", "clubs", "clubs mech \"%s\"", "got clubbed"}},
      {attack_with_weapon, {"attack with weapon", "attacks with weapon", "attacks mech \"%s\" with weapon",
                            "was attacked with weapon"}},
      {attack_kick, {"kick", "kicks", "kicks mech \"%s\"", "got kicked"}},
      {attack_push, {"push", "pushs", "pushs mech \"%s\"", "was pushed"}},
  };
  for (const auto& c : cases) {
    for (int form = 0; form < kind_form_count; ++form) {
      EXPECT_STREQ(attack_kind_name(c.kind, form).text, c.forms[form]) << c.kind << "/" << form;
    }
  }
  // Kind 0 is checked apart from the loop because its other three forms panic.
  EXPECT_STREQ(attack_kind_name(attack_none, kind_noun).text, "to do nothing");
}

TEST(attack_kind_name, forms_that_do_not_exist_are_internal_errors) {
  // The first three reach a null entry, the next two lie just outside the table, and the last is
  // one past the highest form.
  struct {
    int kind, form;
  } cases[] = {{attack_none, kind_verb}, {attack_none, kind_verb_target}, {attack_none, kind_passive},
               {8, kind_noun},          {-1, kind_noun},                {attack_kick, 4}};
  for (const auto& c : cases) {
    // The call runs in a child process, so a panic ends only that child and the loop goes on.
    EXPECT_EXIT(attack_kind_name(c.kind, c.form), testing::ExitedWithCode(255),
                "^panic in .*physical_kinds.cc in line [0-9]+\n$")
        << c.kind << "/" << c.form;
  }
}

TEST(attack_at_target, puts_the_name_in_the_quotes_as_it_stands) {
  EXPECT_STREQ(attack_at_target(attack_right_arm, "mech3").text, "punches mech \"mech3\" with right arm");
  // Percent signs in the name would be altered if it were ever read as a format.
  EXPECT_STREQ(attack_at_target(attack_push, "100%s %d").text, "pushs mech \"100%s %d\"");
}

}  // namespace
