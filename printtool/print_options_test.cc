// The "--print-" options: modes, their file parts and words, and refusals.

#include "printtool/print_options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives select_print_option with option texts as they stand after "--print-" and checks the
// returned message together with what is left in an output_settings. Two tables pair a single
// option with its outcome, accepted or refused; a third applies two options in turn to the same
// settings, since a clash needs a channel that is already active. Every row gets newly built
// settings, so no selection leaks into the next row.
struct accepted_case {
  const char* option;
  int channel;
  // The channel's default stays when the file part is empty: in "readout-ps=,cost,bpv" the comma
  // directly follows the equals sign, so "$F.ro.ps" is kept.
  const char* pattern;
  // All text after the first comma, stored unsplit: "tech avail,combatvalue" is checked as three
  // words but kept as one string.
  const char* sections;
};

TEST(PrintOptions, SelectsTheChannelWithItsFileAndWords) {
  const accepted_case cases[] = {
      {"recordsheet-ps", channel_record_sheet, "$F$C1$C2.rs.ps", ""},
      {"recordsheet-ps=s.ps,anything", channel_record_sheet, "s.ps", "anything"},
      {"readout", channel_readout_plain, "$F.ro", ""},
      {"Readout-HTML", channel_readout_html, "$F.ro.html", ""},
      {"readout-ps=,cost,bpv", channel_readout_ps, "$F.ro.ps", "cost,bpv"},
      {"readout-tex=r.tex,tech avail,combatvalue", channel_readout_tex, "r.tex",
       "tech avail,combatvalue"},
      {"readoutbook-tex=,twopage", channel_readout_collected, "readout.tex", "twopage"},
      {"voknew", channel_block_export, "$F.$D.zq", ""},
      {"voknew=-", channel_block_export, "-", ""},
      {"voknew-overwrite", channel_block_export_plain, "$F.$D", ""},
      {"vok", channel_old_export, "$F.$D.zq", ""},
      {"vok-overwrite", channel_old_export_plain, "$F.$D", ""},
      {"list-mechlist=,broken,readable", channel_design_list, "mechlist", "broken,readable"},
      {"list-html=l.html", channel_html_list, "l.html", ""},
      {"LIST=msgs", channel_messages, "msgs", ""},
  };
  for (const accepted_case& c : cases) {
    SCOPED_TRACE(c.option);
    output_settings settings;
    EXPECT_STREQ(select_print_option(settings, c.option).text, "");
    // Equality with a single bit also proves that no other channel was activated.
    EXPECT_EQ(settings.active_mask, 1 << c.channel);
    EXPECT_TRUE(settings.channels[c.channel].flags & channel_active);
    EXPECT_STREQ(settings.channels[c.channel].pattern, c.pattern);
    EXPECT_STREQ(settings.channels[c.channel].sections, c.sections);
  }
}

// Modes match in any case but words do not, so "readout=,Cost" is refused. Without an equals sign
// the whole text is the mode, which is why "readout,cost" is unknown as a mode.
TEST(PrintOptions, RefusesWithTheMessageAndSelectsNothing) {
  // One character over print_option_part_limit. Lengths are tested before the mode is looked up,
  // so this text used as a mode gets the length message, not the unknown option one.
  const std::string long_part(256, 'x');
  const std::string long_file = "readout=" + long_part;
  const std::string long_words = "readout=," + long_part;
  const std::string longest_file = "readout=" + std::string(255, 'x');
  struct {
    std::string option;
    // Compared exactly, final newline included, so a message reworded in select_print_option must
    // change here too.
    const char* message;
  } cases[] = {
      {"README", "unknown option --print-README\n"},
      {"readout,cost", "unknown option --print-readout,cost\n"},
      {"readout-pdf", "unknown option --print-readout-pdf\n"},
      {"readout=,Cost", "unknown option Cost\n"},
      {"readout=x,cost,bogus", "unknown option bogus\n"},
      {"readoutbook-tex=,cost", "unknwon option cost\n"},
      {"list-mechlist=,twopage", "unknown option twopage\n"},
      {"list", "--print-list needs a filename\n"},
      {"list-html", "--print-list-html needs a filename\n"},
      {"list-html=,x", "--print-list-html needs a filename\n"},
      {"voknew=x", "--print-voknew does not accept a filename\n"},
      {"vok=-,cost", "--print-vok does not accept a filename\n"},
      {"voknew-overwrite=-", "--print-voknew-overwrite does not accept a filename\n"},
      {"vok-overwrite=,x", "--print-vok-overwrite does not accept a filename\n"},
      {long_part, "--print- option part longer than 255 characters\n"},
      {long_file, "--print- option part longer than 255 characters\n"},
      {long_words, "--print- option part longer than 255 characters\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    output_settings settings;
    EXPECT_STREQ(select_print_option(settings, c.option.c_str()).text, c.message);
    EXPECT_EQ(settings.active_mask, 0);
  }
  output_settings settings;
  EXPECT_STREQ(select_print_option(settings, longest_file.c_str()).text, "");
  // The longest permitted file part must arrive uncut in the channel's pattern.
  EXPECT_EQ(settings.channels[channel_readout_plain].pattern, std::string(255, 'x'));
}

// Options whose channels would write one file: the later one is refused
// and its channel stays as it was; the standard streams are shared.
TEST(PrintOptions, RefusesASecondOptionOnTheSameFile) {
  struct {
    const char* first;
    const char* second;
    const char* message;  // "" when both are taken
  } cases[] = {
      {"vok", "voknew", "--print-voknew would write the file $F.$D.zq of an earlier --print- option\n"},
      {"voknew", "VOK", "--print-VOK would write the file $F.$D.zq of an earlier --print- option\n"},
      {"vok-overwrite", "voknew-overwrite",
       "--print-voknew-overwrite would write the file $F.$D of an earlier --print- option\n"},
      {"readout=r.txt", "readout-html=r.txt",
       "--print-readout-html would write the file r.txt of an earlier --print- option\n"},
      {"list-mechlist", "list=mechlist", "--print-list would write the file mechlist of an earlier --print- option\n"},
      {"vok=-", "voknew=-", ""},
      {"vok", "voknew=-", ""},
      {"vok", "vok", ""},
      {"vok", "vok-overwrite", ""},
      {"readout=r.txt", "readout-html", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " " + c.second);
    output_settings settings;
    // Without the first selection the second proves nothing, so a failure here ends the whole
    // test, later rows included.
    ASSERT_STREQ(select_print_option(settings, c.first).text, "");
    // The first option has already set its bit, so a refusal is measured against this value, not
    // zero.
    int before = settings.active_mask;
    EXPECT_STREQ(select_print_option(settings, c.second).text, c.message);
    if (c.message[0] != '\0') {
      EXPECT_EQ(settings.active_mask, before);
    }
  }
}

}  // namespace
