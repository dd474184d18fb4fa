#include "lib/mfile.h"

#include "lib/staged_file.h"
#include "lib/standard_descriptors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <strings.h>

#include "lib/cursor.h"
#include "lib/error_core.h"
#include "lib/ps_text.h"
#include "lib/text_helpers.h"

constexpr const char *const markup_tags[markup_tag_count] = {
    "</pre>", "<pre>", "</bold>", "<bold>", "</italic>", "<italic>", "<dt>", "<dl>", "</dl>",
};

namespace {

// PostScript layout, tenths of a millimetre.
const int ps_text_size = 20;
const int ps_line_advance = 25;
const int ps_list_indent = 50;

enum tag_id {
  tag_bold_on, tag_bold_off, tag_italic_on, tag_italic_off, tag_pre_on, tag_pre_off,
  tag_dl, tag_dl_end, tag_dt,
  tag_tabbeg, tag_tab, tag_tabend, tag_tabbegtex, tag_tabtex, tag_tabendtex,
  tag_cell, tag_quad, tag_lt, tag_dollar,
  tag_count
};

// The lines of fixed_line.
enum fixed_line_id { fixed_pre_on, fixed_pre_off, fixed_rule, fixed_line_count };

// The pieces of a line that are not tags.
enum piece_kind {
  piece_text = -1,  // stands as it is in every format
  piece_char = -2,  // one character that some format changes or refuses
};

// A tag and its length, so that matching one needs no strlen.
struct tag_text {
  const char *text;
  int length;
};

template <int N>
constexpr tag_text tag(const char (&text)[N]) {
  return {text, N - 1};
}

// Matched ignoring case.
constexpr tag_text line_tags[tag_count] = {
    tag("<bold>"), tag("</bold>"), tag("<italic>"), tag("</italic>"), tag("<pre>"), tag("</pre>"),
    tag("<dl>"), tag("</dl>"), tag("<dt>"),
    tag("<tabbeg>"), tag("<tab>"), tag("<tabend>"), tag("<tabbegtex>"), tag("<tabtex>"), tag("<tabendtex>"),
    tag("<&>"), tag("<quad>"), tag("<lt>"), tag("<dollar>"),
};

// The tags of markup_tags, which take no room in a table cell.
constexpr std::array<tag_text, markup_tag_count> silent_tags = [] {
  std::array<tag_text, markup_tag_count> tags{};
  for (int i = 0; i < markup_tag_count; ++i)
    tags[i] = {markup_tags[i], static_cast<int>(std::char_traits<char>::length(markup_tags[i]))};
  return tags;
}();

// Whether the length characters at text are prefix, ignoring the case of
// letters; a shorter text is not.
bool starts_with_ignoring_case(const char *text, size_t length, std::string_view prefix) {
  return length >= prefix.size() && strncasecmp(text, prefix.data(), prefix.size()) == 0;
}

// Every tag is "<", a name without ">" and ">": a text begins with one tag
// at most, its part up to the first ">", whatever order the tags are tried in.
constexpr bool well_formed(const tag_text &tag) {
  std::string_view text(tag.text, tag.length);
  return text.size() >= 3 && text.front() == '<' && text.find('>') == text.size() - 1;
}

static_assert(std::all_of(std::begin(line_tags), std::end(line_tags), well_formed));
static_assert(std::all_of(silent_tags.begin(), silent_tags.end(), well_formed));

// A table of tags and, for each byte, the tags whose second character it
// is (as bits), so that a "<" is compared with its few candidates only.
struct tag_lookup {
  const tag_text *tags;
  std::array<uint32_t, 256> by_second;
};

constexpr tag_lookup make_lookup(const tag_text *tags, int count) {
  tag_lookup lookup{tags, {}};
  if (count > 32) throw "more tags than bits";
  for (int i = 0; i < count; ++i) lookup.by_second[static_cast<unsigned char>(tags[i].text[1])] |= uint32_t(1) << i;
  return lookup;
}

constexpr tag_lookup line_lookup = make_lookup(line_tags, tag_count);
constexpr tag_lookup silent_lookup = make_lookup(silent_tags.data(), markup_tag_count);

// The letters of the tags are lower-case.
char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The index of the tag of the table that the characters from p to end begin
// with (ignoring case), -1 for none.
int find_tag(const char *p, const char *end, const tag_lookup &lookup) {
  if (*p != '<' || end - p < 3) return -1;
  for (uint32_t candidates = lookup.by_second[static_cast<unsigned char>(folded(p[1]))]; candidates != 0;
       candidates &= candidates - 1) {
    int i = std::countr_zero(candidates);
    const tag_text &tag = lookup.tags[i];
    if (end - p < tag.length || p[tag.length - 1] != '>') continue;
    int k = 2;
    while (k < tag.length - 1 && folded(p[k]) == tag.text[k]) ++k;
    if (k == tag.length - 1) return i;
  }
  return -1;
}

int match_tag(const char *p, const char *end) { return find_tag(p, end, line_lookup); }

// The end of the characters from p on that stand as they are: the first
// that write() must look at (a possible tag, a line end, or a character
// some mode changes), or end. The character at end is a NUL or a line feed,
// where the search stops in any case.
const char *plain_run_end(const char *p, const char *end) {
  const char *stop = p + strcspn(p, "<\n\r#$");
  return stop < end ? stop : end;
}

// The length of the tag of markup_tags that p begins with, 0 for none.
int silent_tag_length(const char *p, const char *end) {
  int found = find_tag(p, end, silent_lookup);
  return found < 0 ? 0 : silent_tags[found].length;
}

const char *font_family(int bits) { return (bits & style_preformatted) ? "Courier" : "AvantGarde"; }

void select_font(const char *family, int bits) {
  current_font = font_table[find_font(family, bits & (style_bold | style_italic))].name;
}

// The rule that stands for a table row without cells.
constexpr std::string_view table_rule =
    "-----------------------------------------------------------------------";
static_assert(table_rule.size() == 71);

// The cell without its leading and trailing blanks.
std::string_view trimmed_blanks(const char *cell) {
  while (*cell == ' ') ++cell;
  std::string_view trimmed(cell);
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
  return trimmed;
}

// The columns the text takes: "<lt>" and "<dollar>" stand for one printed
// character each; the tags of markup_tags take no room.
int visible_columns(const char *text, size_t size) {
  int length = 0;
  const char *end = text + size;
  for (const char *p = text; p < end;) {
    // Every tag begins with "<"; any other character is one column.
    const char *tag = static_cast<const char *>(memchr(p, '<', end - p));
    if (tag == nullptr) return length + (end - p);
    length += tag - p;
    p = tag;
    int silent = silent_tag_length(p, end);
    if (silent > 0) {
      p += silent;
      continue;
    }
    if (starts_with_ignoring_case(p, end - p, "<lt>"))
      p += 4;
    else if (starts_with_ignoring_case(p, end - p, "<dollar>"))
      p += 8;
    else
      ++p;
    ++length;
  }
  return length;
}

// A cell as a laid-out table row holds it: "<quad>" as two blanks, without
// the "<multi>" that opens a spanning cell.
void untagged_cell(std::string_view cell, std::string &shown) {
  shown.clear();
  for (size_t found; (found = cell.find("<quad>")) != std::string_view::npos; cell.remove_prefix(found + 6))
    shown.append(cell.substr(0, found)).append("  ");
  shown.append(cell);
  if (shown.starts_with("<multi>")) shown.erase(0, 7);
}

bool only_dashes(std::string_view text) {
  return !text.empty() && text.find_first_not_of('-') == std::string_view::npos;
}

}  // namespace

namespace {

// A device, a pipe or a socket is written where it is: there is no file to
// put in place, and a rename would replace the node. A link at the name is
// no such thing: it is replaced.
bool written_in_place(const struct stat &status) {
  return S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISFIFO(status.st_mode) ||
         S_ISSOCK(status.st_mode);
}

}  // namespace

mfile::mfile(const char *name, int file_mode) : mode(file_mode) {
  if (strcmp(name, "-") == 0) {
    file = stdout;
    holds_texts_ = !closed_at_start(STDOUT_FILENO);
  } else if (strcmp(name, "&") == 0) {
    file = stderr;
  } else {
    // One look at the name serves both questions: whether it is written in
    // place, and which permissions a file staged for it takes over.
    struct stat status;
    bool found = lstat(name, &status) == 0;
    if (found && written_in_place(status))
      open_in_place(name, -1);
    else
      open_staged(name, found ? &status : nullptr);
  }
  begin_document();
}

// Written beside the name and put in place when complete.
void mfile::open_staged(const char *name, const struct stat *target_status) {
  staged = new staged_file(name);
  if (!staged->open(target_status)) return not_opened(name);
  file = staged->stream();
  // Nothing but this writer writes to a staged file, so its lines can be
  // held; the standard streams and devices take each line as it comes.
  hold = mode != mfile_postscript;
  // Products of a run; the owner asks for a sync where it is needed.
  staged->sync_before_rename(false);
  staged->complete_at_exit([](void *owner) { static_cast<mfile *>(owner)->end_at_exit(); }, this);
}

// Written where it is: the named node itself, or (descriptor >= 0) a
// duplicate of the descriptor.
void mfile::open_in_place(const char *name, int descriptor) {
  staged = new staged_file(name);
  if (!staged->open_in_place(descriptor)) return not_opened(name);
  file = staged->stream();
  in_place = true;
  staged->complete_at_exit([](void *owner) { static_cast<mfile *>(owner)->end_at_exit(); }, this);
}

void mfile::not_opened(const char *name) {
  string2 reason(staged->reason());
  delete staged;
  staged = nullptr;
  // The PostScript writer reports a missing stream itself.
  if (mode != mfile_postscript) error_hook(1, "could not open %s for writing: %s\n", name, reason.text);
}

mfile::mfile(int descriptor, int file_mode) : mode(file_mode) {
  string2 name;
  name.form("descriptor %d", descriptor);
  // open_in_place takes a negative descriptor for "open the name itself".
  if (descriptor < 0) {
    error_hook(1, "could not open %s for writing: %s\n", name.text, strerror(EBADF));
  } else {
    open_in_place(name.text, descriptor);
  }
  begin_document();
}

void mfile::begin_document() {
  if (mode == mfile_postscript) ps = new ps_writer(file, ps_media::a4);
  if (mode == mfile_tex) print_raw("\\newbox\\meinebox\n%s\n", tex_preamble);
  received = false;
  texts_taken_ = 0;
}

mfile::~mfile() {
  finish();
  forget_mark();
}

void mfile::sync_before_rename() {
  if (staged != nullptr) staged->sync_before_rename(true);
}

void mfile::replace_only(const input_file::stamp& target, const input_file::contents& read) {
  if (staged != nullptr) staged->replace_only(target, read);
}

void mfile::mark() {
  if (!withdrawable() || file == NULL || finished) return;
  if (marked == nullptr) marked = new document_mark;
  document_mark &at = *marked;
  at.received = received;
  // A document that holds nothing yet is not made at all when withdrawn:
  // nothing to look up.
  if (!received) return;
  release_held();
  at.offset = ftell(file);
  at.ps_page_used = ps_page_used;
  at.position = *this;
}

void mfile::forget_mark() {
  delete marked;
  marked = nullptr;
}

void mfile::withdraw_to_mark() {
  document_mark &at = *marked;
  line = line_state();
  row.clear();
  received = at.received;
  if (!received) return;
  // Cut back where the mark was: the stream's buffer goes to the file
  // first, so that nothing of it lands behind the cut later.
  release_held();
  if (!staged->cut_back(at.offset)) {
    // The document cannot be made whole: the older file stays.
    received = false;
    return;
  }
  ps_page_used = at.ps_page_used;
  static_cast<markup_position &>(*this) = at.position;
}

void mfile::end_at_exit() {
  if (marked != nullptr && withdrawable() && !ending_in_panic) withdraw_to_mark();
  // Nothing of a document, or a document cut off by a panic: the older
  // file stays.
  finish_or_discard(withdrawable() && (!received || ending_in_panic));
}

void mfile::finish() { finish_or_discard(false); }

void mfile::discard() { finish_or_discard(withdrawable()); }

bool mfile::flush() {
  if (file == NULL) return true;
  release_held();
  return fflush(file) == 0;
}

staged_file *mfile::finish_for_later() {
  staged_file *later = nullptr;
  finish_or_discard(false, &later);
  return later;
}

void mfile::finish_or_discard(bool discard, staged_file **later) {
  if (finished) return;
  finished = true;
  if (!discard) {
    release_held();
    // Asked only where it matters: ftell costs a system call.
    discard = discard_when_empty && withdrawable() && ftell(file) == 0 && !ps_page_used;
    if (style != 0) put(style_off(style).text);
    if (mode == mfile_tex) {
      if (table_columns != 0) put("}}\n");
      put("\\end\n");
    }
  }
  if (ps != nullptr) {
    if (ps_page_used && !discard) ps->show_page();
    delete ps;
    ps = nullptr;
  }
  if (staged != nullptr) {
    dropped_ = discard;
    if (discard) {
      staged->discard();
    } else if (later != nullptr) {
      if (staged->finish_closing()) {
        *later = staged;
        staged = nullptr;
      }
    } else {
      staged->finish();
    }
    delete staged;
    staged = nullptr;
  }
  in_place = false;
  file = NULL;
  hold = false;
}

// Held lines go to the stream once they reach this many bytes.
constexpr size_t held_limit = 16384;

void mfile::release_held() {
  std::string &held = line.out;
  if (held.empty()) return;
  if (file != NULL) fwrite(held.data(), 1, held.size(), file);
  held.clear();
}

void mfile::put(std::string_view text) {
  took_text();
  release_held();
  if (file != NULL && !text.empty()) fwrite(text.data(), 1, text.size(), file);
}

void mfile::print_raw(const char *format, ...) {
  if (file == NULL) return;
  took_text();
  release_held();
  va_list args;
  va_start(args, format);
  vfprintf(file, format, args);
  va_end(args);
}

void mfile::print(const char *format, va_list args) {
  string2 text;
  text.vform(format, args);
  write_lines(text.text, strlen(text.text));
}

// Each "\n"-separated piece as a line; the piece after the last "\n" too.
void mfile::write_lines(const char *text, size_t length) {
  const char *end = text + length;
  for (;;) {
    const char *line_feed = static_cast<const char *>(memchr(text, '\n', end - text));
    if (line_feed == nullptr) break;
    write_line(text, line_feed - text);
    text = line_feed + 1;
  }
  write_line(text, end - text);
}

string2 mfile::style_on(int bits) {
  std::string markup;
  add_style_on(bits, markup);
  return string2(markup.c_str());
}

string2 mfile::style_off(int bits) {
  std::string markup;
  add_style_off(bits, markup);
  return string2(markup.c_str());
}

void mfile::add_style_on(int bits, std::string &markup) {
  if (mode < mfile_plain || mode > mfile_tex) panic(__FILE_NAME__, __LINE__, NULL);
  static constexpr std::string_view bold_on[] = {"", "<STRONG>", "", "{\\bold "};
  static constexpr std::string_view italic_on[] = {"", "<I>", "", "{\\italic "};
  static constexpr std::string_view pre_on[] = {"", "<PRE>", "", ""};
  int add = bits & ~style & (style_bold | style_italic | style_preformatted);
  const char *family = font_family(style | add);
  if (add & style_bold) {
    style |= style_bold;
    markup += bold_on[mode];
    if (mode == mfile_postscript) select_font(family, style);
  }
  if (add & style_italic) {
    style |= style_italic;
    markup += italic_on[mode];
    if (mode == mfile_postscript) select_font(family, style);
  }
  if (add & style_preformatted) {
    int *saved = &style_stack.insert(-1);
    *saved = style;
    style |= style_preformatted;
    markup += pre_on[mode];
    if (mode == mfile_postscript) select_font("Courier", style);
  }
}

void mfile::add_style_off(int bits, std::string &markup) {
  if (mode < mfile_plain || mode > mfile_tex) panic(__FILE_NAME__, __LINE__, NULL);
  static constexpr std::string_view bold_off[] = {"", "</STRONG>", "", "}"};
  static constexpr std::string_view italic_off[] = {"", "</I>", "", "}"};
  static constexpr std::string_view pre_off[] = {"", "</PRE>", "", ""};
  int off = bits & style & (style_bold | style_italic | style_preformatted);
  int remaining = style & ~off;
  if (off & style_bold) {
    markup += bold_off[mode];
    if (mode == mfile_postscript) select_font(font_family(remaining), remaining);
  }
  if (off & style_italic) {
    markup += italic_off[mode];
    if (mode == mfile_postscript) select_font(font_family(remaining), remaining);
  }
  style &= ~off;
  if (off & style_preformatted) {
    markup += pre_off[mode];
    if (mode == mfile_postscript) select_font("AvantGarde", remaining);
    // Back to the styles in force when the preformatted text began.
    int saved = style_stack.last();
    add_style_on(saved & ~style, markup);
    add_style_off(style & ~saved, markup);
    style_stack.remove(style_stack.count - 1);
  }
}

void mfile::write(const string2 &line) { write(line, own); }

void mfile::write(const string2 &line, markup_share &share) {
  size_t length = strlen(line.text);
  // A line the share holds already is read again only if its text differs.
  if (share.text.size() != length || memcmp(share.text.data(), line.text, length) != 0) {
    share.text.assign(line.text, length);
    read_pieces(share);
  }
  write_shared(share);
}

// text[length] is a NUL or a line feed.
void mfile::write_line(const char *text, size_t length) {
  own.text.assign(text, length);
  read_pieces(own);
  write_shared(own);
}

void mfile::read_pieces(markup_share &line) {
  line.pieces.clear();
  line.row_laid_out = false;
  // The text ends in a NUL, where the search for the next special
  // character stops in any case.
  const char *begin = line.text.c_str();
  const char *end = begin + line.text.size();
  const char *run = begin;  // where the current run of text began
  auto add = [&](const char *start, const char *stop, int kind) {
    line.pieces.push_back({static_cast<int>(start - begin), static_cast<int>(stop - start), kind});
  };
  for (const char *p = begin; p < end;) {
    p = plain_run_end(p, end);
    if (p == end) break;
    int tag = match_tag(p, end);
    if (tag < 0 && *p == '<') {
      // Opens no tag: a character like any other.
      ++p;
      continue;
    }
    if (p != run) add(run, p, piece_text);
    if (tag >= 0) {
      add(p, p + line_tags[tag].length, tag);
      p += line_tags[tag].length;
    } else {
      add(p, p + 1, piece_char);
      ++p;
    }
    run = p;
  }
  if (end != run) add(run, end, piece_text);
}

// The lines the writer makes itself are the same every time: each is read
// once. Never destroyed, so a writer finished at exit can still use them.
const markup_share &mfile::fixed_line(int which) {
  static const std::array<markup_share, fixed_line_count> *const lines = [] {
    auto *made = new std::array<markup_share, fixed_line_count>;
    const std::string_view texts[fixed_line_count] = {"<pre>", "</pre>", table_rule};
    for (int i = 0; i < fixed_line_count; ++i) {
      (*made)[i].text = texts[i];
      read_pieces((*made)[i]);
    }
    return made;
  }();
  return (*lines)[which];
}

bool mfile::whole_line_command(const char *text, size_t length) {
  // The whole-line commands all begin with "<t" or "<n", in either case;
  // most lines are told apart by those two characters.
  if (length < 7 || text[0] != '<') return false;
  char second = folded(text[1]);
  if (second != 't' && second != 'n') return false;
  if (starts_with_ignoring_case(text, length, "<title:")) {
    if (mode == mfile_tex) {
      // The title is markup like any line: its "#" is escaped the same
      // way, or TeX takes it for a macro parameter.
      string2 defined;
      for (size_t i = 7; i + 1 < length; ++i) {
        if (text[i] == '#') defined += '\\';
        defined += text[i];
      }
      print_raw("\\def\\title{%s}\n", defined.text);
    }
    return true;
  }
  if (length == 10 && starts_with_ignoring_case(text, length, "<nextpage>")) {
    if (mode == mfile_tex) put("\\nextpage\n");
    return true;
  }
  if (length == 12 && starts_with_ignoring_case(text, length, "<nextcolumn>")) {
    if (mode == mfile_tex) put("\\vfill\\supereject\n");
    return true;
  }
  return false;
}

void mfile::write_shared(const markup_share &shared) {
  took_text();
  const char *text = shared.text.data();
  size_t length = shared.text.size();
  // The whole-line commands are at least "<title:" long.
  if (length >= 7 && text[0] == '<' && whole_line_command(text, length)) return;
  line_state &state = line;
  state.pending.clear();
  state.written.clear();
  state.column = 0;
  state.tabbed = false;
  state.closed_by_dl_end = false;
  if (mode == mfile_tex && !(table_columns != 0 && starts_with_ignoring_case(text, length, "\\multispan ")))
    state.pending = "\\noindent ";
  for (const markup_share::piece &piece : shared.pieces) {
    const char *p = text + piece.start;
    if (piece.kind == piece_text) {
      state.pending.append(p, piece.length);
      state.column += piece.length;
      continue;
    }
    if (piece.kind >= 0) {
      handle_tag(state, piece.kind, static_cast<size_t>(piece.start + piece.length) == length);
      continue;
    }
    char c = *p;
    if (c == '\n' || c == '\r') {
      fprintf(stderr, "ILLEGAL OUT CHAR in %.*s\n", static_cast<int>(length), text);
      panic(__FILE_NAME__, __LINE__, NULL);
    }
    if (mode == mfile_tex && c == '#') state.pending += '\\';
    if (mode != mfile_tex && c == '$') continue;
    state.pending += c;
    ++state.column;
  }
  flush(state);
  end_line(state);
  if (!hold || state.out.size() >= held_limit) release_held();
}

// A PostScript readout runs over as many pages as its text needs.
bool mfile::ps_page_full() const {
  double margin = ps->margin_y.is_number ? ps->margin_y.value * 254 / 72 : 0;
  double printable = ps->paper_height - 2 * margin;
  return y.is_number && y.value > 0 && y.value + ps_line_advance > printable;
}

void mfile::flush(line_state &state) {
  if (state.pending.empty()) return;
  // Only TeX looks back at what a line has written.
  if (mode == mfile_tex) state.written += state.pending;
  if (mode == mfile_postscript) {
    if (ps_page_full()) {
      ps->show_page();
      y = ps_value(0);
    }
    ps->text(state.pending.c_str(), ps_value(ps_text_size), x, y);
    x += ps->cached_string_width(ps_value(ps_text_size), state.pending.c_str());
    ps_page_used = true;
  } else if (state.out.empty()) {
    // Handed over rather than copied; pending takes the empty room.
    state.out.swap(state.pending);
  } else {
    state.out += state.pending;
  }
  state.pending.clear();
}

void mfile::handle_tag(line_state &state, int tag, bool last_on_line) {
  std::string &pending = state.pending;
  switch (tag) {
    case tag_bold_on: case tag_bold_off: case tag_italic_on: case tag_italic_off:
    case tag_pre_on: case tag_pre_off: {
      // The text before the tag is drawn in the old style.
      flush(state);
      static const int bit[] = {style_bold, style_bold, style_italic, style_italic,
                                style_preformatted, style_preformatted};
      size_t start = state.out.size();
      if (tag % 2 == 0)
        add_style_on(bit[tag], state.out);
      else
        add_style_off(bit[tag], state.out);
      if (mode == mfile_tex) state.written.append(state.out, start);
      break;
    }
    case tag_dl:
      if (mode == mfile_html) pending += "<dl>";
      ++list_depth;
      break;
    case tag_dl_end:
      if (mode == mfile_html) pending += "</dl>";
      if (mode == mfile_tex && last_on_line && pending == "\\noindent ") {
        pending.clear();
        state.closed_by_dl_end = true;
      }
      --list_depth;
      break;
    case tag_dt:
      if (mode == mfile_html) {
        pending += "<dt>";
      } else if (list_depth >= 2) {
        int levels = list_depth - 1;
        if (mode == mfile_plain) {
          pending.append(2 * levels, ' ');
          state.column += 2 * levels;
        } else if (mode == mfile_postscript) {
          x += ps_value(ps_list_indent * levels);
        } else if (mode == mfile_tex) {
          for (int i = 0; i < levels; ++i) pending += "{\\hskip\\parindent}";
        }
      } else if (list_depth == 1 && mode == mfile_tex && state.written.empty() &&
                 (pending.empty() || pending == "\\noindent ")) {
        // The blank ends the number, so an item that begins with a digit
        // is not read as part of it.
        state.out += "\\noindent\\hangindent=\\parindent\\hangafter=1 ";
        pending.clear();
      }
      break;
    case tag_tabbeg:
    case tag_tabbegtex:
      if (mode == mfile_tex) {
        // The blank ends the control word, so a label text that follows
        // cannot run into \meinebox.
        pending += "\\vtop{\\setbox\\meinebox=\\hbox{" + state.written + pending +
                   "}\\advance \\hsize by -\\wd\\meinebox ";
      } else if (tag == tag_tabbeg) {
        if (mode == mfile_plain) tab_column = state.column;
        if (mode == mfile_html) pending += "<dl>";
        if (mode == mfile_postscript)
          tab_x = x + ps->cached_string_width(ps_value(ps_text_size), pending.c_str());
      }
      break;
    case tag_tab:
    case tag_tabtex:
      flush(state);
      if (mode == mfile_tex) {
        pending += "\\par\\noindent ";
      } else if (tag == tag_tab) {
        if (mode == mfile_plain && state.column < tab_column)
          pending.append(tab_column - state.column, ' ');
        if (mode == mfile_html) pending += "<dt>";
        if (mode == mfile_postscript) x = tab_x;
      }
      state.tabbed = true;
      break;
    case tag_tabend:
    case tag_tabendtex:
      if (mode == mfile_tex) {
        state.tabbed = false;
        pending += "}";
      } else if (tag == tag_tabend && mode == mfile_html) {
        pending += "</dl>";
      }
      break;
    case tag_cell: {
      // A TeX alignment cell ends: close the inline styles, open them again
      // in the next cell.
      if (mode != mfile_tex) panic(__FILE_NAME__, __LINE__, NULL);
      int bits = style & ~style_preformatted;
      if (bits == 0) {
        pending += '&';
        break;
      }
      add_style_off(bits, pending);
      pending += '&';
      add_style_on(bits, pending);
      break;
    }
    case tag_quad:
      pending += mode == mfile_tex ? std::string_view("\\quad ") : "  ";
      break;
    case tag_lt:
      pending += mode == mfile_html ? std::string_view("&lt;") : mode == mfile_tex ? "$<$" : "<";
      ++state.column;
      break;
    case tag_dollar:
      pending += mode == mfile_tex ? std::string_view("\\$") : "$";
      ++state.column;
      break;
  }
}

void mfile::end_line(line_state &state) {
  switch (mode) {
    case mfile_plain:
      state.out += "\n";
      break;
    case mfile_html:
      state.out += (style & style_preformatted) || list_depth != 0 ? std::string_view("\n") : "<BR>\n";
      break;
    case mfile_postscript:
      x = ps_value(0);
      y += ps_value(ps_line_advance);
      break;
    case mfile_tex:
      if (table_columns != 0)
        state.out += "\\cr\n";
      else if (state.tabbed)
        ;
      else if (state.closed_by_dl_end)
        state.out += "\\bigskip\n";
      else
        state.out += "\n\n";
      break;
  }
}

void mfile::begin_table(string2 spec) {
  table_columns = count_char(spec.text, ';') + 1;
  if (mode != mfile_tex) {
    table_spec = spec;
    // Read once here rather than at every row; a fault in it still ends
    // the program only when a row reaches it.
    columns.clear();
    for (char *p = table_spec.text; *p != 0;) {
      markup_column &column = columns.emplace_back();
      read_number(&p, &column.position);
      column.alignment = *p;
      if (*p != 0) ++p;
      if (*p == ';') ++p;
    }
    write_shared(fixed_line(fixed_pre_on));
    return;
  }
  // \fittable (the preamble) keeps the table inside its column; the
  // left-aligned columns are the labels it may break into lines.
  string2 header("\\bigskip\\fittable{\\tabskip=0pt\\halign to \\hsize{\\tabskip=0pt plus \\hsize");
  char *p = spec.text;
  for (int i = 0; i < table_columns; ++i) {
    if (i > 0) header += '&';
    int column = 0;
    read_number(&p, &column);
    switch (*p) {
      case 'c': case 'R': header += "\\hfil#\\hfil"; break;
      case 'r': header += "\\hfil#"; break;
      case 'l': header += "\\labelcell#\\endlabelcell\\hfil"; break;
      default: panic(__FILE_NAME__, __LINE__, NULL);
    }
    ++p;
    if (*p == ';') ++p;
  }
  header += "\\tabskip=0pt\\cr\n";
  put(header.text);
}

void mfile::end_table() {
  if (mode == mfile_tex)
    put("}}\n");
  else
    write_shared(fixed_line(fixed_pre_off));
  table_columns = 0;
}

namespace {
// Outside text marked in a table cell (see append_outside_text).
bool holds_outside_text(const char *cell);
void unmark_outside_text(std::string_view cell, int mode, std::string &shown);
}  // namespace

void mfile::table_row(const memarr<string2> &cells) {
  own.next_row();
  table_row(cells, own);
}

void mfile::table_row(const memarr<string2> &cells, markup_share &share) {
  // Empty cells at the end of the row are left out.
  int count = cells.count;
  while (count > 0 && cells[count - 1].text[0] == 0) --count;
  if (table_columns == 0 && count > 1) {
    for (int i = 0; i < count; ++i) fprintf(stderr, "%d:%s\n", i, cells[i].text);
    panic(__FILE_NAME__, __LINE__, NULL);
  }
  for (int i = 0; i < count; ++i) {
    if (holds_outside_text(cells[i].text)) return write_outside_text_row(cells, count);
  }
  if (count == 1) {
    write(cells[0], share);
  } else if (mode == mfile_tex) {
    write_tex_table_row(cells, count);
  } else if (count == 0) {
    write_shared(fixed_line(fixed_rule));
  } else {
    // Laid out once for the writers whose tables have the same columns.
    if (!share.row_laid_out || share.row_columns != columns) {
      lay_out_row(cells, count, share.text);
      read_pieces(share);
      share.row_columns = columns;
      share.row_laid_out = true;
    }
    write_shared(share);
  }
}

void mfile::write_tex_table_row(const memarr<string2> &cells, int count) {
  row.clear();
  if (count == 0) row.append("\\multispan ").append(std::to_string(table_columns)).append("\\hrulefill");
  for (int i = 0; i < count; ++i) {
    std::string_view cell = trimmed_blanks(cells[i].text);
    bool multi = cell.starts_with("<multi>");
    // A row that opens with a spanning cell begins with "\multispan", which
    // write() then leaves without "\noindent" so the span takes the first
    // two columns as it does in the other modes.
    if (i > 0) row += "<&>";
    if (multi) {
      // Spans two columns; the caller leaves the next cell empty.
      row.append("\\multispan 2\\hfil ").append(cell.substr(7)).append("\\hfil");
      ++i;
    } else if (only_dashes(cell)) {
      row += "\\hrulefill";
    } else {
      row += cell;
    }
  }
  write_line(row.data(), row.size());
}

// A row that holds outside text is this writer's own: each format escapes
// the text its own way. Its width is that of the text shown, which the
// plain form's markup counts.
void mfile::write_outside_text_row(const memarr<string2> &cells, int count) {
  memarr<string2> shown;
  std::vector<int> widths;
  std::string unmarked;
  for (int i = 0; i < count; ++i) {
    unmark_outside_text(cells[i].text, mode, unmarked);
    shown.insert(-1) = string2(unmarked.c_str());
    unmark_outside_text(cells[i].text, mfile_plain, unmarked);
    untagged_cell(std::string(unmarked), unmarked);
    widths.push_back(visible_columns(unmarked.data(), unmarked.size()));
  }
  own.next_row();
  if (count == 1) {
    write(shown[0], own);
  } else if (mode == mfile_tex) {
    write_tex_table_row(shown, count);
  } else {
    lay_out_row(shown, count, own.text, widths.data());
    read_pieces(own);
    write_shared(own);
  }
}

// The cells at the columns of the table's specification, each aligned there.
void mfile::lay_out_row(const memarr<string2> &cells, int count, std::string &row, const int *widths) {
  row.clear();
  int column = 0;
  for (int i = 0; i < count; ++i) {
    // Most cells hold no tag at all and are used as they are; one pass
    // finds the first "<" or, failing that, the end.
    const char *text = cells[i].text;
    const char *first_tag = strchrnul(text, '<');
    std::string_view cell(text, *first_tag == 0 ? first_tag - text : strlen(text));
    int length = static_cast<int>(cell.size());
    if (*first_tag != 0) {
      untagged_cell(cell, untagged);
      cell = untagged;
      length = visible_columns(untagged.data(), untagged.size());
    }
    if (widths != nullptr) length = widths[i];
    if (i >= static_cast<int>(columns.size())) panic(__FILE_NAME__, __LINE__, NULL);  // more cells than columns
    int position = columns[i].position;
    int start;
    switch (columns[i].alignment) {
      case 'l': start = position; break;
      case 'c': start = position - length / 2; break;
      case 'r': case 'R': start = position - length; break;
      default: panic(__FILE_NAME__, __LINE__, NULL);
    }
    if (column < start) {
      row.append(start - column, ' ');
      column = start;
    }
    row += cell;
    column += length;
  }
}

int mfile::visible_length(const string2 &text) { return visible_columns(text.text, strlen(text.text)); }

namespace {

// One byte of outside text in the form the mode needs; NULL when it stands
// as it is. raw: straight into the stream rather than through write().
constexpr const char *quoted_byte(int mode, unsigned char c, bool raw) {
  if (mode == mfile_html) {
    switch (c) {
      case '&': return "&amp;";
      case '<': return "&lt;";
      case '>': return "&gt;";
      case '"': return "&quot;";
      case '\'': return "&#39;";
      case '$': return "&#36;";
    }
  } else if (mode == mfile_tex) {
    switch (c) {
      case '\\': return "$\\backslash$";
      case '{': return "$\\{$";
      case '}': return "$\\}$";
      case '$': return "\\$";
      case '&': return "\\&";
      case '%': return "\\%";
      case '^': return "\\^{}";
      case '_': return "\\_";
      case '~': return "\\~{}";
      case '<': return "$<$";
      case '>': return "$>$";
      case '|': return "$|$";
      case '#': return raw ? "\\#" : NULL;  // write() escapes it itself
    }
  } else if (!raw) {
    switch (c) {
      case '<': return "<lt>";
      case '$': return "<dollar>";
    }
  }
  return NULL;
}

constexpr bool is_control(unsigned char c) { return (c < 32 && c != '\t') || c == 127; }

// For each mode and rawness (mode * 2 + raw), the bytes that quoting changes.
constexpr auto changed_bytes = [] {
  std::array<std::array<bool, 256>, 8> changed{};
  for (int mode = mfile_plain; mode <= mfile_tex; ++mode)
    for (int raw = 0; raw < 2; ++raw)
      for (int c = 0; c < 256; ++c)
        changed[mode * 2 + raw][c] = is_control(c) || quoted_byte(mode, c, raw) != NULL;
  return changed;
}();

// Parts of one printf conversion: flags, width, precision, length, letter.
struct conversion {
  string2 spec;  // "%" and everything up to the letter, '*' resolved
  string2 length;
  char letter = 0;
};

const char *read_conversion(const char *p, conversion &c, va_list &args) {
  c.spec = string2("%");
  while (*p != 0 && strchr("-+ #0", *p) != NULL) c.spec += *p++;
  for (int part = 0; part < 2; ++part) {
    if (part == 1) {
      if (*p != '.') break;
      c.spec += *p++;
    }
    if (*p == '*') {
      c.spec.append_form("%d", va_arg(args, int));
      ++p;
    }
    while (*p >= '0' && *p <= '9') c.spec += *p++;
  }
  while (*p != 0 && strchr("hlLqjzt", *p) != NULL) c.length += *p++;
  c.letter = *p;
  if (*p != 0) ++p;
  return p;
}

}  // namespace

namespace {

// Outside text in the form the mode needs (see quoted_byte).
string2 quoted_in(int mode, const char *text, bool raw, bool keep_line_feeds) {
  const unsigned char *p = (const unsigned char *)text;
  // Most texts need nothing: they are returned as they are.
  if (mode >= mfile_plain && mode <= mfile_tex) {
    const std::array<bool, 256> &changed = changed_bytes[mode * 2 + raw];
    while (*p && !changed[*p]) ++p;
  }
  if (*p == 0) return string2(text);
  std::string safe(text, (const char *)p);
  for (; *p; ++p) {
    unsigned char c = *p;
    if (c == '\n' && keep_line_feeds) {
      safe += '\n';
      continue;
    }
    unsigned char shown[2] = {c, 0};
    int count = 1;
    if (is_control(c)) {
      // Shown, so that a carriage return cannot hide what came before it.
      shown[0] = '^';
      shown[1] = c ^ 0x40;
      count = 2;
    }
    for (int i = 0; i < count; ++i) {
      const char *replacement = quoted_byte(mode, shown[i], raw);
      if (replacement != NULL)
        safe += replacement;
      else
        safe += (char)shown[i];
    }
  }
  return string2(safe.c_str());
}

// Outside text in a table cell: the mark, the text's length in bytes and
// ">", then the text as it was. The length, not a closing tag, ends it, so
// no byte of the text can end it early.
constexpr std::string_view outside_mark = "<outside:";

bool holds_outside_text(const char *cell) { return strstr(cell, outside_mark.data()) != NULL; }

// The cell with each marked outside text as the mode writes it literally.
void unmark_outside_text(std::string_view cell, int mode, std::string &shown) {
  shown.clear();
  for (size_t found; (found = cell.find(outside_mark)) != std::string_view::npos;) {
    shown.append(cell.substr(0, found));
    cell.remove_prefix(found + outside_mark.size());
    size_t length = 0;
    while (!cell.empty() && cell.front() >= '0' && cell.front() <= '9') {
      length = length * 10 + (cell.front() - '0');
      cell.remove_prefix(1);
    }
    if (!cell.empty()) cell.remove_prefix(1);  // the ">"
    length = std::min(length, cell.size());
    shown += quoted_in(mode, std::string(cell.substr(0, length)).c_str(), false, false).text;
    cell.remove_prefix(length);
  }
  shown.append(cell);
}

}  // namespace

string2 mfile::quoted(const char *text, bool raw, bool keep_line_feeds) const {
  return quoted_in(mode, text, raw, keep_line_feeds);
}

void mfile::append_outside_text(string2 &cell, const char *text) {
  cell += outside_mark.data();
  cell.append_form("%zu", strlen(text));
  cell += '>';
  cell += text;
}

string2 mfile::escape(const char *text) const { return quoted(text, false, false); }

bool mfile::takes_literally(const char *text) const {
  if (mode < mfile_plain || mode > mfile_tex) return false;
  const std::array<bool, 256> &changed = changed_bytes[mode * 2];
  const unsigned char *p = (const unsigned char *)text;
  while (*p && !changed[*p]) ++p;
  return *p == 0;
}

string2 mfile::escape_raw(const char *text) const { return quoted(text, true, false); }

// The format is the program's own and passes unchanged; each conversion is
// formatted on its own, and texts and characters are quoted afterwards.
string2 mfile::format_quoting(const char *format, va_list arguments, bool raw) const {
  va_list args;
  va_copy(args, arguments);
  string2 result;
  char number[64];
  for (const char *p = format; *p;) {
    if (*p != '%') {
      result += *p++;
      continue;
    }
    conversion c;
    p = read_conversion(p + 1, c, args);
    c.spec += c.length;
    c.spec += c.letter;
    const char *spec = c.spec.text;
    bool wide = c.length.text[0] == 'l' || c.length.text[0] == 'j' || c.length.text[0] == 'z' ||
                c.length.text[0] == 't' || c.length.text[0] == 'q' || c.length.text[0] == 'L';
    switch (c.letter) {
      case '%':
        result += '%';
        break;
      case 's': {
        const char *text = va_arg(args, const char *);
        string2 converted;
        int size = snprintf(NULL, 0, spec, text == NULL ? "(null)" : text);
        if (size > 0) {
          char *buffer = new char[size + 1];
          snprintf(buffer, size + 1, spec, text == NULL ? "(null)" : text);
          converted = string2(buffer);
          delete[] buffer;
        }
        result += quoted(converted.text, raw, true);
        break;
      }
      case 'c': {
        char one[2] = {(char)va_arg(args, int), 0};
        result += quoted(one, raw, true);
        break;
      }
      case 'd': case 'i':
        if (strcmp(c.length.text, "ll") == 0 || strcmp(c.length.text, "q") == 0)
          snprintf(number, sizeof number, spec, va_arg(args, long long));
        else if (wide)
          snprintf(number, sizeof number, spec, va_arg(args, long));
        else
          snprintf(number, sizeof number, spec, va_arg(args, int));
        result += string2(number);
        break;
      case 'u': case 'x': case 'X': case 'o':
        if (strcmp(c.length.text, "ll") == 0 || strcmp(c.length.text, "q") == 0)
          snprintf(number, sizeof number, spec, va_arg(args, unsigned long long));
        else if (wide)
          snprintf(number, sizeof number, spec, va_arg(args, unsigned long));
        else
          snprintf(number, sizeof number, spec, va_arg(args, unsigned));
        result += string2(number);
        break;
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
        if (c.length.text[0] == 'L')
          snprintf(number, sizeof number, spec, va_arg(args, long double));
        else
          snprintf(number, sizeof number, spec, va_arg(args, double));
        result += string2(number);
        break;
      case 'p':
        snprintf(number, sizeof number, "%p", va_arg(args, void *));
        result += string2(number);
        break;
      default:
        // "%n" and unknown conversions are not ours to run.
        panic(__FILE_NAME__, __LINE__, NULL);
    }
  }
  va_end(args);
  return result;
}

void mfile::print_quoting(const char *format, va_list args) {
  string2 text = format_quoting(format, args, false);
  write_lines(text.text, strlen(text.text));
}

void mfile::print_raw_quoting(const char *format, ...) {
  va_list args;
  va_start(args, format);
  if (mode == mfile_postscript) {
    string2 text = format_quoting(format, args, false);
    // A trailing line feed ends the last line rather than opening another.
    size_t length = strlen(text.text);
    if (length > 0 && text.text[length - 1] == '\n') --length;
    write_lines(text.text, length);
  } else {
    put(format_quoting(format, args, true).text);
  }
  va_end(args);
}

string2 mfile::url_encode(const char *text) {
  string2 encoded;
  for (const unsigned char *p = (const unsigned char *)text; *p; ++p) {
    if (isalnum(*p) || strchr("-_.~", *p) != NULL)
      encoded += (char)*p;
    else
      encoded.append_form("%%%02X", *p);
  }
  return encoded;
}
