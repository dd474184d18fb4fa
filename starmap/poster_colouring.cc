#include "starmap/poster_colouring.h"

#include <strings.h>

#include <unordered_map>
#include <vector>

#include "lib/list_code.h"
#include "lib/error_core.h"
#include "tables/group_table.h"

namespace {

struct colour_sum {
  double red = 0, green = 0, blue = 0;
  int count = 0;
  void add(double r, double g, double b) {
    red += r;
    green += g;
    blue += b;
    ++count;
  }
};

// The group rows of each owner list met so far, in list order. Two thousand
// planets share a few hundred lists, and looking a code up in the group table
// costs far more than finding the list again by its address, which the
// planet rows keep for the whole run.
class owner_groups {
 public:
  const std::vector<int>& of(const char* owners) {
    auto [found, added] = groups_.try_emplace(owners);
    if (added) {
      list_code codes(owners);
      char code[256];
      while (codes.next(code)) found->second.push_back(groups_code::find_string(string2(code)));
    }
    return found->second;
  }

 private:
  std::unordered_map<const char*, std::vector<int>> groups_;
};

// The owners of one entry in the colours that the statement gives them.
void add_owner_colours(const poster_statement& statement, const char* owners, owner_groups& known,
                       colour_sum& sum) {
  if (statement.owners.count > 0) {
    for (int k = 0; k < statement.owners.count; ++k) {
      if (word_in_list(group_table[statement.owners[k]].code, owners)) {
        sum.add(statement.red[k], statement.green[k], statement.blue[k]);
      }
    }
    return;
  }
  for (const int group : known.of(owners)) {
    sum.add(group_table[group].red, group_table[group].green, group_table[group].blue);
  }
}

bool named_in(const poster_statement& statement, const char* name) {
  list_code names(statement.planets.text);
  char wanted[256];
  int got;
  while ((got = names.next(wanted)) != 0) {
    // A name too long for the buffer is longer than any planet's.
    if (got == item_too_long) continue;
    if (strcasecmp(wanted, name) == 0) {
      names.end_iteration(wanted);
      return true;
    }
  }
  return false;
}

}  // namespace

void colour_planets(const planet* rows, int count, const memarr<poster_statement>& statements, int show_other,
                    valarr<planet_mark>& marks, map_area& area) {
  // One block of zeroed marks: thousands of planets, each mark written once.
  marks.resize(0);
  marks.resize(count);
  owner_groups known;
  for (int i = 0; i < count; ++i) {
    const planet& row = rows[i];
    planet_mark& mark = marks[i];
    mark.shown = show_other;
    if (row.no_position) {
      mark.shown = 0;
      continue;
    }
    colour_sum sum;
    int in_area = 0;
    for (int s = 0; s < statements.count; ++s) {
      const poster_statement& statement = statements[s];
      // A planet not yet settled at this statement's date gets no colour
      // from it; later statements still count.
      const int entry = row.owner_at(statement.year, statement.month, statement.day);
      if (entry >= 0) add_owner_colours(statement, row.history[entry].owners, known, sum);
      if (statement.planets.text[0] != '\0') {
        if (named_in(statement, row.name)) in_area = 1;
      } else {
        in_area = sum.count;
      }
    }
    if (sum.count != 0) {
      mark.shown = 1;
      mark.red = sum.red / sum.count;
      mark.green = sum.green / sum.count;
      mark.blue = sum.blue / sum.count;
    } else if (mark.shown) {
      mark.red = mark.green = mark.blue = uncoloured_gray;
    }
    if (in_area) area.widen(row.x, row.y);
  }
}
