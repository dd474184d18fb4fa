// Texts derived from a design's names: what readouts and lists show, and
// the base name of the design's files.

#include "design/design_names.h"

#include <cctype>
#include <cstring>

#include "design/fixed_text.h"

namespace {

// With no upper-case letter in the text, the first letter of every word is
// made upper case, in place.
void capitalize_words_in(char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    if (isupper(static_cast<unsigned char>(*c))) return;
  }
  for (char* c = text; *c != '\0'; ++c) {
    if (c == text || c[-1] == ' ') *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
  }
}

// A derived name put together from the name fields; room for all of them at
// once, so nothing is cut before the result is set into its field.
struct joined_name {
  char text[8 * sizeof(design_names::name)];
  std::size_t length = 0;

  joined_name() { text[0] = '\0'; }

  // Appends the text and gives back where it starts.
  char* add(const char* part) {
    char* start = text + length;
    std::size_t part_length = strlen(part);
    memcpy(start, part, part_length + 1);
    length += part_length;
    return start;
  }
  void add_upper(const char* part) {
    for (char* c = add(part); *c != '\0'; ++c) {
      *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
    }
  }
};

}  // namespace

string2 capitalize_words(string2 text) {
  capitalize_words_in(text.text);
  return text;
}

void build_design_names(design_names& names, int base_mark) {
  set_fixed_text(names.designation, names.type[0] != '\0' ? names.type : "unknown machine");

  joined_name full;
  full.add(names.code);
  if (names.code[0] != '\0') full.add(" ");
  full.add(names.designation);
  if (names.version[0] != '\0') {
    full.add(" ");
    full.add(names.version);
  }

  joined_name list;
  list.add_upper(names.code);
  if (names.code[0] != '\0') list.add(" ");
  capitalize_words_in(list.add(names.designation));
  if (names.version[0] != '\0') {
    list.add(" ");
    list.add_upper(names.version);
  }

  if (names.configuration[0] != '\0') {
    full.add(" [");
    full.add(names.configuration);
    full.add("]");
    list.add(" ");
    list.add(names.configuration);
  } else if (base_mark) {
    full.add(" <base>");
  }
  set_fixed_text(names.full_name, full.text);
  set_fixed_text(names.list_name, list.text);

  if (names.family[0] == '\0') set_fixed_text(names.family, names.designation);
  capitalize_words_in(names.family);
}

namespace {
// A part of a file name taken from the design: it cannot name a directory.
string2 name_part(const char* text) {
  string2 part(text);
  for (char* c = part.text; *c != '\0'; ++c) {
    if (*c == '/') *c = '_';
  }
  return part;
}
}  // namespace

void design_file_name(const design_names& names, char* output, int size, const char* path,
                      const char* extension, int flags) {
  string2 result;
  const char* slash = path != nullptr ? strrchr(path, '/') : nullptr;
  if (slash != nullptr) result = string2(path).substr(0, static_cast<unsigned>(slash - path + 1));
  int name_start = static_cast<int>(strlen(result.text));
  bool named_by_design = true;
  if (names.code[0] != '\0') {
    result += name_part(names.code);
  } else if (names.designation[0] != '\0') {
    result += name_part(names.designation);
  } else if (path != nullptr) {
    result = string2(path);
    named_by_design = false;
  }
  // Blanks become "_" in what the design's names make of the name; the
  // directory and a path given whole stay as the user wrote them.
  int derived_start = named_by_design ? name_start : static_cast<int>(strlen(result.text));
  if (names.version[0] != '\0') result += string2("-") + name_part(names.version);
  if (names.configuration[0] != '\0' && !(flags & file_name_without_configuration)) {
    result += string2("-") + name_part(names.configuration);
  }
  // Marks beyond the room of the output would be cut anyway: however large
  // the subversion, the work stays that of one output.
  int marks = names.subversion < size ? names.subversion : size;
  if (marks > 0) result += string2(marks, '_');
  result += string2(extension);
  for (char* c = result.text + derived_start; *c != '\0'; ++c) {
    if (*c == ' ') *c = '_';
  }
  // The file name must not turn hidden or read as an option.
  char& first = result.text[name_start];
  if (named_by_design && (first == '.' || first == '-')) first = '_';

  std::size_t length = strnlen(result.text, static_cast<std::size_t>(size - 1));
  memcpy(output, result.text, length);
  output[length] = '\0';
}

string2 file_name_part_fault(const char* name) {
  string2 message;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c != '\0'; ++c) {
    if (*c == '$' || *c < 32 || *c == 127) {
      message.form("\"$\" and control characters cannot stand in a name: \"%.300s\"", name);
      break;
    }
  }
  return message;
}
