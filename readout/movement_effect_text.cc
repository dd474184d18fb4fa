/*
 * Adds the signed offset in the text to the walking points and derives running from the sum.
 */
#include "readout/movement_effect_text.h"

#include <cstdlib>
#include <cstring>

void movement_effect_text(string2& text, int walking) {
  if (std::strncmp(text.text, "MM", 2) != 0) return;
  int walk = walking + static_cast<int>(std::strtol(text.text + 2, nullptr, 10));
  if (walk < 0) {
    text = string2();
    return;
  }
  // One and a half times walking, rounded up in integers: 5 gives 80 / 10 = 8.
  text.form("new movement: walking %d, running %d", walk, (walk * 15 + 5) / 10);
}
