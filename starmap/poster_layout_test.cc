#include "starmap/poster_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

map_area area_of(double smallest_x, double largest_x, double smallest_y, double largest_y) {
  map_area area;
  area.widen(smallest_x, smallest_y);
  area.widen(largest_x, largest_y);
  return area;
}

// The expected numbers are worked out by hand from the A4 page (2100 x 2970),
// 100 of border at every edge and 100 of overlap between pages.
TEST(PosterLayout, ScalesAndCentresTheAreaOverSeveralPages) {
  // 400 x 200 light years on 2 x 3 pages: 3700 across (the narrower
  // direction, so s = 3700 / 400) and 8110 down.
  const poster_layout l = lay_out_poster(area_of(-100, 300, -50, 150), 2100, 2970, 0, 2, 3);
  EXPECT_DOUBLE_EQ(l.extent_across, 3700);
  EXPECT_DOUBLE_EQ(l.extent_down, 8110);
  EXPECT_DOUBLE_EQ(l.scale, 9.25);
  EXPECT_DOUBLE_EQ(l.offset_x, 100);  // fills the width: no centring margin
  EXPECT_NEAR(l.label_size, 44.49247, 1e-5);  // 20 ln 9.25

  // Page windows start 1800 across and 2670 down apart.
  EXPECT_DOUBLE_EQ(l.page_shift_x(0), 100);
  EXPECT_DOUBLE_EQ(l.page_shift_x(1), -1700);
  EXPECT_DOUBLE_EQ(l.page_shift_y(2), -5240);

  // The area's corners land at the drawing's edges: the left edge at the
  // border of the first page, the right one 3700 further on; the top and
  // bottom centred in the 8110 down: (8110 - 1850) / 2 = 3130 from its top.
  EXPECT_NEAR(l.page_x(-100, 0), 100, 1e-9);
  EXPECT_NEAR(l.page_x(300, 1), 3800 - 1800, 1e-9);
  EXPECT_NEAR(l.page_y(150, 0), 100 + 3130, 1e-9);
  EXPECT_NEAR(l.page_y(-50, 2), 100 + 3130 + 1850 - 5340, 1e-9);
}

TEST(PosterLayout, TallAreasTakeTheirScaleFromTheHeight) {
  // 100 x 1000 on one page: 1900 / 100 across, 2770 / 1000 down.
  const poster_layout l = lay_out_poster(area_of(0, 100, -500, 500), 2100, 2970, 0, 1, 1);
  EXPECT_DOUBLE_EQ(l.scale, 2.77);
  EXPECT_NEAR(l.page_x(0, 0), 100 + (1900 - 277) / 2.0, 1e-9);
  EXPECT_NEAR(l.page_y(500, 0), 100, 1e-9);
  EXPECT_NEAR(l.page_y(-500, 0), 2870, 1e-9);
}

TEST(PosterLayout, LandscapePagesAreLaidOutWithTheLongSideAcross) {
  // 400 x 200 on 2 x 1 turned pages: 2 x 2770 - 100 across, 1900 down.
  const poster_layout l = lay_out_poster(area_of(-100, 300, -50, 150), 2100, 2970, 1, 2, 1);
  EXPECT_DOUBLE_EQ(l.extent_across, 5440);
  EXPECT_DOUBLE_EQ(l.extent_down, 1900);
  EXPECT_DOUBLE_EQ(l.scale, 9.5);
  EXPECT_DOUBLE_EQ(l.page_shift_x(1), 100 - 2670);
  EXPECT_NEAR(l.page_y(150, 0), 100, 1e-9);
  EXPECT_NEAR(l.page_y(-50, 0), 2000, 1e-9);
}

TEST(PosterLayout, ALineOfPlanetsIsScaledByItsLength) {
  // Planets one above the other: no width, so the height decides and the
  // line stands in the middle across.
  const poster_layout l = lay_out_poster(area_of(10, 10, -60, 20), 2100, 2970, 0, 1, 1);
  EXPECT_DOUBLE_EQ(l.scale, 2770.0 / 80);
  EXPECT_NEAR(l.page_x(10, 0), 100 + 950, 1e-9);
  const poster_layout across = lay_out_poster(area_of(-60, 20, 5, 5), 2100, 2970, 0, 1, 1);
  EXPECT_DOUBLE_EQ(across.scale, 1900.0 / 80);
  EXPECT_NEAR(across.page_y(5, 0), 100 + 1385, 1e-9);
  for (const poster_layout* p : {&l, &across}) {
    EXPECT_TRUE(std::isfinite(p->offset_x) && std::isfinite(p->offset_y) && std::isfinite(p->label_size));
  }
}

TEST(MapAreaProblem, AreasWithoutPlanetsOrSizeCannotBeDrawn) {
  EXPECT_STREQ(map_area_problem(map_area{}).text, "no planet falls into the area of the map\n");
  EXPECT_STREQ(map_area_problem(area_of(3, 3, 4, 4)).text, "the area of the map has no size\n");
  EXPECT_STREQ(map_area_problem(area_of(3, 3, 4, 5)).text, "");
  EXPECT_STREQ(map_area_problem(area_of(-1, 3, 4, 4)).text, "");
}

}  // namespace
