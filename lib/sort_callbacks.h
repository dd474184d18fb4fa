#pragma once
// qsort callbacks for memarr::sort: each receives two pointers to element
// pointers.

// Records of a 32-bit field followed by a double: larger double first. The
// result is the difference (second minus first) truncated to an int, so
// doubles less than 1 apart compare as equal.
int compare_by_value_descending(const void* a, const void* b);

// Records that begin with a double: larger first, the same truncated difference.
int compare_double_descending(const void* a, const void* b);

// Records whose first field is a char pointer (string2 too): strcmp, ascending.
int compare_by_name(const void* a, const void* b);
