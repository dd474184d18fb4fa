#pragma once
// The markup writer: one output file in plain text, HTML, PostScript or TeX,
// translating the system's line-oriented markup as it writes each line.
//
// Inline tags: <bold> <italic> <pre> (and their closing forms), definition
// lists <dl> <dt> </dl>, hanging labels <tabbeg> <tab> <tabend> (and the
// TeX-only <tabbegtex> <tabtex> <tabendtex>), <quad>, the TeX cell separator
// <&>, <lt> for a literal "<" and <dollar> for a literal "$".  Whole-line commands: <title:...>,
// <nextpage>, <nextcolumn>.  Tables take a column specification such as
// "0l;45c;59c;71r".

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "memarr.h"
#include "string2.h"
#include "lib/input_file.h"
#include "lib/ps_value.h"
#include "lib/ps_writer.h"

class staged_file;
class mfile;
struct stat;

enum mfile_mode { mfile_plain = 0, mfile_html = 1, mfile_postscript = 2, mfile_tex = 3 };

enum mfile_style { style_bold = 1, style_italic = 2, style_preformatted = 4 };

inline constexpr int markup_tag_count = 9;
extern const char *const markup_tags[markup_tag_count];

// Written at the start of every TeX file, after "\newbox\meinebox".
extern const char *const tex_preamble;

// A column of a table outside TeX: where it begins, and how a cell aligns
// there ('l', 'c', 'r' or 'R').
struct markup_column {
  int position = 0;
  char alignment = 0;
  bool operator==(const markup_column &) const = default;
};

// What the writers of one line or table row have in common, so that the
// work is done by the first of them and used by the rest: the line read into
// its pieces (runs of text, tags, characters some formats change; the same
// in every format) and, for a table row, the row laid out at its table's
// columns (the same outside TeX). A caller that sends one line or row to
// several writers gives each the same share, and calls next_row before
// another row: the cells are not compared, the line's text is.
class markup_share {
public:
  void next_row() { row_laid_out = false; }

private:
  friend class mfile;
  struct piece {
    int start;
    int length;
    int kind;  // a tag, or text or character (see mfile.cc)
  };
  std::string text;  // the line the pieces are of
  std::vector<piece> pieces;
  // text is the current row laid out at row_columns.
  bool row_laid_out = false;
  std::vector<markup_column> row_columns;
};

// Where a writer stands in its document: its styles, lists, pen and
// table. A mark keeps it and a withdrawal to the mark restores it.
struct markup_position {
  int style = 0;
  memarr<int> style_stack;
  int list_depth = 0;
  ps_value x = ps_value(0);
  ps_value y = ps_value(0);
  int tab_column = 0;
  ps_value tab_x = ps_value(0.0);
  int table_columns = 0;
  string2 table_spec;
  // The columns of table_spec outside TeX.
  std::vector<markup_column> columns;
};

class mfile : public markup_position {
public:
  // "-" is standard output, "&" standard error; a device, pipe or socket
  // at the name is written where it is; any other name is written under a
  // temporary name beside it and put in place, whole, by finish.
  mfile(const char *name, int mode);
  // Writes to a descriptor the caller opened (a pipe, an anonymous memory
  // file) through a duplicate of it, closed by finish; the caller's own
  // descriptor stays open.
  mfile(int descriptor, int mode);
  ~mfile();  // finish
  // Ends the document (open styles and table, TeX's "\\end", the page) and
  // puts the file in place; one that cannot be written is removed and
  // reported on standard error. Also done when the process exits with the
  // file open and something written to it, so no document is left cut off;
  // a file that received nothing by then (a run that failed before it got
  // its document), or any file when the exit is a panic's, is removed and
  // leaves the older file in place. Nothing is written after it.
  void finish();
  // Sends what the writer and the stream hold to the file; false when that
  // failed (the reason is kept and told when the file is finished).
  bool flush();
  // Drops the document: a file written under a temporary name is removed
  // and the older file stays. Nothing is written after it.
  void discard();
  // Ends the document as finish does but leaves the closed file under its
  // temporary name: the caller puts it in place (finish_placing) and
  // deletes it; a process that exits before drops it. NULL when nothing is
  // left to place (standard output, a file dropped or not written).
  staged_file *finish_for_later();
  // Whether the file was dropped when it was ended (it received nothing,
  // or it could not be written): the older file stays as it was.
  bool dropped() const { return dropped_; }
  // Whether any document went to the file.
  bool has_received() const { return received; }
  // How many pieces of text the document has taken since it began (its
  // own prologue and ending not counted): a caller tells by it whether
  // anything went to the file between two moments. Standard output that
  // was closed when the program started takes none: nothing holds them.
  unsigned long texts_taken() const { return texts_taken_; }
  // A file whose older version the user cannot make again (a design file
  // replaced by its export) is synced to disk before it is put in place;
  // the others are only renamed there.
  void sync_before_rename();
  // The file is put in place only over the file of this stamp holding the
  // bytes read (see staged_file::replace_only).
  void replace_only(const input_file::stamp& target, const input_file::contents& read);
  // Marks the document as it stands: when the process exits before the
  // mark is forgotten, what was written after it is withdrawn (the file is
  // cut back to the mark, or not made at all when it held nothing then)
  // and the document ends there. Used for the outputs of a design that
  // must not stay when the design is refused; a file written in place
  // (standard output, a device) cannot be withdrawn and ends as it is.
  void mark();
  void forget_mark();
  mfile(const mfile &) = delete;
  mfile &operator=(const mfile &) = delete;

  // One line of markup; it must not hold a newline or carriage return.
  void write(const string2 &line);
  // The same, for a line other writers get too.
  void write(const string2 &line, markup_share &share);
  // Formats the text and writes each of its "\n"-separated pieces as a line.
  void print(const char *format, va_list args);
  // Straight to the stream: no translation, no end of line.
  void print_raw(const char *format, ...) __attribute__((format(printf, 2, 3)));
  // The stream, to write to straight: the lines the writer holds go into
  // it first.
  FILE *stream() {
    release_held();
    took_text();
    return file;
  }
  // False for a file that could not be opened (reported through the error
  // hook, which may return) and after finish: stream() is then NULL, and
  // whoever writes to it straight skips the writing.
  bool has_stream() const { return file != NULL; }

  void begin_table(string2 spec);
  void end_table();
  void table_row(const memarr<string2> &cells);
  // The same, for a row other writers get too.
  void table_row(const memarr<string2> &cells, markup_share &share);

  string2 style_on(int bits);
  string2 style_off(int bits);

  // Outside text (design lines, names, file names, file contents) reaches
  // the writer only through the members below, which write it as it
  // was: never as markup, "$" and "<&>" included; the output format's
  // specials escaped; control characters other than the tab shown as "^M".
  //
  // Markup that writes the text literally when passed to write().
  string2 escape(const char *text) const;
  // The text as it may stand straight in the stream (print_raw).
  string2 escape_raw(const char *text) const;
  // Whether escape() gives the text back as it is.
  bool takes_literally(const char *text) const;
  // print() and print_raw() for a format of the program's own whose %s and
  // %c arguments are outside text: each converted argument is escaped. A
  // line feed in an argument still ends a line; print_raw_quoting draws its
  // lines as text in PostScript mode, where raw text would be program code.
  void print_quoting(const char *format, va_list args);
  void print_raw_quoting(const char *format, ...) __attribute__((format(printf, 2, 3)));
  // Appends outside text to a table cell, marked so that table_row writes
  // it literally in every format (each writer escapes it for its own) and
  // counts its width as the text shown. A marked cell is for table_row
  // alone: write() would show the mark.
  static void append_outside_text(string2 &cell, const char *text);
  // A value for the query of a link: every byte but letters, digits and
  // "-_.~" percent-encoded, which also makes it safe inside an attribute.
  static string2 url_encode(const char *text);

  static int visible_length(const string2 &text);

  int mode;
  FILE *file = nullptr;
  bool in_place = false;  // a device or a given descriptor: written where it is, nothing withdrawn
  ps_writer *ps = nullptr;
  // A file that received nothing is not made at all (a record sheet of a
  // design that has none).
  bool discard_when_empty = false;

private:
  // One line being translated. Kept in the writer so that its room is
  // reused from line to line.
  struct line_state {
    std::string pending;  // translated, not yet in the stream
    std::string written;  // what the line has put in the stream (TeX looks back)
    // The line's output, put in the stream whole at its end; where the
    // writer holds its lines, also those before it not yet in the stream.
    std::string out;
    int column = 0;
    bool tabbed = false;
    bool closed_by_dl_end = false;
  };
  void write_line(const char *text, size_t length);
  // Reads the share's text into its pieces.
  static void read_pieces(markup_share &line);
  // The lines the writer makes itself (see fixed_line_id in mfile.cc).
  static const markup_share &fixed_line(int which);
  // Writes the line the share holds.
  void write_shared(const markup_share &line);
  // Carries out a whole-line command ("<title:...>" and the like); false
  // for any other line.
  bool whole_line_command(const char *text, size_t length);
  void flush(line_state &line);
  void handle_tag(line_state &line, int tag, bool last_on_line);
  void end_line(line_state &line);
  void put(std::string_view text);
  void add_style_on(int bits, std::string &markup);
  void add_style_off(int bits, std::string &markup);
  void write_lines(const char *text, size_t length);
  // widths: the shown width of each cell, or NULL to count it in the cell.
  void lay_out_row(const memarr<string2> &cells, int count, std::string &row, const int *widths = nullptr);
  void write_tex_table_row(const memarr<string2> &cells, int count);
  void write_outside_text_row(const memarr<string2> &cells, int count);
  string2 quoted(const char *text, bool raw, bool keep_line_feeds) const;
  string2 format_quoting(const char *format, va_list args, bool raw) const;
  bool ps_page_full() const;
  void begin_document();
  void open_staged(const char *name, const struct stat *target_status);
  void open_in_place(const char *name, int descriptor);
  void not_opened(const char *name);  // reports the reason
  // Whether what was written can be taken back: a staged file.
  bool withdrawable() const { return staged != nullptr && !in_place; }

  // A file of the writer's own outside PostScript (whose writer gathers
  // its text itself) gets its lines in blocks of some kilobytes: they are
  // held in line.out until then, or until anything else goes to the stream.
  void release_held();
  bool hold = false;

  // At the exit of the process with the file still open: finish, or, for
  // a file that received nothing, discard.
  void end_at_exit();
  // Ends the document, or with `discard` drops it and leaves the older file.
  // With `later`, the closed file is handed over there instead.
  void finish_or_discard(bool discard, staged_file **later = nullptr);
  // Whether anything was written since the document began (its own
  // prologue not counted).
  bool received = false;
  unsigned long texts_taken_ = 0;
  bool holds_texts_ = true;  // false for a standard output closed at the start
  void took_text() {
    received = true;
    if (!finished && holds_texts_) ++texts_taken_;
  }

  // What mark saw, restored by withdraw_to_mark.
  struct document_mark {
    long offset = 0;
    bool received = false;
    bool ps_page_used = false;
    markup_position position;
  };
  document_mark *marked = nullptr;  // owned
  void withdraw_to_mark();

  bool ps_page_used = false;
  staged_file *staged = nullptr;  // the file being written, NULL for "-" and "&"
  bool finished = false;
  bool dropped_ = false;
  line_state line;
  std::string row;  // the TeX table row being made
  std::string untagged;  // a cell being laid out, without its tags
  markup_share own;  // for lines no other writer gets
};
