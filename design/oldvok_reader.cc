#include "design/oldvok_reader.h"

#include <cstdio>
#include <cstring>

#include "design/design_limits.h"
#include "design/design_names.h"
#include "design/fixed_text.h"
#include "design/list_bounds.h"
#include "design/oldvok_values.h"
#include "lib/files.h"
#include "tables/code_table.h"

namespace {

// Left in the handle once the file was read, so a second call ends.
char file_done;

// Lines of up to 2,047 characters; a longer one is an error unless it is a
// comment.
constexpr int line_buffer_size = 2048;

// The key is in lower case.
bool starts_with_key(const char* line, const char* key) {
  for (; *key != '\0'; ++line, ++key) {
    if (ascii_lower(*line) != *key) return false;
  }
  return true;
}

// 1 when one of the keys took the statement. Most keys differ in their first
// letter, which is compared before the rest.
int handle_with(const oldvok_keys& keys, oldvok_statement& statement, string2& message) {
  char first = ascii_lower(statement.line[0]);
  for (int i = 0; i < keys.count; ++i) {
    const oldvok_key& key = keys.keys[i];
    if (key.key[0] != first || !starts_with_key(statement.line, key.key)) continue;
    statement.value = const_cast<char*>(statement.line) + strlen(key.key);
    if (key.handle(statement, message)) return 1;
  }
  return 0;
}

// The statement's first control character other than the tab, as "^M"
// ("^?" for DEL); "" for none. Codes and numbers refuse such bytes
// themselves; what a key takes as free text (names, models, sources,
// producers) goes into readouts, lists and exports, where a line break
// inside a text would cut a line or a table row in two.
string2 control_character_in(const char* line) {
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(line); *c != '\0'; ++c) {
    if ((*c < 32 && *c != '\t') || *c == 127) {
      string2 shown;
      shown.form("^%c", *c == 127 ? '?' : *c + 64);
      return shown;
    }
  }
  return string2();
}

bool is_section_line(const char* line) {
  std::size_t length = strlen(line);
  return length >= 2 && line[0] == '[' && line[length - 1] == ']';
}

}  // namespace

int read_oldvok_file(mech_design& design, void** handle, const char* file_name, int* status,
                     string2* message, const oldvok_keys& base_keys, const oldvok_keys& part_keys) {
  design.reset();
  if (*handle != nullptr) return 0;
  *handle = &file_done;

  source_line& position = design.common_part.source_line;
  set_fixed_text(position.file_name, file_name);
  position.number = 0;
  design_read_position = &position;

  regular_file_lines file;
  if (!file.open(file_name)) {
    if (file.file().missing()) {
      message->form("file %.2000s not found", file_name);
    } else {
      *message = file.file().refusal();
    }
    return 1;
  }

  design_config& config = design.config;
  config.current_part = &design.common_part;
  design.common_part.owner_config = &config;
  design.common_part.part_kind = part_common;
  design.report = &mech_design::report_design_error_at_line;

  char buffer[line_buffer_size];
  bounded_line read;
  while (file.next_line(buffer, sizeof buffer, read)) {
    set_fixed_text(position.line, buffer);
    trim_design_line(position.line);
    ++position.number;
    char* line = position.line;
    bool too_long = read.length > sizeof buffer - 1;
    if (read.nul || (too_long && line[0] != '#')) {
      message->form(read.nul ? "NUL byte in line" : "line longer than %d characters",
                    line_buffer_size - 1);
      return 1;
    }

    if (is_section_line(line)) {
      // The configuration's name goes into file names.
      string2 name = string2(line + 1).substr(0, static_cast<unsigned>(strlen(line) - 2));
      string2 fault = file_name_part_fault(name.text);
      if (failed(fault)) {
          *message = fault;
        return 1;
      }
      if (design.parts.count >= design_limits::configurations().high) {
        message->form("more than %d configurations", design_limits::configurations().high);
        return 1;
      }
      design_part& pod = design.parts.insert(-1);
      std::size_t length = strlen(line) - 2;
      if (length > sizeof pod.configuration_name - 1) length = sizeof pod.configuration_name - 1;
      memcpy(pod.configuration_name, line + 1, length);
      pod.configuration_name[length] = '\0';
      pod.owner_config = &config;
      pod.part_kind = part_pod;
      pod.source_line = position;
      config.current_part = &pod;
      continue;
    }
    if (line[0] == '\0' || line[0] == '#') continue;

    // Handlers read from a copy: the record keeps the line for the message.
    char statement_text[line_buffer_size];
    set_fixed_text(statement_text, line);
    bool base = config.current_part == &design.common_part;
    oldvok_statement statement{design, *config.current_part, statement_text, statement_text};
    string2 result;
    int handled = (base && handle_with(base_keys, statement, result)) ||
                  handle_with(part_keys, statement, result);
    if (!handled) {
      if (base) {
        result.form("unknown command \"%.2000s\"", line);
      } else {
        result.form("unknown command \"%.2000s\" (or base command)", line);
      }
    } else if (result.text[0] == '\0') {
      string2 control = control_character_in(line);
      if (failed(control)) result.form("control character %s in a text", control.text);
    }
    if (result.text[0] != '\0') {
      *message = result;
      return 1;
    }
    const design_part& part = *config.current_part;
    if (part.weapons.count + part.ammunition.count + part.equipment.count > design_limits::items().high) {
      message->form("more than %d items", design_limits::items().high);
      return 1;
    }
    string2 past = list_past_its_bound(config, part);
    if (failed(past)) {
      *message = past;
      return 1;
    }
  }
  if (file.unreadable()) {
    message->form("file %.2000s could not be read: %s", file_name, file.failure());
    return 1;
  }
  *status = 2;
  *message = string2();
  return 1;
}
