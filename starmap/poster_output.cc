/*
 * Prints the map as PostScript, one page per cell of the page grid. write_poster takes the paper
 * size from the writer, has lay_out_poster work out scale and offsets once, and calls write_page
 * for each cell. Rows and marks run in parallel: mark k belongs to row k, so marks needs at least
 * count elements.
 */
#include "starmap/poster_output.h"

#include "string2.h"
#include "lib/ps_writer.h"
#include "starmap/poster_layout.h"

namespace {

constexpr double planet_radius = 2;
constexpr double label_distance = 2;  // from the planet's centre, right and down
constexpr double circle_line_width = 1;
constexpr double circle_radii[] = {200, 400, 600};  // light years

void write_page(ps_writer& ps, const poster_layout& layout, int i, int j, int landscape, int circles,
                const planet* rows, int count, const valarr<planet_mark>& marks) {
  ps.set_landscape(landscape);
  string2 page;
  // Pages are numbered down each column, in step with the loops in write_poster: with 3 pages
  // down, page (1, 2) gets 1 * 3 + 2 = 5 and the ordinal 6.
  page.form("%%Page %d %d\n", i * layout.pages_down + j, i * layout.pages_down + j + 1);
  ps.comment(page.text);
  for (int k = 0; k < count; ++k) {
    if (!marks[k].shown) continue;
    const double x = layout.page_x(rows[k].x, i);
    const double y = layout.page_y(rows[k].y, j);
    ps.set_color(ps_color(marks[k].red, marks[k].green, marks[k].blue));
    ps.fill_circle(ps_value(x), ps_value(y), ps_value(planet_radius));
    ps.text_left(rows[k].name, ps_value(layout.label_size), ps_value(x + label_distance),
                 ps_value(y + label_distance));
  }
  // Without this the circles would be drawn in the colour of the last planet.
  ps.set_color(ps_color());
  if (circles) {
    // This is the map point (0, 0), placed as page_x and page_y would place it.
    const double centre_x = layout.offset_x * layout.scale + layout.page_shift_x(i);
    const double centre_y = layout.offset_y * layout.scale + layout.page_shift_y(j);
    for (double radius : circle_radii) {
      ps.circle(ps_value(centre_x), ps_value(centre_y), ps_value(radius * layout.scale),
                ps_value(circle_line_width));
    }
  }
  ps.show_page();
}

}  // namespace

void write_poster(FILE* out, const map_area& area, const poster_options& options, const planet* rows, int count,
                  const valarr<planet_mark>& marks) {
  ps_writer ps(out);
  ps.set_paper("a4", ps_value(0), ps_value(0));
  double width = 0, height = 0;
  // The size is read before write_page turns the paper, because lay_out_poster expects portrait
  // measures and swaps them itself.
  ps.page_size(width, height);
  const poster_layout layout =
      lay_out_poster(area, width, height, options.landscape, options.poster_pages.across,
                     options.poster_pages.down);

  ps.comment("%Title: korvandel inner sphere map\n");
  string2 pages;
  pages.form("%%Pages: %d 1\n", layout.pages_across * layout.pages_down);
  ps.comment(pages.text);
  ps.comment("%BeginDocument zqismap\n");
  for (int i = 0; i < layout.pages_across; ++i) {
    for (int j = 0; j < layout.pages_down; ++j) {
      write_page(ps, layout, i, j, options.landscape, options.circles, rows, count, marks);
    }
  }
  ps.comment("%EndDokument\n");
}
