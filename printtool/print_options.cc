#include "printtool/print_options.h"

#include <strings.h>

#include <cstring>
#include <initializer_list>

#include "design/fixed_text.h"
#include "lib/error_core.h"

namespace {

struct print_mode {
  const char* name;  // compared without regard to case, as a whole
  int channel;
};

// Tested in this order; the readout family is matched apart (see find_mode).
constexpr print_mode later_modes[] = {
    {.name = "recordsheet-ps", .channel = channel_record_sheet},
    {.name = "list-mechlist", .channel = channel_design_list},
    {.name = "list", .channel = channel_messages},
    {.name = "list-html", .channel = channel_html_list},
    {.name = "vok", .channel = channel_old_export},
    {.name = "vok-overwrite", .channel = channel_old_export_plain},
    {.name = "voknew", .channel = channel_block_export},
    {.name = "voknew-overwrite", .channel = channel_block_export_plain},
};

constexpr print_mode readout_forms[] = {
    {.name = "", .channel = channel_readout_plain},
    {.name = "-html", .channel = channel_readout_html},
    {.name = "-ps", .channel = channel_readout_ps},
    {.name = "-tex", .channel = channel_readout_tex},
};

constexpr const char* readout_words[] = {"cost", "combatvalue", "tech", "avail", "bpv"};
constexpr const char* list_words[] = {"broken", "readable"};
constexpr const char* book_words[] = {"twopage"};

int find_mode(const char* mode) {
  if (strcasecmp(mode, "readoutbook-tex") == 0) return channel_readout_collected;
  if (strncasecmp(mode, "readout", 7) == 0) {
    for (const print_mode& form : readout_forms) {
      if (strcasecmp(mode + 7, form.name) == 0) return form.channel;
    }
  }
  for (const print_mode& candidate : later_modes) {
    if (strcasecmp(mode, candidate.name) == 0) return candidate.channel;
  }
  return -1;
}

// The first word of the list that is none of the allowed (case matters);
// 0 when there is none.
template <std::size_t N>
int unknown_word(const char* list, const char* const (&allowed)[N], string2& found) {
  char copy[print_option_part_limit + 1];
  set_fixed_text(copy, list);
  char* cursor = copy;
  char word[print_option_part_limit + 1];
  while (next_word(&cursor, word) != 0) {
    bool known = false;
    for (const char* candidate : allowed) known = known || strcmp(word, candidate) == 0;
    if (!known) {
      found = string2(word);
      return 1;
    }
  }
  return 0;
}

// The variables a file part may name; the design library sets them per
// design.
constexpr const char* file_variables[] = {"$F", "$D", "$C1", "$C2"};

// The first "$" of the file part that begins none of the variables, or
// NULL: no file name could ever be formed from such a part.
const char* stray_dollar(const char* file) {
  for (const char* dollar = strchr(file, '$'); dollar != nullptr; dollar = strchr(dollar + 1, '$')) {
    bool known = false;
    for (const char* variable : file_variables) known = known || strncmp(dollar, variable, strlen(variable)) == 0;
    if (!known) return dollar;
  }
  return nullptr;
}

}  // namespace

string2 select_print_option(output_settings& settings, const char* option) {
  string2 mode(option);
  string2 file;
  string2 words;
  if (const char* equals = strchr(option, '=')) {
    mode = mode.substr(0, static_cast<unsigned>(equals - option));
    file = string2(equals + 1);
    if (const char* comma = strchr(file.text, ',')) {
      words = string2(comma + 1);
      file = file.substr(0, static_cast<unsigned>(comma - file.text));
    }
  }
  for (const string2* part : {&mode, &file, &words}) {
    if (strlen(part->text) > print_option_part_limit) {
      return string2().form("--print- option part longer than %d characters\n",
                            print_option_part_limit);
    }
  }
  int channel = find_mode(mode.text);
  if (channel < 0) return string2().form("unknown option --print-%s\n", mode.text);

  string2 refusal;
  string2 word;
  switch (channel) {
    case channel_readout_collected:
      if (unknown_word(words.text, book_words, word)) refusal.form("unknwon option %s\n", word.text);
      break;
    case channel_readout_plain:
    case channel_readout_html:
    case channel_readout_ps:
    case channel_readout_tex:
      if (unknown_word(words.text, readout_words, word)) refusal.form("unknown option %s\n", word.text);
      break;
    case channel_design_list:
      if (unknown_word(words.text, list_words, word)) refusal.form("unknown option %s\n", word.text);
      break;
    case channel_html_list:
    case channel_messages:
      if (file.text[0] == '\0') refusal.form("--print-%s needs a filename\n", mode.text);
      break;
    case channel_block_export:
    case channel_old_export:
      if ((file.text[0] != '\0' && strcmp(file.text, "-") != 0) || words.text[0] != '\0') {
        refusal.form("--print-%s does not accept a filename\n", mode.text);
      }
      break;
    case channel_block_export_plain:
    case channel_old_export_plain:
      if (file.text[0] != '\0' || words.text[0] != '\0') {
        refusal.form("--print-%s does not accept a filename\n", mode.text);
      }
      break;
    default:  // the record sheet examines nothing
      break;
  }
  if (refusal.text[0] == '\0' && stray_dollar(file.text) != nullptr) {
    refusal.form("--print-%s: no file name can be formed from %s: a \"$\" there begins none of $F, $D, $C1, $C2\n",
                 mode.text, file.text);
  }
  if (refusal.text[0] != '\0') return refusal;

  output_channel& selected = settings.channels[channel];
  // Two channels on one file name would write it one after the other, the
  // later rename silently replacing the earlier output (both design formats
  // default to "$F.$D.zq", both overwrite forms to "$F.$D"). The standard
  // streams take every channel in turn; the HTML design list, which goes
  // to standard output, writes no file.
  const char* pattern = file.text[0] != '\0' ? file.text : selected.pattern;
  if (strcmp(pattern, "-") != 0 && strcmp(pattern, "&") != 0 && channel != channel_html_list) {
    for (int other = 0; other < channel_count; ++other) {
      if (other == channel || other == channel_html_list || (settings.channels[other].flags & channel_active) == 0) {
        continue;
      }
      // Names without a variable are one file for every design: compared as
      // the files they name; the others when they are formed.
      const char* other_pattern = settings.channels[other].pattern;
      bool fixed = strchr(pattern, '$') == nullptr && strchr(other_pattern, '$') == nullptr;
      if (strcmp(other_pattern, pattern) != 0 && !(fixed && same_file(other_pattern, pattern))) continue;
      return string2().form("--print-%s would write the file %s of an earlier --print- option\n", mode.text,
                            pattern);
    }
  }
  if (file.text[0] != '\0') set_fixed_text(selected.pattern, file.text);
  set_fixed_text(selected.sections, words.text);
  settings.activate(channel);
  return string2();
}
