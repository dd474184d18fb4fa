#pragma once
// A group text built from groups as they were at one date: each group is
// replaced by its incarnation then, each incarnation is listed once, and
// groups not yet founded at the date are left out.

#include "memarr.h"
#include "string2.h"
#include "tables/group_table.h"

class incarnations_at_date {
 public:
  incarnations_at_date(int year, int month, int day) : year_(year), month_(month), day_(day) {}

  void add(const group_row& row) {
    if (!groups_code::has_group_at_date(row, year_, month_, day_)) return;
    int at_date = groups_code::group_at_date(row, year_, month_, day_);
    for (int i = 0; i < taken_.count; ++i) {
      if (taken_[i] == at_date) return;
    }
    taken_.insert(-1) = at_date;
    if (codes_.text[0] != '\0') codes_ += ',';
    codes_ += string2(group_table[at_date].code);
  }

  // The codes joined by commas; "" when none was added.
  const string2& codes() const { return codes_; }

 private:
  int year_, month_, day_;
  valarr<int> taken_;
  string2 codes_;
};
