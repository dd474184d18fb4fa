#include "tables/prefix_forms.h"

#include <gtest/gtest.h>

#include "tables/ammo_table.h"
#include "tables/weapon_table.h"

namespace {

// Bare and prefixed forms under two letters, a prefixed key held twice in
// different case (table order decides), a form with no bare row, and keys
// too short to carry a prefix.
struct launcher_row {
  const char* code;
};

const launcher_row launcher_rows[] = {
    {"lrm"}, {"c-lrm"}, {"C-LRM"}, {"i-lrm"}, {"ac"}, {"C-AC"},
    {"x"},   {"c-"},    {"c"},     {"I-only"}, {"Split"}, {"c-split"},
};
constexpr int launcher_count = sizeof(launcher_rows) / sizeof(launcher_rows[0]);

const launcher_row* launcher_table_rows() { return launcher_rows; }

constexpr code_table launchers(launcher_table_rows, launcher_count, &launcher_row::code, "weapon");

int changed(const prefix_forms<launcher_row>& forms, const char* from, char letter) {
  int index = launchers.index_of_code(from);
  forms.change(index, letter);
  return index;
}

TEST(PrefixForms, MovesBetweenForms) {
  const prefix_forms forms(launchers);
  struct prefix_case {
    const char* from;
    char letter;
    const char* to;
  };
  const prefix_case cases[] = {
      {"lrm", 'c', "c-lrm"},        // the first of the two equal keys
      {"lrm", 'C', "c-lrm"},        // the letter's case does not matter
      {"C-LRM", ' ', "lrm"},
      {"i-lrm", 'c', "c-lrm"},      // from one prefix to another
      {"c-lrm", 'i', "i-lrm"},
      {"ac", 'c', "C-AC"},
      {"x", 'c', "x"},              // no counterpart: the index stays
      {"I-only", ' ', "I-only"},
      {"lrm", 'q', "lrm"},          // a letter no row carries
      {"Split", 'c', "c-split"},
      {"c-split", ' ', "Split"},
      {"c-", ' ', "c-"},            // the bare form "" has no row
      {"c", 'c', "c"},
  };
  for (const prefix_case& c : cases) {
    EXPECT_STREQ(launchers.key_of(changed(forms, c.from, c.letter)), c.to) << c.from << " '" << c.letter << "'";
  }
}

// The kept answers are those of the table's own scan, for every row and
// letter, on the fixture and on the two largest tables.
template <typename Row>
void expect_same_as_scan(const code_table<Row>& table, void (*change)(int&, char)) {
  for (char letter : {' ', 'c', 'C', 'i', 'q', '-'}) {
    for (int row = 0; row < table.count(); ++row) {
      int scanned = row;
      table.change_prefix(scanned, letter);
      int kept = row;
      change(kept, letter);
      EXPECT_EQ(kept, scanned) << table.key_of(row) << " '" << letter << "'";
    }
  }
}

void change_launcher(int& index, char letter) {
  static const prefix_forms forms(launchers);
  forms.change(index, letter);
}

TEST(PrefixForms, AgreesWithTheScan) {
  expect_same_as_scan(launchers, change_launcher);
  expect_same_as_scan(weapon_table, weapon_code::change_prefix);
  expect_same_as_scan(ammo_table, ammo_code::change_prefix);
}

}  // namespace
