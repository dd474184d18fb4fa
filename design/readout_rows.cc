// Readout tables and section texts of a design, sent to the readout
// channels 1 to 5 in whatever document format each has.

#include <cstring>

#include "design/mech_design.h"
#include "lib/error_core.h"
#include "lib/thousandths.h"

namespace {
bool is_empty(const char* text) { return text == nullptr || text[0] == '\0'; }

// Makes text hold source. Many cells hold the same text row after row
// (the empty one above all), so a text that holds source already is left
// as it is; any other is emptied and filled in its own room (a text ends at
// its first NUL).
void set_text(string2& text, const char* source) {
  if (source == nullptr) source = "";
  if (strcmp(text.text, source) == 0) return;
  text.text[0] = '\0';
  text += source;
}

}  // namespace

int mech_design::readout_on() const {
  return output_enabled && (settings->active_mask & readout_channel_mask) ? 1 : 0;
}

int mech_design::section_on(const char* section) const {
  if (!readout_on()) return 0;
  for (int i = channel_readout_plain; i <= channel_readout_collected; ++i) {
    const output_channel& channel = settings->channels[i];
    if ((channel.flags & channel_active) && channel.writer != nullptr && word_in_list(section, channel.sections)) {
      return 1;
    }
  }
  return 0;
}

template <typename Action>
void mech_design::for_readout_channels(Action action) {
  for (int i = channel_readout_plain; i <= channel_readout_collected; ++i) {
    output_channel& channel = settings->channels[i];
    if ((channel.flags & channel_active) && channel.writer != nullptr) action(channel);
  }
}

void mech_design::add_readout_row(int print, const char* name, int value, const char* text1,
                                  const char* text2, const char* text3) {
  running_weight += value;
  if (print == 0 || !readout_on()) return;
  readout_total += value;
  string2 column;
  const char* last = text3;
  if (is_empty(text3) && value != 0) {
    column = format_thousandths_column(value);
    last = column.text;
  }
  const memarr<string2>& cells =
      is_empty(last) ? row_cells({name, text1, text2}) : row_cells({name, text1, text2, last});
  kept_share.next_row();
  for_readout_channels([&](output_channel& channel) { channel.writer->table_row(cells, kept_share); });
}

memarr<string2>& mech_design::row_cells(std::initializer_list<const char*> texts) {
  memarr<string2>& cells = kept_row_cells;
  const int count = static_cast<int>(texts.size());
  while (cells.count < count) cells.insert(-1);
  while (cells.count > count) cells.remove(cells.count - 1);
  int i = 0;
  for (const char* text : texts) set_text(cells[i++], text);
  return cells;
}

void mech_design::print_readout_row(const char* name, int value, const char* text1,
                                    const char* text2, const char* text3) {
  add_readout_row(1, name, value, text1, text2, text3);
}

void mech_design::begin_readout_table(string2 spec) {
  if (!readout_on()) return;
  for_readout_channels([&](output_channel& channel) { channel.writer->begin_table(spec); });
}

void mech_design::end_readout_table() {
  if (!readout_on()) return;
  for_readout_channels([&](output_channel& channel) { channel.writer->end_table(); });
}

void mech_design::reset_readout_sums() {
  running_weight = 0;
  readout_total = 0;
}

void mech_design::print_readout_total() {
  // Every pass ends its weight table here; only a read one needs the rows.
  if (!readout_on()) {
    readout_total = 0;
    return;
  }
  memarr<string2> rule;
  memarr<string2> total;
  for (int i = 0; i < 3; ++i) {
    rule.insert(-1);
    total.insert(-1);
  }
  rule.insert(-1) = string2("--------");
  string2 sum = format_thousandths_column(readout_total);
  // A total that does not match the tonnage has to stand out.
  if (readout_total != config.tonnage) sum = string2("<italic>") + sum + string2("</italic>");
  total.insert(-1) = sum;
  // Each channel gets both rows in turn (two channels may share a stream),
  // so each row keeps a share of its own.
  kept_share.next_row();
  kept_second_share.next_row();
  for_readout_channels([&](output_channel& channel) {
    channel.writer->table_row(rule, kept_share);
    channel.writer->table_row(total, kept_second_share);
  });
  readout_total = 0;
}

void mech_design::print_section_text(const char* section, const string2& text) {
  if (!readout_on()) return;
  for_readout_channels([&](output_channel& channel) {
    if (is_empty(section) || word_in_list(section, channel.sections)) channel.writer->write(text, kept_share);
  });
}

void mech_design::printf_section(const char* section, const char* format, va_list* arguments) {
  if (!readout_on()) return;
  for_readout_channels([&](output_channel& channel) {
    if (is_empty(section) || word_in_list(section, channel.sections)) {
      // Each channel formats from its own copy: a va_list is used up by one pass.
      va_list copy;
      va_copy(copy, *arguments);
      channel.writer->print(format, copy);
      va_end(copy);
    }
  });
}

void mech_design::begin_section_table(const char* section, string2 spec) {
  if (!readout_on()) return;
  for_readout_channels([&](output_channel& channel) {
    if (word_in_list(section, channel.sections)) channel.writer->begin_table(spec);
  });
}

void mech_design::section_table_row(const char* section, const memarr<string2>& cells) {
  if (!readout_on()) return;
  kept_share.next_row();
  for_readout_channels([&](output_channel& channel) {
    if (word_in_list(section, channel.sections)) channel.writer->table_row(cells, kept_share);
  });
}

void mech_design::end_section_table(const char* section) {
  if (!readout_on()) return;
  for_readout_channels([&](output_channel& channel) {
    if (word_in_list(section, channel.sections)) channel.writer->end_table();
  });
}

void mech_design::print_outside_text_row(const char* before, const char* text, const char* after) {
  if (!readout_on()) return;
  if (text == nullptr) text = "";
  auto make_line = [&](string2& line, const char* shown) {
    set_text(line, before);
    line += shown;
    if (!is_empty(after)) line += after;
  };
  // Most texts need no escaping in most formats: one line serves every
  // channel that takes the text as it is, and a channel that escapes it
  // gets a line of its own.
  string2 literal_line, escaped_line;
  bool literal_made = false;
  for_readout_channels([&](output_channel& channel) {
    mfile& writer = *channel.writer;
    if (writer.takes_literally(text)) {
      if (!literal_made) make_line(literal_line, text);
      literal_made = true;
      writer.write(literal_line, kept_share);
    } else {
      make_line(escaped_line, writer.escape(text).text);
      writer.write(escaped_line, kept_share);
    }
  });
}
