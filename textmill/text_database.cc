#include "textmill/text_database.h"

#include <cstring>

#include "lib/error_core.h"
#include "lib/text_helpers.h"

namespace {

char *quoted_copy(const char *text) {
  size_t length = strlen(text);
  char *copy = nullptr;
  reallocate(copy, static_cast<int>(length + 3), 1);
  copy[0] = '"';
  memcpy(copy + 1, text, length);
  copy[length + 1] = '"';
  copy[length + 2] = '\0';
  return copy;
}

// Equal when every language has no text in both or the same quoted text in both.
bool same_texts(const text_statement &a, const text_statement &b, int language_count) {
  for (int l = 0; l < language_count; l++) {
    if (a.texts[l] == nullptr || b.texts[l] == nullptr) {
      if (a.texts[l] != b.texts[l]) return false;
    } else if (strcmp(a.texts[l], b.texts[l]) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

text_database::text_database() : modified(0) {
  text_language &english = languages.insert(-1);
  english.name = duplicate_text("english");
  english.path = nullptr;
}

text_database::~text_database() {
  for (int i = 0; i < statements.count; i++) release_statement(statements[i]);
  for (int i = 0; i < hidden_statements.count; i++) release_statement(hidden_statements[i]);
  for (int l = 0; l < languages.count; l++) {
    reallocate(languages[l].name, 0, 1);
    reallocate(languages[l].path, 0, 1);
  }
}

void text_database::append_statement(const char *name) {
  text_statement &statement = statements.insert(-1);  // zero-filled
  // Names come from lines of at most 254 characters; a longer one here is a
  // fault of the caller.
  if (strlen(name) >= sizeof statement.name) panic(__FILE__, __LINE__, nullptr);
  strcpy(statement.name, name);
  reallocate(statement.texts, languages.count, sizeof(char *));
  for (int l = 0; l < languages.count; l++) statement.texts[l] = nullptr;
}

void text_database::release_statement(text_statement &statement) {
  for (int a = 0; a < statement.alias_count; a++) reallocate(statement.aliases[a], 0, 1);
  reallocate(statement.aliases, 0, sizeof(char *));
  statement.alias_count = 0;
  for (int l = 0; l < languages.count; l++) reallocate(statement.texts[l], 0, 1);
  reallocate(statement.texts, 0, sizeof(char *));
}

void text_database::add_text(char *name, const char *text) {
  modified = 1;
  to_lower_in_place(name);
  int index = 0;
  while (index < statements.count && strcmp(statements[index].name, name) != 0) index++;
  if (index == statements.count) append_statement(name);
  text_statement &statement = statements[index];
  reallocate(statement.texts[0], 0, 1);
  statement.texts[0] = quoted_copy(text);
}

void add_alias(text_statement &statement, const char *name) {
  if (strcmp(statement.name, name) == 0) return;
  for (int a = 0; a < statement.alias_count; a++)
    if (strcmp(statement.aliases[a], name) == 0) return;
  statement.alias_count++;
  reallocate(statement.aliases, statement.alias_count, sizeof(char *));
  statement.aliases[statement.alias_count - 1] = duplicate_text(name);
}

void text_database::pack() {
  int before = statements.count;
  for (int i = 0; i < statements.count; i++) {
    int j = i + 1;
    while (j < statements.count) {
      if (!same_texts(statements[i], statements[j], languages.count)) {
        j++;
        continue;
      }
      add_alias(statements[i], statements[j].name);
      for (int a = 0; a < statements[j].alias_count; a++)
        add_alias(statements[i], statements[j].aliases[a]);
      release_statement(statements[j]);
      statements.remove(j);  // the next statement moves into j: look at j again
    }
  }
  if (statements.count == before)
    fputs("no reduction possible.\n", stderr);
  else
    fprintf(stderr, "reduced from %d to %d strings.\n", before, statements.count);
}
