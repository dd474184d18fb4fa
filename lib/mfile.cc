#include "lib/mfile.h"

#include "lib/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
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

// A tag and its length, so that matching one needs no strlen.
struct tag_text {
  const char *text;
  int length;
};

template <int N>
constexpr tag_text tag(const char (&text)[N]) {
  return {text, N - 1};
}

// Matched in this order, ignoring case.
const tag_text line_tags[tag_count] = {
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

// The index of the first tag of the table that p begins with (ignoring
// case), -1 for none. Every tag begins with "<", so only a "<" needs the
// comparisons, and only tags whose second character matches get one.
int find_tag(const char *p, const tag_text *tags, int count) {
  if (*p != '<') return -1;
  // The second characters of the tags are lower-case letters, "/" and "&",
  // which setting the 0x20 bit leaves as they are; a byte it turns into one
  // of them by mistake is then refused by the comparison.
  char second = static_cast<char>(p[1] | 0x20);
  for (int i = 0; i < count; ++i)
    if (tags[i].text[1] == second && strncasecmp(p, tags[i].text, tags[i].length) == 0) return i;
  return -1;
}

int match_tag(const char *p) { return find_tag(p, line_tags, tag_count); }

// The characters from p up to the first one that write() must look at: a
// possible tag, a line end, or a character some mode changes.
const char *plain_run_end(const char *p) { return p + strcspn(p, "<\n\r#$"); }

bool starts_with_ignoring_case(const char *text, const char *prefix) {
  return strncasecmp(text, prefix, strlen(prefix)) == 0;
}

// The length of the tag of markup_tags that p begins with, 0 for none.
int silent_tag_length(const char *p) {
  int found = find_tag(p, silent_tags.data(), markup_tag_count);
  return found < 0 ? 0 : silent_tags[found].length;
}

const char *font_family(int bits) { return (bits & style_preformatted) ? "Courier" : "AvantGarde"; }

void select_font(const char *family, int bits) {
  current_font = font_table[find_font(family, bits & (style_bold | style_italic))].name;
}

string2 repeated(int count, char c) { return string2(count, c); }

// Appends count blanks without making a text of them first.
void append_blanks(string2 &text, int count) {
  static const char blanks[] = "                                                                ";
  const int most = sizeof blanks - 1;
  for (; count > 0; count -= most) text.append(blanks, count < most ? count : most);
}

string2 trimmed_blanks(const string2 &cell) {
  const char *begin = cell.text;
  while (*begin == ' ') ++begin;
  const char *end = begin + strlen(begin);
  while (end > begin && end[-1] == ' ') --end;
  return string2(begin).substr(0, end - begin);
}

bool only_dashes(const char *text) {
  if (*text == 0) return false;
  for (; *text; ++text)
    if (*text != '-') return false;
  return true;
}

}  // namespace

struct mfile::line_state {
  string2 pending;
  string2 written;
  int column = 0;
  bool tabbed = false;
  bool closed_by_dl_end = false;
};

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
  } else if (strcmp(name, "&") == 0) {
    file = stderr;
  } else {
    // One look at the name serves both questions: whether it is written in
    // place, and which permissions a file staged for it takes over.
    struct stat status;
    bool found = lstat(name, &status) == 0;
    if (found && written_in_place(status))
      opened_in_place(fopen(name, "w"), name);
    else
      open_staged(name, found ? &status : nullptr);
  }
  begin_document();
}

// Written beside the name and put in place when complete.
void mfile::open_staged(const char *name, const struct stat *target_status) {
  staged = new staged_file(name);
  file = staged->open(target_status) ? staged->stream() : NULL;
  if (file != NULL) {
    staged->complete_at_exit([](void *owner) { static_cast<mfile *>(owner)->finish(); }, this);
  } else {
    string2 reason(staged->reason());
    delete staged;
    staged = nullptr;
    // The PostScript writer reports a missing stream itself.
    if (mode != mfile_postscript) error_hook(1, "could not open %s for writing: %s\n", name, reason.text);
  }
}

mfile::mfile(int descriptor, int file_mode) : mode(file_mode) {
  int own = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  FILE *stream = own >= 0 ? fdopen(own, "w") : NULL;
  int error = errno;
  if (stream == NULL && own >= 0) close(own);
  errno = error;
  opened_in_place(stream, string2().form("descriptor %d", descriptor).text);
  begin_document();
}

void mfile::opened_in_place(FILE *stream, const char *name) {
  file = stream;
  in_place = file != NULL;
  // The PostScript writer reports a missing stream itself.
  if (file == NULL && mode != mfile_postscript)
    error_hook(1, "could not open %s for writing: %s\n", name, strerror(errno));
}

void mfile::begin_document() {
  if (mode == mfile_postscript) ps = new ps_writer(file);
  if (mode == mfile_tex) print_raw("\\newbox\\meinebox\n%s\n", tex_preamble);
}

mfile::~mfile() { finish(); }

void mfile::finish() {
  if (finished) return;
  finished = true;
  // Asked only where it matters: ftell costs a system call.
  bool empty = discard_when_empty && staged != nullptr && ftell(file) == 0 && !ps_page_used;
  if (style != 0) put(style_off(style));
  if (mode == mfile_tex) {
    if (table_columns != 0) put("}\n");
    put("\\end\n");
  }
  if (ps != nullptr) {
    if (ps_page_used) ps->show_page();
    delete ps;
    ps = nullptr;
  }
  if (staged != nullptr) {
    if (empty) {
      staged->discard();
    } else {
      staged->finish();
    }
    delete staged;
    staged = nullptr;
  }
  if (in_place) {
    fclose(file);
    in_place = false;
  }
  file = NULL;
}

void mfile::put(const string2 &text) { put(text.text); }

void mfile::put(const char *text) {
  if (file != NULL) fputs(text, file);
}

void mfile::print_raw(const char *format, ...) {
  if (file == NULL) return;
  va_list args;
  va_start(args, format);
  vfprintf(file, format, args);
  va_end(args);
}

void mfile::print(const char *format, va_list args) {
  string2 text;
  text.vform(format, args);
  write_lines(text);
}

// Each "\n"-separated piece as a line; the piece after the last "\n" too.
void mfile::write_lines(const string2 &text) {
  const char *start = text.text;
  for (const char *p = start;; ++p) {
    if (*p == '\n' || *p == 0) {
      write(text.substr(start - text.text, p - start));
      if (*p == 0) break;
      start = p + 1;
    }
  }
}

string2 mfile::style_on(int bits) {
  if (mode < mfile_plain || mode > mfile_tex) panic(__FILE_NAME__, __LINE__, NULL);
  static const char *const bold_on[] = {"", "<STRONG>", "", "{\\bold "};
  static const char *const italic_on[] = {"", "<I>", "", "{\\italic "};
  static const char *const pre_on[] = {"", "<PRE>", "", ""};
  int add = bits & ~style & (style_bold | style_italic | style_preformatted);
  const char *family = font_family(style | add);
  string2 markup;
  if (add & style_bold) {
    style |= style_bold;
    markup += string2(bold_on[mode]);
    if (mode == mfile_postscript) select_font(family, style);
  }
  if (add & style_italic) {
    style |= style_italic;
    markup += string2(italic_on[mode]);
    if (mode == mfile_postscript) select_font(family, style);
  }
  if (add & style_preformatted) {
    int *saved = &style_stack.insert(-1);
    *saved = style;
    style |= style_preformatted;
    markup += string2(pre_on[mode]);
    if (mode == mfile_postscript) select_font("Courier", style);
  }
  return markup;
}

string2 mfile::style_off(int bits) {
  if (mode < mfile_plain || mode > mfile_tex) panic(__FILE_NAME__, __LINE__, NULL);
  static const char *const bold_off[] = {"", "</STRONG>", "", "}"};
  static const char *const italic_off[] = {"", "</I>", "", "}"};
  static const char *const pre_off[] = {"", "</PRE>", "", ""};
  int off = bits & style & (style_bold | style_italic | style_preformatted);
  int remaining = style & ~off;
  string2 markup;
  if (off & style_bold) {
    markup += string2(bold_off[mode]);
    if (mode == mfile_postscript) select_font(font_family(remaining), remaining);
  }
  if (off & style_italic) {
    markup += string2(italic_off[mode]);
    if (mode == mfile_postscript) select_font(font_family(remaining), remaining);
  }
  style &= ~off;
  if (off & style_preformatted) {
    markup += string2(pre_off[mode]);
    if (mode == mfile_postscript) select_font("AvantGarde", remaining);
    // Back to the styles in force when the preformatted text began.
    int saved = style_stack.last();
    markup += style_on(saved & ~style);
    markup += style_off(style & ~saved);
    style_stack.remove(style_stack.count - 1);
  }
  return markup;
}

void mfile::write(const string2 &line) {
  const char *text = line.text;
  // The whole-line commands all begin with "<".
  if (text[0] == '<' && starts_with_ignoring_case(text, "<title:")) {
    if (mode == mfile_tex) {
      int length = strlen(text);
      string2 title = length > 8 ? line.substr(7, length - 8) : string2();
      // The title is markup like any line: its "#" is escaped the same way,
      // or TeX takes it for a macro parameter.
      string2 defined;
      for (const char *p = title.text; *p; ++p) {
        if (*p == '#') defined += '\\';
        defined += *p;
      }
      print_raw("\\def\\title{%s}\n", defined.text);
    }
    return;
  }
  if (text[0] == '<' && strcasecmp(text, "<nextpage>") == 0) {
    if (mode == mfile_tex) put("\\nextpage\n");
    return;
  }
  if (text[0] == '<' && strcasecmp(text, "<nextcolumn>") == 0) {
    if (mode == mfile_tex) put("\\vfill\\supereject\n");
    return;
  }
  line_state state;
  if (mode == mfile_tex && !(table_columns != 0 && starts_with_ignoring_case(text, "\\multispan ")))
    state.pending = string2("\\noindent ");
  for (const char *p = text; *p;) {
    const char *run_end = plain_run_end(p);
    if (run_end != p) {
      state.pending.append(p, run_end - p);
      state.column += run_end - p;
      p = run_end;
      continue;
    }
    int tag = match_tag(p);
    if (tag >= 0) {
      p += line_tags[tag].length;
      handle_tag(state, tag, *p == 0);
      continue;
    }
    char c = *p++;
    if (c == '\n' || c == '\r') {
      fprintf(stderr, "ILLEGAL OUT CHAR in %s\n", text);
      panic(__FILE_NAME__, __LINE__, NULL);
    }
    if (mode == mfile_tex && c == '#') state.pending += '\\';
    if (mode != mfile_tex && c == '$') continue;
    state.pending += c;
    ++state.column;
  }
  flush(state);
  end_line(state);
}

// A PostScript readout runs over as many pages as its text needs.
bool mfile::ps_page_full() const {
  double margin = ps->margin_y.is_number ? ps->margin_y.value * 254 / 72 : 0;
  double printable = ps->paper_height - 2 * margin;
  return y.is_number && y.value > 0 && y.value + ps_line_advance > printable;
}

void mfile::flush(line_state &state) {
  if (state.pending.text[0] == 0) return;
  if (mode == mfile_postscript) {
    if (ps_page_full()) {
      ps->show_page();
      y = ps_value(0);
    }
    ps->text(state.pending.text, ps_value(ps_text_size), x, y);
    x += ps->cached_string_width(ps_value(ps_text_size), state.pending.text);
    ps_page_used = true;
  } else {
    put(state.pending);
  }
  // Only TeX looks back at what a line has written.
  if (mode == mfile_tex) state.written += state.pending;
  state.pending.text[0] = 0;
}

void mfile::handle_tag(line_state &state, int tag, bool last_on_line) {
  string2 &pending = state.pending;
  switch (tag) {
    case tag_bold_on: case tag_bold_off: case tag_italic_on: case tag_italic_off:
    case tag_pre_on: case tag_pre_off: {
      // The text before the tag is drawn in the old style.
      flush(state);
      static const int bit[] = {style_bold, style_bold, style_italic, style_italic,
                                style_preformatted, style_preformatted};
      string2 markup = (tag % 2 == 0) ? style_on(bit[tag]) : style_off(bit[tag]);
      put(markup);
      if (mode == mfile_tex) state.written += markup;
      break;
    }
    case tag_dl:
      if (mode == mfile_html) pending += "<dl>";
      ++list_depth;
      break;
    case tag_dl_end:
      if (mode == mfile_html) pending += "</dl>";
      if (mode == mfile_tex && last_on_line && strcmp(pending.text, "\\noindent ") == 0) {
        pending = string2();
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
          append_blanks(pending, 2 * levels);
          state.column += 2 * levels;
        } else if (mode == mfile_postscript) {
          x += ps_value(ps_list_indent * levels);
        } else if (mode == mfile_tex) {
          for (int i = 0; i < levels; ++i) pending += "{\\hskip\\parindent}";
        }
      } else if (list_depth == 1 && mode == mfile_tex && state.written.text[0] == 0 &&
                 (pending.text[0] == 0 || strcmp(pending.text, "\\noindent ") == 0)) {
        // The blank ends the number, so an item that begins with a digit
        // is not read as part of it.
        put("\\noindent\\hangindent=\\parindent\\hangafter=1 ");
        pending = string2();
      }
      break;
    case tag_tabbeg:
    case tag_tabbegtex:
      if (mode == mfile_tex) {
        // The blank ends the control word, so a label text that follows
        // cannot run into \meinebox.
        pending += string2("\\vtop{\\setbox\\meinebox=\\hbox{") + state.written + pending +
                   string2("}\\advance \\hsize by -\\wd\\meinebox ");
      } else if (tag == tag_tabbeg) {
        if (mode == mfile_plain) tab_column = state.column;
        if (mode == mfile_html) pending += "<dl>";
        if (mode == mfile_postscript)
          tab_x = x + ps->cached_string_width(ps_value(ps_text_size), pending.text);
      }
      break;
    case tag_tab:
    case tag_tabtex:
      flush(state);
      if (mode == mfile_tex) {
        pending += "\\par\\noindent ";
      } else if (tag == tag_tab) {
        if (mode == mfile_plain && state.column < tab_column)
          append_blanks(pending, tab_column - state.column);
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
      pending += style_off(bits);
      pending += '&';
      pending += style_on(bits);
      break;
    }
    case tag_quad:
      pending += string2(mode == mfile_tex ? "\\quad " : "  ");
      break;
    case tag_lt:
      pending += string2(mode == mfile_html ? "&lt;" : mode == mfile_tex ? "$<$" : "<");
      ++state.column;
      break;
    case tag_dollar:
      pending += string2(mode == mfile_tex ? "\\$" : "$");
      ++state.column;
      break;
  }
}

void mfile::end_line(line_state &state) {
  switch (mode) {
    case mfile_plain:
      put("\n");
      break;
    case mfile_html:
      put((style & style_preformatted) || list_depth != 0 ? "\n" : "<BR>\n");
      break;
    case mfile_postscript:
      x = ps_value(0);
      y += ps_value(ps_line_advance);
      break;
    case mfile_tex:
      if (table_columns != 0)
        put("\\cr\n");
      else if (state.tabbed)
        ;
      else if (state.closed_by_dl_end)
        put("\\bigskip\n");
      else
        put("\n\n");
      break;
  }
}

void mfile::begin_table(string2 spec) {
  table_columns = count_char(spec.text, ';') + 1;
  if (mode != mfile_tex) {
    table_spec = spec;
    write(string2("<pre>"));
    return;
  }
  string2 header("\\bigskip\\tabskip=0pt\\halign to \\hsize{\\tabskip=0pt plus \\hsize");
  char *p = spec.text;
  for (int i = 0; i < table_columns; ++i) {
    if (i > 0) header += '&';
    int column = 0;
    read_number(&p, &column);
    switch (*p) {
      case 'c': case 'R': header += "\\hfil#\\hfil"; break;
      case 'r': header += "\\hfil#"; break;
      case 'l': header += "#\\hfil"; break;
      default: panic(__FILE_NAME__, __LINE__, NULL);
    }
    ++p;
    if (*p == ';') ++p;
  }
  header += "\\tabskip=0pt\\cr\n";
  put(header);
}

void mfile::end_table() {
  if (mode == mfile_tex)
    put("}\n");
  else
    write(string2("</pre>"));
  table_columns = 0;
}

void mfile::table_row(const memarr<string2> &cells) {
  // Empty cells at the end of the row are left out.
  int count = cells.count;
  while (count > 0 && cells[count - 1].text[0] == 0) --count;
  if (table_columns == 0 && count > 1) {
    for (int i = 0; i < count; ++i) fprintf(stderr, "%d:%s\n", i, cells[i].text);
    panic(__FILE_NAME__, __LINE__, NULL);
  }
  if (count == 1) {
    write(cells[0]);
    return;
  }
  string2 row;
  if (mode == mfile_tex) {
    if (count == 0) row.form("\\multispan %d\\hrulefill", table_columns);
    for (int i = 0; i < count; ++i) {
      string2 cell = trimmed_blanks(cells[i]);
      bool multi = strncmp(cell.text, "<multi>", 7) == 0;
      // A row that opens with a spanning cell begins with "\multispan", which
      // write() then leaves without "\noindent" so the span takes the first
      // two columns as it does in the other modes.
      if (i > 0) row += "<&>";
      if (multi) {
        // Spans two columns; the caller leaves the next cell empty.
        row += string2("\\multispan 2\\hfil ") + cell.substr(7) + string2("\\hfil");
        ++i;
      } else if (only_dashes(cell.text)) {
        row += "\\hrulefill";
      } else {
        row += cell;
      }
    }
    write(row);
    return;
  }
  if (count == 0) {
    write(repeated(71, '-'));
    return;
  }
  char *spec = table_spec.text;
  int column = 0;
  for (int i = 0; i < count; ++i) {
    // Most cells hold no tag at all and are used as they are.
    const string2 *source = &cells[i];
    string2 changed;
    if (strchr(source->text, '<') != NULL) {
      changed = *source;
      changed.replace_all(string2("<quad>"), string2("  "));
      if (strncmp(changed.text, "<multi>", 7) == 0) changed = changed.substr(7);
      source = &changed;
    }
    const string2 &cell = *source;
    if (*spec == 0) panic(__FILE_NAME__, __LINE__, NULL);  // more cells than columns
    int position = 0;
    read_number(&spec, &position);
    char alignment = *spec;
    if (alignment != 0) ++spec;
    if (*spec == ';') ++spec;
    int length = visible_length(cell);
    int start;
    switch (alignment) {
      case 'l': start = position; break;
      case 'c': start = position - length / 2; break;
      case 'r': case 'R': start = position - length; break;
      default: panic(__FILE_NAME__, __LINE__, NULL);
    }
    if (column < start) {
      append_blanks(row, start - column);
      column = start;
    }
    row += cell;
    column += length;
  }
  write(row);
}

// "<lt>" and "<dollar>" stand for one printed character each; the tags of
// markup_tags take no room.
int mfile::visible_length(const string2 &text) {
  int length = 0;
  for (const char *p = text.text; *p;) {
    // Every tag begins with "<"; any other character is one column.
    int silent = *p == '<' ? silent_tag_length(p) : 0;
    if (silent > 0) {
      p += silent;
      continue;
    }
    if (*p != '<')
      ++p;
    else if (starts_with_ignoring_case(p, "<lt>"))
      p += 4;
    else if (starts_with_ignoring_case(p, "<dollar>"))
      p += 8;
    else
      ++p;
    ++length;
  }
  return length;
}

namespace {

// One byte of outside text in the form the mode needs; NULL when it stands
// as it is. raw: straight into the stream rather than through write().
const char *quoted_byte(int mode, unsigned char c, bool raw) {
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

bool is_control(unsigned char c) { return (c < 32 && c != '\t') || c == 127; }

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

string2 mfile::quoted(const char *text, bool raw, bool keep_line_feeds) const {
  string2 safe;
  for (const unsigned char *p = (const unsigned char *)text; *p; ++p) {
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
        safe += string2(replacement);
      else
        safe += (char)shown[i];
    }
  }
  return safe;
}

string2 mfile::escape(const char *text) const { return quoted(text, false, false); }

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
  write_lines(format_quoting(format, args, false));
}

void mfile::print_raw_quoting(const char *format, ...) {
  va_list args;
  va_start(args, format);
  if (mode == mfile_postscript) {
    string2 text = format_quoting(format, args, false);
    // A trailing line feed ends the last line rather than opening another.
    int length = strlen(text.text);
    if (length > 0 && text.text[length - 1] == '\n') text = text.substr(0, length - 1);
    write_lines(text);
  } else {
    put(format_quoting(format, args, true));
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
