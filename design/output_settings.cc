#include "design/output_settings.h"

#include <cstring>

#include "design/fixed_text.h"
#include "lib/error_core.h"

output_channel::~output_channel() {
  if (writer != nullptr) close();
}

void output_channel::open() {
  writer = descriptor >= 0 ? new mfile(descriptor, format) : new mfile(expanded_name, format);
}

void output_channel::close() {
  if (writer == nullptr) panic(__FILE__, __LINE__);
  delete writer;
  writer = nullptr;
}

output_settings::output_settings() {
  set_channel(channel_record_sheet, "$F$C1$C2.rs.ps", mfile_plain);
  set_channel(channel_readout_plain, "$F.ro", mfile_plain);
  set_channel(channel_readout_html, "$F.ro.html", mfile_html);
  set_channel(channel_readout_ps, "$F.ro.ps", mfile_postscript);
  set_channel(channel_readout_tex, "$F.ro.tex", mfile_tex);
  set_channel(channel_readout_collected, "readout.tex", mfile_tex);
  set_channel(channel_block_export, "$F.$D.zq", mfile_plain);
  set_channel(channel_block_export_plain, "$F.$D", mfile_plain);
  set_channel(channel_old_export, "$F.$D.zq", mfile_plain);
  set_channel(channel_old_export_plain, "$F.$D", mfile_plain);
  set_channel(channel_design_list, "mechlist", mfile_plain);
  set_channel(channel_html_list, "list.html", mfile_html);
  set_channel(channel_messages, "&", mfile_plain);
  open_channels();
}

void output_settings::set_channel(int index, const char* pattern, int format) {
  if (index < 0 || index >= channel_count) panic(__FILE__, __LINE__);
  set_fixed_text(channels[index].pattern, pattern);
  channels[index].format = format;
}

void output_settings::activate(int channel) {
  if (channel < 0 || channel >= channel_count) panic(__FILE__, __LINE__);
  channels[channel].flags |= channel_active;
  active_mask |= 1 << channel;
}

void output_settings::set_variable(const char* name, const char* value) {
  // The configuration parts of a name come from the design file: they can
  // never name a directory.
  char safe[256];
  if (value != nullptr && (strcmp(name, "$C1") == 0 || strcmp(name, "$C2") == 0)) {
    set_fixed_text(safe, value);
    for (char* c = safe; *c != '\0'; ++c) {
      if (*c == '/') *c = '_';
    }
    value = safe;
  }
  int found = -1;
  for (int i = 0; i < variables.count; ++i) {
    if (strcmp(variables[i].name, name) == 0) {
      found = i;
      break;
    }
  }
  if (found >= 0) {
    if (value != nullptr) {
      set_fixed_text(variables[found].value, value);
    } else {
      variables.remove(found);
    }
  } else if (value != nullptr) {
    output_variable& added = variables.insert(-1);
    set_fixed_text(added.name, name);
    set_fixed_text(added.value, value);
  }
  open_channels();
}

void output_settings::clear_variables() {
  variables.clear();
  open_channels();
}

void output_settings::open_channels() {
  for (int i = 0; i < channel_count; ++i) {
    output_channel& channel = channels[i];
    if (channel.descriptor >= 0) {
      if ((channel.flags & channel_active) && channel.writer == nullptr) channel.open();
    } else if ((channel.flags & channel_active) == 0 && channel.writer == nullptr) {
      stale_names |= 1 << i;
    } else if (expand_file_name(i) && (channel.flags & channel_active) && channel.writer == nullptr) {
      channel.open();
      // Only walkers have record sheets: the others leave no file.
      if (i == channel_record_sheet) channel.writer->discard_when_empty = true;
      // The overwrite exports replace the design file they were read from.
      if (i == channel_block_export_plain || i == channel_old_export_plain) channel.writer->sync_before_rename();
    }
  }
}

const char* output_settings::file_name(int index) {
  if (index < 0 || index >= channel_count) panic(__FILE__, __LINE__);
  if (stale_names & (1 << index)) expand_file_name(index);
  return channels[index].expanded_name;
}

int output_settings::expand_file_name(int index) {
  output_channel& channel = channels[index];
  stale_names &= ~(1 << index);
  if (channel.descriptor >= 0) {
    channel.expanded_name[0] = '\0';
    return 0;
  }
  char buffer[256];
  set_fixed_text(buffer, channel.pattern);
  int fits = 1;
  for (int i = 0; i < variables.count && fits; ++i) {
    fits = replace_in_text(buffer, sizeof buffer, variables[i].name, variables[i].value);
  }
  if (fits && strchr(buffer, '$') == nullptr) {
    if (channel.writer != nullptr && strcmp(buffer, channel.expanded_name) != 0) channel.close();
    set_fixed_text(channel.expanded_name, buffer);
    return 1;
  }
  if (channel.writer != nullptr) channel.close();
  channel.expanded_name[0] = '\0';
  return 0;
}

int replace_in_text(char* text, int size, const char* name, const char* value) {
  std::size_t name_length = strlen(name);
  if (name_length == 0) return 1;
  std::size_t value_length = strlen(value);
  // The length of the result first, so that a text that would not fit is
  // left as it is; then the replacements in place. An active channel's
  // name is expanded again at every variable change, so this stays free of
  // allocations.
  std::size_t length = strlen(text);
  for (const char* hit = strstr(text, name); hit != nullptr; hit = strstr(hit + name_length, name)) {
    length = length - name_length + value_length;
  }
  if (length >= static_cast<std::size_t>(size)) return 0;
  for (char* hit = strstr(text, name); hit != nullptr; hit = strstr(hit, name)) {
    memmove(hit + value_length, hit + name_length, strlen(hit + name_length) + 1);
    memcpy(hit, value, value_length);
    hit += value_length;
  }
  return 1;
}
