#pragma once

#include "tables/weapon_row.h"

// The constant row images from which the weapon table is built, in table
// order (weapon_count rows).  Reached through a function so that the images
// are complete whenever another static object asks for them.
const weapon_row* weapon_row_images();
