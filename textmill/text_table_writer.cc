// Writing the generated text table: the header with lng_max and the e_
// numbers, and the source with Texts[] and Languages[].

#include <cctype>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "lib/error_core.h"
#include "lib/staged_file.h"
#include "textmill/text_database.h"

namespace {

// "__" and the header's file name with every '.' made a '_': texts.h gives __texts_h.
string2 guard_of(const char *header_name) {
  // base_name_fault lets through only letters, digits, '_' and '.', so replacing the dots is
  // enough to get a valid macro name.
  string2 guard("__");
  for (const char *c = header_name; *c != '\0'; c++) guard += (*c == '.' ? '_' : *c);
  return guard;
}

// One row of Texts[]: "   { { a, b } }" with 0 for a language without text.
void write_row(FILE *out, char *const *texts, int language_count, bool more_follow) {
  fputs("   { { ", out);
  for (int l = 0; l < language_count; l++) {
    // Null texts stand for a row without any text: with two languages it is written as { { 0, 0 }
    // }.
    const char *text = texts == nullptr || texts[l] == nullptr ? "0" : texts[l];
    fprintf(out, "%s%s ", text, l + 1 < language_count ? "," : "");
  }
  fprintf(out, "} }%s\n", more_follow ? "," : "");
}

}  // namespace

const char *base_name_fault(const char *base) {
  size_t length = strlen(base);
  if (length == 0 || length > static_cast<size_t>(base_name_limit))
    return "the base name must have 1 to 240 characters";
  // isalnum is undefined for most negative values, which a plain char can hold, hence the cast.
  for (const char *c = base; *c != '\0'; c++)
    if (!isalnum(static_cast<unsigned char>(*c)) && *c != '_' && *c != '.')
      return "the base name may hold only letters, digits, '_' and '.'";
  return nullptr;
}

const char *include_header_fault(const char *header) {
  size_t length = strlen(header);
  if (length == 0 || length > static_cast<size_t>(include_header_limit))
    return "the include header must have 1 to 255 characters";
  // Read as unsigned, bytes from 128 up are not taken for control characters and pass. A quote
  // would end the name in the #include line early.
  for (const unsigned char *c = reinterpret_cast<const unsigned char *>(header); *c != '\0'; c++)
    if (*c == '"' || *c == '\\' || *c < 32 || *c == 127)
      return "the include header cannot hold quotes, backslashes or control characters";
  return nullptr;
}

bool text_database::write_tables(const char *base, int, const char *include_header) {
  fputs("packing database...", stderr);
  // Packing comes before any output, since the e_ numbers and the rows both follow the positions
  // in statements.
  pack();

  string2 source_name = string2(base) + string2(".cc");
  string2 header_name = string2(base) + string2(".h");
  staged_file source(source_name.text);
  staged_file header(header_name.text);
  if (!source.open()) {
    error_hook(1, "could not open for writing %s: %s\n", source_name.text, source.reason());
    return false;
  }
  if (!header.open()) {
    source.discard();
    error_hook(1, "could not open for writing %s: %s\n", header_name.text, header.reason());
    return false;
  }

  fputs("writing headers...\n", stderr);
  FILE *h = header.stream();
  FILE *cc = source.stream();
  string2 guard = guard_of(header_name.text);
  fprintf(h, "#ifndef %s\n#define %s\n", guard.text, guard.text);
  fprintf(h, "#define lng_max\t%d\n\n", languages.count);
  fputs("extern char *Languages[];\n\n", h);
  fputs("class MultiLanguageText;\nextern MultiLanguageText Texts[];\n\n", h);

  if (include_header != nullptr) fprintf(cc, "#include \"%s\"\n", include_header);
  fputs("MultiLanguageText Texts[] = {\n", cc);

  fputs("writing strings...\n", stderr);
  // Row 0 has no text, so statement i gets row and number i + 1 below.
  write_row(cc, nullptr, languages.count, statements.count > 0);
  for (int i = 0; i < statements.count; i++) {
    const text_statement &statement = statements[i];
    fprintf(h, "#define e_%s\t%d\n", statement.name, i + 1);
    // An alias gets its statement's number: if the first statement a has the alias c, e_a and e_c
    // are both 1.
    for (int a = 0; a < statement.alias_count; a++)
      fprintf(h, "#define e_%s\t%d\n", statement.aliases[a], i + 1);
    write_row(cc, statement.texts, languages.count, i + 1 < statements.count);
  }

  fputs("};\n\nchar *Languages[] = {\n", cc);
  for (int l = 0; l < languages.count; l++) {
    string2 name(languages[l].name);
    fprintf(cc, "   \"%s\"%s\n", to_lower(name).text, l + 1 < languages.count ? "," : "");
  }
  fputs("};\n", cc);
  fputs("#endif\n", h);

  // Both files complete, or neither target is touched. The old source is
  // kept under a second name until the new header is in place, so a header
  // that cannot be renamed leaves the old pair as it was.
  const char *failed = nullptr;
  string2 kept_source;
  kept_source.form("%s.old%ld", source.target(), static_cast<long>(getpid()));
  // link fails when the new name exists, so a leftover of that name is removed first.
  remove_if_allowed(kept_source.text);
  // A second link, unlike a rename, leaves the old source under its own name until the commit.
  // kept is false when there is no old source to link.
  bool kept = link(source.target(), kept_source.text) == 0;
  if (!source.close())
    failed = source.target();
  else if (!header.close())
    failed = header.target();
  else if (!source.commit())
    failed = source.target();
  else if (!header.commit()) {
    failed = header.target();
    // The new source is already in place here: the kept copy is renamed over it, or without one
    // the new source is removed. After the rename the second name is gone, so kept is cleared.
    if (kept ? rename(kept_source.text, source.target()) == 0 : unlink(source.target()) == 0)
      kept = false;
  }
  if (kept) remove_if_allowed(kept_source.text);
  if (failed != nullptr) {
    // The name is put in its own string before the files that supplied it are discarded.
    string2 name(failed);
    source.discard();
    header.discard();
    error_hook(1, "could not write %s\n", name.text);
    return false;
  }
  return true;
}
