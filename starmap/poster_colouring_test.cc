#include "starmap/poster_colouring.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "tables/group_table.h"

namespace {

// Two groups of the table, "x" and "y" below, and a small map of planets.
const std::string x = group_table[0].code;
const std::string y = group_table[1].code;
const std::string x_and_y = x + "," + y;

planet row(const char* name, double px, double py, std::initializer_list<owner_entry> history) {
  planet p{.name = name, .alternative_name = nullptr, .history = {}, .history_count = 0, .no_position = 0,
           .x = px, .y = py, .capacity = planet::history_capacity};
  for (const owner_entry& e : history) p.history[p.history_count++] = e;
  return p;
}

owner_entry since(const std::string& owners, int year, int month = 0) {
  return {.owners = owners.c_str(), .year = year, .month = month, .day = 0};
}

enum { kept, lost, won, shared, unplaced, late, rows };

const planet fixture[rows] = {
    row("Kept", 10, 20, {since(x, 3025)}),
    row("Lost", 30, -40, {since(x, 3025), since(y, 3040, 6)}),
    row("Won", -50, 35, {since(y, 3025), since(x, 3031, 3)}),
    row("Shared", 1, 1, {since(x_and_y, 3025)}),
    [] {
      planet p = row("Unplaced", 0, 0, {since(x, 3025)});
      p.no_position = 1;
      return p;
    }(),
    row("Late", 5, 90, {since(x, 3030, 1)}),
};

struct run {
  memarr<poster_statement> statements;
  valarr<planet_mark> marks;
  map_area area;

  run(std::initializer_list<std::string> texts, int show_other = 0) {
    for (const std::string& t : texts) read_poster_statement(t.c_str(), statements.insert(-1));
    colour_planets(fixture, rows, statements, show_other, marks, area);
  }
};

void expect_colour(const planet_mark& m, double red, double green, double blue) {
  EXPECT_EQ(m.shown, 1);
  EXPECT_DOUBLE_EQ(m.red, red);
  EXPECT_DOUBLE_EQ(m.green, green);
  EXPECT_DOUBLE_EQ(m.blue, blue);
}

void expect_area(const map_area& a, double smallest_x, double largest_x, double smallest_y, double largest_y) {
  EXPECT_DOUBLE_EQ(a.smallest_x, smallest_x);
  EXPECT_DOUBLE_EQ(a.largest_x, largest_x);
  EXPECT_DOUBLE_EQ(a.smallest_y, smallest_y);
  EXPECT_DOUBLE_EQ(a.largest_y, largest_y);
}

TEST(PosterColouring, MixesTheColoursOfTwoDatesByAveraging) {
  run r({"3025:" + x + "[0,100,0]", "3050:" + x + "[0,0,100]"});
  ASSERT_EQ(r.marks.count, rows);
  expect_colour(r.marks[kept], 0, 0.5, 0.5);
  expect_colour(r.marks[lost], 0, 1, 0);
  expect_colour(r.marks[won], 0, 0, 1);
  expect_colour(r.marks[shared], 0, 0.5, 0.5);
  // Not settled at the first date: the second still colours it.
  expect_colour(r.marks[late], 0, 0, 1);
  EXPECT_EQ(r.marks[unplaced].shown, 0);
  expect_area(r.area, -50, 30, -40, 90);
}

TEST(PosterColouring, EveryMatchingOwnerOfAStatementAddsOneShare) {
  run r({"3025:" + x + "[100]," + y + "[0,0,0]"});
  expect_colour(r.marks[shared], 0.5, 0.5, 0.5);
  expect_colour(r.marks[kept], 1, 1, 1);
  expect_colour(r.marks[won], 0, 0, 0);
  EXPECT_EQ(r.marks[late].shown, 0);
  expect_area(r.area, -50, 30, -40, 35);
}

TEST(PosterColouring, WithoutOwnersEveryOwnerShowsInItsGroupColour) {
  run r({"3025"});
  const group_row &gx = group_table[0], &gy = group_table[1];
  expect_colour(r.marks[kept], gx.red, gx.green, gx.blue);
  expect_colour(r.marks[won], gy.red, gy.green, gy.blue);
  expect_colour(r.marks[shared], (gx.red + gy.red) / 2, (gx.green + gy.green) / 2, (gx.blue + gy.blue) / 2);
  EXPECT_EQ(r.marks[late].shown, 0);
  EXPECT_EQ(r.marks[unplaced].shown, 0);
}

TEST(PosterColouring, APlanetListAloneDecidesTheArea) {
  // Every owned planet is coloured, but only the named ones (in any case)
  // make the area; a name that is no planet is passed over.
  run r({"3025::kept,WON,Nowhere"});
  EXPECT_EQ(r.marks[lost].shown, 1);
  expect_area(r.area, -50, 10, 20, 35);

  // A named planet without an owner still widens the area, undrawn.
  run named_late({"3025::Late,Kept"});
  EXPECT_EQ(named_late.marks[late].shown, 0);
  expect_area(named_late.area, 5, 10, 20, 90);

  // An unplaced planet never counts, named or not.
  run named_unplaced({"3025::Unplaced"});
  EXPECT_TRUE(named_unplaced.area.is_empty());
}

TEST(PosterColouring, ShowOtherDrawsUncolouredPlacedPlanetsInGray) {
  run r({"3025:" + y + "[0,0,100]"}, 1);
  expect_colour(r.marks[kept], uncoloured_gray, uncoloured_gray, uncoloured_gray);
  expect_colour(r.marks[won], 0, 0, 1);
  EXPECT_EQ(r.marks[unplaced].shown, 0);
  // The area is still that of the coloured planets.
  expect_area(r.area, -50, 1, 1, 35);
}

TEST(PosterColouring, MonthsCountWithinTheYear) {
  run before({"3040,5:" + y});
  EXPECT_EQ(before.marks[lost].shown, 0);
  run after({"3040,6:" + y});
  EXPECT_EQ(after.marks[lost].shown, 1);
  // A year alone is the start of the year.
  run year({"3031:" + x + "[100]"});
  EXPECT_EQ(year.marks[won].shown, 0);
}

}  // namespace
