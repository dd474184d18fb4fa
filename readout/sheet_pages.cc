// How the blocks of a record sheet that can grow past the paper (the weapons
// inventory, the ammunition block) are cut into the parts of consecutive
// pages.

#include <vector>

#include "readout/sheet_state.h"

valarr<sheet_part> split_into_pages(const std::vector<int>& heights, int overhead, int gap,
                                    const std::vector<double>& rooms, double page_room) {
  valarr<sheet_part> parts;
  sheet_part part;
  int used = overhead;  // the height of the part's frame so far
  size_t page = 0;
  auto room = [&]() { return page < rooms.size() ? rooms[page] : page_room; };
  auto next_page = [&]() {
    parts.insert(-1) = part;
    part.first = part.end;
    used = overhead;
    ++page;
  };
  for (int height : heights) {
    for (;;) {
      bool empty = part.end == part.first;
      int need = used + (empty ? 0 : gap) + height;
      // A page whose whole room does not take one item takes it anyway.
      if (need <= room() || (empty && room() >= page_room)) {
        used = need;
        ++part.end;
        break;
      }
      next_page();
    }
  }
  if (heights.empty())
    while (overhead > room() && room() < page_room) next_page();
  parts.insert(-1) = part;
  return parts;
}
