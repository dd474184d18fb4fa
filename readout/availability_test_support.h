#pragma once
// Test support: availability lists written as short texts, one entry per
// blank-separated word "<groups>@<year>[/<month>[/<day>]][!]". The groups are
// a comma list of codes, "all" for every group ("") or "-" for none; "!"
// marks a point in time (flag 1). "all@2750! com@3025 all@3052/7" is the
// Star League, one group from 3025 and everyone again from July 3052.

#include <sstream>
#include <string>

#include "readout/availability.h"

inline availability_list availability_of(const std::string& text) {
  availability_list list;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    size_t at = word.find('@');
    std::string groups = word.substr(0, at);
    if (groups == "all") groups.clear();
    std::string date = word.substr(at + 1);
    int flag = 0;
    if (!date.empty() && date.back() == '!') {
      flag = 1;
      date.pop_back();
    }
    int parts[3] = {0, 0, 0};
    std::istringstream fields(date);
    std::string field;
    for (int i = 0; i < 3 && std::getline(fields, field, '/'); ++i) parts[i] = std::stoi(field);
    list.insert(-1) = availability_entry(groups.c_str(), parts[0], parts[1], parts[2], flag);
  }
  return list;
}

inline std::string text_of(const availability_list& list) {
  std::string text;
  for (int i = 0; i < list.count; ++i) {
    const availability_entry& e = list[i];
    if (i > 0) text += ' ';
    text += e.groups[0] == '\0' ? "all" : e.groups;
    text += '@' + std::to_string(e.year);
    if (e.month != 0 || e.day != 0) text += '/' + std::to_string(e.month);
    if (e.day != 0) text += '/' + std::to_string(e.day);
    if (e.flag == 1) text += '!';
    if (e.flag != 0 && e.flag != 1) text += "?flag" + std::to_string(e.flag);
  }
  return text;
}

// other put into shape, as an empty list receives it.
inline std::string normalised(const std::string& other) {
  availability_list accumulated;
  intersect_availability(accumulated, availability_of(other));
  return text_of(accumulated);
}
