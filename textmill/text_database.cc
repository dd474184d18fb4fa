#include "textmill/text_database.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "lib/error_core.h"
#include "lib/text_helpers.h"
#include "textmill/literal_text.h"

namespace {

size_t text_hash(const char *text) { return text_key_hash(text); }

// The text between double quotes, its trigraphs broken (literal_text.h).
char *quoted_copy(text_pool &pool, const char *text) {
  size_t length = strlen(text) + trigraph_escapes(text);
  char *copy = pool.text_room(length + 2);
  copy[0] = '"';
  copy_breaking_trigraphs(copy + 1, text);
  copy[length + 1] = '"';
  return copy;
}

}  // namespace

text_database::text_database() : modified(0) {
  text_language &english = languages.append();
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
  text_statement &statement = statements.append();  // zero-filled
  // Names come from lines of at most 254 characters; a longer one here is a
  // fault of the caller.
  size_t length = strlen(name);
  if (length >= static_cast<size_t>(text_name_size)) panic(__FILE__, __LINE__, nullptr);
  statement.name = pool.copy(name, length);
  statement.texts = pool.pointers(static_cast<size_t>(languages.count));
}

void text_database::release_statement(text_statement &statement) {
  for (int a = 0; a < statement.alias_count; a++) reallocate(statement.aliases[a], 0, 1);
  reallocate(statement.aliases, 0, sizeof(char *));
  statement.alias_count = 0;
  statement.texts = nullptr;  // kept in the pool
}

void text_database::add_text(char *name, const char *text) {
  modified = 1;
  to_lower_in_place(name);
  size_t hash = text_hash(name);
  int index = by_name.find(hash, [&](int i) { return strcmp(statements[i].name, name) == 0; });
  if (index < 0) {
    index = statements.count;
    append_statement(name);
    by_name.insert(hash, index);
  }
  text_statement &statement = statements[index];
  statement.texts[0] = quoted_copy(pool, text);
}

void text_database::expect_name(const char *name, size_t length) const {
  if (length >= static_cast<size_t>(text_name_size)) return;
  // Folded as add_text folds it in the C locale: a name folded otherwise
  // only makes the hint miss.
  char lowered[text_name_size];
  for (size_t i = 0; i < length; i++)
    lowered[i] = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
  by_name.prefetch(text_key_hash(std::string_view(lowered, length)));
}

void add_alias(text_statement &statement, const char *name) {
  if (strcmp(statement.name, name) == 0) return;
  for (int a = 0; a < statement.alias_count; a++)
    if (strcmp(statement.aliases[a], name) == 0) return;
  statement.alias_count++;
  reallocate(statement.aliases, statement.alias_count, sizeof(char *));
  statement.aliases[statement.alias_count - 1] = duplicate_text(name);
}

namespace {

// Hash of the texts of every language; a language without text counts too.
size_t texts_hash(const text_statement &statement, int language_count) {
  size_t hash = 0;
  for (int l = 0; l < language_count; l++) {
    const char *text = statement.texts[l];
    hash = hash * 31 + (text == nullptr ? 1 : text_hash(text));
  }
  return hash;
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

void text_database::pack() {
  int before = statements.count;
  // Each statement is compared with the first one of its text only: a later
  // one with the same text becomes an alias of it, its own aliases after it,
  // in the order the statements come. The hash of the next statement's
  // texts is worked out a step ahead, so that its place in the set is on its
  // way into the cache.
  statement_index first_of_text;
  first_of_text.clear_for(static_cast<size_t>(before));
  std::vector<int> merged_into(before, -1), merged_count(before, 0);
  size_t next_hash = before > 0 ? texts_hash(statements[0], languages.count) : 0;
  for (int j = 0; j < before; j++) {
    size_t hash = next_hash;
    if (j + 1 < before) {
      next_hash = texts_hash(statements[j + 1], languages.count);
      first_of_text.prefetch(next_hash);
    }
    int i = first_of_text.find(
        hash, [&](int k) { return same_texts(statements[k], statements[j], languages.count); });
    if (i < 0) {
      first_of_text.insert(hash, j);
      continue;
    }
    merged_into[j] = i;
    merged_count[i]++;
  }
  // Names are unique, so before any packing (no statement has aliases yet)
  // a merged name can equal no alias: each alias list is made in one piece.
  // Only a database packed before needs add_alias's look at the list. The
  // merged statements are taken in their order, each added to the end of
  // its first one's list.
  bool had_aliases = false;
  for (int i = 0; i < before && !had_aliases; i++) had_aliases = statements[i].alias_count > 0;
  if (!had_aliases) {
    for (int i = 0; i < before; i++) {
      if (merged_count[i] == 0) continue;
      reallocate(statements[i].aliases, merged_count[i], sizeof(char *));
    }
  }
  for (int j = 0; j < before; j++) {
    int i = merged_into[j];
    if (i < 0) continue;
    text_statement &keeper = statements[i];
    if (had_aliases) {
      add_alias(keeper, statements[j].name);
      for (int a = 0; a < statements[j].alias_count; a++) add_alias(keeper, statements[j].aliases[a]);
    } else {
      keeper.aliases[keeper.alias_count++] = duplicate_text(statements[j].name);
    }
  }
  int kept = 0;
  for (int j = 0; j < before; j++) {
    if (merged_into[j] >= 0) {
      release_statement(statements[j]);
    } else {
      if (kept != j) statements[kept] = statements[j];
      kept++;
    }
  }
  statements.resize(kept);
  by_name.clear_for(static_cast<size_t>(statements.count));  // fewer than before: its room is reused
  for (int i = 0; i < statements.count; i++) by_name.insert(text_hash(statements[i].name), i);
  if (statements.count == before)
    fputs("no reduction possible.\n", stderr);
  else
    fprintf(stderr, "reduced from %d to %d strings.\n", before, statements.count);
}
