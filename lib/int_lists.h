#pragma once
// Helpers on arrays of integers, for memarr<int> and valarr<int> alike.

#include "memarr.h"

// The number of elements equal to value.
int count_value(int value, const memarr<int>& array);
int count_value(int value, const valarr<int>& array);
// The same with the array first.
int count_value(const memarr<int>& array, int value);
int count_value(const valarr<int>& array, int value);

// 1 when some element of a occurs in b.
int shares_value(const memarr<int>& a, const memarr<int>& b);
int shares_value(const valarr<int>& a, const valarr<int>& b);

// Removes every element equal to value; the others keep their order.
void remove_value(memarr<int>& array, int value);

// 1 when both hold the same values the same number of times, in any order.
// The arrays are compared as sorted copies; the caller's stay as they are.
int same_values(memarr<int> a, memarr<int> b);
int same_values(valarr<int> a, valarr<int> b);

// qsort callback for memarr<int>::sort (pointers to element pointers): ascending.
int compare_ints_ascending(const void* a, const void* b);
