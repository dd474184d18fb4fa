/*
 * Turns a kind of physical attack and a form number into message text by looking up one row of a
 * constant table. Both public functions fetch the row through the same range check, and both build
 * the form with a target through one helper, so its wording can't differ between them. A form the
 * row lacks ends in panic.
 */
#include "rules/physical_kinds.h"

#include "lib/error_core.h"

namespace {

// Form 2 is the verb, the word mech and the quoted target, then the rest.
struct attack_kind_row {
  const char* noun;
  const char* verb;
  const char* before_target;
  const char* after_target;
  const char* passive;
};

// Kind 0 has only a noun: nothing is done, so nothing is told.
const attack_kind_row attack_kinds[attack_kind_count] = {
  {.noun = "to do nothing",        .verb = nullptr,                  .before_target = nullptr,          .after_target = nullptr,          .passive = nullptr},
  {.noun = "punch with both arms", .verb = "punches with both arms", .before_target = "punches mech ",  .after_target = " with both arms", .passive = "got punched with two arms"},
  {.noun = "punch with right arm", .verb = "punches with right arm", .before_target = "punches mech ",  .after_target = " with right arm", .passive = "got punched with one arm"},
  {.noun = "punch with left arm",  .verb = "punches with left arm",  .before_target = "punches mech ",  .after_target = " with left arm",  .passive = "got punched with one arm"},
  {.noun = "club",                 .verb = "clubs",                  .before_target = "clubs mech ",    .after_target = "",               .passive = "got clubbed"},
  {.noun = "attack with weapon",   .verb = "attacks with weapon",    .before_target = "attacks mech ",  .after_target = " with weapon",    .passive = "was attacked with weapon"},
  {.noun = "kick",                 .verb = "kicks",                  .before_target = "kicks mech ",    .after_target = "",               .passive = "got kicked"},
  {.noun = "push",                 .verb = "pushs",                  .before_target = "pushs mech ",    .after_target = "",               .passive = "was pushed"},
};

// The kind is the row's index, so the rows must stay in the order of the attack_ constants. Kinds
// -1 and 8 both panic before the table is read.
const attack_kind_row& kind_row(int kind) {
  if (kind < 0 || kind >= attack_kind_count) panic(__FILE__, __LINE__);
  return attack_kinds[kind];
}

// Form 2 around a quoted target name.
string2 with_target(const attack_kind_row& row, const string2& quoted_name) {
  // Kind 0 stops here, before its null pieces reach the concatenation.
  if (row.before_target == nullptr) panic(__FILE__, __LINE__);
  return string2(row.before_target) + "\"" + quoted_name + "\"" + row.after_target;
}

}  // namespace

string2 attack_kind_name(int kind, int form) {
  const attack_kind_row& row = kind_row(kind);
  const char* text = nullptr;
  switch (form) {
    case kind_noun: text = row.noun; break;
    case kind_verb: text = row.verb; break;
    // The placeholder itself is passed as the name, so attack_kick gives: kicks mech "%s". Nothing
    // is formatted here; that is left to the caller.
    case kind_verb_target: return with_target(row, "%s");
    case kind_passive: text = row.passive; break;
    default: panic(__FILE__, __LINE__);
  }
  // Catches kind 0 asked for its verb or passive.
  if (text == nullptr) panic(__FILE__, __LINE__);
  return text;
}

string2 attack_at_target(int kind, const string2& target_name) { return with_target(kind_row(kind), target_name); }
