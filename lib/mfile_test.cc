/*
 * Drives the markup writer through its public members and compares the bytes it writes, or what
 * TeX, tidy and Ghostscript make of them, with expected results. Most tests hand a function to
 * rendered, which runs it on a writer of its own, destroys the writer so that the document is
 * ended and put in place, and only then reads the file. TeX output mostly passes through tex_body,
 * which checks and strips the fixed beginning and end. Cases that end the process run as death
 * tests in a child process, and the parent looks at its exit status, its standard error and the
 * files it left. Since current_font belongs to the whole process, the fixture resets it after each
 * test.
 */
#include "lib/mfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lib/error_core.h"
#include "lib/exact_stderr.h"
#include "lib/output_check.h"
#include "lib/ps_text.h"
#include "lib/recording_error_hook.h"
#include "lib/test_files.h"

namespace {

using ::testing::ExitedWithCode;

// Everything an mfile of the mode writes into a new file.
std::string rendered(int mode, const std::function<void(mfile &)> &fill) {
  temp_dir dir;
  std::string name = dir.file("out");
  {
    // The inner block ends the writer before the file is read: lines may be held in memory until
    // then, open styles are closed only by finish, and the file stands under a temporary name
    // until finish puts it in place.
    mfile out(name.c_str(), mode);
    fill(out);
  }
  return read_file(name);
}

// Each string becomes one call of write, so where a tag stands relative to a line end is under the
// test's control. Styles, lists and labels carry over from one string to the next because one
// writer takes them all.
std::string rendered_lines(int mode, const std::vector<const char *> &lines) {
  return rendered(mode, [&](mfile &out) {
    for (const char *line : lines) out.write(line);
  });
}

// Built at program start from a pointer defined in another source file. That works while
// tex_preamble is a constant initialised from a literal; a value computed at start might not be
// there yet.
const std::string tex_start = std::string("\\newbox\\meinebox\n") + tex_preamble + "\n";

// The part of a TeX file between the preamble and the final "\end".
std::string tex_body(const std::string &file) {
  EXPECT_EQ(file.substr(0, tex_start.size()), tex_start);
  // Five is the length of the closing command, a backslash and three letters, with its line feed.
  // The same five are taken off below together with the preamble.
  EXPECT_EQ(file.substr(file.size() - 5), "\\end\n");
  return file.substr(tex_start.size(), file.size() - tex_start.size() - 5);
}

// Cells are added at the end, so they keep the order of the list. An empty list gives a row
// without cells, which table_row draws as a rule across the table.
memarr<string2> cells(const std::vector<const char *> &texts) {
  memarr<string2> row;
  for (const char *text : texts) row.insert(-1) = string2(text);
  return row;
}

// print takes a va_list, which a test cannot write down in a call, so the arguments are gathered
// here.
void print_to(mfile &out, const char *format, ...) {
  va_list args;
  va_start(args, format);
  out.print(format, args);
  va_end(args);
}

class MfileTest : public ::testing::Test {
protected:
  // A PostScript writer leaves its last font in current_font. PostScriptFontsFollowTheStyles, for
  // one, ends on AvantGarde-BookOblique, and this keeps that from reaching the next test.
  void TearDown() override { current_font = "AvantGarde-Book"; }
};

using MfileDeathTest = MfileTest;

// The name serves only to label a failure. The lines go to write one by one, and expected is
// compared with the whole file, so stray text at the end of the document fails a case too.
struct lines_case {
  const char *name;
  int mode;
  std::vector<const char *> lines;
  const char *expected;  // for TeX: the body between preamble and "\end"
};

TEST_F(MfileTest, LinesInEachMode) {
  // Some cases rest on a count. The plain hanging label "Weapons: " is 9 characters, so the
  // continuation line begins with 9 blanks; a list indents by two blanks only from the second
  // depth on. The page commands must be the whole line: with one blank after it, nextpage is
  // ordinary text. In TeX the label is set a second time inside a box, whose width is then taken
  // off the line width for the hanging part.
  const lines_case cases[] = {
      {"bold word, plain", mfile_plain, {"<bold>Cost:</bold> 5"}, "Cost: 5\n"},
      {"bold word, HTML", mfile_html, {"<bold>Cost:</bold> 5"}, "<STRONG>Cost:</STRONG> 5<BR>\n"},
      {"bold word, TeX", mfile_tex, {"<bold>Cost:</bold> 5"}, "\\noindent {\\bold Cost:} 5\n\n"},
      {"tags ignore case", mfile_html, {"<BOLD>a</Bold><Italic>b</ITALIC>"},
       "<STRONG>a</STRONG><I>b</I><BR>\n"},
      {"dollar dropped outside TeX", mfile_plain, {"a$b"}, "ab\n"},
      {"dollar dropped in HTML", mfile_html, {"a$b"}, "ab<BR>\n"},
      {"TeX keeps dollar and escapes hash", mfile_tex, {"$x$ #1"}, "\\noindent $x$ \\#1\n\n"},
      {"a lone < is a character", mfile_plain, {"a < b <c>"}, "a < b <c>\n"},
      {"near misses of tags are characters", mfile_html, {"<bolder><b><><bold <tabbegtexx><TabBegTex"},
       "<bolder><b><><bold <tabbegtexx><TabBegTex<BR>\n"},
      {"the longest tags in capitals", mfile_plain, {"<TABBEGTEX>a<TABENDTEX><DOLLAR>"}, "a$\n"},
      {"quad", mfile_plain, {"a<quad>b"}, "a  b\n"},
      {"quad, TeX", mfile_tex, {"a<quad>b"}, "\\noindent a\\quad b\n\n"},
      {"empty line", mfile_plain, {""}, "\n"},
      {"empty line, TeX", mfile_tex, {""}, "\\noindent \n\n"},
      {"HTML in a list ends lines bare", mfile_html, {"<dl>", "<dt>Mass: 50", "</dl>", "x"},
       "<dl>\n<dt>Mass: 50\n</dl><BR>\nx<BR>\n"},
      {"HTML preformatted ends lines bare", mfile_html, {"<pre>a", "b</pre>", "c"},
       "<PRE>a\nb</PRE><BR>\nc<BR>\n"},
      {"nested list indents, plain", mfile_plain, {"<dl>", "<dt>a", "<dl>", "<dt>b", "</dl>", "</dl>"},
       "\na\n\n  b\n\n\n"},
      {"list item opens a hanging paragraph, TeX", mfile_tex, {"<dl>", "<dt>2 Lasers", "</dl>"},
       "\\noindent \n\n\\noindent\\hangindent=\\parindent\\hangafter=1 2 Lasers\n\n\\bigskip\n"},
      {"nested list item, TeX", mfile_tex, {"<dl>", "<dl>", "<dt>b", "text</dl>", "</dl>"},
       "\\noindent \n\n\\noindent \n\n\\noindent {\\hskip\\parindent}b\n\n\\noindent text\n\n"
       "\\bigskip\n"},
      {"titles, TeX", mfile_tex, {"<title:Orbis OR7-D>", "<TITLE:Siveth>"},
       "\\def\\title{Orbis OR7-D}\n\\def\\title{Siveth}\n"},
      {"shortest titles, TeX", mfile_tex, {"<title:>", "<tItle:", "<titl>"},
       "\\def\\title{}\n\\def\\title{}\n\\noindent <titl>\n\n"},
      {"titles elsewhere", mfile_plain, {"<title:Orbis>", "<nextpage>", "<nextcolumn>", "x"}, "x\n"},
      {"page commands, TeX", mfile_tex, {"<NextPage>", "<nextcolumn>", "<nextpage> "},
       "\\nextpage\n\\vfill\\supereject\n\\noindent <nextpage> \n\n"},
      {"hanging label, plain", mfile_plain, {"Weapons: <tabbeg>Laser", "<tab>Missile<tabend>"},
       "Weapons: Laser\n         Missile\n"},
      {"hanging label, HTML", mfile_html, {"Weapons: <tabbeg>Laser", "<tab>Missile<tabend>"},
       "Weapons: <dl>Laser<BR>\n<dt>Missile</dl><BR>\n"},
      {"hanging label, TeX", mfile_tex, {"<bold>Weapons:</bold> <tabbeg>Laser<tab>Missile<tabend>"},
       "\\noindent {\\bold Weapons:} \\vtop{\\setbox\\meinebox=\\hbox{\\noindent "
       "{\\bold Weapons:} }\\advance \\hsize by -\\wd\\meinebox "
       "Laser\\par\\noindent Missile}\n\n"},
      {"TeX-only label tags", mfile_plain, {"A: <tabbegtex>b<tabtex>c<tabendtex>"}, "A: bc\n"},
      {"TeX-only label tags, TeX", mfile_tex, {"A: <tabbegtex>b", "<tabtex>c", "<tabendtex>"},
       "\\noindent A: \\vtop{\\setbox\\meinebox=\\hbox{\\noindent A: }\\advance \\hsize by "
       "-\\wd\\meinebox "
       "b\n\n\\noindent \\par\\noindent c\\noindent }\n\n"},
  };
  for (const lines_case &c : cases) {
    std::string out = rendered_lines(c.mode, c.lines);
    // The expected strings of TeX cases leave out the preamble and the end command, which tex_body
    // checks for each case on the way.
    if (c.mode == mfile_tex) out = tex_body(out);
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

// The closing tags follow the last line's end because finish writes them, not the line that opened
// the styles. In TeX a style is a group, so a single brace closes it.
TEST_F(MfileTest, StylesLeftOpenAreClosedAtTheEnd) {
  EXPECT_EQ(rendered_lines(mfile_html, {"<bold><italic>x"}), "<STRONG><I>x<BR>\n</STRONG></I>");
  EXPECT_EQ(tex_body(rendered_lines(mfile_tex, {"<italic>x"})), "\\noindent {\\italic x\n\n}");
}

TEST_F(MfileTest, PostScriptFontsFollowTheStyles) {
  struct step {
    // The change returns the markup the style switch would put into the text, so a step can check
    // that result as well as the font.
    std::function<string2(mfile &)> change;
    const char *font;
  };
  // The steps build on each other: each starts from the styles the one before it left, so they
  // cannot be reordered or removed singly.
  const step steps[] = {
      {[](mfile &m) { return m.style_on(style_bold); }, "AvantGarde-Demi"},
      {[](mfile &m) { return m.style_on(style_preformatted); }, "Courier-Bold"},
      {[](mfile &m) { return m.style_on(style_italic); }, "Courier-BoldOblique"},
      {[](mfile &m) { return m.style_off(style_bold); }, "Courier-Oblique"},
      // Ending preformatted text restores the styles in force when it began.
      {[](mfile &m) { return m.style_off(style_preformatted); }, "AvantGarde-Demi"},
      {[](mfile &m) { return m.style_off(style_bold | style_italic); }, "AvantGarde-Book"},
      {[](mfile &m) { return m.style_on(style_bold | style_italic); }, "AvantGarde-DemiOblique"},
      {[](mfile &m) { return m.style_off(style_bold); }, "AvantGarde-BookOblique"},
  };
  // Sums of the style bits after each step, with bold 1, italic 2 and preformatted 4. The fifth
  // entry is the telling one: at 6, italic and preformatted, ending the preformatted text gives 1,
  // since bold alone was on when it began, and the italic set inside it is lost.
  const int styles[] = {1, 5, 7, 6, 1, 0, 3, 2};
  // Declared before the writer and therefore destroyed after it, so the directory object is still
  // alive when the writer's destructor puts the file in place.
  temp_dir dir;
  mfile out(dir.file("out.ps").c_str(), mfile_postscript);
  // The bound is the length of both steps and styles; a new step needs an entry in each and a
  // higher bound here.
  for (int i = 0; i < 8; ++i) {
    // In PostScript a style is a change of font, not of text, so no markup comes back.
    EXPECT_STREQ(steps[i].change(out).text, "") << i;
    EXPECT_EQ(current_font, steps[i].font) << i;
    EXPECT_EQ(out.style, styles[i]) << i;
  }
  // The styles kept when preformatted text began must have been taken off the stack when it ended;
  // a leftover entry would be restored at the wrong moment later.
  EXPECT_EQ(out.style_stack.count, 0);
}

TEST_F(MfileTest, HtmlStyleMarkupSwitchesOnlyWhatChanges) {
  temp_dir dir;
  mfile out(dir.file("out.html").c_str(), mfile_html);
  EXPECT_STREQ(out.style_on(style_bold).text, "<STRONG>");
  // Bold is on already, so only the tags for italic and preformatted text are written.
  EXPECT_STREQ(out.style_on(style_bold | style_italic | style_preformatted).text, "<I><PRE>");
  // Ending preformatted text brings back the styles kept at its start, here bold and italic. Bold
  // is closed as asked and then opened again by that restoring; italic was not closed, so it needs
  // no tag. The style is therefore 3 afterwards, not 2.
  EXPECT_STREQ(out.style_off(style_bold | style_preformatted).text, "</STRONG></PRE><STRONG>");
  EXPECT_EQ(out.style, style_bold | style_italic);
  // Preformatted text is off by now, so turning it off again writes nothing and restores nothing.
  EXPECT_STREQ(out.style_off(style_preformatted).text, "");
}

TEST_F(MfileTest, PrintSplitsAtLineFeeds) {
  EXPECT_EQ(rendered(mfile_plain, [](mfile &out) { print_to(out, "%s\n%d", "a", 2); }), "a\n2\n");
  // A line feed separates pieces rather than ending them: "a\n" is the piece "a" and an empty one,
  // hence two line ends in the file.
  EXPECT_EQ(rendered(mfile_plain, [](mfile &out) { print_to(out, "a\n"); }), "a\n\n");
  // A tag never runs over a line feed; one that ends a piece is complete.
  EXPECT_EQ(rendered(mfile_html, [](mfile &out) { print_to(out, "a<bo\nld>b<bold>\nc</bold>"); }),
            "a<bo<BR>\nld>b<STRONG><BR>\nc</STRONG><BR>\n");
  // The bold tag stays open at the end of the text, and its closing tag is written only when the
  // writer is finished.
  EXPECT_EQ(rendered(mfile_html, [](mfile &out) { print_to(out, "<bold>%d", 7); }),
            "<STRONG>7<BR>\n</STRONG>");
}

TEST_F(MfileTest, RawPrintIsNotTranslated) {
  // The tag and the dollar stay as they are, and no line end is added; only the printf conversion
  // takes place.
  EXPECT_EQ(rendered(mfile_plain, [](mfile &out) { out.print_raw("<bold>$%d", 3); }), "<bold>$3");
}

TEST_F(MfileTest, PlainTablesPlaceCellsByTheirColumns) {
  std::string out = rendered(mfile_plain, [](mfile &m) {
    // The number is a column and the letter says how a cell sits there: l begins at it, c is
    // centred on it, r ends just before it. So "5" starts at 45 and "10.5" fills 67 to 70. In
    // plain text both the beginning and the end of a table give an empty line.
    m.begin_table("0l;45c;59c;71r");
    EXPECT_EQ(m.table_columns, 4);
    m.table_row(cells({"Engine", "5", "2", "10.5"}));
    // A row without cells becomes a rule of 71 dashes, as long as the position of the last column.
    m.table_row(cells({}));
    // Five cells in a table of four columns pass because empty cells at the end do not count.
    // Outside TeX the multi tag is dropped and the cell stays centred on its own column: "10" is
    // two wide and starts at 44.
    m.table_row(cells({"Heat Sinks", "<multi>10", "", "", ""}));
    // The style tags take no width: "Total" counts as 5. The centred text is 17 wide and starts at
    // 59 - 8 = 51, so it ends at 68, just where the right-aligned "1.5" begins, and no blank is
    // left between them.
    m.table_row(cells({"<bold>Total</bold>", "", "Long centred text", "1.5"}));
    // No blanks are written for the empty cells, so the line ends right after the text.
    m.table_row(cells({"Only one", "", ""}));
    m.table_row(cells({"a<quad>b", "x"}));
    // The first cell is 48 wide and has passed column 45. The next cell then follows it directly;
    // nothing is cut off and no blank is put between them.
    m.table_row(cells({"A very long first cell that runs past the column", "y"}));
    m.end_table();
    // A gap wider than the writer's piece of blanks.
    m.begin_table("0l;100r");
    // "far" has to end at 100, which leaves 100 - 1 - 3 = 96 blanks after the first cell.
    m.table_row(cells({"a", "far"}));
    m.end_table();
    EXPECT_EQ(m.table_columns, 0);
  });
  EXPECT_EQ(out,
            "\n"
            "Engine" + std::string(39, ' ') + "5" + std::string(13, ' ') + "2" +
                std::string(7, ' ') + "10.5\n" +
                std::string(71, '-') + "\n" +
                "Heat Sinks" + std::string(34, ' ') + "10\n" +
                "Total" + std::string(46, ' ') + "Long centred text1.5\n" +
                "Only one\n" +
                "a  b" + std::string(41, ' ') + "x\n" +
                "A very long first cell that runs past the columny\n" +
                "\n" +
                "\n" + "a" + std::string(96, ' ') + "far\n" +
                "\n");
}

TEST_F(MfileTest, PreformattedTablesInHtmlAndPostScript) {
  // The rows are laid out with blanks, which line up only in a fixed-width font, so HTML puts the
  // table into preformatted text. Its lines end bare there; the break tag returns after the
  // closing tag.
  EXPECT_EQ(rendered(mfile_html,
                     [](mfile &m) {
                       m.begin_table("0l;10r");
                       m.table_row(cells({"Armor", "5"}));
                       m.end_table();
                     }),
            "<PRE>\nArmor    5\n</PRE><BR>\n");
  // The PostScript table switches to Courier for the same reason, and a row without tags is drawn
  // as one string, blanks included.
  std::string ps = rendered(mfile_postscript, [](mfile &m) {
    m.begin_table("0l;10r");
    m.table_row(cells({"Armor", "5"}));
    m.end_table();
  });
  EXPECT_NE(ps.find("/Courier findfont 5.669291 scalefont setfont\n(Armor    5) show\n"),
            std::string::npos)
      << ps;
}

TEST_F(MfileTest, TexTablesUseAlignments) {
  std::string out = tex_body(rendered(mfile_tex, [](mfile &m) {
    // In TeX the column positions are not used, only the alignments, which become the template of
    // the halign. Here c and R give the same template, filled on both sides.
    m.begin_table("0l;45c;59R;71r");
    // Blanks around a cell's text are removed; alignment is left to the template.
    m.table_row(cells({" Engine ", "5", "2", "10.5"}));
    // The rule must cover the table, so its span is the number of columns, 4.
    m.table_row(cells({}));
    // A cell holding nothing but dashes, once its blanks are gone, turns into a rule as wide as
    // its column. The multi tag makes its cell span two columns and uses up the empty cell after
    // it.
    m.table_row(cells({"  --------  ", "<multi>12", "", "x"}));
    m.table_row(cells({"<multi>Wide", "", "-", "y"}));
    // TeX treats each cell as a group of its own, so a style left open in one cell is closed at
    // its end and opened again in the next.
    m.table_row(cells({"<bold>Total", "5</bold>"}));
    m.table_row(cells({"single"}));
    m.end_table();
  }));
  EXPECT_EQ(out,
            "\\bigskip\\fittable{\\tabskip=0pt\\halign to \\hsize{\\tabskip=0pt plus \\hsize"
            "\\labelcell#\\endlabelcell\\hfil&\\hfil#\\hfil&\\hfil#\\hfil&\\hfil#\\tabskip=0pt\\cr\n"
            "\\noindent Engine&5&2&10.5\\cr\n"
            "\\multispan 4\\hrulefill\\cr\n"
            "\\noindent \\hrulefill&\\multispan 2\\hfil 12\\hfil&x\\cr\n"
            "\\multispan 2\\hfil Wide\\hfil&\\hrulefill&y\\cr\n"
            "\\noindent {\\bold Total}&{\\bold 5}\\cr\n"
            "\\noindent single\\cr\n"
            "}}\n");
}

// Writers of the given modes, each into a file of its own, filled
// together; what each wrote, in the order of the modes.
std::vector<std::string> rendered_together(const std::vector<int> &modes,
                                           const std::function<void(std::vector<mfile *> &)> &fill) {
  temp_dir dir;
  std::vector<std::string> names;
  {
    // An mfile can be neither copied nor moved, which a vector of writers would need when it
    // grows, so the vector owns pointers. Leaving the block finishes the writers before their
    // files are read.
    std::vector<std::unique_ptr<mfile>> owned;
    std::vector<mfile *> writers;
    for (size_t i = 0; i < modes.size(); ++i) {
      names.push_back(dir.file("out" + std::to_string(i)));
      owned.push_back(std::make_unique<mfile>(names.back().c_str(), modes[i]));
      writers.push_back(owned.back().get());
    }
    fill(writers);
  }
  std::vector<std::string> files;
  for (const std::string &name : names) files.push_back(read_file(name));
  return files;
}

// A row laid out for one writer serves the next only where their tables
// have the same columns; a TeX writer between them makes a row of its own
// and leaves the shared one alone.
TEST_F(MfileTest, SharedRowsFollowEachWritersColumns) {
  std::vector<std::string> files =
      rendered_together({mfile_plain, mfile_tex, mfile_html, mfile_plain}, [](std::vector<mfile *> &w) {
        // The first and third writers have the same columns and can use one layout. The last has
        // its second column at 20 and must not get the row laid out for 10.
        w[0]->begin_table("0l;10r");
        w[1]->begin_table("0l;10r");
        w[2]->begin_table("0l;10r");
        w[3]->begin_table("0l;20r");
        markup_share share;
        for (const std::vector<const char *> &row : {std::vector<const char *>{"Armor", "<italic>5</italic>"},
                                                     std::vector<const char *>{"Gyro", "3"}}) {
          // Tells the share that other cells follow. Within one row the first writer lays it out
          // at 10, TeX leaves it alone, HTML takes it over, and the last writer lays it out again
          // at 20.
          share.next_row();
          // The cells are built anew for each writer, so what the writers share cannot depend on
          // their getting the same array.
          for (mfile *writer : w) writer->table_row(cells(row), share);
        }
      });
  EXPECT_EQ(files[0], "\nArmor    5\nGyro     3\n");
  EXPECT_EQ(tex_body(files[1]),
            "\\bigskip\\fittable{\\tabskip=0pt\\halign to \\hsize{\\tabskip=0pt plus \\hsize"
            "\\labelcell#\\endlabelcell\\hfil&\\hfil#\\tabskip=0pt\\cr\n"
            "\\noindent Armor&{\\italic 5}\\cr\n"
            "\\noindent Gyro&3\\cr\n"
            "}}\n");
  // No break tag follows here, unlike after end_table, because finish closed the table.
  EXPECT_EQ(files[2], "<PRE>\nArmor    <I>5</I>\nGyro     3\n</PRE>");  // closed at the end
  // "Armor" is 5 wide and "5" is 1, so 14 blanks make the row end at 20.
  EXPECT_EQ(files[3], "\nArmor              5\nGyro               3\n");
}

// Outside text in a row's cell comes out as it was in every format, its
// width that of the text shown; the shared row of the next writers and of
// the next row is left as it was.
TEST_F(MfileTest, OutsideTextInRowsIsLiteral) {
  std::vector<std::string> files =
      rendered_together({mfile_plain, mfile_tex, mfile_html, mfile_postscript}, [](std::vector<mfile *> &w) {
        for (mfile *writer : w) writer->begin_table("0l;16r");
        // The italic tags and the parentheses are the program's own markup; only the text appended
        // between them is outside text. Shown, the cell is 3 + 8 + 1 = 12 wide, so three blanks
        // precede the "9", which ends at 16.
        string2 marked("<italic>a (");
        mfile::append_outside_text(marked, "$<&>_#\\x");
        marked += ")</italic>";
        markup_share share;
        // The cell is rebuilt from its C string, so the mark of the outside text has to travel as
        // characters inside the text itself.
        for (const memarr<string2> &row : {cells({marked.text, "9"}), cells({"Gyro", "3"})}) {
          share.next_row();
          for (mfile *writer : w) writer->table_row(row, share);
        }
        string2 single("[");
        mfile::append_outside_text(single, "<b>$");
        single += "]";
        // A row of one cell, through the overload without a share, must honour the mark too.
        for (mfile *writer : w) writer->table_row(cells({single.text}));
      });
  EXPECT_EQ(files[0], "\na ($<&>_#\\x)   9\nGyro           3\n[<b>$]\n");
  EXPECT_EQ(tex_body(files[1]),
            "\\bigskip\\fittable{\\tabskip=0pt\\halign to \\hsize{\\tabskip=0pt plus \\hsize"
            "\\labelcell#\\endlabelcell\\hfil&\\hfil#\\tabskip=0pt\\cr\n"
            "\\noindent {\\italic a (\\$$<$\\&$>$\\_\\#$\\backslash$x)}&9\\cr\n"
            "\\noindent Gyro&3\\cr\n"
            "\\noindent [$<$b$>$\\$]\\cr\n"
            "}}\n");
  EXPECT_EQ(files[2], "<PRE>\n<I>a (&#36;&lt;&amp;&gt;_#\\x)</I>   9\nGyro           3\n[&lt;b&gt;&#36;]\n</PRE>");
  EXPECT_NE(files[3].find("(a \\($<&>_#\\\\x\\)) show"), std::string::npos) << files[3];
  // The end of italic changes the font, so the blanks and the "9" are drawn as a piece of their
  // own, apart from the first cell.
  EXPECT_NE(files[3].find("(   9) show"), std::string::npos) << files[3];
}

// A share read for one line is read again for a line of other text: one
// as long but different, one shorter in the same buffer.
TEST_F(MfileTest, SharedLineIsReadAgainForOtherText) {
  std::string out = rendered(mfile_html, [](mfile &m) {
    markup_share share;
    string2 line;
    // The first two texts are both 10 characters long and differ only in the tag, so comparing
    // lengths would not be enough. The third repeats the second: bold is on already, and no second
    // opening tag appears. The fourth is the shorter one.
    for (const char *text : {"ab<quad>cd", "ab<bold>cd", "ab<bold>cd", "ab", "</bold>x<lt>"}) {
      line = string2(text);
      m.write(line, share);
    }
  });
  EXPECT_EQ(out, "ab  cd<BR>\nab<STRONG>cd<BR>\nabcd<BR>\nab<BR>\n</STRONG>x&lt;<BR>\n");
}

TEST_F(MfileTest, TexFileWithAnOpenTableClosesIt) {
  std::string file = rendered(mfile_tex, [](mfile &m) { m.begin_table("0l;5r"); });
  // The seven characters are the brace and line feed that end the table and then the end command
  // with its line feed. The table has to be closed first, or TeX would meet the end inside a
  // group.
  EXPECT_EQ(file.substr(file.size() - 7), "}\n\\end\n");
}

// The text is what the writer itself prints before it panics, an empty string when that is
// nothing; stderr_then_panic takes it together with the source file the panic must name.
struct fault_case {
  const char *name;
  int mode;
  std::function<void(mfile &)> misuse;
  const char *stderr_before_panic;
};

TEST_F(MfileDeathTest, FaultsEndTheProgram) {
  // The first case lists its filled cells but not the empty one at the end. An unknown alignment
  // stops TeX in begin_table, where the template is made; the plain case goes on to lay out a row
  // with it.
  const fault_case cases[] = {
      {"several cells and no table", mfile_plain,
       [](mfile &m) { m.table_row(cells({"a", "b", ""})); }, "0:a\n1:b\n"},
      {"cell separator outside TeX", mfile_html, [](mfile &m) { m.write("a<&>b"); }, ""},
      {"carriage return in a line", mfile_plain, [](mfile &m) { m.write("a\rb"); },
       "ILLEGAL OUT CHAR in a\rb\n"},
      {"unknown alignment, TeX", mfile_tex, [](mfile &m) { m.begin_table("0l;5x"); }, ""},
      {"unknown alignment, plain", mfile_plain,
       [](mfile &m) {
         m.begin_table("0l;5x");
         m.table_row(cells({"a", "b"}));
       },
       ""},
      {"more cells than columns", mfile_plain,
       [](mfile &m) {
         m.begin_table("0l");
         m.table_row(cells({"a", "b"}));
       },
       ""},
      {"unknown mode", 4, [](mfile &m) { m.style_on(style_bold); }, ""},
  };
  temp_dir dir;
  std::string name = dir.file("out");
  for (const fault_case &c : cases) {
    // The braces run in a child process, so the panic ends only the child and the loop goes on.
    // That is why the cases can share one output name.
    EXPECT_EXIT(
        {
          mfile m(name.c_str(), c.mode);
          c.misuse(m);
        },
        ExitedWithCode(255), stderr_then_panic(c.stderr_before_panic, "mfile.cc"))
        << c.name;
  }
}

// With a reporting hook that returns, a writer on a file that could not be
// opened goes on without touching the missing stream.
TEST_F(MfileTest, UnopenedFileIsNeverWritten) {
  for (int mode : {mfile_plain, mfile_html, mfile_postscript, mfile_tex}) {
    // A fresh hook for each mode lets the reports be counted from zero. It outlives the inner
    // block, so a second report from the writer's destructor would be counted as well.
    recording_error_hook hook;
    {
      mfile m("/nonexistent/dir/out", mode);
      m.write("<bold>line");
      m.begin_table("0l;5r");
      m.table_row(cells({"a", "b"}));
      m.end_table();
      m.print_raw("raw");
      // stream() returns NULL here, so code that writes to it straight has to ask has_stream
      // first.
      EXPECT_EQ(m.stream(), nullptr);
    }
    // Stops the test when there is no report, since the lines below read the first one.
    ASSERT_EQ(hook.reports.size(), 1u) << mode;
    EXPECT_EQ(hook.reports[0].level, 1);
    EXPECT_EQ(hook.reports[0].message, mode == mfile_postscript
                                           ? "postscript created with illegal pointer.\n"
                                           : "could not open /nonexistent/dir/out for writing: No such file or directory\n");
  }
}

// A file's lines are held back and written in blocks; whatever goes to the
// stream straight still comes out where it was written, and so do lines
// past the size of a block.
TEST_F(MfileTest, HeldLinesKeepTheirPlaceAmongStraightWrites) {
  std::string out = rendered(mfile_html, [](mfile &m) {
    m.write("a");
    m.print_raw("b<BR>\n");
    m.write("c");
    // Asking for the stream first puts the held line "c" into it; writing through a pointer
    // fetched earlier would place "d" before "c".
    fputs("d<BR>\n", m.stream());
    m.write("e");
    // This call also releases the held "e", so the position measured includes it and the later
    // comparison depends on the 3000 lines alone. That comparison reads m.file directly, because
    // stream() would release the held lines itself and make the check pass without any block
    // having been written.
    long before = ftell(m.stream());
    for (int i = 0; i < 3000; ++i) m.write(string2().form("line %d", i));
    // Some 40 KB: held lines have gone to the stream on their own.
    EXPECT_GT(ftell(m.file), before);
    fputs("end\n", m.stream());
    m.write("<bold>x");
  });
  std::string wanted = "a<BR>\nb<BR>\nc<BR>\nd<BR>\ne<BR>\n";
  for (int i = 0; i < 3000; ++i) wanted += "line " + std::to_string(i) + "<BR>\n";
  wanted += "end\n<STRONG>x<BR>\n</STRONG>";
  EXPECT_EQ(out, wanted);
}

// A writer that leaves no file when it got nothing keeps one whose only
// text is still held.
TEST_F(MfileTest, FileOfHeldLinesOnlyIsNotTakenForEmpty) {
  temp_dir dir;
  for (bool written : {false, true}) {
    std::string name = dir.file(written ? "written" : "unwritten");
    {
      mfile m(name.c_str(), mfile_plain);
      // May be set after the writer is made, because whether the document is empty is decided only
      // when it is finished.
      m.discard_when_empty = true;
      if (written) m.write("x");
    }
    // Looked at after the block, once finish has either put the file in place or dropped it.
    EXPECT_EQ(std::filesystem::exists(name), written) << name;
    if (written) {
      EXPECT_EQ(read_file(name), "x\n");
    }
  }
}

TEST_F(MfileDeathTest, FileThatCannotBeOpenedIsReported) {
  // With no recording hook in place the report ends the process, here with status 1. Making the
  // writer is enough; nothing needs to be written to it.
  EXPECT_EXIT(mfile("/nonexistent/dir/out.txt", mfile_html), ExitedWithCode(1),
              exact_stderr("could not open /nonexistent/dir/out.txt for writing: No such file or directory\n"));
  // In PostScript mode the failure is reported in other words, which do not name the file.
  EXPECT_EXIT(mfile("/nonexistent/dir/out.ps", mfile_postscript), ExitedWithCode(1),
              exact_stderr("postscript created with illegal pointer.\n"));
}

// A process that ends with a document still open: an error exit ends the
// document and puts it in place; a panic leaves it cut off where the
// inconsistency stopped it, so it is discarded and the older file stays.
// Neither leaves a temporary file.
TEST_F(MfileDeathTest, ExitWithAnOpenDocumentPutsItInPlaceUnlessItIsAPanic) {
  // Each case gives a way to end the process, the exit status it leads to and what the output name
  // must hold afterwards: the new document with its bold closed, or the older text.
  struct {
    const char *way;
    std::function<void()> end;
    int status;
    const char *left;
  } cases[] = {
      {"error exit", [] { exit(1); }, 1, "<STRONG>half<BR>\n</STRONG>"},
      {"panic", [] { panic(__FILE__, __LINE__); }, 255, "old"},
  };
  for (const auto &c : cases) {
    // A directory for each case, so that the count of files below sees only what this child left.
    temp_dir dir;
    std::string name = dir.file("out.ro.html");
    write_file(name, "old");
    EXPECT_EXIT(
        {
          // Held where the leak check finds it, whatever the optimiser does
          // with a local: the document is still open, not lost.
          static mfile *volatile open_document;
          open_document = new mfile(name.c_str(), mfile_html);
          open_document->write("<bold>half");
          c.end();
        },
        ExitedWithCode(c.status), "")
        << c.way;
    // Read by the parent after the child has ended, so it shows what the exit itself did with the
    // document.
    EXPECT_EQ(read_file(name), c.left) << c.way;
    int entries = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path)) entries += entry.is_regular_file();
    // A temporary file left behind would make this two.
    EXPECT_EQ(entries, 1) << c.way;
  }
}

TEST_F(MfileDeathTest, DashAndAmpersandNameTheStandardStreams) {
  // The writer is destroyed in its inner block, and the text put to stderr after it must still
  // arrive: finishing a writer on a standard stream does not close that stream. The exit is needed
  // because EXPECT_EXIT wants the statement to end the process.
  EXPECT_EXIT(
      {
        { mfile m("&", mfile_html); m.write("<bold>hi"); }
        fputs("still open\n", stderr);
        exit(0);
      },
      ExitedWithCode(0), exact_stderr("<STRONG>hi<BR>\n</STRONG>still open\n"));
}

TEST_F(MfileTest, VisibleLengthSkipsOnlyStyleAndListTags) {
  // Style and list tags count nothing, while lt and dollar count as the one character they show.
  // Every other text between angle brackets counts as it is spelled, quad as 6 and the cell
  // separator as 3, and so does a tag without its closing bracket.
  struct {
    const char *text;
    int length;
  } cases[] = {
      {"", 0},
      {"Engine", 6},
      {"<bold>Total</BOLD>", 5},
      {"<pre></pre><italic></italic><dl><dt></dl>", 0},
      {"<quad>", 6},
      {"<&>", 3},
      {"a<lt>b", 3},
      {"<LT><Dollar>", 2},
      {"<Italic>x</ITALIC>", 1},
      {"a<bold", 6},
      {"<lt", 3},
  };
  for (const auto &c : cases) EXPECT_EQ(mfile::visible_length(c.text), c.length) << c.text;
}

// Postscript mode: the Ghostscript-visible result.

std::vector<double> moveto_heights(const std::string &ps) {
  std::vector<double> heights;
  std::istringstream lines(ps);
  std::string line;
  while (std::getline(lines, line)) {
    double x, y;
    char op[8];
    // Takes only lines of two numbers and the operator. A piece that starts at a computed place,
    // such as "15 0 cachedsize1 add", has another word in third place and is passed over, so the
    // heights are those of pieces at a fixed x. The width of 7 leaves room for the final null in
    // op.
    if (sscanf(line.c_str(), "%lf %lf %7s", &x, &y, op) == 3 && strcmp(op, "moveto") == 0)
      heights.push_back(y);
  }
  return heights;
}

TEST_F(MfileTest, PostScriptLinesAdvanceAndPiecesFollowEachOther) {
  // Four lines, so the baselines go down from 821.220472 in steps of 7.086614, and the last stands
  // at 821.220472 - 3 * 7.086614 = 799.960630.
  std::string ps = rendered_lines(mfile_postscript, {"Hello", "A <bold>B", "Weapons: <tabbeg>Laser",
                                                     "<tab>Missile<tabend>"});
  // Widths are measured at font size 20 and text is drawn at 20 * 72 / 254 = 5.669291 points,
  // which is why the positions below scale each cached width by 72 / 254. The cached widths are
  // numbered in the order of the pieces: "Hello" is 0, "A " is 1, "B" is 2 and the label "Weapons:
  // " is 3.
  const std::string first =
      "15.000000 821.220472 moveto\n/AvantGarde-Book findfont 5.669291 scalefont setfont\n"
      "(Hello) show\n"
      "\n/cachedsize0 /AvantGarde-Book findfont 20 scalefont setfont (Hello) stringwidth pop def\n";
  EXPECT_NE(ps.find("% start user output\n" + first), std::string::npos) << ps;
  // The second piece of a line starts where the first one's width ends.
  EXPECT_NE(ps.find("15 0 cachedsize1 add 72 mul 254 div add 814.133858 moveto\n"
                    "/AvantGarde-Demi findfont"),
            std::string::npos)
      << ps;
  // A continuation line starts at the label's width; bold is still on.
  EXPECT_NE(ps.find("15 0 cachedsize3 add 72 mul 254 div add 799.960630 moveto\n"
                    "/AvantGarde-Demi findfont 5.669291 scalefont setfont\n(Missile) show\n"),
            std::string::npos)
      << ps;
  // The last page is shown only when the document ends, and nothing may follow it.
  EXPECT_EQ(ps.substr(ps.size() - 9), "showpage\n");
  // The places of later pieces are worked out while the program runs, so only an interpreter can
  // show that it gets through them and draws the texts.
  std::string texts = ghostscript_texts(ps);
  for (const char *text : {"Hello", "A B", "Weapons: Laser", "Missile"})
    EXPECT_NE(texts.find(text), std::string::npos) << text << " in\n" << texts;
}

TEST_F(MfileTest, PostScriptReadoutsBreakPagesAndShowThem) {
  std::string ps = rendered(mfile_postscript, [](mfile &m) {
    for (int i = 1; i <= 300; ++i) {
      string2 line;
      line.form("line %d", i);
      m.write(line);
    }
  });
  EXPECT_EQ(ghostscript_pages(ps), 3);
  // No baseline falls into the bottom margin of 15 points.
  for (double y : moveto_heights(ps)) EXPECT_GE(y, 15.0);
  std::string texts = ghostscript_texts(ps);
  for (const char *text : {"line 1", "line 114", "line 115", "line 300"})
    EXPECT_NE(texts.find(text), std::string::npos) << text;
}

TEST_F(MfileTest, EmptyPostScriptReadoutHasNoPage) {
  std::string ps = rendered(mfile_postscript, [](mfile &) {});
  // A page is shown only if something was drawn on it, so a document without text has none and
  // must still run.
  EXPECT_EQ(ps.find("showpage"), std::string::npos);
  EXPECT_EQ(ghostscript_pages(ps), 0);
}

// A readout-like document using every construct of the markup.
void readout(mfile &m) {
  m.write("<TITLE:Orbis OR7-D>");
  m.write("<bold>Orbis OR7-D</bold> <italic>assault</italic>");
  m.write("<dl>");
  m.write("<dt>Mass: 100 tons");
  m.write("<dl>");
  m.write("<dt>Chassis: Standard");
  m.write("</dl>");
  m.write("<dt>Armament: <tabbegtex>1 AC/20<tabtex>1 LRM 20<tabtex>4 Medium Laser<tabendtex>");
  m.write("<dt>Systems: <tabbeg>Heat Sinks<tab>Jump Jets<tabend>");
  m.write("</dl>");
  m.write("Costs in <bold>C-Bills</bold> #1 $x$ <quad>end");
  m.begin_table("0l;45c;59c;71r");
  m.table_row(cells({"Component", "Cost", "", "Total"}));
  m.table_row(cells({}));
  m.table_row(cells({"Engine", "5", "2", "10.5"}));
  // Bold opens in the first cell and closes in the last, so it has to be carried across the cells
  // between them in each format.
  m.table_row(cells({"<bold>Heat Sinks", "8", "2", "3</bold>"}));
  m.table_row(cells({"Jump Jets", "<multi>10", "", "3"}));
  m.table_row(cells({"<multi>Gyro", "", "1", "2"}));
  m.table_row(cells({"", "", "", "-----"}));
  m.table_row(cells({"Only"}));
  m.end_table();
  m.write("<pre>preformatted <bold>text</bold></pre>");
  // The column and page commands stand on lines of their own, as they must to be taken as
  // commands; elsewhere in a line they would be text.
  m.write("<nextcolumn>");
  m.write("Second column");
  m.write("<nextpage>");
  m.write("Next page");
}

TEST_F(MfileTest, TexReadoutCompilesUnderPlainTex) {
  std::string file = rendered(mfile_tex, readout);
  temp_dir dir;
  write_file(dir.file("readout.tex"), file);
  // The options keep TeX from waiting for input and make it stop with a failing status at the
  // first error.
  tool_result run = run_tool(dir, "tex -interaction=nonstopmode -halt-on-error readout.tex");
  EXPECT_EQ(run.status, 0) << run.out << "\n--- file:\n" << file;
  // TeX can also end well without having written a page, and this line of its output rules that
  // out.
  EXPECT_NE(run.out.find("Output written on readout.dvi"), std::string::npos) << run.out;
}

TEST_F(MfileTest, HtmlReadoutPassesTidy) {
  temp_dir dir;
  std::string file = rendered(mfile_html, readout);
  write_file(dir.file("readout.html"), file);
  tool_result run = run_tool(dir, "tidy -q -e readout.html");
  // tidy returns 1 for warnings and 2 for errors; warnings are let through.
  EXPECT_LT(run.status, 2) << run.err << "\n--- file:\n" << file;
}

TEST_F(MfileTest, PostScriptReadoutRunsInGhostscript) {
  std::string texts = ghostscript_texts(rendered(mfile_postscript, readout));
  for (const char *text : {"Orbis OR7-D assault", "Mass: 100 tons", "Heat Sinks", "Engine",
                           "preformatted text", "Next page"})
    EXPECT_NE(texts.find(text), std::string::npos) << text << " in\n" << texts;
}

// Outside text goes through escape() and then write(): it must come out as
// the reader typed it, and never act as markup.
const char *const hostile =
    "<bold>Bad & \"odd\" <&> 'x' \\ (p) {b} #1 50% a_b ~^ |\r<title:x> $100\x01";

TEST_F(MfileTest, EscapedTextIsLiteralInEveryMode) {
  // The strings are what escape returns, before write has seen them. Plain and PostScript get the
  // tags lt and dollar, which write turns back into characters; HTML gets entities. TeX leaves "#"
  // alone because write escapes it, and escaping it here as well would double the backslash.
  struct {
    int mode;
    const char *escaped;
  } cases[] = {
      {mfile_plain,
       "<lt>bold>Bad & \"odd\" <lt>&> 'x' \\ (p) {b} #1 50% a_b ~^ |^M<lt>title:x> <dollar>100^A"},
      {mfile_postscript,
       "<lt>bold>Bad & \"odd\" <lt>&> 'x' \\ (p) {b} #1 50% a_b ~^ |^M<lt>title:x> <dollar>100^A"},
      {mfile_html,
       "&lt;bold&gt;Bad &amp; &quot;odd&quot; &lt;&amp;&gt; &#39;x&#39; \\ (p) {b} #1 50% a_b ~^ "
       "|^M&lt;title:x&gt; &#36;100^A"},
      {mfile_tex,
       "$<$bold$>$Bad \\& \"odd\" $<$\\&$>$ 'x' $\\backslash$ (p) $\\{$b$\\}$ #1 50\\% a\\_b "
       "\\~{}\\^{} $|$\\^{}M$<$title:x$>$ \\$100\\^{}A"},
  };
  for (const auto &c : cases) {
    temp_dir dir;
    mfile out(dir.file("x").c_str(), c.mode);
    EXPECT_STREQ(out.escape(hostile).text, c.escaped) << c.mode;
  }
  // The round trip gives the text back as it was, except that the two control characters stay as
  // ^M and ^A.
  EXPECT_EQ(rendered(mfile_plain, [](mfile &m) { m.write(m.escape(hostile)); }),
            "<bold>Bad & \"odd\" <&> 'x' \\ (p) {b} #1 50% a_b ~^ |^M<title:x> $100^A\n");
  // Shown characters take their room in a table.
  EXPECT_EQ(mfile::visible_length(string2("<lt>a<dollar>")), 3);
}

TEST_F(MfileTest, EscapedTextSurvivesTheRealTools) {
  temp_dir dir;
  // Also as the title line of the running head.
  std::string tex = rendered(mfile_tex, [](mfile &m) {
    // The escaped text contains closing angle brackets of its own, and the title must not end at
    // the first of them. The expected definition holds the text to its end, with the "#" escaped
    // here too.
    m.write(string2("<title:") + m.escape(hostile) + string2(">"));
    m.write(m.escape(hostile));
  });
  EXPECT_NE(tex.find("\\def\\title{$<$bold$>$Bad \\& \"odd\" $<$\\&$>$ 'x' $\\backslash$ (p) $\\{$b$\\}$ "
                     "\\#1 50\\% a\\_b \\~{}\\^{} $|$\\^{}M$<$title:x$>$ \\$100\\^{}A}\n"),
            std::string::npos)
      << tex;
  write_file(dir.file("x.tex"), tex);
  tool_result run = run_tool(dir, "tex -interaction=nonstopmode -halt-on-error x.tex");
  EXPECT_EQ(run.status, 0) << run.out;

  std::string html = rendered(mfile_html, [](mfile &m) { m.write(m.escape(hostile)); });
  write_file(dir.file("x.html"), html);
  run = run_tool(dir, "tidy -q -e x.html");
  EXPECT_LT(run.status, 2) << run.err;
  // Bold markup would have come out as STRONG, and an unescaped tag as it was typed; neither
  // belongs in the file, and this looks for the second.
  EXPECT_EQ(html.find("<bold"), std::string::npos);

  std::string texts = ghostscript_texts(
      rendered(mfile_postscript, [](mfile &m) { m.write(m.escape(hostile)); }));
  // The quoted x between this part and the next is left out of the comparison.
  EXPECT_NE(texts.find("<bold>Bad & \"odd\" <&> "), std::string::npos) << texts;
  EXPECT_NE(texts.find(" \\ (p) {b} #1 50% a_b ~^ |^M<title:x> $100^A"), std::string::npos)
      << texts;
}

// A text escape() gives back as it is, per format: written out, and the
// same as what escape() does with it.
TEST_F(MfileTest, TextsTakenLiterallyAreThoseEscapeLeaves) {
  // One flag for each format, in the order of the mode numbers, because the flags are copied into
  // an array that is indexed by mode.
  struct literal_case {
    const char *text;
    bool plain, html, postscript, tex;
  };
  const literal_case cases[] = {
      {"Pellmore Heavy Industry", true, true, true, true},
      {"", true, true, true, true},
      {"A&B", true, false, true, false},
      {"50%", true, true, true, false},
      {"#1", true, true, true, true},  // TeX's "#" is escaped by write() itself
      {"a<b", false, false, false, false},
      {"$5", false, false, false, false},
      {"tab\there", true, true, true, true},
      {"line\rend", false, false, false, false},
  };
  for (const literal_case &c : cases) {
    const bool expected[] = {c.plain, c.html, c.postscript, c.tex};
    for (int mode : {mfile_plain, mfile_html, mfile_postscript, mfile_tex}) {
      temp_dir dir;
      mfile m(dir.file("out").c_str(), mode);
      EXPECT_EQ(m.takes_literally(c.text), expected[mode]) << c.text << " in mode " << mode;
      // Ties the answer to escape itself: the two have to agree on what needs escaping, or a
      // caller that skips escape on a true answer would write something else.
      EXPECT_EQ(m.takes_literally(c.text), strcmp(m.escape(c.text).text, c.text) == 0) << c.text << " in mode " << mode;
    }
  }
}

// The format is the program's markup, its text arguments are outside text.
void quoting(mfile &out, const char *format, ...) {
  // Gathers the arguments into the va_list that print_quoting takes.
  va_list args;
  va_start(args, format);
  out.print_quoting(format, args);
  va_end(args);
}

TEST_F(MfileTest, QuotingPrintEscapesOnlyTheArguments) {
  struct {
    int mode;
    const char *expected;
  } cases[] = {
      {mfile_plain, "x <&> 1%d $5\t^M 7|  -3 2.50 c<\nsecond line\n\n"},
      {mfile_html, "<STRONG>x &lt;&amp;&gt; 1%d &#36;5\t^M 7|  -3 2.50 c&lt;<BR>\n"
                   "second line<BR>\n<BR>\n</STRONG>"},
  };
  for (const auto &c : cases) {
    std::string out = rendered(c.mode, [](mfile &m) {
      // The bold in the format acts as a tag, while "<&>" and "%d" in the first argument are text
      // and are not formatted again. The number conversions keep their widths, so -3 in %4d has
      // two blanks before it. The format ends with a line feed, which gives one more, empty line.
      quoting(m, "<bold>%s %s %s|%4d %.2f %c%c\n%s\n", "x <&> 1%d", "$5\t\r", "7", -3, 2.5, 'c',
              '<', "second line");
    });
    EXPECT_EQ(out, c.expected) << c.mode;
  }
  // Raw text does not pass through write, so here "#" has to be escaped at once, unlike in what
  // escape returns. The byte 7f is shown as ^? with its caret escaped for TeX.
  std::string raw = rendered(mfile_tex, [](mfile &m) { m.print_raw_quoting("[%s]", "#$\x7f"); });
  EXPECT_NE(raw.find("[\\#\\$\\^{}?]"), std::string::npos) << raw;
  // A PostScript writer draws what others write raw: raw text there would
  // be program code.
  std::string ps = rendered(mfile_postscript, [](mfile &m) {
    // Taken as program text, the argument would be a string and a show operator; it must appear on
    // the page as characters instead.
    m.print_raw_quoting("heading %s:\n", "(x) show <&>");
  });
  EXPECT_NE(ghostscript_texts(ps).find("heading (x) show <&>:"), std::string::npos);
}

TEST(MfileUrlTest, QueryValuesArePercentEncoded) {
  EXPECT_STREQ(mfile::url_encode("Orbis OR7-D_1.mech~").text, "Orbis%20OR7-D_1.mech~");
  // The last byte is negative where char is signed, so %E9 shows that it is encoded as an unsigned
  // value of two digits. The slash and the percent sign are encoded as well.
  EXPECT_STREQ(mfile::url_encode("a&b=c\"><x>/%\xe9").text, "a%26b%3Dc%22%3E%3Cx%3E%2F%25%E9");
  EXPECT_STREQ(mfile::url_encode("").text, "");
}

}  // namespace

// A device node at the output name is written where it is: a rename over it
// would replace the node with a regular file (as root, even /dev/null). A
// null device of our own stands for it.
TEST(MfileDevice, ADeviceNodeIsWrittenInPlaceNotReplaced) {
  // An array and not a pointer to a literal, because mkdtemp writes the name it chose over the six
  // X's.
  char directory[] = "/tmp/mfile_device_XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  std::string node = std::string(directory) + "/null";
  // Device 1, 3 is the null device on Linux, and making a node takes root's rights. Without the
  // node the writer would make an ordinary file and the test would mean nothing, so it stops here.
  ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << "the tests run as root";
  {
    mfile out(node.c_str(), mfile_plain);
    out.print_raw("to the device\n");
  }
  struct stat status;
  // lstat looks at the entry itself, so a file or a link put in the node's place would be noticed.
  ASSERT_EQ(lstat(node.c_str(), &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  // rmdir takes only an empty directory, so the node has to go first.
  unlink(node.c_str());
  rmdir(directory);
}

namespace {

// Everything written to the descriptor, read from its start.
std::string descriptor_contents(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got;
  // pread keeps its own position. A plain read would move the offset, which the caller's
  // descriptor shares with the writer's duplicate, and the writer's next output would land
  // elsewhere.
  for (off_t at = 0; (got = pread(fd, buffer, sizeof buffer, at)) > 0; at += got) text.append(buffer, got);
  return text;
}

}  // namespace

// A writer on a descriptor of the caller's (an anonymous memory file) writes
// there the document a file would get, names no file, and on finish closes
// only the duplicate it wrote through.
TEST_F(MfileTest, DescriptorOfTheCallerGetsTheWholeDocument) {
  int fd = memfd_create("mfile-test", 0);
  ASSERT_NE(fd, -1);
  temp_dir dir;
  std::filesystem::path started_in = std::filesystem::current_path();
  // Working in an empty directory makes a file created under any relative name show up in the
  // check at the end.
  std::filesystem::current_path(dir.path);
  // Counted after the memory file is open, so that only what the writer opens makes a difference.
  int open_before = open_descriptor_count();
  {
    mfile out(fd, mfile_tex);
    out.write("<bold>caught");
    // Two steps are needed: stream() moves the held lines into the stream, and fflush sends the
    // stream's buffer to the descriptor.
    fflush(out.stream());
    EXPECT_NE(descriptor_contents(fd).find("caught"), std::string::npos) << "written through as it goes";
    EXPECT_EQ(open_descriptor_count(), open_before + 1);
  }
  EXPECT_EQ(open_descriptor_count(), open_before);
  // fcntl fails on a closed descriptor, so any other result means that the caller's own is still
  // open.
  EXPECT_NE(fcntl(fd, F_GETFD), -1) << "the caller's descriptor was closed";
  EXPECT_EQ(descriptor_contents(fd), rendered_lines(mfile_tex, {"<bold>caught"})) << "not the document a file gets";
  // An iterator equal to the default one is at its end, which means the directory is empty.
  EXPECT_EQ(std::filesystem::directory_iterator(dir.file("")), std::filesystem::directory_iterator())
      << "a file was made";
  close(fd);
  // The working directory belongs to the whole process, so it is put back for the tests that
  // follow and before the temporary directory object goes.
  std::filesystem::current_path(started_in);
}

TEST_F(MfileDeathTest, DescriptorThatCannotBeWrittenIsReported) {
  // Duplicating -1 fails at once. There is no name to report, so the message gives the number of
  // the descriptor.
  EXPECT_EXIT(mfile(-1, mfile_plain), ExitedWithCode(1),
              exact_stderr("could not open descriptor -1 for writing: Bad file descriptor\n"));
}
