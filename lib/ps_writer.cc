#include "lib/ps_writer.h"

#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "lib/error_core.h"

namespace {

const char *const first_line = "%!PS-Adobe-3.0\n";

// The header and set-up of an A4 document. The page size is only asked
// for, leaving the printer's own policy for paper it does not have in
// force: one set to fit pages to its paper scales the page, which it can
// only do for a page whose size it is told. A first-level interpreter,
// which has no setpagedevice, skips the request.
const char *const a4_request =
    "%%DocumentMedia: A4 595 842 0 () ()\n"
    "%%EndComments\n"
    "%%BeginSetup\n"
    "%%BeginFeature: *PageSize A4\n"
    "/setpagedevice where { pop << /PageSize [595 842] >> setpagedevice } if\n"
    "%%EndFeature\n"
    "%%EndSetup\n";

const char *const prolog =
    "% define max\n"
    "/max {\n"
    "   2 copy\n"
    "   lt { exch pop } { pop } ifelse\n"
    "} def\n"
    "% start user output\n";

}  // namespace

ps_writer::ps_writer(FILE *stream, ps_media media)
    : page_width(0), page_height(0), margin_x(15), margin_y(15), out(stream) {
  page_width = ps_value(paper_width);
  page_height = ps_value(paper_height);
  to_points(page_width);
  to_points(page_height);
  if (out == NULL) {
    error_hook(1, "postscript created with illegal pointer.\n");
    return;
  }
  put({first_line, media == ps_media::a4 ? a4_request : "", prolog});
}

ps_writer::~ps_writer() {
  held = false;
  write_line();
}

namespace {

// A held writer's block: a record sheet is a few of them, so that it takes
// as few writes as through a staged file's buffer.
constexpr size_t held_block = 65536;

}  // namespace

void ps_writer::hold_output() {
  held = true;
  // A block and the operation that ends it.
  line_.reserve(held_block + 4096);
}

// Everything goes through here, so a writer whose stream could not be
// opened (and whose error hook returned) writes nothing.
void ps_writer::write_line() {
  if (held && line_.size() < held_block) return;
  if (out != NULL && !line_.empty()) {
    if (held)
      write_held_block();
    else
      fwrite(line_.data(), 1, line_.size(), out);
  }
  line_.clear();
}

// Through the stream, a block would be copied into the stream's buffer
// first. The stream is flushed once, before the first block, so that what
// it holds (the prolog) comes first. A failed or short write leaves the rest
// of the block and everything after it to the stream, which keeps the
// error and meets it again when it is flushed: its owner reports it there.
void ps_writer::write_held_block() {
  const char *data = line_.data();
  size_t left = line_.size();
  if (direct_ && !flushed_) direct_ = flushed_ = fflush(out) == 0;
  int file = direct_ ? fileno(out) : -1;
  while (file >= 0 && left > 0) {
    ssize_t written = write(file, data, left);
    if (written <= 0) break;
    data += written;
    left -= static_cast<size_t>(written);
  }
  if (left == 0) return;
  direct_ = false;
  fwrite(data, 1, left, out);
}

void ps_writer::append_piece(const ps_terms::term &t) { ps_terms::append(line_, t); }

void ps_writer::append_piece(number n) { append_ps_number(line_, n.value); }

bool ps_writer::all_numbers(std::initializer_list<const ps_value *> values) const {
  if (!(page_width.is_number && page_height.is_number && margin_x.is_number && margin_y.is_number)) return false;
  for (const ps_value *v : values)
    if (!v->is_number) return false;
  return true;
}

double ps_writer::page_top() const {
  return rotated ? page_width.value - margin_x.value : page_height.value - margin_y.value;
}


void ps_writer::put(std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) line_ += text;
  write_line();
}

void ps_writer::set_paper(const char *name, ps_value mx, ps_value my) {
  if (strcasecmp(name, "a4") != 0) panic(__FILE_NAME__, __LINE__, NULL);
  set_page_size(2100, 2970, mx, my);
}

void ps_writer::set_page_size(double width, double height, ps_value mx, ps_value my) {
  paper_width = width;
  paper_height = height;
  page_width = ps_value(width);
  page_height = ps_value(height);
  to_points(page_width);
  to_points(page_height);
  to_points(mx);
  to_points(my);
  margin_x = mx;
  margin_y = my;
}

void ps_writer::page_size(double &width, double &height) const {
  width = paper_width;
  height = paper_height;
}

void ps_writer::set_landscape(int flag) {
  if (flag == rotated) return;
  rotated = flag;
  if (flag == 1)
    put({page_width.view(), " 0 translate 90 rotate\n"});
  else
    put({"-", page_width.view(), " 0 translate -90 rotate\n"});
}

void ps_writer::show_page() {
  put({"showpage\n"});
  rotated = 0;
}

void ps_writer::comment(const char *text) { put({"%", text, "\n"}); }

void ps_writer::to_points(ps_value &v) const {
  // Numbers, nearly every value, skip the temporary values of the general form.
  if (v.is_number)
    v = ps_value(in_points(v));
  else
    v = v * ps_value(72) / ps_value(254);
}

const ps_terms::term &ps_writer::page_x(ps_terms &t, const ps_value &x) const {
  return t.add(t.of(left_margin_value()), t.points(x));
}

// The top is nearly always a number: then it is folded here, without the
// terms of both its operands.
const ps_terms::term &ps_writer::page_y(ps_terms &t, const ps_terms::term &y) const {
  const ps_value &extent = rotated ? page_width : page_height, &margin = rotated ? margin_x : margin_y;
  if (extent.is_number && margin.is_number) return t.sub(t.number(extent.value - margin.value), y);
  return t.sub(t.sub(t.of(extent), t.of(margin)), y);
}

void ps_writer::move_to(const ps_value &x, const ps_value &y) {
  if (all_numbers({&x, &y})) return put_line(page_x(x), " ", number{page_top() - in_points(y)}, " moveto\n");
  ps_terms t;
  put_line(page_x(t, x), " ", page_y(t, t.points(y)), " moveto\n");
}

void ps_writer::line_to(const ps_value &x, const ps_value &y) {
  if (all_numbers({&x, &y})) return put_line(page_x(x), " ", number{page_top() - in_points(y)}, " lineto\n");
  ps_terms t;
  put_line(page_x(t, x), " ", page_y(t, t.points(y)), " lineto\n");
}

void ps_writer::stroke() { put({"stroke\n"}); }

void ps_writer::set_line_width(const ps_value &w) {
  if (w.is_number) return put_line(number{in_points(w)}, " setlinewidth\n");
  ps_terms t;
  put_line(t.points(w), " setlinewidth\n");
}

void ps_writer::line(const ps_value &x1, const ps_value &y1, const ps_value &x2, const ps_value &y2) {
  move_to(x1, y1);
  line_to(x2, y2);
  stroke();
}

void ps_writer::line(const ps_value &x1, const ps_value &y1, const ps_value &x2, const ps_value &y2,
                     const ps_value &w) {
  set_line_width(w);
  line(x1, y1, x2, y2);
}

void ps_writer::horizontal_line(const ps_value &x1, const ps_value &x2, const ps_value &y,
                                const ps_value &w) {
  line(x1, y, x2, y, w);
}

void ps_writer::vertical_line(const ps_value &x, const ps_value &y1, const ps_value &y2, const ps_value &w) {
  line(x, y1, x, y2, w);
}

// The arc path starts on the circle's rightmost point, so no stray line
// joins it to an earlier current point.
void ps_writer::arc_path(const ps_value &x, const ps_value &y, const ps_value &r, std::string_view paint) {
  if (all_numbers({&x, &y, &r})) {
    number px = page_x(x), py{page_top() - in_points(y)}, pr{in_points(r)};
    return put_line(number{px.value + pr.value}, " ", py, " moveto\n", px, " ", py, " ", pr, " 0 360 arc\n", paint);
  }
  ps_terms t;
  const ps_terms::term &px = page_x(t, x), &py = page_y(t, t.points(y)), &pr = t.points(r);
  put_line(t.add(px, pr), " ", py, " moveto\n", px, " ", py, " ", pr, " 0 360 arc\n", paint);
}

void ps_writer::circle(const ps_value &x, const ps_value &y, const ps_value &r, const ps_value &w) {
  set_line_width(w);
  arc_path(x, y, r, "stroke\n");
}

void ps_writer::fill_circle(const ps_value &x, const ps_value &y, const ps_value &r) { arc_path(x, y, r,
                            "fill\nstroke\n"); }

// The height is y1 - y2 in points: negative when y2 lies below y1, which
// PostScript fills downwards from the corner (x1, y1).
void ps_writer::fill_rectangle(const ps_value &x1, const ps_value &y1, const ps_value &x2,
                               const ps_value &y2) {
  if (all_numbers({&x1, &y1, &x2, &y2})) {
    double px1 = in_points(x1), py1 = in_points(y1);
    return put_line(page_x(x1), " ", number{page_top() - py1}, " ",
                    number{in_points(x2) - px1}, " ", number{py1 - in_points(y2)}, " rectfill\nstroke\n");
  }
  ps_terms t;
  const ps_terms::term &px1 = t.points(x1), &py1 = t.points(y1);
  put_line(t.add(t.of(left_margin_value()), px1), " ", page_y(t, py1), " ", t.sub(t.points(x2), px1), " ",
           t.sub(py1, t.points(y2)), " rectfill\nstroke\n");
}

void ps_writer::set_color(ps_color c) {
  put_line(number{c.red}, " ", number{c.green}, " ", number{c.blue}, " setrgbcolor\n");
}

// Each side lies half a line width inside the rectangle, so the outline's
// outer edge coincides with the rectangle.
void ps_writer::outline_sides(const ps_value &x1, const ps_value &y1, const ps_value &x2,
                              const ps_value &y2, const ps_value &w) {
  // Each inset edge serves both ends of its side: an expression's sum is
  // built once.
  ps_value h = w / ps_value(2);
  ps_value top = y1 + h, bottom = y2 - h, left = x1 + h, right = x2 - h;
  move_to(x1, top);
  line_to(x2, top);
  stroke();
  move_to(x1, bottom);
  line_to(x2, bottom);
  stroke();
  move_to(left, y1);
  line_to(left, y2);
  stroke();
  move_to(right, y1);
  line_to(right, y2);
  stroke();
}

void ps_writer::box_outline(const ps_value &x1, const ps_value &y1, const ps_value &x2,
                            const ps_value &y2, const ps_value &w) {
  set_line_width(w);
  outline_sides(x1, y1, x2, y2, w);
}

void ps_writer::shadow_strips(const ps_value &x1, const ps_value &y1, const ps_value &x2,
                              const ps_value &y2, const ps_value &dx,
                              const ps_value &dy, ps_color shade) {
  put({"gsave\n"});
  set_color(shade);
  fill_rectangle(x2, y1 + dy, x2 + dx, y2 + dy);
  fill_rectangle(x1 + dx, y2, x2 + dx, y2 + dy);
  put({"grestore\n"});
}

void ps_writer::filled_box(const ps_value &x1, const ps_value &y1, const ps_value &x2,
                           const ps_value &y2, const ps_value &w,
                           const ps_value &dx, const ps_value &dy, ps_color shade) {
  shadow_strips(x1, y1, x2, y2, dx, dy, shade);
  put({"gsave\n"});
  box_outline(x1, y1, x2, y2, w);
  put({"grestore\n"});
}

void ps_writer::fill_shape(const ps_value &x, const ps_value &y, int kind, const ps_value &s) {
  if (kind < 1 || kind > 4) return;
  ps_value half = s * ps_value(0.5), three_halves = s * ps_value(1.5);
  // Corners of an arrow pointing up; the other kinds mirror or turn them.
  // Each corner is (along, across): "along" runs against the arrow's
  // direction from its centre, "across" to its right.
  struct corner {
    int along;   // -3, -1, 1, 3 for -1.5s, -0.5s, 0.5s, 1.5s
    int across;  // -2, -1, 0, 1, 2 for -s, -0.5s, 0, 0.5s, s
  };
  static const corner arrow[7] = {
      {3, -1}, {-1, -1}, {-1, -2}, {-3, 0}, {-1, 2}, {-1, 1}, {3, 1},
  };
  auto offset = [&](ps_value base, int code, bool along) {
    if (along) {
      if (code == 3) return base + three_halves;
      if (code == 1) return base + half;
      if (code == -1) return base - half;
      return base - three_halves;
    }
    if (code == 2) return base + s;
    if (code == 1) return base + half;
    if (code == -1) return base - half;
    if (code == -2) return base - s;
    return base;
  };
  auto point = [&](const corner &c, ps_value &px, ps_value &py) {
    switch (kind) {
      case 1: px = offset(x, c.across, false); py = offset(y, c.along, true); break;
      case 2: px = offset(x, c.across, false); py = offset(y, -c.along, true); break;
      case 3: px = offset(x, -c.along, true); py = offset(y, c.across, false); break;
      default: px = offset(x, c.along, true); py = offset(y, c.across, false); break;
    }
  };
  ps_value px(0), py(0);
  point(arrow[0], px, py);
  move_to(px, py);
  for (int i = 1; i < 7; ++i) {
    point(arrow[i], px, py);
    line_to(px, py);
  }
  point(arrow[0], px, py);
  line_to(px, py);
  put({"fill\nstroke\n"});
}
