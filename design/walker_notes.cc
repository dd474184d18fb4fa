// The closing notes of a walker readout: where the design comes from, the
// construction rules it breaks, the parts whose slots the record sheet does
// not fix, and the links of the HTML readout to its record sheet and
// pictures.

#include <cstdio>
#include <cstring>

#include "design/completion_shared.h"
#include "design/mech_design.h"
#include "lib/files.h"
#include "lib/list_code.h"
#include "lib/mfile.h"
#include "lib/sort_callbacks.h"
#include "tables/book_table.h"
#include "tables/rule_table.h"
#include "tables/trademark_table.h"
#include "texts/multi_language_text.h"

namespace {

constexpr std::size_t link_room = 2048;

// One line of the unassigned parts: its first member is the name, so that
// the records sort by it.
struct unassigned_group {
  string2 name;
  int slots = 0;
  int count = 0;
};

string2 source_text(const memarr<list_code>& sources) {
  string2 text;
  for (int s = 0; s < sources.count; ++s) {
    if (s > 0) text += ",";
    list_code books(sources[s]);
    char key[256];
    int first = 1;
    while (books.next(key, sizeof key)) {
      if (!first) text += " / ";
      first = 0;
      int book = book_code::find_string(key);
      // No printer spells trademark markers: the title goes out in its plain form.
      text += trademark_code::plain(string2(text_of(book_table[book].title)));
    }
  }
  return text;
}

}  // namespace

void mech_design::print_walker_notes(const placement_queue& unassigned, int mode) {
  // The notes are readout rows: without a reader there is nothing to make.
  if (readout_on()) {
    if (config.sources.count > 0) print_info_line("Source:", source_text(config.sources).text, nullptr, 0);

    if (config.effective_overrides[0] != '\0') {
      print_readout_row("<dt><bold>Construction Rule Violations:</bold><dl>", 0, "", "", "");
      memarr<string2> titles;
      char* cursor = config.effective_overrides;
      char word[256];
      while (next_word(&cursor, word) != 0) {
        const rule_row& rule = rule_table[rule_code::find_string(string2(word))];
        // Rules without a title are not listed; a design may name rules of
        // another class that can never apply to it.
        if (rule.title == nullptr || rule.title[0] == '\0') continue;
        titles.insert(-1) = string2("<dt>") + string2(rule.title);
      }
      for (int t = 0; t < titles.count; ++t) {
        if (t == titles.count - 1) titles[t] += "</dl>";
        print_readout_row(titles[t].text, 0, "", "", "");
      }
    }

    if (unassigned.count > 0) {
      memarr<unassigned_group> groups;
      for (int i = 0; i < unassigned.count; ++i) {
        const char* name = text_of(item_text_id(unassigned[i].item, name_text));
        int g = 0;
        while (g < groups.count && (strcmp(groups[g].name.text, name) != 0 || groups[g].slots != unassigned[i].slots)) ++g;
        if (g == groups.count) {
          unassigned_group& added = groups.insert(-1);
          added.name = string2(name);
          added.slots = unassigned[i].slots;
        }
        ++groups[g].count;
      }
      groups.sort(compare_by_name);
      print_readout_row("<dt><bold>Unassigned Criticals on Record Sheet:</bold><dl>", 0, "", "", "");
      for (int g = 0; g < groups.count; ++g) {
        string2 row = string2("<dt>") + pending_group_text(groups[g].count, groups[g].name.text, groups[g].slots);
        if (g == groups.count - 1) row += "</dl>";
        print_readout_row(row.text, 0, "", "", "");
      }
    }

    print_readout_row("</dl>", 0, "", "", "");
    print_readout_row("<nextpage>", 0, "", "", "");
  }

  const output_channel& html = settings->channels[channel_readout_html];
  if (output_enabled != 1 || (html.flags & channel_active) == 0 || html.writer == nullptr ||
      !html.writer->has_stream())
    return;
  mfile& writer = *html.writer;
  int written = 0;
  if ((mode & completion_pods_empty) == 0) {
    // The design file by the path the design database keeps for it: absolute,
    // through a symbolic link to its target (a relative target read from the
    // link's own directory); as given when it cannot be resolved.
    char path[link_room];
    if (!resolve_path(path, file_name)) snprintf(path, sizeof path, "%s", file_name);
    // Both values land in a query: encoded, they cannot end the attribute.
    string2 configuration = mfile::url_encode(config.names.configuration);
    string2 file = mfile::url_encode(path);
    fputs("<UL>\n", writer.stream());
    writer.print_raw("   <LI>postscript record sheet\n      <BR><A HREF=\"/cgi/mech_rs_view.cgi?config=%s&amp;mechfile=%s\">view</A>  "
                     "<A HREF=\"/cgi/mech_rs_save.cgi?config=%s&amp;mechfile=%s\">save</A>\n",
                     configuration.text, file.text, configuration.text, file.text);
    written = 1;
  }
  for (int p = 0; p < config.picture_urls.count; ++p) {
    if (!written) writer.print_raw("<UL>\n");
    written = 1;
    writer.print_raw("   <LI>picture\n      <BR><A HREF=\"%s\">view</A>\n",
                     writer.escape_raw(config.picture_urls[p].text).text);
  }
  if (written) fputs("</UL>", writer.stream());
}
