#pragma once
// PostScript output on an open stream: page geometry, graphic primitives,
// texts and the width and maximum caches.
//
// Callers place everything in tenths of a millimetre from the top-left corner
// of the printable area, y growing downwards; the writer converts each value
// to points and to PostScript's bottom-up system as it writes.  Every length
// is a ps_value, so a position may be an expression the printer evaluates.

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "memarr.h"
#include "string2.h"
#include "lib/ps_cache_index.h"
#include "lib/ps_line.h"
#include "lib/ps_terms.h"
#include "lib/ps_value.h"

// One definition already written into the output (see cached_string_width
// and cached_max).
struct ps_cache_entry {
  ps_value value = ps_value(0);
  string2 first_key;
  string2 second_key;
};

// Whether a document names its paper. An A4 document says so in its
// header comments and asks the printer for the A4 page, so that a printer
// that has none can fit the page to the paper it has.
enum class ps_media { unstated, a4 };

class ps_writer {
public:
  explicit ps_writer(FILE *out, ps_media media = ps_media::unstated);
  // Writes what hold_output kept back.
  ~ps_writer();
  ps_writer(const ps_writer &) = delete;
  ps_writer &operator=(const ps_writer &) = delete;

  // Page and orientation.
  void set_paper(const char *name, ps_value margin_x, ps_value margin_y);
  void set_page_size(double width, double height, ps_value margin_x, ps_value margin_y);
  void page_size(double &width, double &height) const;
  void set_landscape(int flag);
  void show_page();
  void comment(const char *text);
  // From now on the output goes to the stream in blocks of some kilobytes
  // and the rest when the writer ends, not operation by operation: for a
  // caller that writes nothing else to the stream while the writer lives.
  // A block goes straight to the stream's file where it has one, past the
  // stream's own buffer; the rest at the end goes through the stream, so
  // that a file that cannot be written fails again where its owner closes it.
  void hold_output();

  // Unit conversion: tenths of a millimetre to points.
  void to_points(ps_value &v) const;

  // Primitives.
  void move_to(const ps_value &x, const ps_value &y);
  void line_to(const ps_value &x, const ps_value &y);
  void stroke();
  void set_line_width(const ps_value &w);
  void line(const ps_value &x1, const ps_value &y1, const ps_value &x2, const ps_value &y2);
  void line(const ps_value &x1, const ps_value &y1, const ps_value &x2, const ps_value &y2,
            const ps_value &w);
  void horizontal_line(const ps_value &x1, const ps_value &x2, const ps_value &y, const ps_value &w);
  void vertical_line(const ps_value &x, const ps_value &y1, const ps_value &y2, const ps_value &w);
  void circle(const ps_value &x, const ps_value &y, const ps_value &r, const ps_value &w);
  void fill_circle(const ps_value &x, const ps_value &y, const ps_value &r);
  void fill_rectangle(const ps_value &x1, const ps_value &y1, const ps_value &x2, const ps_value &y2);
  void set_color(ps_color c);

  // Composite shapes.
  void box_outline(const ps_value &x1, const ps_value &y1, const ps_value &x2, const ps_value &y2,
                   const ps_value &w);
  void filled_box(const ps_value &x1, const ps_value &y1, const ps_value &x2, const ps_value &y2,
                  const ps_value &w,
                  const ps_value &dx, const ps_value &dy, ps_color shade);
  // kind 1 up, 2 down, 3 right, 4 left; any other kind draws nothing.
  void fill_shape(const ps_value &x, const ps_value &y, int kind, const ps_value &s);
  void titled_box(const ps_value &x1, const ps_value &y1, const ps_value &x2, const ps_value &y2,
                  const ps_value &w,
                  const ps_value &dx, const ps_value &dy, ps_color shade, const char *title,
                  const ps_value &size, const ps_value &pad);

  // Texts in current_font; y is the top of the text.
  void text_left(const char *text, const ps_value &size, const ps_value &x, const ps_value &y);
  void text(const char *text, const ps_value &size, const ps_value &x, const ps_value &y);
  void text_centered(const char *text, const ps_value &size, const ps_value &x, const ps_value &y);
  void text_right(const char *text, const ps_value &size, const ps_value &x, const ps_value &y);

  // Printed widths (in the unit of size) and maxima as PostScript names.
  ps_value string_width_expression(const ps_value &size, const char *text) const;
  ps_value cached_string_width(const ps_value &size, const char *text);
  ps_value cached_max(const ps_value &a, const ps_value &b);
  ps_value cached_max(const ps_value &a, const ps_value &b, const ps_value &c);

  memarr<ps_cache_entry> size_cache;
  memarr<ps_cache_entry> max_cache;
  ps_value page_width;
  ps_value page_height;
  ps_value margin_x;
  ps_value margin_y;
  double paper_width = 2100;
  double paper_height = 2970;
  int rotated = 0;

private:
  // The texts one after the other, written at once.
  void put(std::initializer_list<std::string_view> texts);
  // Writes what line_ gathered and empties it.
  void write_line();
  // A held block to the stream's file; what the file does not take goes
  // through the stream, and so does everything after it.
  void write_held_block();
  // Names entry `index` of a cache (prefix and index) and starts its
  // definition in the line; the caller adds the body and ends it with
  // end_cached_definition.
  ps_value begin_cached_definition(std::string_view prefix, int index);
  void end_cached_definition();
  // The pieces one after the other, terms spelled as their values would be.
  template <typename... pieces>
  void add_pieces(const pieces &...texts) {
    (append_piece(texts), ...);
  }
  template <typename... pieces>
  void put_line(const pieces &...texts) {
    add_pieces(texts...);
    write_line();
  }
  void append_piece(std::string_view text) { line_ += text; }
  void append_piece(const ps_terms::term &t);
  // A number the writer computed, spelled as a folded term would be.
  struct number {
    double value;
  };
  void append_piece(number n);
  // Whether the page transformation and every given value are plain
  // numbers: then the writer folds them itself, in the order the terms
  // would, without building terms (most of a page is numbers).
  bool all_numbers(std::initializer_list<const ps_value *> values) const;
  // Tenths of a millimetre to points, as to_points folds a number.
  static double in_points(const ps_value &v) { return v.value * 72 / 254; }
  // The page transformation of numbers: x, and the top from which a y in
  // points goes down.
  number page_x(const ps_value &x) const { return {left_margin_value().value + in_points(x)}; }
  double page_top() const;
  const ps_value &left_margin_value() const { return rotated ? margin_y : margin_x; }
  // The page transformation of x and of a y in points, as terms.
  const ps_terms::term &page_x(ps_terms &t, const ps_value &x) const;
  const ps_terms::term &page_y(ps_terms &t, const ps_terms::term &y) const;
  void arc_path(const ps_value &x, const ps_value &y, const ps_value &r, std::string_view paint);
  void place_text(const char *text, const ps_value &size, const ps_value &x, const ps_value &y,
                  std::string_view show);
  void shadow_strips(const ps_value &x1, const ps_value &y1, const ps_value &x2, const ps_value &y2,
                     const ps_value &dx,
                     const ps_value &dy, ps_color shade);
  void outline_sides(const ps_value &x1, const ps_value &y1, const ps_value &x2, const ps_value &y2,
                     const ps_value &w);

  FILE *out;
  // Where each key of size_cache and max_cache stands, so that a lookup
  // does not compare every definition written so far.
  ps_cache_index size_index;
  ps_cache_index max_index;
  // The output of one operation; a line of a drawing is many short pieces.
  // With held set, the output of many operations.
  ps_line line_;
  bool held = false;
  // Held blocks may still go to the file itself; the stream was flushed
  // before the first went.
  bool direct_ = true;
  bool flushed_ = false;
};
