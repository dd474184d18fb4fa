#pragma once
// The shots of one ammunition bin.

#include "design/design_items.h"

// Shots the bin holds when full: its own shot count when one is given, else
// the ton's shots divided by the bin's share of a ton.
int bin_capacity(const ammo_item& bin);

// Shots not yet fired, never below 0.
int bin_shots_left(const ammo_item& bin);
