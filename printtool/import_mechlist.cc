#include "printtool/import_mechlist.h"

#include <cstring>

#include "design/fixed_text.h"
#include "printtool/import_support.h"

namespace {

// The open file, and where the list reading stands: the last line read, its
// number and file.
import_file mechlist_file;
source_line mechlist_position;

bool is_prefix_of(const char* text, const char* whole) {
  std::size_t length = strlen(text);
  return length <= strlen(whole) && strncmp(text, whole, length) == 0;
}

// The items of every part that all parts carry go to the common part once.
void move_common_equipment(memarr<design_part>& parts, design_part& common) {
  design_part& first = parts[0];
  for (int e = 0; e < first.equipment.count;) {
    int code = first.equipment[e].code;
    bool everywhere = true;
    for (int p = 1; p < parts.count && everywhere; ++p) {
      everywhere = false;
      for (int i = 0; i < parts[p].equipment.count; ++i) everywhere = everywhere || parts[p].equipment[i].code == code;
    }
    if (!everywhere) {
      ++e;
      continue;
    }
    common.equipment.insert(-1) = first.equipment[e];
    // The first item of the code in the first part is this one, so the
    // next item of the first part moves to index e.
    for (int p = 0; p < parts.count; ++p) {
      for (int i = 0; i < parts[p].equipment.count; ++i) {
        if (parts[p].equipment[i].code == code) {
          parts[p].equipment.remove(i);
          break;
        }
      }
    }
  }
}

}  // namespace

int mech_design::import_mechlist(void** handle, const char* file_name, int* status, string2* message) {
  *message = string2();
  if (import_file::done(*handle)) return 0;
  reset();
  if (*handle == nullptr) {
    set_fixed_text(mechlist_position.file_name, file_name);
    mechlist_position.number = 0;
    mechlist_position.line[0] = '\0';
    // A message about the file names it.
    common_part.source_line = mechlist_position;
    design_read_position = &common_part.source_line;
    if (mechlist_file.open(file_name, handle, text_file_limit) == nullptr) {
      *message = mechlist_file.could_not_open(file_name);
      mechlist_file.end(handle, nullptr);
      return 1;
    }
    mechlist_pending_line[0] = '\0';
    report = &mech_design::report_design_error_at_line;
  }
  // The open file is the caller's handle; parsing sets it to nullptr at its end.
  FILE* file = static_cast<FILE*>(*handle);
  *status = 5;

  // The working configurations and parts, one per line of the design.
  memarr<design_config> lines;
  memarr<design_part> line_parts;
  auto parse_next = [&](const char* text) {
    design_config& config = lines.insert(-1);
    design_part& part = line_parts.insert(-1);
    part.source_line = mechlist_position;
    set_fixed_text(part.source_line.line, text);
    design_read_position = &part.source_line;
    int found = parse_mechlist_line(*this, file, part.source_line, config, part, *message);
    mechlist_position = part.source_line;
    return found;
  };
  // The position must not stay on a working part: on a message it goes to
  // the design's copy of the line, which the report heading reads.
  auto keep_line = [&](const design_part& part) {
    common_part.source_line = part.source_line;
    design_read_position = &common_part.source_line;
  };

  char pending[sizeof mechlist_pending_line];
  set_fixed_text(pending, mechlist_pending_line);
  mechlist_pending_line[0] = '\0';
  int found = parse_next(pending);
  if (message->text[0] != '\0') {
    keep_line(line_parts[0]);
    mechlist_file.end(handle, file);
    return 1;
  }
  if (!found) {
    design_read_position = nullptr;
    mechlist_file.end(handle, file);
    return 0;
  }

  if (is_pod_line(lines[0].names)) {
    for (;;) {
      found = parse_next("");
      int last = lines.count - 1;
      if (message->text[0] != '\0') {
        keep_line(line_parts[last]);
        mechlist_file.end(handle, file);
        return 1;
      }
      bool member = found && is_pod_line(lines[last].names) && same_base_design(lines[0], lines[last]);
      if (!member) {
        // That line starts the next design.
        if (found) set_fixed_text(mechlist_pending_line, line_parts[last].source_line.line);
        lines.remove(last);
        line_parts.remove(last);
        break;
      }
    }
  }

  if (lines.count == 1) {
    config = lines[0];
    common_part = line_parts[0];
  } else {
    int common_sinks = line_parts[0].heat_sinks;
    for (int p = 0; p < line_parts.count; ++p) {
      design_part& part = parts.insert(-1);
      part = line_parts[p];
      part.part_kind = part_pod;
      set_fixed_text(part.configuration_name, lines[p].names.version);
      if (is_prefix_of(part.configuration_name, "primary")) set_fixed_text(part.configuration_name, "primary");
      if (part.heat_sinks < common_sinks) common_sinks = part.heat_sinks;
    }
    common_part.heat_sinks = common_sinks;
    move_common_equipment(parts, common_part);
    for (int p = 0; p < parts.count; ++p) {
      design_part& part = parts[p];
      part.heat_sinks -= common_sinks;
      for (int i = 0; i < part.weapons.count; ++i) part.weapons[i].fixed = 0;
      for (int i = 0; i < part.ammunition.count; ++i) part.ammunition[i].fixed = 0;
      for (int i = 0; i < part.equipment.count; ++i) part.equipment[i].fixed = 0;
      part.owner_config = &config;
    }
    lines[0].names.version[0] = '\0';
    config = lines[0];
    common_part.source_line = line_parts[0].source_line;
  }
  common_part.owner_config = &config;
  common_part.part_kind = part_common;
  config.current_part = parts.count > 0 ? &parts[parts.count - 1] : &common_part;
  design_read_position = &common_part.source_line;
  if (file == nullptr) mechlist_file.end(handle, nullptr);  // a pod group ended the file
  return 1;
}
