#pragma once
// Something written to each readout channel whose sections list names the
// section, only while readout output is on (the section tables themselves
// go through mech_design::begin_section_table and its kin).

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

// A table row of the section, its cells made by cells_of_row (which gives
// the design's row_cells) only for the first channel that lists the
// section, and then shared.
template <typename Cells>
void section_row(mech_design& design, const char* section, Cells cells_of_row) {
  const memarr<string2>* cells = nullptr;
  for_section_writers(design, section, [&](mfile& writer) {
    if (cells == nullptr) cells = &cells_of_row();
    writer.table_row(*cells);
  });
}

