#pragma once
// The firing arcs a weapon's mount gives it. Kept apart from the line of
// sight: both name their arc bits alike.

struct weapon_item;

// The arc bits (front, right, left, rear, turret) the weapon's mount allows
// from every one of its locations; 0 when no arc serves them all (a mount
// without arcs of its own, a weapon over a turret and the hull), so that
// such a weapon is refused instead of stopping the server.
int weapon_mount_arcs(const weapon_item& weapon);
