#include "design/placed_component.h"

#include <cstring>

void placed_component::reset(int type_) {
  type = type_;
  model = string2();
  where.clear();
  parts.clear();
  value = 0;
  run = 0;
  walk = 0;
  memset(table, 0, sizeof table);
}
