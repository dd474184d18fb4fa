// The availability section: the timeline of what the design and all its
// components allow, printed as one line per group with its periods and one
// line of the periods that hold for every group.

#include <cstring>

#include "design/mech_design.h"
#include "lib/error_core.h"
#include "lib/sort_callbacks.h"
#include "readout/availability.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/group_table.h"
#include "tables/weapon_table.h"

namespace {

// The Star League era: the point in time 2750 without month and day.
constexpr int star_league_year = 2750;

enum availability_design_class { class_mech = 1, class_vehicle = 2 };

struct availability_line {
  string2 name;  // first, for compare_by_name
  string2 periods;
};

bool every_group(const availability_entry& entry) { return entry.groups[0] == '\0'; }

memarr<string2> codes_of(const char* groups) {
  memarr<string2> codes;
  list_code list(groups);
  char code[group_text_limit + 1];
  while (list.next(code) != 0) codes.insert(-1) = string2(code);
  return codes;
}

bool holds(const memarr<string2>& codes, const char* code) {
  for (int i = 0; i < codes.count; ++i) {
    if (strcmp(codes[i].text, code) == 0) return true;
  }
  return false;
}

bool same_date(const availability_entry& entry, int year, int month, int day) {
  return entry.year == year && entry.month == month && entry.day == day;
}

// The incarnation at the date of the group at row, -1 before it existed.
int group_then(int row, const availability_entry& date) {
  const group_row& group = group_table[row];
  if (!groups_code::has_group_at_date(group, date.year, date.month, date.day)) return -1;
  return groups_code::group_at_date(group, date.year, date.month, date.day);
}

// Where a group's whole set of siblings is listed, their parent stands for
// them; a list of just one root's code stands for every group.
void merge_complete_sets(availability_entry& entry) {
  for (bool merged = true; merged;) {
    merged = false;
    memarr<string2> codes = codes_of(entry.groups);
    for (int c = 0; c < codes.count && !merged; ++c) {
      const group_row& group = group_table[groups_code::find_string(codes[c])];
      int parent = groups_code::ancestor_at_level(group, group.level - 1);
      if (parent < 0) continue;
      memarr<string2> siblings;
      bool complete = true;
      for (int r = 0; r < group_count && complete; ++r) {
        int then = group_then(r, entry);
        if (then < 0) continue;
        const group_row& sibling = group_table[then];
        if (sibling.level != group.level || groups_code::ancestor_at_level(sibling, group.level - 1) != parent) {
          continue;
        }
        if (!holds(codes, sibling.code)) {
          complete = false;
        } else if (!holds(siblings, sibling.code)) {
          siblings.insert(-1) = string2(sibling.code);
        }
      }
      if (!complete || siblings.count == 0) continue;
      const char* parent_code = group_table[parent].code;
      string2 groups(parent_code);
      for (int k = 0; k < codes.count; ++k) {
        if (!holds(siblings, codes[k].text) && strcmp(codes[k].text, parent_code) != 0) {
          groups += ',';
          groups += codes[k];
        }
      }
      set_entry_groups(entry, groups.text);
      merged = true;
    }
  }
  for (int r = 0; r < group_count; ++r) {
    if (group_table[r].level == 0 && strcmp(group_table[r].code, entry.groups) == 0) set_entry_groups(entry, "");
  }
}

// Builds the printed lines of a list. Entries the printing cannot show (a
// design file can hold them) leave a refusal instead of ending the program.
class line_builder {
 public:
  explicit line_builder(memarr<availability_entry>& list) : list_(list) {}

  void build() {
    for (int i = 0; i < list_.count && !refused(); ++i) check_entry(list_[i]);
    if (refused()) return;
    for (int i = 0; i < list_.count; ++i) {
      if (!names_no_group(list_[i]) && !every_group(list_[i])) merge_complete_sets(list_[i]);
    }
    for (int i = 0; i + 1 < list_.count;) {
      if (strcmp(list_[i].groups, list_[i + 1].groups) == 0 && list_[i].flag == 0 && list_[i + 1].flag == 0) {
        list_.remove(i + 1);
      } else {
        ++i;
      }
    }
    for (int i = 0; i < list_.count; ++i) add_lines(i);
    merge_equal_names();
    lines_.sort(compare_by_name);
  }

  bool refused() const { return refusal_.text[0] != '\0'; }
  const string2& refusal() const { return refusal_; }
  const memarr<availability_line>& lines() const { return lines_; }

 private:
  void refuse(const availability_entry& entry, const char* reason) {
    if (refused()) return;
    refusal_.form("availability entry \"%s\" of %d/%d/%d cannot be printed: ", entry.groups, entry.year, entry.month,
                  entry.day);
    refusal_ += string2(reason);
  }

  void check_entry(const availability_entry& entry) {
    if (entry.flag != 0 && entry.flag != 1) {
      refuse(entry, "its flag is neither 0 nor 1.");
    } else if (entry.flag == 1 && entry.year == 0) {
      refuse(entry, "a point in time needs a year.");
    }
  }

  // The printed date; a date that cannot be printed refuses the list.
  string2 date_text(const availability_entry& entry, int year, int month, int day) {
    if (year == 0 || (day != 0 && month == 0) || month < 0 || month > 12) {
      refuse(entry, "a date of its period cannot be printed.");
      return string2();
    }
    return format_availability_date(year, month, day);
  }

  string2 point_text(const availability_entry& entry) {
    if (same_date(entry, star_league_year, 0, 0)) return string2("Star League");
    return string2("in ") + date_text(entry, entry.year, entry.month, entry.day);
  }

  // The start date, and the day before the entry at stop when the period
  // ends there.
  string2 period_text(const availability_entry& entry, int stop) {
    string2 text = entry.year == 0 ? string2() : date_text(entry, entry.year, entry.month, entry.day);
    if (stop < 0) return text;
    int year = list_[stop].year, month = list_[stop].month, day = list_[stop].day;
    day_before(year, month, day);
    if (!same_date(entry, year, month, day)) text += string2(" - ") + date_text(entry, year, month, day);
    return text;
  }

  // How long group keeps what entry i gives it: the later entries that list
  // the group, its next incarnation or one of its subgroups continue the
  // period and lose those codes. The index of the entry that ends the
  // period, or -1 when it stays open.
  int walk_period(int i, int group) {
    const availability_entry& start = list_[i];
    int current = group;
    int next = groups_code::next_group(group_table[group]);
    memarr<string2> children = codes_of(child_groups_at_date(group, start.year, start.month, start.day).text());
    for (int j = i + 1; j < list_.count;) {
      availability_entry& later = list_[j];
      if (every_group(later)) {
        ++j;
        continue;
      }
      memarr<string2> codes = codes_of(later.groups);
      string2 listed;
      auto take = [&](const char* code) {
        if (!holds(codes, code)) return false;
        if (listed.text[0] != '\0') listed += ',';
        listed += string2(code);
        return true;
      };
      take(group_table[current].code);
      bool moved = next >= 0 && take(group_table[next].code);
      for (int k = 0; k < children.count; ++k) {
        int then = group_then(groups_code::find_string(children[k]), later);
        if (then >= 0) take(group_table[then].code);
      }
      if (listed.text[0] == '\0') return j;
      remove_group_codes(later.groups, listed.text);
      if (moved) {
        current = next;
        next = groups_code::next_group(group_table[current]);
      }
      if (every_group(later)) {
        list_.remove(j);
      } else {
        ++j;
      }
    }
    return -1;
  }

  void add_line(const char* name, const string2& periods) {
    availability_line& line = lines_.insert(-1);
    line.name = string2(name);
    line.periods = periods;
  }

  void add_lines(int i) {
    const availability_entry& entry = list_[i];
    if (names_no_group(entry)) {
      // A gap inside the timeline ends the periods before it and gets no
      // line of its own; only a list that never allows the item says so.
      if (i == 0) add_line("not available", string2());
    } else if (every_group(entry)) {
      add_line("", entry.flag == 1 ? point_text(entry) : period_text(entry, i + 1 < list_.count ? i + 1 : -1));
    } else {
      memarr<string2> codes = codes_of(entry.groups);
      for (int c = 0; c < codes.count; ++c) {
        int group = groups_code::find_string(codes[c]);
        string2 periods = entry.flag == 1 ? point_text(entry) : period_text(entry, walk_period(i, group));
        add_line(group_table[group].name, periods);
      }
    }
  }

  void merge_equal_names() {
    for (int i = 0; i < lines_.count; ++i) {
      for (int j = i + 1; j < lines_.count;) {
        if (strcmp(lines_[i].name.text, lines_[j].name.text) == 0) {
          lines_[i].periods += string2(", ") + lines_[j].periods;
          lines_.remove(j);
        } else {
          ++j;
        }
      }
    }
  }

  memarr<availability_entry>& list_;
  memarr<availability_line> lines_;
  string2 refusal_;
};

template <typename Row>
void restrict_to(availability_list& list, const Row& row) {
  intersect_with_entries(list, row.availability, row.availability_count);
}

// Each kind of a list of items once, at its first item.
template <typename Item>
bool first_of_kind(const memarr<Item>& items, int i) {
  for (int j = 0; j < i; ++j) {
    if (items[j].code == items[i].code) return false;
  }
  return true;
}

}  // namespace

void mech_design::print_availability_list(const char* title, memarr<availability_entry> list, text_writer writer) {
  line_builder builder(list);
  builder.build();
  if (builder.refused()) {
    (this->*report)(-1, "%s", builder.refusal().text);
    return;
  }
  const memarr<availability_line>& lines = builder.lines();
  if (list.count > 0 && title != nullptr && title[0] != '\0') (this->*writer)(string2("<dt>") + string2(title));
  for (int i = 0; i < lines.count; ++i) {
    string2 text(i == 0 ? "<dl><dt>" : "<dt>");
    const availability_line& line = lines[i];
    if (line.name.text[0] == '\0') {
      text += line.periods;
    } else {
      text += line.name;
      if (line.periods.text[0] != '\0') text += string2(" (") + line.periods + string2(")");
    }
    if (i == lines.count - 1) text += string2("</dl>");
    (this->*writer)(text);
  }
}

void mech_design::print_entries_availability(const char* title, const availability_entry* entries, int count,
                                             text_writer writer) {
  if (count == 0) return;
  availability_list list;
  intersect_with_entries(list, entries, count);
  print_availability_list(title, list, writer);
}

void mech_design::print_availability(int design_class) {
  // The section keeps no figure: without readout output there is nothing to do.
  if (!readout_on()) return;
  const design_config& c = config;
  availability_list list;
  intersect_availability(list, c.availability);
  restrict_to(list, armor_table[c.armor.type]);
  if (design_class == class_mech) {
    restrict_to(list, cockpit_table[c.cockpit.type]);
    restrict_to(list, muscles_table[c.muscles.type]);
  }
  restrict_to(list, heatsinks_table[c.heat_sink_type]);
  for (int i = 0; i < c.engines.count; ++i) restrict_to(list, engine_table[c.engines[i].type]);
  if (design_class == class_mech || design_class == class_vehicle) {
    restrict_to(list, istruct_table[c.internal_structure.type]);
  }
  for (int i = 0; i < c.weapons.count; ++i) {
    if (first_of_kind(c.weapons, i)) restrict_to(list, weapon_table.row(c.weapons[i].code));
  }
  for (int i = 0; i < c.ammunition.count; ++i) {
    if (!first_of_kind(c.ammunition, i)) continue;
    // The load of a one-shot launcher comes with the launcher.
    bool built_in = false;
    for (int w = 0; w < c.weapons.count; ++w) {
      built_in = built_in || ((weapon_table.row(c.weapons[w].code).weapon_flags & weapon_single_shot) &&
                              c.weapons[w].ammo == c.ammunition[i].code);
    }
    if (!built_in) restrict_to(list, ammo_table.row(c.ammunition[i].code));
  }
  for (int i = 0; i < c.equipment.count; ++i) {
    if (first_of_kind(c.equipment, i)) restrict_to(list, equipment_table[c.equipment[i].code]);
  }
  print_availability_list("<bold>Availability:</bold>", list, &mech_design::print_readout);
}
