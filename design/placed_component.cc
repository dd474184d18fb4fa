#include "design/placed_component.h"

#include <cstring>

void placed_component::reset(int type_) {
  type = type_;
  if (model.text[0] != '\0') model = string2();  // an empty text needs no new block
  where.clear();
  parts.clear();
  value = 0;
  run = 0;
  walk = 0;
  memset(table, 0, sizeof table);
}
