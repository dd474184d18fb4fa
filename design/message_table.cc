// Printing coded completion messages as an aligned table.

#include "design/message_table.h"

#include <cstdio>
#include <cstring>

#include "lib/error_core.h"
#include "lib/terminal_size.h"
#include "tables/book_table.h"
#include "tables/coded_messages.h"
#include "tables/rule_table.h"
#include "tables/trademark_table.h"
#include "texts/multi_language_text.h"

namespace {

// The book whose page references the table shows after a rule key.
constexpr int rule_book = book_core_rules;

// Blank-padded cells written before the message, in this order.
constexpr char table_columns[] = {coded_column, coded_design_type, coded_configuration,
                                  coded_technology};

void append_blanks(string2& output, int count) {
  for (int i = 0; i < count; ++i) output += ' ';
}

void append_span(string2& output, const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) output += text[i];
}

// The rule row of a key as the records carry it, or null.
const rule_row* rule_of_key(const char* key) {
  for (const rule_row& rule : rule_table) {
    if (strcmp(rule.key, key) == 0) return &rule;
  }
  return nullptr;
}

void append_rule(string2& output, const char* key, int indent) {
  output += key;
  const rule_row* rule = rule_of_key(key);
  if (rule != nullptr && rule->page_refs[rule_book] != 0) {
    const char* page = text_of(rule->page_refs[rule_book]);
    if (page != nullptr && page[0] != '\0') {
      output += '\n';
      append_blanks(output, indent);
      // The table goes to standard error and the like: no printer spells
      // the markers there.
      string2 title = trademark_code::plain(text_of(book_table[rule_book].title));
      output.append_form("[%s:\n", title.text);
      append_blanks(output, indent + 1);
      output.append_form("%s]", page);
    }
  }
  output += '\n';
  append_blanks(output, indent);
}

// Wraps one line of text (no line feed in [text, end)).
void wrap_line(string2& output, const char* text, const char* end, int width, int indent) {
  // A room below one still takes a word per line, never an empty break.
  std::size_t room = width - indent > 0 ? static_cast<std::size_t>(width - indent) : 1;
  while (static_cast<std::size_t>(end - text) > room) {
    const char* blank = nullptr;
    for (const char* c = text + room; c >= text; --c) {
      if (*c == ' ') {
        blank = c;
        break;
      }
    }
    if (blank == nullptr) {
      blank = static_cast<const char*>(memchr(text + room, ' ', end - text - room));
      if (blank == nullptr) break;
    }
    append_span(output, text, blank - text);
    output += '\n';
    append_blanks(output, indent);
    text = blank + 1;
  }
  append_span(output, text, end - text);
  output += '\n';
}

}  // namespace

void append_wrapped(string2& output, const char* text, int width, int indent) {
  const char* feed = strchr(text, '\n');
  while (feed != nullptr) {
    wrap_line(output, text, feed, width, indent);
    append_blanks(output, indent);
    text = feed + 1;
    feed = strchr(text, '\n');
  }
  wrap_line(output, text, text + strlen(text), width, indent);
}

void print_message_table(string2& output, const char* coded) {
  output = "";
  int columns = 80;
  int rows = 0;
  terminal_size(&columns, &rows);

  memarr<coded_record> records;
  const char* bad = nullptr;
  if (!read_coded_messages(coded, records, &bad)) {
    fprintf(stderr, "unknown: %s\n", bad);
    panic(__FILE__, __LINE__);
  }
  int widths[sizeof table_columns] = {};
  for (int r = 0; r < records.count; ++r) {
    for (std::size_t c = 0; c < sizeof table_columns; ++c) {
      int length = static_cast<int>(strlen(records[r].field(table_columns[c])->text));
      if (length > widths[c]) widths[c] = length;
    }
  }
  for (int r = 0; r < records.count; ++r) {
    coded_record& record = records[r];
    int indent = 0;
    for (std::size_t c = 0; c < sizeof table_columns; ++c) {
      if (widths[c] == 0) continue;
      const char* value = record.field(table_columns[c])->text;
      int written = static_cast<int>(strlen(value));
      output += value;
      if (value[0] != '\0') {
        output += ':';
        ++written;
      }
      append_blanks(output, widths[c] + 2 - written);
      indent += widths[c] + 2;
    }
    if (record.has(coded_rule)) append_rule(output, record.rule.text, indent);
    append_wrapped(output, record.message.text, columns, indent);
  }
}
