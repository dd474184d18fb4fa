/*
 * Drives ps_writer through short drawing sequences and compares the PostScript text it produces
 * byte for byte, so a change in number formatting, operator order or rounding shows up here. A
 * drawing goes into a captured_stream, usually through drawn(), which strips the fixed prolog so
 * that a case states just its own operators. Held output is checked against the same drawing
 * written one operation at a time, both in memory and on a temporary file with a size limit. Arrow
 * paths are parsed back into user coordinates, and a last test hands a two-page document to
 * Ghostscript to show that the text also executes.
 */
#include "lib/ps_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "lib/exact_stderr.h"
#include "lib/output_check.h"

namespace {

using ::testing::ExitedWithCode;

// What a writer built without a media argument emits first. The max procedure copies both operands
// and drops the smaller: for 3 7, lt is true and exch pop leaves 7; for 7 3, pop leaves 7. Equal
// operands take the pop branch and leave one of them.
const std::string prolog =
    "%!PS-Adobe-3.0\n"
    "% define max\n"
    "/max {\n"
    "   2 copy\n"
    "   lt { exch pop } { pop } ifelse\n"
    "} def\n"
    "% start user output\n";

// What one drawing sequence writes after the prolog of a new writer.
std::string drawn(const std::function<void(ps_writer &)> &draw) {
  captured_stream out;
  {
    // The inner scope ends the writer before the text is read, so output a draw function held back
    // with hold_output is included as well.
    ps_writer ps(out.file());
    draw(ps);
  }
  std::string all = out.text();
  EXPECT_EQ(all.substr(0, prolog.size()), prolog);
  return all.substr(prolog.size());
}

TEST(PsWriterTest, NewWriterWritesTheProlog) {
  captured_stream out;
  {
    ps_writer ps(out.file());
    // Read while the writer is still alive: the constructor itself writes the prolog, not the
    // first drawing operation.
    EXPECT_EQ(out.text(), prolog);
    EXPECT_EQ(ps.rotated, 0);
    EXPECT_EQ(ps.size_cache.count, 0);
    EXPECT_EQ(ps.max_cache.count, 0);
    // The default paper of 2100 by 2970 tenths of a millimetre in points: 2100 * 72 / 254 =
    // 595.275591. The margin is already in points and keeps its integer spelling, which later
    // shows up in expressions as "15" but in folded numbers as 15.000000.
    EXPECT_STREQ(ps.page_width.c_text(), "595.275591");
    EXPECT_STREQ(ps.page_height.c_text(), "841.889764");
    EXPECT_STREQ(ps.margin_x.c_text(), "15");
  }
  // The destructor writes nothing and leaves the stream open.
  EXPECT_EQ(out.text(), prolog);
  // The stream belongs to the caller, so it must still accept output after the writer has gone.
  fputs("x", out.file());
  EXPECT_EQ(out.text(), prolog + "x");
}

TEST(PsWriterDeathTest, NullStreamIsReported) {
  // The constructor has to run inside the macro, since the exit happens in it; the death test
  // executes the statement in a child process. This path ends with code 1 and a plain message,
  // unlike the panic on an unknown paper, which ends with 255.
  EXPECT_EXIT(ps_writer ps(nullptr), ExitedWithCode(1),
              exact_stderr("postscript created with illegal pointer.\n"));
}

// One row of the table below. The expected text excludes the prolog. The name labels failures, but
// one row is also picked out by its name in the loop, so renaming that row means changing the
// comparison there too.
struct primitive_case {
  const char *name;
  std::function<void(ps_writer &)> draw;
  const char *expected;
};

TEST(PsWriterTest, PrimitivesWriteTheirOperatorsInPoints) {
  // The numbers are easy to follow because 254 tenths of a millimetre are 72 points. With the
  // default margin of 15, x = 254 gives 15 + 72 = 87, and y = 254 gives 841.889764 - 15 - 72 =
  // 754.889764. A coordinate holding an expression is instead spelled out as operators, while its
  // numeric neighbour is still folded.
  const primitive_case cases[] = {
      {"origin", [](ps_writer &ps) { ps.move_to(0, 0); }, "15.000000 826.889764 moveto\n"},
      {"expression x keeps the int margin text",
       [](ps_writer &ps) { ps.move_to(ps_value("e"), 0); },
       "15 e 72 mul 254 div add 826.889764 moveto\n"},
      {"expression y", [](ps_writer &ps) { ps.line_to(254, ps_value("e")); },
       "87.000000 826.889764 e 72 mul 254 div sub lineto\n"},
      {"stroke", [](ps_writer &ps) { ps.stroke(); }, "stroke\n"},
      {"line width", [](ps_writer &ps) { ps.set_line_width(254); }, "72.000000 setlinewidth\n"},
      {"line in the current width", [](ps_writer &ps) { ps.line(0, 0, 254, 254); },
       "15.000000 826.889764 moveto\n87.000000 754.889764 lineto\nstroke\n"},
      {"line with width", [](ps_writer &ps) { ps.line(0, 0, 254, 254, 10); },
       "2.834646 setlinewidth\n15.000000 826.889764 moveto\n87.000000 754.889764 lineto\nstroke\n"},
      {"horizontal line", [](ps_writer &ps) { ps.horizontal_line(0, 254, 254, 10); },
       "2.834646 setlinewidth\n15.000000 754.889764 moveto\n87.000000 754.889764 lineto\nstroke\n"},
      {"vertical line", [](ps_writer &ps) { ps.vertical_line(254, 0, 254, 10); },
       "2.834646 setlinewidth\n87.000000 826.889764 moveto\n87.000000 754.889764 lineto\nstroke\n"},
      {"circle starts on its rightmost point", [](ps_writer &ps) { ps.circle(254, 254, 127, 10); },
       "2.834646 setlinewidth\n123.000000 754.889764 moveto\n"
       "87.000000 754.889764 36.000000 0 360 arc\nstroke\n"},
      {"circle of expression radius", [](ps_writer &ps) { ps.fill_circle(254, 254, ps_value("r")); },
       "87.000000 r 72 mul 254 div add 754.889764 moveto\n"
       "87.000000 754.889764 r 72 mul 254 div 0 360 arc\nfill\nstroke\n"},
      {"rectangle extends downwards", [](ps_writer &ps) { ps.fill_rectangle(10, 10, 20, 30); },
       "17.834646 824.055118 2.834646 -5.669291 rectfill\nstroke\n"},
      {"colour", [](ps_writer &ps) { ps.set_color(ps_color(0x336699)); },
       "0.200000 0.400000 0.600000 setrgbcolor\n"},
      {"comment", [](ps_writer &ps) { ps.comment(" page 1"); }, "% page 1\n"},
      {"show page", [](ps_writer &ps) { ps.show_page(); }, "showpage\n"},
      {"unknown arrow kinds draw nothing",
       [](ps_writer &ps) {
         // 0 and 5 are the nearest values on either side of the valid range 1 to 4.
         ps.fill_shape(100, 100, 0, 20);
         ps.fill_shape(100, 100, 5, 20);
       },
       ""},
      {"arrow of expression size",
       [](ps_writer &ps) {
         // With a symbolic size the corner offsets stay as factors of s: the first corner of kind
         // 1 is x - 0.5 s and y + 1.5 s, the same corner that comes out as (950, 1150) for x = y =
         // 1000 and s = 100 in the arrow test.
         ps.fill_shape(0, 0, 1, ps_value("s"));
       },
       "15 0 s 0.500000 mul sub 72 mul 254 div add "
       "826.889764 0 s 1.500000 mul add 72 mul 254 div sub moveto\n"},
      {"box outline lies inside the rectangle",
       [](ps_writer &ps) { ps.box_outline(0, 0, 254, 254, 20); },
       "5.669291 setlinewidth\n"
       "15.000000 824.055118 moveto\n87.000000 824.055118 lineto\nstroke\n"
       "15.000000 757.724409 moveto\n87.000000 757.724409 lineto\nstroke\n"
       "17.834646 826.889764 moveto\n17.834646 754.889764 lineto\nstroke\n"
       "84.165354 826.889764 moveto\n84.165354 754.889764 lineto\nstroke\n"},
  };
  for (const primitive_case &c : cases) {
    // Each row gets a writer of its own, so rotation, margins and caches cannot carry over from
    // one row to the next.
    std::string out = drawn(c.draw);
    if (std::string(c.name) == "arrow of expression size")
      out = out.substr(0, out.find('\n') + 1);  // the first corner shows the form
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

// Held output reaches the stream in blocks and at the end, byte for byte
// what the same operations write one by one.
TEST(PsWriterTest, HeldOutputIsTheSameBytesWrittenLater) {
  auto draw = [](ps_writer &ps) {
    ps.circle(0, 0, 5, 1);
    ps.cached_max(ps_value("a"), ps_value("b"));
    for (int i = 0; i < 400; ++i) {
      ps.circle(i, 2 * i, 5, 1);
      ps.text_left("mark", 20, ps_value("w") + ps_value(i), i);
      // Two texts alternate, so the width cache is asked 400 times for just two keys, and held and
      // unheld writers must agree on when a definition is written and when it is reused.
      ps.cached_string_width(20, i % 2 ? "odd" : "even");
    }
    ps.show_page();
  };
  captured_stream one_by_one, held;
  {
    ps_writer ps(one_by_one.file());
    draw(ps);
  }
  {
    ps_writer ps(held.file());
    ps.hold_output();
    // An extra circle, small enough to stay in the writer's line buffer, so the stream still shows
    // nothing but the prolog. It has no counterpart in one_by_one and is therefore put back by
    // hand in the final comparison.
    ps.circle(0, 0, 5, 1);
    EXPECT_EQ(held.text(), prolog);
    draw(ps);
    // Blocks went out on the way, the last one not yet.
    EXPECT_GT(held.text().size(), prolog.size());
    // The held text already includes the extra circle of 97 bytes, so this holds only while the
    // part still waiting is longer than that. A change of block size or loop count can upset it.
    EXPECT_LT(held.text().size(), one_by_one.text().size());
  }
  // The extra circle in points: width 1 * 72 / 254 = 0.283465, radius 5 * 72 / 254 = 1.417323, and
  // a start on the rightmost point at 15 + 1.417323 = 16.417323.
  std::string circle = "0.283465 setlinewidth\n16.417323 826.889764 moveto\n15.000000 826.889764 1.417323 0 360 arc\nstroke\n";
  EXPECT_EQ(held.text(), prolog + circle + one_by_one.text().substr(prolog.size()));
}

// A held writer's operations: some blocks' worth, and a tail.
void draw_many(ps_writer &ps) {
  for (int i = 0; i < 1500; ++i) {
    ps.circle(i, 2 * i, 5, 1);
    ps.text_left("mark", 20, ps_value("w") + ps_value(i), i);
  }
  ps.show_page();
}

// The stream's buffer as a staged file sets it.
FILE *buffered(FILE *stream, std::vector<char> &buffer) {
  buffer.resize(64 * 1024);
  // setvbuf must come before any other operation on the stream, and the stream keeps using the
  // vector's memory, so the caller must neither resize nor destroy the vector until the stream is
  // closed.
  setvbuf(stream, buffer.data(), _IOFBF, buffer.size());
  return stream;
}

// On a stream with a file, held blocks go to the file past the stream's
// buffer: the prolog, still in that buffer when the first block goes, comes
// first, and what the caller writes after the writer comes after it all.
TEST(PsWriterTest, HeldBlocksReachAFileInOrder) {
  captured_stream one_by_one;
  {
    ps_writer ps(one_by_one.file());
    draw_many(ps);
  }
  // Guards the premise of the test: with too little output everything would leave in the
  // destructor and no block would go past the stream's buffer.
  ASSERT_GT(one_by_one.text().size(), 200000u);  // several blocks
  std::vector<char> buffer;
  FILE *file = buffered(tmpfile(), buffer);
  ASSERT_NE(file, nullptr);
  {
    ps_writer ps(file);
    ps.hold_output();
    draw_many(ps);
  }
  // Goes through the stream after the writer has ended, so it lands last only if the stream and
  // the file descriptor agree on the position after the direct writes.
  fputs("%%EOF\n", file);
  ASSERT_EQ(fflush(file), 0);
  ASSERT_FALSE(ferror(file));
  rewind(file);
  std::string written;
  char chunk[4096];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, file)) > 0;) written.append(chunk, n);
  fclose(file);
  // Compared inside EXPECT_TRUE so that a mismatch prints a size and the first 60 bytes rather
  // than two texts of more than 200000 bytes.
  EXPECT_TRUE(written == one_by_one.text() + "%%EOF\n")
      << written.size() << " bytes, the first " << written.substr(0, 60);
}

// A file that takes the first block and part of the second only (it may
// not grow past a limit): it holds the document's beginning, the failure
// stays with the stream, and the last of the document waits in the
// stream's buffer, so that the owner's flush when it closes the file fails
// again and tells why.
TEST(PsWriterTest, HeldBlocksAFileCannotTakeFailAtTheOwnersFlush) {
  captured_stream one_by_one;
  {
    ps_writer ps(one_by_one.file());
    draw_many(ps);
  }
  // Must stay below the size of the whole drawing, which the previous test requires to exceed
  // 200000 bytes; otherwise no write would fail.
  const size_t limit = 100000;
  std::vector<char> buffer;
  FILE *file = buffered(tmpfile(), buffer);
  ASSERT_NE(file, nullptr);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards without
  // privileges.
  small.rlim_cur = limit;
  // By default SIGXFSZ ends the process when a write starts at the limit. Ignored, it lets the
  // write fail with EFBIG, which is the error the test looks for.
  auto previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  {
    ps_writer ps(file);
    ps.hold_output();
    draw_many(ps);
  }
  // Sampled before the flush below, which could set the error flag itself and hide that the writer
  // had already met the failure.
  bool failed_on_the_way = ferror(file) != 0;
  errno = 0;
  int flushed = fflush(file);
  // Saved at once, because the calls that restore the limit and the signal handler may change
  // errno. Both are process-wide and are put back before the expectations, so that reporting a
  // failure is not subject to them.
  int reason = errno;
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_TRUE(failed_on_the_way);
  EXPECT_EQ(flushed, EOF);
  EXPECT_EQ(reason, EFBIG);
  // Asks for one byte more than the limit, so a file that grew too long would not compare equal.
  // pread looks at the file itself rather than the stream, and does so before fclose, which might
  // still write buffered data now that the limit is lifted.
  std::string taken(limit + 1, '\0');
  taken.resize(pread(fileno(file), taken.data(), taken.size(), 0));
  fclose(file);
  EXPECT_TRUE(taken == one_by_one.text().substr(0, limit)) << taken.size() << " bytes";
}

TEST(PsWriterTest, LandscapeRotatesOnceAndShowPageResetsIt) {
  std::string out = drawn([](ps_writer &ps) {
    ps.set_landscape(1);
    // The repeated call must write nothing: a second translate and rotate would turn the page
    // again. The matching output has a single rotation before the first moveto, whose y is
    // 595.275591 - 15 = 580.275591.
    ps.set_landscape(1);
    ps.move_to(0, 0);
    ps.show_page();
    EXPECT_EQ(ps.rotated, 0);
    // Since showpage put rotated back to 0, this call counts as a change and writes the rotation
    // anew for the next page.
    ps.set_landscape(1);
    ps.set_landscape(0);
    ps.move_to(0, 0);
    double w = 0, h = 0;
    ps.page_size(w, h);
    EXPECT_EQ(w, 2100);
    EXPECT_EQ(h, 2970);
  });
  EXPECT_EQ(out,
            "595.275591 0 translate 90 rotate\n"
            "15.000000 580.275591 moveto\n"
            "showpage\n"
            "595.275591 0 translate 90 rotate\n"
            "-595.275591 0 translate -90 rotate\n"
            "15.000000 826.889764 moveto\n");
}

TEST(PsWriterTest, LandscapeUsesTheOtherMargins) {
  std::string out = drawn([](ps_writer &ps) {
    // Upright, x starts at margin_x = 72 and the top is 841.889764 - 36 = 805.889764. Turned, the
    // margins swap roles: x starts at 36 and the top is 595.275591 - 72 = 523.275591.
    ps.set_paper("a4", 254, 127);  // 72 and 36 points
    ps.move_to(0, 0);
    ps.set_landscape(1);
    ps.move_to(0, 0);
  });
  EXPECT_EQ(out,
            "72.000000 805.889764 moveto\n"
            "595.275591 0 translate 90 rotate\n"
            "36.000000 523.275591 moveto\n");
}

// A y the printer computes goes down from the top of the page as it lies:
// the top is folded from the height or, turned, the width, less the margin
// of that side.
TEST(PsWriterTest, ExpressionYGoesDownFromTheTopOfThePageAsItLies) {
  std::string out = drawn([](ps_writer &ps) {
    ps.set_paper("a4", 254, 127);  // 72 and 36 points
    ps.move_to(0, ps_value("e"));
    ps.set_landscape(1);
    ps.move_to(0, ps_value("e"));
  });
  EXPECT_EQ(out,
            "72.000000 805.889764 e 72 mul 254 div sub moveto\n"
            "595.275591 0 translate 90 rotate\n"
            "36.000000 523.275591 e 72 mul 254 div sub moveto\n");
}

// A margin the printer computes makes every position an expression, though
// the coordinates given are numbers.
TEST(PsWriterTest, ExpressionMarginsKeepNumberCoordinatesSymbolic) {
  std::string out = drawn([](ps_writer &ps) {
    ps.set_page_size(2100, 2970, ps_value("m"), ps_value("m"));
    ps.move_to(0, 0);
    ps.fill_rectangle(0, 0, 254, 254);
    ps.fill_circle(0, 0, 127);
    ps.text_left("a", 20, 0, 0);
  });
  // Neither coordinate folds, so even the zero offsets remain as 0.000000 add and 0.000000 sub.
  // Lengths that do not involve the margin still fold: the rectangle's 254 is 72.000000, the
  // radius 127 is 36.000000, and the text size 20 is 5.669291, which also lowers the baseline from
  // the top of the text.
  const std::string x = "m 72 mul 254 div 0.000000 add", y = "841.889764 m 72 mul 254 div sub 0.000000 sub";
  EXPECT_EQ(out, x + " " + y + " moveto\n" +
                 x + " " + y + " 72.000000 -72.000000 rectfill\nstroke\n" +
                 x + " 36.000000 add " + y + " moveto\n" + x + " " + y + " 36.000000 0 360 arc\nfill\nstroke\n" +
                 x + " " + y + " 5.669291 sub moveto\n/AvantGarde-Book findfont 5.669291 scalefont setfont\n(a) show\n");
}

TEST(PsWriterTest, PageSizeIsStoredAndConverted) {
  std::string out = drawn([](ps_writer &ps) {
    // With zero margins the top of the page is its height: 2000 * 72 / 254 = 566.929134. Choosing
    // a named paper afterwards replaces this size, and "A4" is accepted here as "a4" is in the
    // landscape tests.
    ps.set_page_size(1000, 2000, 0, 0);
    double w = 0, h = 0;
    ps.page_size(w, h);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 2000);
    EXPECT_STREQ(ps.page_width.c_text(), "283.464567");
    ps.move_to(0, 0);
    ps.set_paper("A4", 0, 0);
    ps.move_to(0, 0);
  });
  EXPECT_EQ(out, "0.000000 566.929134 moveto\n0.000000 841.889764 moveto\n");
}

TEST(PsWriterDeathTest, UnknownPaperPanics) {
  captured_stream out;
  ps_writer ps(out.file());
  EXPECT_EXIT(ps.set_paper("letter", 0, 0), ExitedWithCode(255),
              stderr_then_panic("", "ps_writer.cc"));
}

// The corners an arrow's path visits, back in user coordinates.
std::vector<std::pair<double, double>> arrow_corners(int kind) {
  std::string out = drawn([kind](ps_writer &ps) { ps.fill_shape(1000, 1000, kind, 100); });
  std::vector<std::pair<double, double>> corners;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    double px, py;
    char op[16];
    // A path line has two numbers and an operator; fill and stroke yield no number and fall into
    // the branch below. The width 15 leaves room for the terminating zero in op.
    if (sscanf(line.c_str(), "%lf %lf %15s", &px, &py, op) != 3) {
      EXPECT_TRUE(line == "fill" || line == "stroke") << line;
      continue;
    }
    EXPECT_STREQ(op, corners.empty() ? "moveto" : "lineto");
    // Inverts the page transformation with the default margin of 15: px = 15 + x * 72 / 254, and
    // py falls from the top of the page as y grows.
    corners.push_back({(px - 15) * 254 / 72, (841.8897637795 - 15 - py) * 254 / 72});
  }
  EXPECT_EQ(out.substr(out.size() - 12), "fill\nstroke\n");
  return corners;
}

TEST(PsWriterTest, ArrowsOfTheFourKinds) {
  // (x, y) = (1000, 1000), s = 100; the path closes on its first corner.
  const double expected[4][7][2] = {
      {{950, 1150}, {950, 950}, {900, 950}, {1000, 850}, {1100, 950}, {1050, 950}, {1050, 1150}},
      {{950, 850}, {950, 1050}, {900, 1050}, {1000, 1150}, {1100, 1050}, {1050, 1050}, {1050, 850}},
      {{850, 950}, {1050, 950}, {1050, 900}, {1150, 1000}, {1050, 1100}, {1050, 1050}, {850, 1050}},
      {{1150, 950}, {950, 950}, {950, 900}, {850, 1000}, {950, 1100}, {950, 1050}, {1150, 1050}},
  };
  for (int kind = 1; kind <= 4; ++kind) {
    std::vector<std::pair<double, double>> corners = arrow_corners(kind);
    // Seven corners and the return to the first, which i % 7 maps back to entry 0. It is an ASSERT
    // because the loop indexes eight elements.
    ASSERT_EQ(corners.size(), 8u) << "kind " << kind;
    for (int i = 0; i < 8; ++i) {
      const double *want = expected[kind - 1][i % 7];
      EXPECT_NEAR(corners[i].first, want[0], 0.01) << "kind " << kind << " corner " << i;
      EXPECT_NEAR(corners[i].second, want[1], 0.01) << "kind " << kind << " corner " << i;
    }
  }
}

// The operator word that ends each line of the output.
std::string operators(const std::string &out) {
  std::istringstream lines(out);
  // For a one-word line such as gsave, rfind returns npos and npos + 1 wraps to 0, so the whole
  // line counts as the operator.
  std::string line, words;
  while (std::getline(lines, line)) words += line.substr(line.rfind(' ') + 1) + " ";
  return words;
}

TEST(PsWriterTest, FilledBoxPaintsTheShadowAndKeepsTheGraphicsState) {
  std::string out = drawn([](ps_writer &ps) { ps.filled_box(100, 100, 500, 300, 10, 20, 20, ps_color(0.5)); });
  EXPECT_EQ(operators(out),
            "gsave setrgbcolor rectfill stroke rectfill stroke grestore gsave setlinewidth "
            "moveto lineto stroke moveto lineto stroke moveto lineto stroke moveto lineto stroke "
            "grestore ");
  // The shadow strips: right of the box, then below it.
  std::string outline = drawn([](ps_writer &ps) { ps.box_outline(100, 100, 500, 300, 10); });
  // With an offset of 20 both ways, the right strip spans x 500 to 520 and y 120 to 320, the lower
  // one x 120 to 520 and y 300 to 320. They overlap in the corner square, which is harmless as
  // both have the same shade.
  std::string strips = drawn([](ps_writer &ps) {
    ps.fill_rectangle(500, 120, 520, 320);
    ps.fill_rectangle(120, 300, 520, 320);
  });
  EXPECT_EQ(out, "gsave\n0.500000 0.500000 0.500000 setrgbcolor\n" + strips + "grestore\ngsave\n" +
                     outline + "grestore\n");
}

TEST(PsWriterTest, EveryPrimitiveRunsInGhostscript) {
  captured_stream out;
  {
    ps_writer ps(out.file());
    ps.comment(" every primitive");
    ps.set_line_width(5);
    ps.line(0, 0, 500, 500);
    ps.line(0, 500, 500, 0, 3);
    ps.horizontal_line(0, 1000, 600, 2);
    ps.vertical_line(600, 0, 1000, 2);
    ps.circle(800, 800, 100, 4);
    ps.fill_circle(800, 1100, 50);
    ps.set_color(ps_color(0x336699));
    ps.fill_rectangle(100, 1200, 400, 1300);
    ps.set_color(ps_color());
    ps.box_outline(100, 1400, 900, 1600, 10);
    ps.filled_box(1000, 1400, 1800, 1600, 10, 30, 30, ps_color(0.6));
    for (int kind = 1; kind <= 4; ++kind) ps.fill_shape(300 * kind, 1800, kind, 40);
    // Coordinates the printer works out: a width and a maximum.
    ps_value wide = ps.cached_max(ps.cached_string_width(40, "Left"), ps_value(100));
    ps.move_to(ps_value(100) + wide, ps_value(2000));
    ps.line_to(ps_value(1500), ps_value(2000) + wide);
    ps.stroke();
    ps.show_page();
    ps.set_landscape(1);
    // Refers by hand to the width of "Left" cached on the first page, the first entry and so index
    // 0. It relies on showpage leaving PostScript definitions in place; caching another width
    // earlier in this test would change what the name stands for.
    ps.fill_shape(ps_value("cachedsize0"), ps_value(500), 3, ps_value(50));
    ps.circle(1500, 1000, ps.cached_string_width(40, "Left"), 5);
    ps.show_page();
  }
  std::string document = out.text();
  tool_result run = run_ghostscript(document);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ghostscript_pages(document), 2);
}

}  // namespace
