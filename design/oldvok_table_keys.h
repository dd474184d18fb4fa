#pragma once
// Handlers of the old design format's keys whose values name rows of the
// component tables: structure, engines, items, actuators, rules, sources.

#include "design/oldvok_reader.h"

namespace oldvok {
// base section
int armorpoints(oldvok_statement& s, string2& message);
int armor(oldvok_statement& s, string2& message);
int muscles(oldvok_statement& s, string2& message);
int internalstructure(oldvok_statement& s, string2& message);
int engine(oldvok_statement& s, string2& message);
int cockpit(oldvok_statement& s, string2& message);
int design(oldvok_statement& s, string2& message);
int movement(oldvok_statement& s, string2& message);
// every section
int weapon(oldvok_statement& s, string2& message);
int ammo(oldvok_statement& s, string2& message);
int heatsinks(oldvok_statement& s, string2& message);
int leg(oldvok_statement& s, string2& message);
int arm(oldvok_statement& s, string2& message);
int equipment(oldvok_statement& s, string2& message);
int override_rule(oldvok_statement& s, string2& message);
int source(oldvok_statement& s, string2& message);
}  // namespace oldvok
