#pragma once
// The numbers that tell like items of a configuration apart: weapons of one
// name in overlapping places, weapons of one code, and bins of one
// ammunition name in one location.

struct design_config;

// Every weapon (or bin) with the same name in an overlapping place gets the
// next number of its group, in list order; so does every weapon of the same
// code. An item that shares its name and place with no other keeps the
// number it has.
void number_like_items(design_config& config);
