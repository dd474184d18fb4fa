#pragma once
// Rewrites a movement effect text ("MM-2": two walking points fewer) into
// the movement that results.

#include "string2.h"

// When text begins with "MM", the signed number after it is added to the
// walking points: a negative result empties the text, otherwise it becomes
// "new movement: walking %d, running %d". Other texts stay as they are.
void movement_effect_text(string2& text, int walking);
