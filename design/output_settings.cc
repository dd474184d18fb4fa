#include "design/output_settings.h"

#include <cstring>

#include <sys/stat.h>

#include "design/fixed_text.h"
#include "lib/error_core.h"
#include "lib/files.h"
#include "lib/staged_file.h"

namespace {
// What each channel writes, for the user.
constexpr const char* channel_outputs[channel_count] = {
    "record sheet", "readout", "HTML readout", "PostScript readout", "TeX readout",
    "readout book", "block-format export", "block-format export over the design",
    "export", "export over the design", "mechlist", "HTML design list", "messages",
};
}  // namespace

const char* channel_output_name(int channel) {
  if (channel < 0 || channel >= channel_count) panic(__FILE__, __LINE__);
  return channel_outputs[channel];
}

output_channel::~output_channel() {
  if (writer != nullptr) close();
}

void output_channel::open(const char* place) {
  if (place == nullptr) place = expanded_name.c_str();
  writer = descriptor >= 0 ? new mfile(descriptor, format) : new mfile(place, format);
}

void output_channel::close() {
  if (writer == nullptr) panic(__FILE__, __LINE__);
  texts_of_closed_ += writer->texts_taken();
  delete writer;
  writer = nullptr;
}

output_settings::~output_settings() {
  for (staged_file* file : finished_in_design) {
    file->finish_placing();
    delete file;
  }
}

void output_settings::close_channel(int index) {
  output_channel& channel = channels[index];
  if (writing_design && index != channel_messages) {
    staged_file* later = channel.writer->finish_for_later();
    if (later != nullptr) finished_in_design.push_back(later);
  } else {
    channel.writer->finish();
  }
  // A file dropped for want of content (the record sheet of a design that
  // has none) replaced nothing: another design may write that name.
  if (channel.writer->dropped()) gate_->forget_written(channel.expanded_name.c_str());
  channel.close();
}

void output_settings::drop_unwritten_outputs() {
  for (output_channel& channel : channels) {
    if (channel.writer != nullptr && channel.descriptor < 0 && !channel.writer->has_received()) channel.writer->discard();
  }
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
  // Every name is brought up to date first, so that a file another channel
  // still held under its old name is closed before a new one is compared
  // with the others.
  int opening = 0;
  for (int i = 0; i < channel_count; ++i) {
    output_channel& channel = channels[i];
    if (channel.descriptor >= 0) {
      if ((channel.flags & channel_active) && channel.writer == nullptr) opening |= 1 << i;
    } else if ((channel.flags & channel_active) == 0 && channel.writer == nullptr) {
      stale_names |= 1 << i;
    } else if (expand_file_name(i) && (channel.flags & channel_active) && channel.writer == nullptr) {
      opening |= 1 << i;
    }
  }
  // The HTML design list goes to standard output at the end of the run: its
  // file is never made, so nothing is opened for it (a directory that cannot
  // be written takes the list all the same).
  opening &= ~(1 << channel_html_list);
  // The design's own file name, once both its parts are known.
  std::string design_name;
  if (!expand_pattern("$F.$D", variables, design_name)) design_name.clear();
  if (design_name != checked_design_name_) {
    checked_design_name_ = design_name;
    if (!design_name.empty()) check_open_channels(design_name);
  }
  for (int i = 0; opening != 0; ++i) {
    if ((opening & (1 << i)) == 0) continue;
    opening &= ~(1 << i);
    output_channel& channel = channels[i];
    const bool overwrite = i == channel_block_export_plain || i == channel_old_export_plain;
    if (channel.descriptor < 0) {
      refuse_shared_file(i);
      pass_gate(i, design_name);
    }
    // The overwrite exports replace the file the design was read from (the
    // gate has made sure of that): a design file given as a link is
    // replaced where the link leads, and the link stays. Every other
    // output replaces a link at its name, never following it.
    char place[4096];
    struct stat link;
    const bool through_link = overwrite && channel.descriptor < 0 &&
                              lstat(channel.expanded_name.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
                              resolve_path(place, channel.expanded_name.c_str());
    channel.open(through_link ? place : nullptr);
    if (channel.descriptor >= 0) continue;
    // Only walkers have record sheets: the others leave no file. Messages
    // under a name formed per design are made only for designs that have
    // some.
    if (i == channel_record_sheet || (i == channel_messages && strchr(channel.pattern, '$') != nullptr)) {
      channel.writer->discard_when_empty = true;
    }
    // The overwrite exports replace the design file they were read from,
    // and only as it was read.
    if (sync_outputs || overwrite) {
      channel.writer->sync_before_rename();
    }
    if (overwrite && !design_file_.empty() && same_file(channel.expanded_name.c_str(), design_file_.c_str())) {
      channel.writer->replace_only(design_file_stamp_, design_file_reads_ != nullptr ? design_file_reads_->last()
                                                                                      : input_file::contents());
    }
    if (writing_design && i != channel_messages) channel.writer->mark();
  }
}

namespace {

// The last part of a name.
const char* last_part(const char* name) {
  const char* slash = strrchr(name, '/');
  return slash == nullptr ? name : slash + 1;
}

// The directory a name puts its file in: false for the standard streams,
// for a name that is no regular file where one is (a device is written in
// place, whoever else writes to it), and for a directory that is not there.
bool directory_of(const char* name, struct stat& directory) {
  if (strcmp(name, "-") == 0 || strcmp(name, "&") == 0) return false;
  struct stat target;
  if (lstat(name, &target) == 0 && !S_ISREG(target.st_mode) && !S_ISLNK(target.st_mode)) return false;
  const char* last = last_part(name);
  std::string folder = last == name ? std::string(".") : last == name + 1 ? std::string("/") : std::string(name, last - 1);
  return stat(folder.c_str(), &directory) == 0;
}

}  // namespace

bool same_file(const char* name, const char* other) {
  // Only names that end alike can be one file: the directories are looked
  // at for those alone.
  if (strcmp(last_part(name), last_part(other)) != 0) return false;
  struct stat directory, other_directory;
  if (!directory_of(name, directory) || !directory_of(other, other_directory)) return false;
  return directory.st_dev == other_directory.st_dev && directory.st_ino == other_directory.st_ino;
}

void output_settings::refuse_shared_file(int index) {
  const char* name = channels[index].expanded_name.c_str();
  for (int other = 0; other < channel_count; ++other) {
    const output_channel& open = channels[other];
    if (other == index || open.writer == nullptr || open.descriptor >= 0) continue;
    if (!same_file(name, open.expanded_name.c_str())) continue;
    error_hook(1, "the %s and the %s would both write one file: %s and %s\n", channel_outputs[other],
               channel_outputs[index], open.expanded_name.c_str(), name);
  }
}

void output_settings::read_from(const char* design_file) {
  design_file_ = design_file != nullptr ? design_file : "";
  design_file_stamp_ = design_file_.empty() ? input_file::stamp() : input_file::of_name(design_file_.c_str());
  design_file_reads_.reset();
  if (!design_file_.empty()) design_file_reads_ = std::make_unique<input_file::whole_reads>(design_file_stamp_);
}

output_request output_settings::request_for(int index, const std::string& design_name) const {
  const output_channel& channel = channels[index];
  output_request request;
  request.output = channel_outputs[index];
  request.name = channel.expanded_name.c_str();
  request.formed = strchr(channel.pattern, '$') != nullptr;
  request.overwrite_export = index == channel_block_export_plain || index == channel_old_export_plain;
  request.design_file = design_file_.c_str();
  request.design_name = design_name.c_str();
  return request;
}

void output_settings::pass_gate(int index, const std::string& design_name) {
  output_request request = request_for(index, design_name);
  std::string refusal = gate_->refusal(request);
  if (refusal.empty() && one_design_per_file) refusal = gate_->note_written(request.output, request.name);
  if (!refusal.empty()) error_hook(1, "%s", refusal.c_str());
}

void output_settings::keep_file(const char* name, const char* role) {
  gate_->keep(name, role);
  check_open_channels(checked_design_name_);
}

void output_settings::check_open_channels(const std::string& design_name) {
  for (int i = 0; i < channel_count; ++i) {
    output_channel& channel = channels[i];
    if (channel.writer == nullptr || channel.descriptor >= 0) continue;
    std::string refusal = gate_->refusal(request_for(i, design_name));
    if (refusal.empty()) continue;
    // What it holds must not reach that name at the exit.
    channel.writer->discard();
    channel.close();
    error_hook(1, "%s", refusal.c_str());
  }
}

void output_settings::begin_design() {
  writing_design = true;
  for (int i = 0; i < channel_count; ++i) {
    texts_before_design_[i] = channels[i].texts_taken();
    if (i != channel_messages && channels[i].writer != nullptr) channels[i].writer->mark();
  }
}

int output_settings::outputs_without_design() const {
  int without = 0;
  for (int i = 0; i < channel_count; ++i) {
    if (i == channel_messages || i == channel_html_list || (channels[i].flags & channel_active) == 0) continue;
    if (channels[i].texts_taken() == texts_before_design_[i]) without |= 1 << i;
  }
  return without;
}

void output_settings::end_design() {
  writing_design = false;
  for (output_channel& channel : channels) {
    if (channel.writer != nullptr) channel.writer->forget_mark();
  }
  for (staged_file* file : finished_in_design) {
    file->finish_placing();
    delete file;
  }
  finished_in_design.clear();
}

const char* output_settings::file_name(int index) {
  if (index < 0 || index >= channel_count) panic(__FILE__, __LINE__);
  if (stale_names & (1 << index)) expand_file_name(index);
  return channels[index].expanded_name.c_str();
}

int output_settings::expand_file_name(int index) {
  output_channel& channel = channels[index];
  stale_names &= ~(1 << index);
  if (channel.descriptor >= 0) {
    channel.expanded_name.clear();
    return 0;
  }
  if (expand_pattern(channel.pattern, variables, expanding)) {
    if (channel.writer != nullptr && expanding != channel.expanded_name) close_channel(index);
    channel.expanded_name = expanding;
    return 1;
  }
  if (channel.writer != nullptr) close_channel(index);
  channel.expanded_name.clear();
  return 0;
}

bool expand_pattern(const char* pattern, const memarr<output_variable>& variables, std::string& name) {
  name.clear();
  for (const char* at = pattern; *at != '\0';) {
    const char* dollar = strchr(at, '$');
    if (dollar == nullptr) {
      name += at;
      break;
    }
    name.append(at, static_cast<std::size_t>(dollar - at));
    const output_variable* found = nullptr;
    for (int i = 0; i < variables.count && found == nullptr; ++i) {
      const char* variable = variables[i].name;
      if (variable[0] != '\0' && strncmp(dollar, variable, strlen(variable)) == 0) found = &variables[i];
    }
    if (found == nullptr) return false;
    name += found->value;
    at = dollar + strlen(found->name);
  }
  return true;
}
