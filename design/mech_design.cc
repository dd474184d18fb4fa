#include "design/mech_design.h"

#include "lib/error_core.h"

mech_design::mech_design(output_settings* given)
    : settings(given),
      owns_settings(given != nullptr ? 0 : 1),
      link_state(link_read),
      link_target(nullptr),
      report(&mech_design::report_design_error) {
  if (settings == nullptr) {
    made_settings = std::make_shared<output_settings>();
    settings = made_settings.get();
  }
  // The records were made empty: reset() would find nothing to clear.
}

mech_design::mech_design(const mech_design& other)
    : resource(other), settings(nullptr), owns_settings(0), link_state(link_read),
      link_target(nullptr), report(&mech_design::report_design_error) {
  copy_from(other);
}

mech_design& mech_design::operator=(const mech_design& other) {
  if (this != &other) {
    resource::operator=(other);
    copy_from(other);
  }
  return *this;
}

void mech_design::copy_from(const mech_design& other) {
  settings = other.settings;
  owns_settings = other.owns_settings;
  made_settings = other.made_settings;  // releases this design's own, when it was the last
  config = other.config;
  common_part = other.common_part;
  parts = other.parts;
  configs = other.configs;
  // Pointers into the original's parts are moved to the copy's own parts.
  if (other.config.current_part == &other.common_part) {
    config.current_part = &common_part;
  } else {
    for (int i = 0; i < other.parts.count; ++i) {
      if (other.config.current_part == &other.parts[i]) config.current_part = &parts[i];
    }
  }
  if (common_part.owner_config == &other.config) common_part.owner_config = &config;
  for (int i = 0; i < parts.count; ++i) {
    if (parts[i].owner_config == &other.config) parts[i].owner_config = &config;
  }
  link_state = other.link_state;
  link_target = other.link_target;
  static_cast<completion_figures&>(*this) = other;
  current_part = other.current_part;
  output_enabled = other.output_enabled;
  for (unsigned i = 0; i < sizeof file_name; ++i) file_name[i] = other.file_name[i];
  crit_table_height = other.crit_table_height;
  armor_boxes = other.armor_boxes;
  armor_links = other.armor_links;
  armor_diagram_height = other.armor_diagram_height;
  ammo_block_width = other.ammo_block_width;
  ammo_block_height = other.ammo_block_height;
  ammo_lines = other.ammo_lines;
  report = other.report;
}

mech_design::~mech_design() {
  // The read position must not outlive the records it points into.
  if (design_read_position == &common_part.source_line || design_read_position == &config.source_line) {
    design_read_position = nullptr;
  }
  for (int i = 0; i < parts.count; ++i) {
    if (design_read_position == &parts[i].source_line) design_read_position = nullptr;
  }
  // made_settings frees the settings with the last design that uses them.
}

void mech_design::write(FILE*) { panic(__FILE__, __LINE__); }

void mech_design::reset() {
  config.reset();
  common_part.reset();
  parts.clear();
  link_target = nullptr;
  link_state = link_read;
  battle_value = 0;
  slot_state = 0;
}

void mech_design::report_with(design_error_heading heading, int exit_code, const char* format,
                              va_list arguments) {
  output_channel& messages = settings->channels[channel_messages];
  // A message file named with a variable has no name while the variable
  // has no value (a file that cannot be read has no "$F", a design refused
  // before its final pass no "$D"): its messages go to standard error, so
  // the reason is never lost.
  if ((messages.flags & channel_active) && messages.writer == nullptr) {
    mfile standard_error("&", mfile_plain);
    report_design_message(&standard_error, 1, heading, exit_code, format, arguments);
    return;
  }
  report_design_message(messages.writer, messages.flags & channel_active, heading, exit_code, format,
                        arguments);
}

void mech_design::write_design_note(const string2& text) {
  output_channel& messages = settings->channels[channel_messages];
  if ((messages.flags & channel_active) == 0) return;
  // As a report: a message file without a name yet leaves the note on
  // standard error.
  if (messages.writer == nullptr) {
    mfile standard_error("&", mfile_plain);
    standard_error.print_raw_quoting("%s", text.text);
    return;
  }
  messages.writer->print_raw_quoting("%s", text.text);
}

void mech_design::report_design_error_at_line(int exit_code, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  report_with(heading_at_line, exit_code, format, arguments);
  va_end(arguments);
}

void mech_design::report_design_error_in_file(int exit_code, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  report_with(heading_in_file, exit_code, format, arguments);
  va_end(arguments);
}

void mech_design::report_design_error(int exit_code, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  report_with(heading_plain, exit_code, format, arguments);
  va_end(arguments);
}
