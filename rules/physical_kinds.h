#pragma once
// The kinds of physical attack a mech can declare, and their names in the
// four forms the game's messages use.

#include "string2.h"

// Values of game_mech::attack_kind. A punch with both arms exists only as a
// declaration: the rules take it as a right-arm and then a left-arm punch.
inline constexpr int attack_none = 0;
inline constexpr int attack_both_arms = 1;
inline constexpr int attack_right_arm = 2;
inline constexpr int attack_left_arm = 3;
inline constexpr int attack_club = 4;
inline constexpr int attack_with_weapon = 5;
inline constexpr int attack_kick = 6;
inline constexpr int attack_push = 7;
inline constexpr int attack_kind_count = 8;

// Forms of attack_kind_name.
inline constexpr int kind_noun = 0;         // "kick"
inline constexpr int kind_verb = 1;         // "kicks"
inline constexpr int kind_verb_target = 2;  // "kicks mech \"%s\""
inline constexpr int kind_passive = 3;      // "got kicked"
inline constexpr int kind_form_count = 4;

// The name of the kind in the form; form 2 holds "%s" in double quotes for
// the target's name. Kind 0 has only its noun; anything else outside the
// table is an internal error.
string2 attack_kind_name(int kind, int form);

// Form 2 with the target's name put in place of the placeholder (the name
// is inserted as it stands, never read as a format).
string2 attack_at_target(int kind, const string2& target_name);
