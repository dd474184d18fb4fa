#pragma once
// The series a design's source books belong to: a design whose source list
// is one of these book lists is shown under the series label in the
// mechlist and on the record sheet.

struct sheet_series_row {
  const char* books;  // comma list of book keys, compared without regard to case
  const char* label;  // four characters
};

inline constexpr int sheet_series_count = 11;
extern const sheet_series_row sheet_series_table[sheet_series_count];
