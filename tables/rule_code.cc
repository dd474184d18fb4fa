/*
 * Looks up rules by key and writes a rule's message as one coded record. The lookups go to a
 * code_table over rule_table, whose row index is the rule number. report only packs its arguments
 * for vreport, which formats the message, builds the type and rule fields, cuts the message to the
 * space left and appends the record.
 */
#include <cstdio>
#include <cstring>

#include "tables/coded_messages.h"
#include "tables/rule_table.h"

namespace {

const rule_row* rule_rows() { return rule_table; }

constexpr code_table rules(rule_rows, rule_count, &rule_row::key, rule_type_word);

}  // namespace

namespace rule_code {

int find(char** cursor, const char* separators) {
  return rules.find(cursor, separators);
}

int find_string(string2 code) {
  return rules.find_string(code);
}

string2 check(string2& result, int& index, char** cursor, const char* separators) {
  return rules.check(result, index, cursor, separators);
}

void report(const rule_row& rule, char* buffer, std::size_t size, ...) {
  va_list arguments;
  va_start(arguments, size);
  vreport(rule, buffer, size, arguments);
  va_end(arguments);
}

void vreport(const rule_row& rule, char* buffer, std::size_t size, va_list arguments) {
  // The rule's message is a format of the table; the values it receives
  // (names from designs among them) are only arguments, and the result is
  // cut to the message limit.
  char message[2048];
  vsnprintf(message, sizeof message, rule.message, arguments);

  bool is_rule = rule.severity == severity_rule || rule.severity == severity_class_rule;
  const char* key = rule.key;
  // Only the class word goes: "mech_slot_maxima" is reported as "slot_maxima".
  if (rule.severity == severity_class_rule) {
    const char* underscore = strchr(key, '_');
    if (underscore != nullptr) key = underscore + 1;
  }
  string2 tail;
  append_coded_field(tail, coded_type, is_rule ? "rule" : "warning");
  append_coded_field(tail, coded_rule, key);

  // If buffer holds no terminator within size, used equals size and the check below returns
  // without writing.
  std::size_t used = strnlen(buffer, size);
  std::size_t head = strlen(";;m:");
  std::size_t needed = head + strlen(tail.text);
  if (used + needed >= size) return;
  // The 1 is for the terminator. With size 48, 1 character used and 34 needed for ";;m:" and the
  // tail, 12 characters of message remain.
  std::size_t room = size - 1 - used - needed;
  if (strlen(message) > room) message[room] = '\0';

  string2 record;
  append_coded_field(record, coded_message, message);
  record += tail;
  memcpy(buffer + used, record.text, strlen(record.text) + 1);
}

}  // namespace rule_code
