#pragma once
// Declaring a physical attack: whether an attack of one kind (2-7, see
// physical_kinds.h) by one in-game mech on another is allowed, its to-hit
// number with one explanation line per modifier, and the detail display of a
// declared attack. Mechs are indices of game_mechs; the line of sight is the
// visibility matrix's element (target, attacker).

#include "memarr.h"
#include "string2.h"

// The to-hit number of the attack and, for punches and kicks, the number the
// damage is divided by for damaged actuators. The empty text when the attack
// can be made, with tohit and lines complete; else why not (tohit and lines
// are then to be ignored). weapon is a weapon index, read for kind 5 only.
string2 physical_tohit(int attacker, int target, int kind, memarr<string2>& lines, int& tohit, int& divisor,
                       int weapon);

// The empty text when the attack is allowed, else the refusal the player
// sees. Kinds 2-7; the command layer asks once per arm for a two-arm punch.
string2 check_physical_attack(int attacker, int target, int kind, int weapon);

// Sends the mech's owner its declared attack of that kind against its
// declared target: the kind's noun, the target as the owner knows it, the
// to-hit number and the modifier lines.
void show_attack_detail_for_kind(int mech, int kind, int weapon);

// The detail of the mech's declared attack; a two-arm punch shows the right
// arm and then the left arm.
void show_attack_detail(int mech, int weapon);

// Kicks, clubs and weapon attacks are rules for two-legged mechs: for a
// four-legged attacker of those kinds the refusal, else the empty text.
string2 four_legged_refusal(int attacker, int kind);
