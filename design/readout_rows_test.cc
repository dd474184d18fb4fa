/*
 * Drives a design through its readout calls and reads back the files they produce, so sums,
 * filtering, markup and escaping are judged by the finished text. The fixture activates channels,
 * names the output after the variable $F and switches output on or off. A test then prints rows,
 * tables or section texts, closes the files and searches or compares what they hold. Closing has
 * to come before reading. Tests with output off check the other half of the contract: weights are
 * still summed while nothing reaches a channel.
 */
#include <gtest/gtest.h>

#include <string>

#include "design/mech_design.h"
#include "design/temp_dir.h"
#include "lib/output_check.h"

namespace {

// A design whose readouts go to channel 1 (plain text) as "d.ro", and to
// channel 4 (TeX) as "d.ro.tex" when asked.
class ReadoutTest : public in_temp_dir {
 protected:
  // Passing 0 for enabled imitates a trial pass: readout_on() then returns 0 whatever channels are
  // active, so rows add to running_weight and stop there.
  void open(std::initializer_list<int> channels, int enabled = 1) {
    for (int c : channels) design_.settings->activate(c);
    design_.settings->set_variable("$F", "d");
    design_.output_enabled = enabled;
  }
  // Closes every file and returns the plain readout.
  std::string plain() {
    // Clearing $F closes every file named after it, so a test that has called plain() can go on to
    // read its HTML readout as well.
    design_.settings->set_variable("$F", nullptr);
    return contents("d.ro");
  }

  // Built afresh for each test, after the in_temp_dir base and destroyed before it, so no sum or
  // open channel carries over to the next test.
  mech_design design_;
};

// Follows both sums through three rows. The 5500 printed with output off reaches running_weight
// alone, as does the 1000 with print 0, giving 6500. The 2000 that is really printed raises
// running_weight to 8500 and readout_total from 0 to 2000.
TEST_F(ReadoutTest, RowsFeedBothSumsOnlyWhenPrinted) {
  open({channel_readout_plain}, 0);
  design_.print_readout_row("armor", 5500, "", "", "");
  EXPECT_EQ(design_.running_weight, 5500);
  EXPECT_EQ(design_.readout_total, 0);
  design_.output_enabled = 1;
  design_.begin_readout_table("0l;45c;59c;71r");
  design_.add_readout_row(0, "hidden", 1000, "", "", "");
  EXPECT_EQ(design_.running_weight, 6500);
  EXPECT_EQ(design_.readout_total, 0);
  design_.print_readout_row("shown", 2000, "", "", "");
  EXPECT_EQ(design_.running_weight, 8500);
  EXPECT_EQ(design_.readout_total, 2000);
  design_.end_readout_table();
  EXPECT_EQ(plain().find("hidden"), std::string::npos);
  design_.reset_readout_sums();
  EXPECT_EQ(design_.running_weight, 0);
  EXPECT_EQ(design_.readout_total, 0);
}

// Two gates stand before a writer. readout_on() looks at output_enabled and the mask, while
// for_readout_channels() looks at the channel's own flag. Here the mask lets the row through and
// the cleared flag has to stop it.
TEST_F(ReadoutTest, NothingWrittenWithoutAReadoutChannel) {
  open({channel_readout_collected}, 1);
  design_.settings->channels[channel_readout_collected].flags = 0;  // flag off, mask bit still set
  design_.output_enabled = 1;
  design_.print_readout_row("line only", 0, "", "", "");
  design_.settings->clear_variables();
  EXPECT_EQ(contents("readout.tex").find("line only"), std::string::npos);

  // With no channel activated the mask itself is empty, so output_enabled alone does not turn the
  // readout on. The weight is summed all the same.
  mech_design quiet;
  quiet.output_enabled = 1;
  EXPECT_EQ(quiet.readout_on(), 0);
  quiet.print_readout_row("x", 100, "", "", "");
  EXPECT_EQ(quiet.running_weight, 100);
  EXPECT_EQ(quiet.readout_total, 0);
}

// The first table adds 39500 and 500 to exactly the tonnage of 40000, so its total is plain. The
// second reaches only 39500 and must be set in italics. It starts from 0 because
// print_readout_total() clears readout_total, whereas running_weight runs on across tables.
TEST_F(ReadoutTest, TableRowsAndTotal) {
  open({channel_readout_plain, channel_readout_html});
  design_.config.tonnage = 40000;
  design_.reset_readout_sums();
  design_.begin_readout_table("0l;45c;59c;71r");
  design_.print_readout_row("Heading", 0, "", "", "");
  design_.print_readout_row("Engine", 0, "250", "XL", "");
  design_.print_readout_row("Armor", 39500, "", "", "");
  // A third text takes the place of the weight in the last column, so 500 is not shown in this row
  // but still counts in the total.
  design_.print_readout_row("Jump jets", 500, "", "", "2 jets");
  design_.print_readout_total();
  EXPECT_EQ(design_.readout_total, 0);
  EXPECT_EQ(design_.running_weight, 40000);
  design_.end_readout_table();

  design_.begin_readout_table("0l;45c;59c;71r");
  design_.print_readout_row("Armor", 39500, "", "", "");
  design_.print_readout_total();
  design_.end_readout_table();

  std::string text = plain();
  std::string html = contents("d.ro.html");
  // a name-only row is one line as it stands
  EXPECT_NE(text.find("\nHeading\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Engine"), std::string::npos);
  EXPECT_NE(text.find("250"), std::string::npos);
  EXPECT_NE(text.find("XL"), std::string::npos);
  EXPECT_NE(text.find(" 39.5"), std::string::npos);
  EXPECT_NE(text.find("2 jets"), std::string::npos);
  EXPECT_NE(text.find("--------"), std::string::npos);
  // The column format leaves blanks where a fraction of zero would stand: 40000 becomes 40 and two
  // spaces, while 39500 keeps its .5.
  EXPECT_NE(text.find(" 40  "), std::string::npos);
  // the matching total is plain, the one that misses the tonnage italic
  size_t first_total = html.find(" 40  ");
  ASSERT_NE(first_total, std::string::npos) << html;
  EXPECT_EQ(html.rfind("<I>", first_total), std::string::npos) << html;
  // The Armor row of the second table also reads 39.5, so the search first moves on to that
  // table's rule of dashes; the next match after it is the total.
  size_t second_total = html.find(" 39.5", html.find("--------", first_total));
  ASSERT_NE(second_total, std::string::npos) << html;
  EXPECT_NE(html.find("<I>", first_total), std::string::npos);
  EXPECT_LT(html.find("<I>", first_total), second_total);
}

// Rows of three cells after rows of four keep none of the earlier row's.
TEST_F(ReadoutTest, ShortRowAfterLongRowHasOnlyItsOwnCells) {
  open({channel_readout_plain});
  design_.begin_readout_table("0l;45c;59c;71r");
  // Armor gets its fourth cell from the formatted weight and Sinks from its third text. Heading
  // and Engine have neither, so row_cells() must cut its reused array from four cells to three.
  design_.print_readout_row("Armor", 39500, "", "", "");
  design_.print_readout_row("Sinks", 0, "", "", "10 sinks");
  design_.print_readout_row("Heading", 0, "", "", "");
  design_.print_readout_row("Engine", 0, "250", "XL", "");
  design_.end_readout_table();
  std::string text = plain();
  EXPECT_NE(text.find("\nHeading\n"), std::string::npos) << text;
  size_t engine = text.find("Engine");
  ASSERT_NE(engine, std::string::npos) << text;
  std::string engine_line = text.substr(engine, text.find('\n', engine) - engine);
  EXPECT_EQ(engine_line.find("sinks"), std::string::npos) << engine_line;
  EXPECT_NE(engine_line.find("XL"), std::string::npos) << engine_line;
}

// Hands the files to real interpreters, which accept only well-formed documents. The weights 8500
// and 11500 add up to the tonnage of 20000.
TEST_F(ReadoutTest, PostScriptAndTexReadoutsAreCompleteDocuments) {
  open({channel_readout_ps, channel_readout_tex});
  design_.config.tonnage = 20000;
  design_.begin_readout_table("0l;45c;59c;71r");
  design_.print_readout_row("Engine", 8500, "160", "", "");
  design_.print_readout_row("Armor", 11500, "", "", "");
  design_.print_readout_total();
  design_.end_readout_table();
  design_.settings->set_variable("$F", nullptr);  // closes both files

  std::string texts = ghostscript_texts(contents("d.ro.ps"));
  EXPECT_NE(texts.find("Engine"), std::string::npos) << texts;
  EXPECT_NE(texts.find("20"), std::string::npos) << texts;

  temp_dir tex_dir;
  write_file(tex_dir.file("d.tex"), contents("d.ro.tex"));
  // With -halt-on-error the first TeX error ends the run with a non-zero status, so status 0 means
  // that the whole document was processed.
  tool_result run = run_tool(tex_dir, "tex -interaction=nonstopmode -halt-on-error d.tex");
  EXPECT_EQ(run.status, 0) << run.out << contents("d.ro.tex");
}

TEST_F(ReadoutTest, TotalClearedEvenWhenOff) {
  open({channel_readout_plain}, 0);
  // The sums are set directly because add_readout_row() cannot raise readout_total while output is
  // off. The early return must still clear it, or the 700 would leak into the next table.
  design_.readout_total = 700;
  design_.running_weight = 900;
  design_.print_readout_total();
  EXPECT_EQ(design_.readout_total, 0);
  EXPECT_EQ(design_.running_weight, 900);
  EXPECT_EQ(plain(), "");
}

// A named text goes to the channels whose list has that name, so combat, avail and tech are
// dropped here. A null or empty name goes to every active readout channel.
TEST_F(ReadoutTest, SectionFilter) {
  open({channel_readout_plain, channel_readout_collected});
  strcpy(design_.settings->channels[channel_readout_plain].sections, "cost,bpv");
  design_.printf_cost("cost %d", 1);
  design_.printf_bpv("bpv %d", 2);
  design_.printf_combatvalue("combat %d", 3);
  design_.print_avail("avail 4");
  design_.printf_readout("all %s", "5");
  design_.print_readout("all 6");
  design_.print_section_text("tech", "tech 7");
  design_.print_section_text("", "all 8");
  design_.settings->clear_variables();
  design_.settings->channels[channel_readout_collected].close();
  EXPECT_EQ(contents("d.ro"), "cost 1\nbpv 2\nall 5\nall 6\nall 8\n");
  // an empty sections list prints no named section
  std::string collected = contents("readout.tex");
  EXPECT_EQ(collected.find("cost 1"), std::string::npos);
  EXPECT_NE(collected.find("all 5"), std::string::npos);
  EXPECT_NE(collected.find("all 6"), std::string::npos);
}

TEST_F(ReadoutTest, TrialPassWritesNothing) {
  open({channel_readout_plain}, 0);
  // All four names are listed so that the section filter cannot be what keeps the file empty;
  // output_enabled has to do it.
  strcpy(design_.settings->channels[channel_readout_plain].sections, "cost bpv combatvalue avail");
  design_.printf_cost("cost");
  design_.printf_bpv("bpv");
  design_.printf_combatvalue("combat");
  design_.print_avail("avail");
  design_.printf_readout("all");
  EXPECT_EQ(plain(), "");
}

// The table belongs to a section that the plain channel alone lists, while the outside text has no
// section and reaches both files. Section rows carry no weight, so running_weight stays 0.
TEST_F(ReadoutTest, SectionTablesOnlyWhereNamed) {
  open({channel_readout_plain, channel_readout_html});
  strcpy(design_.settings->channels[channel_readout_plain].sections, "tech");
  strcpy(design_.settings->channels[channel_readout_html].sections, "cost");
  memarr<string2> cells;
  cells.insert(-1) = string2("Design");
  cells.insert(-1) = string2("is");
  design_.begin_section_table("tech", "0l;50c");
  design_.section_table_row("tech", cells);
  design_.end_section_table("tech");
  design_.print_outside_text_row("<dt><bold>Armor:</bold> ", "A&B <italic>", "");
  EXPECT_EQ(design_.running_weight, 0);
  std::string text = plain();
  EXPECT_EQ(text, "\nDesign                                           is\n\nArmor: A&B <italic>\n");
  // Just the middle argument is escaped. The bold tags in the text before it are markup and become
  // STRONG, while the italic tag inside the text is shown as typed.
  EXPECT_EQ(contents("d.ro.html"), "<dt><STRONG>Armor:</STRONG> A&amp;B &lt;italic&gt;<BR>\n");
}

// One outside text line is made for the channels that take the text as it
// is; each channel that escapes it gets its own, whichever channel comes
// first.
TEST_F(ReadoutTest, OutsideTextIsEscapedOnlyWhereTheFormatNeedsIt) {
  // A&B and a<b need escaping in HTML and in TeX, 50% in TeX alone, and Orbis in neither.
  open({channel_readout_plain, channel_readout_html, channel_readout_tex});
  design_.print_outside_text_row("<bold>Maker:</bold> ", "A&B", " Co");
  design_.print_outside_text_row("<bold>Share:</bold> ", "50%", "");
  design_.print_outside_text_row("<bold>Name:</bold> ", "Orbis", "");
  design_.print_outside_text_row("<bold>Code:</bold> ", "a<b", "");
  design_.settings->set_variable("$F", nullptr);  // closes the files
  EXPECT_EQ(contents("d.ro"), "Maker: A&B Co\nShare: 50%\nName: Orbis\nCode: a<b\n");
  EXPECT_EQ(contents("d.ro.html"),
            "<STRONG>Maker:</STRONG> A&amp;B Co<BR>\n<STRONG>Share:</STRONG> 50%<BR>\n"
            "<STRONG>Name:</STRONG> Orbis<BR>\n<STRONG>Code:</STRONG> a&lt;b<BR>\n");
  // The TeX lines follow HTML ones built in the same string, so they also show that make_line()
  // starts afresh and leaves no &amp; behind.
  std::string tex = contents("d.ro.tex");
  for (const char *line : {"\\noindent {\\bold Maker:} A\\&B Co\n", "\\noindent {\\bold Share:} 50\\%\n",
                           "\\noindent {\\bold Name:} Orbis\n", "\\noindent {\\bold Code:} a$<$b\n"}) {
    EXPECT_NE(tex.find(line), std::string::npos) << line << tex;
  }
}

TEST_F(ReadoutTest, SectionTablesAndOutsideTextsNotInTrialPasses) {
  open({channel_readout_plain}, 0);
  strcpy(design_.settings->channels[channel_readout_plain].sections, "tech");
  design_.begin_section_table("tech", "0l;50c");
  // The row has no cells at all; with output off it must be turned away before a writer sees it.
  design_.section_table_row("tech", memarr<string2>());
  design_.end_section_table("tech");
  design_.print_outside_text_row("a", "b", "c");
  EXPECT_EQ(plain(), "");
}

}  // namespace
