#include "unitrules/ammo_bins.h"

#include "tables/ammo_table.h"

int bin_capacity(const ammo_item& bin) {
  if (bin.shots != 0) return bin.shots;
  // A bin given by a shot count has no share of a ton; without shots it holds none.
  if (bin.partial_ton < 1) return 0;
  return ammo_rows()[bin.code].shots_per_ton / bin.partial_ton;
}

int bin_shots_left(const ammo_item& bin) {
  int left = bin_capacity(bin) - bin.shots_used;
  return left > 0 ? left : 0;
}
