/*
 * Writes tagged fields with cleaned values and reads such texts back into records. A tag's place
 * in coded_tags fixes its bit in present and also decides which letters the reader accepts, so
 * that string and the switch in field must cover the same tags: the reader stores through field's
 * result without a null test.
 */
#include "tables/coded_messages.h"

#include <cstring>

namespace {

constexpr char coded_tags[] = "lodmtrc";

int tag_bit(char tag) {
  const char* at = strchr(coded_tags, tag);
  // strchr also finds the terminating zero, hence the test of tag; 'd' at place 2 gives 4.
  return tag != '\0' && at != nullptr ? 1 << (at - coded_tags) : 0;
}

}  // namespace

std::size_t coded_value_limit(char tag) {
  return tag == coded_message ? 2047 : 255;
}

string2 coded_value(char tag, const char* value) {
  string2 safe;
  std::size_t length = strnlen(value, coded_value_limit(tag));
  safe.append(value, static_cast<int>(length));
  for (std::size_t i = 0; i < length; ++i) {
    char& c = safe.text[i];
    if (c == '|') c = '/';
    // A last ';' would join the next field's ";;", so it changes too: "a;;b;" becomes "a,;b,".
    if (c == ';' && (i + 1 == length || value[i + 1] == ';')) c = ',';
  }
  return safe;
}

void append_coded_field(string2& text, char tag, const char* value) {
  char head[] = {';', ';', tag, ':', '\0'};
  text += string2(head);
  text += coded_value(tag, value);
}

bool coded_record::has(char tag) const {
  return (present & tag_bit(tag)) != 0;
}

string2* coded_record::field(char tag) {
  switch (tag) {
    case coded_technology: return &technology;
    case coded_configuration: return &configuration;
    case coded_design_type: return &design_type;
    case coded_message: return &message;
    case coded_type: return &type;
    case coded_rule: return &rule;
    case coded_column: return &column;
    default: return nullptr;
  }
}

int read_coded_messages(const char* text, memarr<coded_record>& records, const char** bad) {
  if (*text == '\0') return 1;
  coded_record* record = &records.insert(-1);
  const char* at = text;
  while (*at != '\0') {
    if (*at == '|') {
      record = &records.insert(-1);
      ++at;
      continue;
    }
    // Each test fails on the terminating zero, so a short text such as ";;m" is not read past its
    // end.
    if (at[0] != ';' || at[1] != ';' || tag_bit(at[2]) == 0 || at[3] != ':') {
      *bad = at;
      return 0;
    }
    char tag = at[2];
    const char* value = at + 4;
    // A bar ends the value only if a later ";;" exists: ";;m:a|b" keeps "a|b".
    const char* end = strstr(value, ";;");
    if (end == nullptr) {
      end = value + strlen(value);
    } else if (const char* bar = static_cast<const char*>(memchr(value, '|', end - value))) {
      end = bar;
    }
    string2 content;
    for (const char* c = value; c < end; ++c) content += *c;
    *record->field(tag) = content;
    record->present |= tag_bit(tag);
    at = end;
  }
  return 1;
}
