#pragma once

// The in-memory text database of textmill: named texts per language,
// packed so that equal texts are stored once, and written out as the
// generated text table (a source file with Texts[] and Languages[] and a
// header with lng_max and one e_ number per name).

#include "textmill/record_list.h"
#include "textmill/statement_index.h"
#include "textmill/text_pool.h"

// Room for a name and its terminator: names are shorter than this.
constexpr int text_name_size = 256;

struct text_language {
  char *name;  // lower case, heap text
  char *path;  // text file of the language; unused while only the built-in one exists
};

struct text_statement {
  const char *name;           // lower-cased name, kept in the database's name pool
  char **aliases;             // heap array of alias_count heap texts, added by packing
  char **texts;               // one entry per language: the quoted C literal, or NULL;
                              // the array and the texts are kept in the database's pool
  int alias_count;
};

class text_database {
 public:
  record_list<text_language> languages;
  record_list<text_statement> statements;         // in the order names were first added
  record_list<text_statement> hidden_statements;  // stays empty: no command fills it
  int modified;

  // Starts with the one language "english".
  text_database();
  ~text_database();
  text_database(const text_database &) = delete;
  text_database &operator=(const text_database &) = delete;

  // Lower-cases the name in place and gives it the text as the first
  // language's entry, quoted and with its trigraphs broken
  // (literal_text.h), otherwise copied unchanged.  A name added
  // again keeps its place and takes the new text.
  void add_text(char *name, const char *text);
  // A hint that add_text is called soon with the first length characters
  // of name: a reader that looks one line ahead lets the lookup's memory
  // come in while it works on the line before.
  void expect_name(const char *name, size_t length) const;

  // Merges statements with equal texts: the first keeps its place and name,
  // the later ones become its aliases in order of their appearance. Texts
  // and names are found by hashing, so packing and adding take linear time.
  void pack();

  // Packs, then writes <base>.cc and <base>.h.  Both are written to
  // temporary files beside their targets and renamed only when both were
  // written completely; on failure neither target is touched.  The flag is
  // accepted and ignored; include_header may be NULL.  Failures go to the
  // error hook, which ends the program; false should a hook return.
  bool write_tables(const char *base, int flag, const char *include_header);

 private:
  void append_statement(const char *name);
  void release_statement(text_statement &statement);

  // The statements' names, texts and text arrays: they stay until the
  // database goes, a text replaced by a later add included.
  text_pool pool;
  // Every statement by its name.
  statement_index by_name;
};

// The generated pair is <base>.cc and <base>.h in the current directory, the
// header's guard made of the base name: so the base is a plain name of
// letters, digits, '_' and '.', short enough that the temporary names
// beside the outputs (".tmp" or ".old" and the process id) stay within a
// file name's 255 characters. The include
// header stands between double quotes in the source. Each function returns
// why the name cannot be used, or NULL.
constexpr int base_name_limit = 240;
constexpr int include_header_limit = 255;
const char *base_name_fault(const char *base);
const char *include_header_fault(const char *header);

// Adds the name to the statement's aliases unless it is the statement's
// own name or already one of its aliases.
void add_alias(text_statement &statement, const char *name);
