#include "printtool/edit_design.h"

#include <errno.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/output_settings.h"
#include "lib/byte_digest.h"
#include "lib/error_core.h"
#include "lib/files.h"
#include "lib/input_file.h"
#include "lib/staged_file.h"

namespace {

// The editor as the shell starts it: EDITOR is read as a shell command (its
// quotes and escapes name a program whose path holds blanks), given the
// file name as its own argument, so that the name is never read as shell
// text. An editor that cannot be started, fails or is killed ends the loop:
// running it again would only fail again, and the design file stays as the
// last run left it.
//
// The keys that interrupt or quit the editor on its terminal reach the
// whole foreground group: the loop, and the shell that runs the editor,
// wait them out and read back what the editor then saved. The shell's trap
// is its own (the editor starts with the handling the loop was given); on
// its own line, it leaves EDITOR read as it is.
void run_editor(const char* editor, const char* file_name) {
  const std::string command = "trap : INT QUIT\n" + std::string(editor) + " \"$@\"";
  fflush(nullptr);
  struct sigaction ignored = {};
  ignored.sa_handler = SIG_IGN;
  sigemptyset(&ignored.sa_mask);
  struct sigaction given_interrupt, given_quit;
  sigaction(SIGINT, &ignored, &given_interrupt);
  sigaction(SIGQUIT, &ignored, &given_quit);
  auto restore = [&] {
    sigaction(SIGINT, &given_interrupt, nullptr);
    sigaction(SIGQUIT, &given_quit, nullptr);
  };
  pid_t child = fork();
  if (child < 0) error_hook(1, "could not start the editor: %s; %s is left as it is\n", strerror(errno), file_name);
  if (child == 0) {
    restore();
    execl("/bin/sh", "sh", "-c", command.c_str(), "sh", file_name, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) error_hook(1, "lost the editor: %s; %s is left as it is\n", strerror(errno), file_name);
  }
  restore();
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  // The shell tells of an editor a signal ended, where it ran it as its
  // own child, by the status 128 and the signal's number.
  int signal_number = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  if (code > 128 && code - 128 <= SIGRTMAX) signal_number = code - 128;
  if (signal_number != 0) {
    error_hook(1, "the editor %s was ended by signal %d; %s is left as it is\n", editor, signal_number, file_name);
  }
  // The shell's own codes for a command it cannot find or execute.
  if (code == 126 || code == 127) {
    error_hook(1, "the editor %s could not be run (status %d); %s is left as it is\n", editor, code, file_name);
  }
  if (code != 0) error_hook(1, "the editor %s failed (status %d); %s is left as it is\n", editor, code, file_name);
}

// Lines of a file the loop reads back, which is never written past the
// size its reader takes: the bytes past it are counted, not written, and
// the writer's owner refuses the file (too_large) instead of putting it in
// place. at_line_end: the text put so far ends a line (nothing put counts
// not). copy, when given, receives the same bytes.
struct line_writer {
  FILE* file;
  std::string* copy = nullptr;
  bool at_line_end = false;
  long long size = 0;

  void put(std::string_view text) {
    std::size_t length = text.size();
    size += static_cast<long long>(length);
    if (!too_large()) {
      fwrite(text.data(), 1, length, file);
      if (copy != nullptr) copy->append(text);
    }
    if (length > 0) at_line_end = text[length - 1] == '\n';
  }
  void end_line() {
    if (!at_line_end) put("\n");
  }
  bool too_large() const { return size > text_file_limit; }
};

// A stream that ended in a failed read (past the size a text is read to)
// ends the run: what was read of it is not the whole file.
void refuse_failed_read(FILE* file, const char* name) {
  if (ferror(file)) error_hook(1, "could not read %s: %s\n", name, read_failure(errno));
}

// One line of a file the user keeps, its line feed and any NUL byte in it
// kept: the loop copies the user's lines as they are, also a line no
// reader takes. False at the end of the stream.
bool read_user_line(FILE* file, std::string& line) {
  line.clear();
  for (int c = getc(file); c != EOF; c = getc(file)) {
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  return !line.empty();
}

// The lines of a design file as the user left them, read as
// read_user_line reads them. A byte-order mark some editors put at the
// start of a file belongs to no line when the loop tells its own lines,
// empty ones and mail lines from the user's: it goes with the first line,
// dropped or kept with it (to the design reader it is part of that line).
class user_lines {
 public:
  explicit user_lines(FILE* file) : file_(file) {}
  bool next() {
    const bool first = !read_any_;
    read_any_ = true;
    if (!read_user_line(file_, line_)) return false;
    told_ = line_;
    if (first && told_.starts_with(byte_order_mark)) told_.remove_prefix(byte_order_mark.size());
    return true;
  }
  // The line with its line feed, as it is in the file.
  const std::string& line() const { return line_; }
  // The line as the loop tells it.
  std::string_view told() const { return told_; }
  // A carriage return in the line that ends no line: it is neither before
  // the line feed nor the last byte of the file. The line is then not one
  // the loop can tell (an editor that ends lines with carriage returns
  // alone leaves the whole file one line, its first the loop's own).
  bool lone_carriage_return() const {
    for (std::size_t at = line_.find('\r'); at != std::string::npos; at = line_.find('\r', at + 1)) {
      if (at + 1 < line_.size() && line_[at + 1] != '\n') return true;
    }
    return false;
  }

 private:
  static constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
  FILE* file_;
  bool read_any_ = false;
  std::string line_;
  std::string_view told_;
};

// Every line of the stream, each passed to the action.
template <typename Action>
void for_each_line_of(FILE* file, const char* name, Action action) {
  string2 line;
  while (line.read_stream(file)) action(line.text);
  refuse_failed_read(file, name);
}

// Opens a text file to read, or ends the run when it is there but cannot be
// read (no regular file, too large, a loop of links); nullptr when it is not
// there.
FILE* open_text_input(const char* name) {
  input_file opened;
  if (opened.open(name, text_file_limit)) return opened.release_stream();
  if (!opened.missing()) error_hook(1, "%s\n", opened.refusal().text);
  return nullptr;
}

// What one channel of a pass writes: a file in memory that has no name, so
// that no run, not even a killed one, leaves it behind or finds it taken.
class pass_output {
 public:
  explicit pass_output(const char* what) : descriptor_(memfd_create(what, MFD_CLOEXEC)) {
    if (descriptor_ < 0) error_hook(1, "could not make a file for the editor's %s: %s\n", what, strerror(errno));
  }
  ~pass_output() { close(descriptor_); }
  pass_output(const pass_output&) = delete;
  pass_output& operator=(const pass_output&) = delete;

  int descriptor() const { return descriptor_; }
  // Every line written so far (the channel's writer is closed by then).
  template <typename Action>
  void for_each_line(Action action) const {
    int own = dup(descriptor_);
    FILE* file = own >= 0 ? fdopen(own, "r") : nullptr;
    if (file == nullptr) error_hook(1, "could not read back the editor's messages: %s\n", strerror(errno));
    rewind(file);
    for_each_line_of(file, "the editor's messages", action);
    fclose(file);
  }

 private:
  int descriptor_;
};

// The settings of one pass: messages and the plain readout (with no
// section list: the general information) into the pass's outputs.
void prepare_pass_settings(output_settings& settings, int derive_name, const pass_output& messages,
                           const pass_output& readout) {
  settings.reader_mode = derive_name ? mode_new_name : mode_keep_name;
  const struct {
    int channel;
    const pass_output& output;
  } outputs[] = {{channel_messages, messages}, {channel_readout_plain, readout}};
  for (const auto& output : outputs) {
    output_channel& channel = settings.channels[output.channel];
    channel.descriptor = output.output.descriptor();
    channel.format = mfile_plain;
    channel.sections[0] = '\0';
    settings.activate(output.channel);
  }
}

// The design file as a pass reads it: the file its name named when the pass
// began (its stamp), and the bytes the pass's first reading of it to its end
// found. Every later reading must find those bytes, and what the pass writes
// replaces the file only while the name still names it: the file of that
// stamp, or one whose change time alone moved (a name made or moved, a
// mode, an access time or an attribute set) that still holds those bytes,
// as every reader settles such a file (input_file::still_at). A later
// reading of the name would compare a save with itself.
class file_as_read {
 public:
  explicit file_as_read(const string2& name) : name_(name), stamp_(input_file::of_name(name.text)) {}
  // Runs the reading; false when what it read of the file to its end is
  // not what an earlier reading of the pass found. A reading that stopped
  // short of the end, or read another file, tells nothing.
  template <typename Reading>
  bool reads_same(Reading reading) {
    input_file::whole_reads reads(stamp_);
    reading();
    const input_file::contents& found = reads.last();
    if (found.size < 0) return true;
    if (bytes_.size < 0) bytes_ = found;
    return found == bytes_;
  }
  bool still_there() const {
    return input_file::still_at(name_.text, stamp_, input_file::of_name(name_.text), bytes_);
  }
  const input_file::stamp& stamp() const { return stamp_; }
  const input_file::contents& bytes() const { return bytes_; }

 private:
  string2 name_;
  input_file::stamp stamp_;
  input_file::contents bytes_;  // size -1 until a reading reached the end
};

// A file written whole under a temporary name of this run beside the
// target, synced and renamed over it; the run ends when it cannot be. What
// killed runs left beside the target goes when it is opened.
class replacement {
 public:
  explicit replacement(const string2& target) : staged_(target.text) {
    if (!staged_.open()) error_hook(1, "could not open %s for writing: %s\n", target.text, staged_.reason());
  }
  FILE* stream() const { return staged_.stream(); }
  void finish() {
    if (!staged_.finish()) exit(1);
  }
  void discard() { staged_.discard(); }
  // Puts the file in place while the file read is still there; false, the
  // file discarded, when its name names another file or one written since.
  // The check is made once more by the rename itself where the file
  // replaces that very name. A save that came out of the name there while
  // a newer one took it is set aside, and said where.
  bool finish_while(const file_as_read& read, bool replaces_it) {
    if (!staged_.finish_closing()) exit(1);
    if (replaces_it) staged_.replace_only(read.stamp(), read.bytes());
    const bool placed = read.still_there() && staged_.commit();
    if (staged_.kept_as()[0] != '\0') {
      fprintf(stderr, "%s: %s\n", staged_.target(), staged_.reason());
    }
    if (placed) return true;
    if (!read.still_there()) {
      staged_.discard();
      return false;
    }
    if (!staged_.finish_placing()) exit(1);
    return true;
  }

 private:
  staged_file staged_;
};

// The lines of a design the loop keeps: it drops empty lines and its own
// annotations, and, for a mail, the mail lines the user did not take.
bool kept_line(std::string_view line, int mail) {
  return line != "\n" && !line.starts_with("##") && !(mail && line.starts_with("#*"));
}

// The kept lines of a file, each ended: the loop ends the last line when it
// writes the design back, so a last line without its line feed is the same
// line. lone_carriage_return: the file holds one, and its lines cannot be
// told.
struct kept_lines {
  std::string text;
  bool lone_carriage_return = false;
};

// The kept lines the stream holds (which it closes); none when the stream
// cannot be read to its end.
std::optional<kept_lines> kept_design(FILE* file, int mail) {
  if (file == nullptr) return std::nullopt;
  kept_lines kept;
  user_lines lines(file);
  while (lines.next()) {
    if (lines.lone_carriage_return()) kept.lone_carriage_return = true;
    if (!kept_line(lines.told(), mail)) continue;
    kept.text += lines.line();
    if (lines.line().back() != '\n') kept.text += '\n';
  }
  const bool whole = !ferror(file);
  fclose(file);
  if (!whole) return std::nullopt;
  return kept;
}

// The kept lines of the named file; none when it cannot be read (the pass
// then tells why).
std::optional<kept_lines> kept_design_of(const char* name, int mail) {
  input_file file;
  if (!file.open(name, text_file_limit)) return std::nullopt;
  return kept_design(file.release_stream(), mail);
}

// The kept lines of text the loop wrote.
std::string kept_design_of_text(std::string text, int mail) {
  text += '\n';  // fmemopen takes no empty buffer; a blank line is not kept
  return kept_design(fmemopen(text.data(), text.size(), "r"), mail).value_or(kept_lines()).text;
}

// The annotated design: messages, the design lines without old
// annotations, the readout; written beside the new name, which it replaces
// in one step, never lost half-way. It is put in place only while the file
// the pass read is still there as it was read: an editor that saves after
// it returned (one that forks) saves a design the pass has not read, which
// is never replaced. The bytes written, or none when the file changed: the
// pass is then run again.
std::optional<std::string> write_annotated(const string2& file_name, const string2& new_name, file_as_read& read,
                                           const pass_output& messages, const pass_output& readout) {
  // A design file that cannot be read is told before anything is written.
  FILE* design = open_text_input(file_name.text);
  replacement annotated(new_name);
  std::string written;
  line_writer out{annotated.stream(), &written};
  messages.for_each_line([&](const char* line) { out.put(("##" + string2(line)).text); });
  out.end_line();
  if (design != nullptr) {
    user_lines lines(design);
    const bool same = read.reads_same([&] {
      while (lines.next()) {
        if (!lines.told().starts_with("##")) out.put(lines.line());
      }
    });
    if (!same || (ferror(design) && errno == input_file::changed_error)) {
      fclose(design);
      annotated.discard();
      return std::nullopt;
    }
    refuse_failed_read(design, file_name.text);
    fclose(design);
  }
  out.end_line();
  readout.for_each_line([&](const char* line) { out.put(("##" + string2(line)).text); });
  out.end_line();
  if (out.too_large()) {
    annotated.discard();
    error_hook(1,
               "the annotated %s would be %lld bytes long, more than the %lld read of such a file; editing stops "
               "and %s is left as it is\n",
               new_name.text, out.size, text_file_limit, file_name.text);
  }
  const bool same_name = strcmp(new_name.text, file_name.text) == 0;
  if (!annotated.finish_while(read, same_name)) return std::nullopt;
  if (!same_name) {
    // Saved under the old name in the very moment the new one was put in
    // place, or as the old name goes: the save stays under the old name,
    // and the pass reads it again.
    string2 reason;
    string2 kept_as;
    const staged_file::removal removed =
        staged_file::remove_file_read(file_name.text, read.stamp(), read.bytes(), reason, kept_as);
    if (removed == staged_file::removal::changed) {
      if (kept_as.text[0] != '\0') fprintf(stderr, "%s: %s\n", file_name.text, reason.text);
      remove_if_allowed(new_name.text);
      return std::nullopt;
    }
  }
  return written;
}

// The design without empty lines, annotations and (for a mail) mail lines:
// the kept lines of the annotated file the loop has just put in place,
// while the file still holds them. False, nothing written, when it does
// not (an editor saved since): the pass is then run again.
bool clean_up(const string2& file_name, int mail, const std::string& kept) {
  file_as_read read(file_name);
  std::optional<kept_lines> holds;
  read.reads_same([&] { holds = kept_design_of(file_name.text, mail); });
  if (!holds || holds->text != kept) return false;
  replacement cleaned(file_name);
  fputs(kept.c_str(), cleaned.stream());
  return cleaned.finish_while(read, true);
}

// What a pass left of the design: its kept lines, known by their digest,
// so that the loop holds no copy of the file for every pass.
struct design_left {
  long long length = 0;
  byte_digest::sum sum;
  bool operator==(const design_left& other) const = default;

  explicit design_left(const std::string& kept) {
    byte_digest digest;
    digest.add(kept.data(), kept.size());
    length = digest.length();
    sum = digest.value();
  }
};

// The end of a loop whose editor left the design as a pass left it: as the
// loop gave it (one that returns at once, a window closed unsaved, a save
// that touched only annotations, empty lines or the last line feed), or as
// an earlier pass left it (an editor that undoes what the loop gives back,
// or goes back and forth). Running it again would bring nothing new either.
// The messages of the pass tell what still fails.
void stop_unchanged(const string2& file_name, const pass_output& messages, bool as_given) {
  std::string report;
  messages.for_each_line([&](const char* line) { report += line; });
  // The blank line that ends the last message is no part of it.
  while (!report.empty() && report.back() == '\n') report.pop_back();
  if (!report.empty()) report += '\n';
  error_hook(1, "the editor %s %s %s%s, which still fails:\n%sediting stops and %s is left as it is\n",
             getenv("EDITOR"), as_given ? "changed nothing in" : "left", file_name.text,
             as_given ? "" : " as an earlier run of it left it", report.c_str(), file_name.text);
}

// How a pass ended: the design still fails and waits for the editor, it is
// done and the file cleaned, or the file changed under the pass (an editor
// that returned before it saved) and the pass is to be run again.
enum class pass_end { failing, done, file_changed };

// One pass over the file as it is now: read, then written back annotated,
// and cleaned once it reads cleanly; the loop writes back, or stops on,
// only what the pass read. passes: what every earlier pass wrote, the last
// pass's last; this pass's is added.
pass_end run_pass(string2& file_name, design_reader reader, int& derive_name, int mail,
                  std::vector<design_left>& passes) {
  // A file the user did not save (or removed) has nothing to read or
  // annotate; going on would run the editor for ever.
  struct stat status;
  if (stat(file_name.text, &status) != 0 && errno == ENOENT) {
    error_hook(1, "%s is not there after the editor ran; editing stops\n", file_name.text);
  }
  // Read whole first, also where nothing was given yet: the bytes every
  // later reading of the pass must find.
  file_as_read read(file_name);
  std::optional<kept_lines> kept;
  read.reads_same([&] { kept = kept_design_of(file_name.text, mail); });
  // Written back, such a file would lose the lines the loop cannot tell
  // from its own.
  if (kept && kept->lone_carriage_return) {
    if (!read.still_there()) return pass_end::file_changed;
    error_hook(1, "the editor %s left %s with lines ended by carriage returns alone; editing stops and %s is left as it "
               "is\n", getenv("EDITOR"), file_name.text, file_name.text);
  }
  // The latest pass that left the design so, if any.
  auto left_before = passes.end();
  if (kept) {
    const design_left now(kept->text);
    for (auto pass = passes.begin(); pass != passes.end(); ++pass) {
      if (*pass == now) left_before = pass;
    }
  }
  const bool unchanged = left_before != passes.end();
  pass_output messages("messages");
  pass_output readout("readout");
  output_settings settings;
  prepare_pass_settings(settings, derive_name, messages, readout);
  string2 new_name;
  bool clean = false;
  bool same = false;
  {
    mech_design design(&settings);
    same = read.reads_same([&] { clean = design.read_designs(file_name.text, reader, &new_name) == 1; });
  }
  if (new_name.text[0] == '\0') new_name = file_name;
  // A design reached through a symbolic link is edited where the link
  // leads and keeps that file's name: moving it to the name its design
  // gives would leave the link (the user's way to it) dangling.
  struct stat link_status;
  if (strcmp(new_name.text, file_name.text) != 0 && lstat(file_name.text, &link_status) == 0 &&
      S_ISLNK(link_status.st_mode)) {
    fprintf(stderr, "%s is a symbolic link, which is kept: the design is edited in the file it leads to, under "
            "that file's name (its own name would be %s)\n", file_name.text, new_name.text);
    new_name = file_name;
  }
  settings.clear_variables();
  for (output_channel& channel : settings.channels) {
    if (channel.writer != nullptr) channel.close();
  }
  if (!same) return pass_end::file_changed;
  if (!clean && unchanged) {
    if (!read.still_there()) return pass_end::file_changed;
    stop_unchanged(file_name, messages, left_before + 1 == passes.end());
  }
  std::optional<std::string> written = write_annotated(file_name, new_name, read, messages, readout);
  if (!written) return pass_end::file_changed;
  if (strcmp(new_name.text, file_name.text) != 0) {
    file_name = new_name;
    derive_name = 0;
  }
  const std::string given = kept_design_of_text(std::move(*written), mail);
  passes.emplace_back(given);
  if (!clean) return pass_end::failing;
  return clean_up(file_name, mail, given) ? pass_end::done : pass_end::file_changed;
}

}  // namespace

void convert_mail_to_design(const char* mail_path) {
  FILE* mail = open_text_input(mail_path);
  if (mail == nullptr) error_hook(1, "could not open %s for reading\n", mail_path);
  // An "unknown" that is there is work of the user's (a loop left it as it
  // was): it is never replaced by a new mail.
  struct stat status;
  if (lstat("unknown", &status) == 0) {
    error_hook(1, "unknown is there already and is kept: edit it with --edit unknown, or move it away and give "
               "--editr again\n");
  }
  staged_file staged("unknown");
  if (!staged.open()) error_hook(1, "could not open %s for writing\n", "unknown");
  line_writer design{staged.stream()};
  std::string line;
  while (read_user_line(mail, line)) {
    const std::string_view text = line;
    if (text.starts_with("From: ")) {
      design.put("source-author=");
      design.put(text.substr(6));
    } else if (text.starts_with("Date: ")) {
      design.put("source-time=");
      design.put(text.substr(6));
    } else {
      design.put("#* ");
      design.put(text);
    }
    design.end_line();
  }
  refuse_failed_read(mail, mail_path);
  fclose(mail);
  if (design.too_large()) {
    staged.discard();
    error_hook(1, "unknown would be %lld bytes long, more than the %lld read of such a file; %s is not taken\n",
               design.size, text_file_limit, mail_path);
  }
  if (!staged.finish()) exit(1);
}

string2 edit_design_file(const char* given_name, design_reader reader, int derive_name, int mail) {
  // An EDITOR of blanks alone names no editor: the shell would run the
  // design file itself as the command.
  const char* editor = getenv("EDITOR");
  if (editor == nullptr || editor[strspn(editor, " \t\n")] == '\0') {
    error_hook(1, "must have set enviroment variable EDITOR to use --edit.\n");
  }
  string2 file_name(given_name);
  // What the loop wrote into the file for the editor at every pass; none
  // before the first run, which is given the file as it was.
  std::vector<design_left> passes;
  for (;;) {
    // The design library takes no longer name, and a "$" would be read as
    // a variable of the outputs' names.
    if (strlen(file_name.text) > 255 || strchr(file_name.text, '$') != nullptr) {
      error_hook(1, "cannot edit %s: the name is too long or holds a \"$\"\n", file_name.text);
    }
    run_editor(editor, file_name.text);
    // A pass that finds the file changed under it (saved by an editor that
    // returned before it saved) runs again on what is there now, without
    // the editor.
    pass_end end;
    do {
      end = run_pass(file_name, reader, derive_name, mail, passes);
    } while (end == pass_end::file_changed);
    if (end == pass_end::done) return file_name;
  }
}
