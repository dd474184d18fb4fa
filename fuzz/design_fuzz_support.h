#pragma once
// What the fuzz targets of the design readers share: a message channel that
// writes to /dev/null in a markup mode, and each design read merged per
// configuration and named as the completion does it (without completing).

#include "design/design_names.h"
#include "design/fixed_text.h"
#include "design/mech_design.h"

inline void open_null_message_channel(output_settings& settings, int format) {
  output_channel& messages = settings.channels[channel_messages];
  set_fixed_text(messages.pattern, "/dev/null");
  messages.format = format;
  settings.activate(channel_messages);
  settings.open_channels();
}

inline void merge_and_name_configurations(const mech_design& design, const char* path) {
  for (int part = -1; part < design.parts.count; ++part) {
    design_config config = design.config;
    config.merge_part(design.common_part);
    if (part >= 0) config.merge_part(design.parts[part]);
    build_design_names(config.names, part < 0 && design.parts.count > 0);
    char name[256];
    design_file_name(config.names, name, path, ".mech", file_name_without_configuration);
  }
}
