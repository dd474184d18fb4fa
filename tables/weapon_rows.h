#pragma once

#include "tables/weapon_row.h"

// Number of rows of the weapon table.
constexpr int weapon_count = 264;

// The constant row images from which the weapon table is built at start-up.
extern const weapon_row weapon_row_images[weapon_count];
