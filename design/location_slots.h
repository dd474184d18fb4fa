#pragma once
// The filled critical slots of one location of a configuration. The
// placement operations that fill them live with the completion.

#include "design/location_list.h"
#include "memarr.h"

struct slot_entry {
  const void* item = nullptr;  // the item's table row; its first member is its name's text number
  // A terminated text. Every reader stops at the terminator, so a new entry
  // only ends its label at the start; placement writes the text over it and
  // the bytes behind the terminator are never looked at.
  char label[256];
  int number = 0;
  component_ref ref;

  slot_entry() { label[0] = '\0'; }
};

// The slot's text as players read it: its label without the drawing marks
// at its start ("#l", "#w"), which the record sheet reads for the slot's
// fill and which belong to its drawing alone.
inline const char* slot_text(const char* label) {
  while (label[0] == '#' && label[1] != '\0') label += 2;
  return label;
}

struct location_slots {
  int capacity = 0;
  int used = 0;
  int intact = 0;
  memarr<slot_entry> entries;
  // The location number whose list takes everything placed here, -1 for
  // none. A number and not a pointer, so that a copied configuration links
  // within itself.
  int link = -1;

  void reset();
};
