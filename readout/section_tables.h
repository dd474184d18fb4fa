#pragma once
// The tables of a named readout section go only to the readout channels
// whose sections list names it, and only while readout output is on.

#include <initializer_list>

#include "design/mech_design.h"
#include "lib/error_core.h"

template <typename Action>
void for_section_writers(mech_design& design, const char* section, Action action) {
  if (!design.readout_on()) return;
  for (int i = channel_readout_plain; i <= channel_readout_collected; ++i) {
    output_channel& channel = design.settings->channels[i];
    if ((channel.flags & channel_active) && channel.writer != nullptr && word_in_list(section, channel.sections)) {
      action(*channel.writer);
    }
  }
}

inline void begin_section_table(mech_design& design, const char* section, const char* spec) {
  for_section_writers(design, section, [&](mfile& writer) { writer.begin_table(spec); });
}

inline void section_table_row(mech_design& design, const char* section, const memarr<string2>& cells) {
  for_section_writers(design, section, [&](mfile& writer) { writer.table_row(cells); });
}

inline void end_section_table(mech_design& design, const char* section) {
  for_section_writers(design, section, [&](mfile& writer) { writer.end_table(); });
}

// The cells of one table row.
inline memarr<string2> table_cells(std::initializer_list<const char*> texts) {
  memarr<string2> cells;
  for (const char* text : texts) cells.insert(-1) = string2(text);
  return cells;
}
