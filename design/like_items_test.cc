#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "design/like_items.h"
#include "design/placement_fixture.h"
#include "design/temp_dir.h"
#include "texts/multi_language_text.h"

namespace {

const char* weapon_name(const weapon_item& weapon) { return text_of(weapon_rows()[weapon.code].texts[1]); }
const char* bin_name(const ammo_item& bin) { return text_of(ammo_rows()[bin.code].texts[1]); }

// The numbering as it was first written, every item against every other:
// the reference the grouping by key must give again.
void numbers_by_pairs(design_config& config) {
  memarr<weapon_item>& weapons = config.weapons;
  for (int w = 0; w < weapons.count; ++w) {
    bool shared = false;
    for (int o = 0; o < weapons.count && !shared; ++o) {
      shared = o != w && strcmp(weapon_name(weapons[o]), weapon_name(weapons[w])) == 0 &&
               location_lists_overlap(weapons[o].where, weapons[w].where);
    }
    if (!shared) continue;
    int number = 0;
    for (int o = 0; o < weapons.count; ++o) {
      if (strcmp(weapon_name(weapons[o]), weapon_name(weapons[w])) == 0 &&
          location_lists_overlap(weapons[o].where, weapons[w].where)) {
        weapons[o].same_place_number = ++number;
      }
    }
  }
  for (int w = 0; w < weapons.count; ++w) {
    bool shared = false;
    for (int o = 0; o < weapons.count && !shared; ++o) shared = o != w && weapons[o].code == weapons[w].code;
    if (!shared) continue;
    int number = 0;
    for (int o = 0; o < weapons.count; ++o) {
      if (weapons[o].code == weapons[w].code) weapons[o].code_number = ++number;
    }
  }
  memarr<ammo_item>& bins = config.ammunition;
  for (int a = 0; a < bins.count; ++a) {
    bool shared = false;
    for (int o = 0; o < bins.count && !shared; ++o) {
      shared = o != a && bins[o].bin.location == bins[a].bin.location && strcmp(bin_name(bins[o]), bin_name(bins[a])) == 0;
    }
    if (!shared) continue;
    int number = 0;
    for (int o = 0; o < bins.count; ++o) {
      if (bins[o].bin.location == bins[a].bin.location && strcmp(bin_name(bins[o]), bin_name(bins[a])) == 0) {
        bins[o].number = ++number;
      }
    }
  }
}

std::string numbers_of(const design_config& config) {
  std::string text;
  for (int w = 0; w < config.weapons.count; ++w) {
    text += " w" + std::to_string(config.weapons[w].same_place_number) + "/" +
            std::to_string(config.weapons[w].code_number);
  }
  for (int a = 0; a < config.ammunition.count; ++a) text += " a" + std::to_string(config.ammunition[a].number);
  return text;
}

// Two rows of a table whose names are alike though their codes are not, so
// that a numbering by name and one by code part ways.
template <class Row>
std::vector<int> rows_of_one_name(const Row* rows, int count) {
  for (int i = 0; i < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      if (strcmp(text_of(rows[i].texts[1]), text_of(rows[j].texts[1])) == 0) return {i, j};
    }
  }
  return {};
}

TEST(LikeItems, AnItemNumberedFromTwoPlacesKeepsTheLastNumbering) {
  // la/ra overlaps both other lasers, which do not overlap each other: the
  // last laser numbers only itself and the one beside it.
  placement_design d(design_mech);
  d.add_weapon("ml", "la");
  d.add_weapon("ml", "la,ra");
  d.add_weapon("ml", "ra");
  d.add_weapon("ml", "ct");
  d.add_weapon("ll", "ct").same_place_number = 7;
  d.add_ammo("ac10", loc_rt);
  d.add_ammo("ac10", loc_lt);
  d.add_ammo("ac10", loc_rt);
  d.add_ammo("srm2", loc_rt).number = 5;
  number_like_items(d.config);
  // A laser alone in its place, and the bins alone in theirs, keep their numbers.
  EXPECT_EQ(numbers_of(d.config), " w1/1 w1/2 w2/3 w0/4 w7/0 a1 a0 a2 a5");
}

TEST(LikeItems, RandomConfigurationsAreNumberedAsByPairs) {
  const std::vector<int> weapon_pair = rows_of_one_name(weapon_rows(), weapon_count);
  const std::vector<int> ammo_pair = rows_of_one_name(ammo_rows(), ammo_count);
  ASSERT_EQ(weapon_pair.size(), 2u);
  ASSERT_EQ(ammo_pair.size(), 2u);
  const int weapons[] = {weapon_pair[0], weapon_pair[1], weapon_row_of("ml"), weapon_row_of("ac10")};
  const int ammunition[] = {ammo_pair[0], ammo_pair[1], ammo_row_of("ac10")};
  // A few places, so that lists overlap often and in chains.
  const int places[] = {loc_la, loc_ra, loc_lt, loc_rt, loc_ct, any_location};
  std::mt19937 random(82);
  auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
  for (int trial = 0; trial < 3000; ++trial) {
    placement_design d(design_mech);
    int weapon_items = pick(14);
    for (int i = 0; i < weapon_items; ++i) {
      weapon_item& weapon = d.config.weapons.insert(-1);
      weapon.code = weapons[pick(4)];
      int entries = pick(4);  // none to three, a place may repeat
      for (int e = 0; e < entries; ++e) weapon.where.add(places[pick(6)]);
      weapon.same_place_number = pick(3);
      weapon.code_number = pick(3);
    }
    int bins = pick(8);
    for (int i = 0; i < bins; ++i) d.add_ammo("ac10", places[pick(6)]).code = ammunition[pick(3)];
    for (int i = 0; i < bins; ++i) d.config.ammunition[i].number = pick(3);

    design_config expected = d.config;
    numbers_by_pairs(expected);
    number_like_items(d.config);
    ASSERT_EQ(numbers_of(d.config), numbers_of(expected)) << "trial " << trial;
  }
}

// The looks at list elements that a completion step takes for a
// configuration of `items` medium lasers (and as many bins, where the step
// prints them) spread over four locations.
struct step_case {
  const char* name;
  std::function<void(placement_design&)> step;
};

long long looks_of(const step_case& c, int items) {
  placement_design d(design_mech);
  const char* places[] = {"la", "ra", "lt", "rt"};
  for (int i = 0; i < items; ++i) {
    d.add_weapon(i % 3 == 0 ? "ac10" : "ml", places[i % 4]);
    d.add_ammo("ac10", i % 2 == 0 ? loc_lt : loc_rt);
  }
  long long before = list_element_looks;
  c.step(d);
  return list_element_looks - before;
}

TEST(LikeItems, CompletionStepsWorkInTheCountOfAConfigurationsItems) {
  const step_case cases[] = {
      {"numbering of like items", [](placement_design& d) { number_like_items(d.config); }},
      {"mount groups", [](placement_design& d) { EXPECT_EQ(d.place_weapon_mounts(d.message, d.queue), 0) << d.message; }},
      {"weight rows", [](placement_design& d) { EXPECT_EQ(d.print_weapons_and_ammo(d.message, 1), 0) << d.message; }},
  };
  for (const step_case& c : cases) {
    long long small = looks_of(c, 30);
    long long large = looks_of(c, 300);
    ASSERT_GT(small, 0) << c.name;
    // Ten times the items: about ten times the looks, a hundred times when
    // the items are compared in pairs.
    EXPECT_LE(large, 12 * small) << c.name << ": " << small << " looks for 30 items, " << large << " for 300";
  }
}

// The weapon and bin rows that the weight table shows, in order, as the
// printing was first written: each weapon against every bin, each bin
// against every weapon. A weapon is "W<index>", a row of bins
// "<label> <shots>@<location>".
std::vector<std::string> rows_by_pairs(design_config config, bool pods) {
  auto feeds = [](const ammo_item& bin, const weapon_item& weapon) {
    return word_in_list(weapon_rows()[weapon.code].code, ammo_rows()[bin.code].feeds) != 0;
  };
  auto beside = [](const ammo_item& bin, const weapon_item& weapon) {
    return count_location(bin.bin.location, weapon.where) > 0;
  };
  memarr<ammo_item>& bins = config.ammunition;
  std::vector<std::string> rows;
  auto bin_row = [&](int index, bool shown) {
    int shots = 0;
    const ammo_item first = bins[index];
    for (int i = 0; i < bins.count; ++i) {
      ammo_item& bin = bins[i];
      if (bin.printed || bin.code != first.code || bin.bin.location != first.bin.location || bin.fixed != first.fixed) continue;
      shots += bin.partial_ton != 0 ? ammo_rows()[bin.code].shots_per_ton / bin.partial_ton : bin.shots;
      bin.printed = 1;
    }
    std::string location = location_table[first.bin.location].code;
    for (char& c : location) c = static_cast<char>(toupper(c));
    if (shown) rows.push_back(std::string(text_of(ammo_rows()[first.code].texts[0])) + " " + std::to_string(shots) + "@" + location);
  };
  for (int fixed = 1; fixed >= (pods ? 0 : 1); --fixed) {
    const bool shown = !pods || fixed == 0;  // the common rows of a pod configuration only count
    for (int w = 0; w < config.weapons.count; ++w) {
      const weapon_item& weapon = config.weapons[w];
      if ((weapon.fixed != 0) != (fixed != 0)) continue;
      if (shown) rows.push_back(std::string("W").append(std::to_string(w)));
      for (int i = 0; i < bins.count; ++i) {
        if (bins[i].printed || !feeds(bins[i], weapon)) continue;
        bool beside_a_fed_weapon = false;
        for (int o = 0; o < config.weapons.count; ++o) {
          const weapon_item& other = config.weapons[o];
          if ((other.fixed != 0) == (bins[i].fixed != 0) && feeds(bins[i], other) && beside(bins[i], other)) {
            beside_a_fed_weapon = true;
          }
        }
        if (!beside(bins[i], weapon) && beside_a_fed_weapon) continue;
        bin_row(i, shown);
      }
    }
    for (int i = 0; i < bins.count; ++i) {
      if ((bins[i].fixed != 0) == (fixed != 0) && !bins[i].printed) bin_row(i, shown);
    }
  }
  return rows;
}

// The same rows read from a plain readout: the weapons carry their index
// as their model, "(w<index>)".
std::vector<std::string> rows_shown(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::size_t gap = line.find("  ");
    if (gap == std::string::npos || gap == 0) continue;
    std::string name = line.substr(0, gap);
    std::size_t model = name.find("(w");
    if (model != std::string::npos) {
      rows.push_back(std::string("W").append(name, model + 2, name.size() - model - 3));
      continue;
    }
    if (name == "Weapons and Ammo" || name[0] == '[') continue;
    std::size_t location = line.find_first_not_of(' ', gap);
    rows.push_back(name + "@" + line.substr(location, line.find(' ', location) - location));
  }
  return rows;
}

class LikeItemRows : public in_temp_dir {};

TEST_F(LikeItemRows, RandomConfigurationsPrintTheirBinsAsByPairs) {
  const char* const weapons[] = {"ac10", "ac5", "srm2", "lrm5", "ml"};
  const char* const ammunition[] = {"ac10", "ac5", "srm2", "lrm5"};
  const int places[] = {loc_la, loc_ra, loc_lt, loc_rt, loc_ct};
  std::mt19937 random(820);
  auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
  int bin_rows = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const bool pods = trial % 2 == 1;
    placement_design d(design_mech, 50000, pods ? part_pod : part_single);
    int weapon_items = pick(9);
    for (int i = 0; i < weapon_items; ++i) {
      std::string where = location_table[places[pick(5)]].code;
      if (pick(3) == 0) where += std::string(",") + location_table[places[pick(5)]].code;
      weapon_item& weapon = d.add_weapon(weapons[pick(5)], where.c_str(), pods ? pick(2) : 1);
      snprintf(weapon.model, sizeof weapon.model, "w%d", i);
    }
    int bins = pick(9);
    for (int i = 0; i < bins; ++i) d.add_ammo(ammunition[pick(4)], places[pick(5)], 1 + pick(2), pods ? pick(2) : 1);

    const std::vector<std::string> expected = rows_by_pairs(d.config, pods);
    d.settings->activate(channel_readout_plain);
    d.settings->set_variable("$F", "d");
    d.output_enabled = 1;
    ASSERT_EQ(d.print_weapons_and_ammo(d.message, 1), 0) << d.message;
    d.end_readout_table();
    d.settings->set_variable("$F", nullptr);
    const std::string text = contents("d.ro");
    ASSERT_EQ(rows_shown(text), expected) << "trial " << trial << ":\n" << text;
    for (const std::string& row : expected) bin_rows += row[0] != 'W';
  }
  // Most trials print bins at all.
  EXPECT_GT(bin_rows, 400);
}

}  // namespace
