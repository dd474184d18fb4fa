// How much work each reader of outside input does and how long it takes
// for an input of about 1 MB and of about 10 MB, how many times more the
// larger one does and takes (a reader that does linear work per byte does
// about ten times as much), and how much memory it holds at its peak for
// each byte of its input.
//
//   reader_bench SOURCE_DIR [--kb=N] [--runs=N] [--jobs=N] [--share=K/N] [--base-mb=N] [--work-bound=F]
//                [--growth-bound=F] [PREFIX...]
//
// With prefixes, only the shapes whose names start with one of them run.
// With --kb, the inputs are of about N and 10 N kilobytes instead, and the
// figures are named "..._<N>kb" and "..._<10 N>kb" (for the bench's own
// test, which cannot wait for inputs of real size); with --runs, each size
// is timed at least so many times instead of once; with --jobs, so many
// processes measure the shapes side by side instead of one for each
// processor; with --share=K/N, only the K-th of every N shapes chosen runs
// (for the bench's own tests, which run in parts side by side). --base-mb
// sets the fixed part of the memory bound (below), --work-bound the bound
// of the growth of the work counted, --growth-bound that of the time (0:
// none).
// SOURCE_DIR is the top of the source tree; the inputs are built from its
// bundled files and written into a temporary directory. Each reader gets
// inputs of the shapes that once cost it time in the square of their size
// (one huge token or line, one byte reported again and again, many items or
// configurations) or memory far beyond their size (tiny blocks, each
// building a large record) besides one of real content.
//
// Work: the reading of each size in a process of its own (below) counts
// what it did: the characters its texts were measured over, the
// allocations it made, the bytes they asked for and the looks at the
// elements of its lists (each element reached by its index, compared in a
// search of a list or moved by an insertion or removal before it). A count
// does not change with the machine's load, and the faults of this kind (a
// text measured again at each piece, a block grown by a fixed piece, a
// name looked for among all the earlier ones) show in it as a count that
// grows with the square of the input: "..._characters_growth: F times",
// "..._allocations_growth: F times", "..._allocated_bytes_growth: F times"
// and "..._looks_growth: F times" say how many times more the larger
// reading counted (a count below one for each kilobyte of the smaller
// input counts as that one). A shape whose work grows by more than
// work_bound times (twelve: ten for the ten times larger input, and some
// room for what grows by its logarithm; twice that for the bytes, as a
// block that doubles as it grows asks for up to twice what it holds) fails:
// the bench names it and the count and ends with status 1 after the other
// shapes, as it does for memory (below).
//
// Time: the CPU time of the process (user and system) of a reading of
// each size, which other work on the machine disturbs less than the time
// on the clock does; a run of the smaller input reads it until it has
// taken as long as a reading of the larger (ten times at most) and counts
// the time of one reading, so that the runs of both sizes are alike in
// length, and a run of either size lasts at least 0.1 s of processor time
// (at 1 MB): "<reader>_<shape>_1mb: S s", "..._10mb: S s" and
// "..._growth: F times". The time catches work that no count sees (a text
// searched outside the lists, as a std::string or by the C library): a
// reader whose time grows with the square of its input takes some hundred
// times as long, but one whose square is a small share of a reading at the
// smaller size passes the time's bound, which the counts do not leave it. On a busy
// machine a linear reader's time grows by more than ten times too (up to
// 25 times at a load of 15 to 30 on 8 processors), as the larger reading's
// records no longer fit the caches that the other processes share: a
// shape whose time grows by more than growth_bound times (thirty) fails.
// Other work only ever adds to a time: such a shape is run again, up to
// most_runs runs in all, and its least times decide.
//
// Memory: each size is read once more by a process of its own (the bench
// runs itself with --peak), which tells how much its resident set grew from
// just before the reading to its highest point while reading:
// "..._1mb_peak: M MB" is that growth, "..._1mb_memory: B bytes per input
// byte" the growth divided by the input's size. A fresh process, because a
// forked child would reuse the memory its parent freed without its resident
// set growing, and the high-water mark the kernel keeps for a child counts
// its parent's pages from before the exec. A shape whose reading grows by
// more than memory_bound_per_byte bytes per input byte plus the fixed base
// (memory_base_mb) fails: the bench names it and ends with status 1 after
// the other shapes. A reader meets the bound by refusing, with the file
// and line, the construct that passes one of its limits.
//
// A shape times nothing when its reader stops early (at a limit, or after
// its errors), so every run is checked: the reader returns how much of its
// input it went through, counted as the shape's `given` counts the input
// (by default its line feeds). A design counts only when it was completed
// too. A shape whose reader went through less, or whose input gives
// nothing to count, gets no figures but a line
// "reader_bench: <shape>_<size> read N of M" on standard error, and the
// bench ends with status 1 after the other shapes. One shape stops at a
// reader's limit on purpose, to show this; it runs only when named whole.

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <new>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "battlefield/landscape.h"
#include "bench/grammar_lists.h"
#include "bench/statement_samples.h"
#include "design/design_limits.h"
#include "design/fixed_text.h"
#include "design/mech_design.h"
#include "design/oldvok_reader.h"
#include "game/game_records.h"
#include "lib/allocation_counts.h"
#include "lib/error_core.h"
#include "lib/measured_characters.h"
#include "lib/parse_state.h"
#include "memarr.h"
#include "printtool/edit_design.h"
#include "resource/resource_index.h"
#include "resource/resources.h"
#include "server/team_commands.h"
#include "textmill/command_file.h"
#include "textmill/text_database.h"

namespace {

namespace fs = std::filesystem;

// Timed runs of each size (--runs=N); a shape that seems to grow past the
// bound gets more, up to most_runs in all.
int runs = 1;
constexpr int most_runs = 4;
// The least processor time of one run of a size at 1 MB (in proportion to
// the size at others), and the most readings in a run.
constexpr double least_run_seconds = 0.1;
constexpr int most_readings = 1000;
// Processes that measure shapes side by side (--jobs=N); by default one
// for each processor.
int jobs = 0;
// Of the shapes chosen, every share_count-th from the share_index-th
// (--share=K/N: K-1 and N), so that a test can run in parts side by side.
int share_index = 0;
int share_count = 1;
// The size of one record of the other design program's database files.
constexpr size_t mdesign_record_size = 240;

// The whole file; a bundled file that is not there ends the benchmark,
// whose inputs would otherwise be empty.
std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fprintf(stderr, "reader_bench: cannot read %s\n", path.c_str());
    exit(1);
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The whole file, or nothing when it is not there.
std::string read_whole_if_there(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}

void write_whole(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The statement placing map number (2 or more) of a board in rows of 200
// sheets, each row north of the one before: as many sheets as a landscape
// may place stay within its span.
std::string board_placement(int number, const std::string& name) {
  const int across = 200;
  bool in_a_row = (number - 1) % across != 0;
  // Appended piece by piece, as g++ 12 misreads a sum that starts with a
  // literal (-Wrestrict).
  std::string text = " map ";
  text += std::to_string(number);
  text += ' ';
  text += name;
  text += in_a_row ? " 0000 on 1600," : " 0018 on 0000,";
  text += std::to_string(in_a_row ? number - 1 : number - across);
  text += ";\n";
  return text;
}

// The piece repeated until the text holds at least size bytes; piece(i)
// makes the i-th piece.
// An empty piece ends the benchmark rather than repeating it for ever.
std::string repeated(size_t size, const std::function<std::string(int)>& piece) {
  std::string text;
  for (int i = 0; text.size() < size; ++i) {
    std::string next = piece(i);
    if (next.empty()) {
      fputs("reader_bench: an input piece is empty\n", stderr);
      exit(1);
    }
    text += next;
  }
  return text;
}

// The value in a statement of the block language that takes any word or
// text, on lines of its own.
std::string in_a_statement(const std::string& value) { return "mech \"t\" {\n com-sys\n" + value + "\n;\n}\n"; }

// The piece count times over.
std::string times(int count, const std::string& piece) {
  std::string text;
  text.reserve(piece.size() * static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// The text between double quotes, and a line feed.
std::string quoted(const std::string& text) {
  std::string line(1, '"');
  line += text;
  line += "\"\n";
  return line;
}

// CPU time of the process so far, in seconds.
double cpu_seconds() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The line feeds of an input: what most readers count as they go.
long long line_feeds(const std::string& input) { return std::count(input.begin(), input.end(), '\n'); }

struct shape {
  std::string name;
  std::string extension;  // the readers that care tell the kind of file by it
  std::function<std::string(size_t)> input;  // an input of about the size
  // Reads the file; returns how much of it the reader went through.
  std::function<long long(const char*)> reader;
  // How much there is of that in an input.
  std::function<long long(const std::string&)> given = line_feeds;
  // Left out unless a prefix names the shape whole.
  bool named_only = false;
};

// The smaller input's size in kilobytes; the larger is ten times as large.
size_t small_kb = 1024;

std::string size_label(size_t kb) { return kb % 1024 == 0 ? std::to_string(kb / 1024) + "mb" : std::to_string(kb) + "kb"; }

// The memory a reading may take beyond what its process held just before:
// so many bytes for each byte of input, and a fixed base for the records a
// load keeps whatever the size of its input (5,000 designs of about 33 KB,
// 100,000 design items of about 1 KB, 25,000 maps of about 1.9 KB).
constexpr double memory_bound_per_byte = 50;
double memory_base_mb = 256;
// How many times more work the larger input's reading may do, and how many
// times longer it may take.
double work_bound = 12;
double growth_bound = 30;

// The program and the source tree, for the processes that measure memory.
std::string self_path;
std::string source_dir;
// Where the figures go, and the lines that say why the bench fails.
int figures_fd = -1;
int failures_fd = -1;

// The kilobytes of a "Vm...:" line of /proc/self/status; -1 without one.
long status_kb(const char* field) {
  FILE* status = fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long kb = -1;
  size_t length = strlen(field);
  while (fgets(line, sizeof line, status) != nullptr) {
    if (strncmp(line, field, length) == 0 && line[length] == ':') {
      kb = strtol(line + length + 1, nullptr, 10);
      break;
    }
  }
  fclose(status);
  return kb;
}

// What one reading in a process of its own went through, how far its
// resident set grew and the work it counted.
struct reading_peak {
  long long read = 0;
  long grown_kb = 0;
  long long characters = 0;   // its texts were measured over
  long long allocations = 0;  // it made
  long long allocated = 0;    // bytes its allocations asked for
  long long looks = 0;        // at the elements of its lists
};

// Runs the bench on the file with --peak=<shape> and takes its answer.
bool peak_of(const std::string& shape_name, const fs::path& file, reading_peak& result) {
  int answer[2];
  if (pipe(answer) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, answer[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, answer[0]);
  std::string flag = "--peak=" + shape_name;
  std::string path = file.string();
  char* arguments[] = {self_path.data(), source_dir.data(), flag.data(), path.data(), nullptr};
  pid_t child;
  int spawned = posix_spawn(&child, self_path.c_str(), &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(answer[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; spawned == 0 && (got = read(answer[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(answer[0]);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  return sscanf(text.c_str(), "%lld %ld %lld %lld %lld %lld", &result.read, &result.grown_kb, &result.characters,
                &result.allocations, &result.allocated, &result.looks) == 6;
}

// The CPU time of the reader on an input of each size, and the memory and
// the work counted of one more reading of each in a process of its own;
// false, with no figures, when a reading goes through less than its whole
// input, and false after the figures when the memory, the growth of the
// work or that of the time passes its bound.
bool measure(const fs::path& dir, const shape& s) {
  const size_t sizes[2] = {small_kb * 1024, 10 * small_kb * 1024};
  const std::string labels[2] = {size_label(small_kb), size_label(10 * small_kb)};
  fs::path files[2];
  long long given[2];
  long long bytes[2];
  for (int i = 0; i < 2; ++i) {
    files[i] = dir / (s.name + "_" + labels[i] + s.extension);
    std::string input = s.input(sizes[i]);
    given[i] = s.given(input);
    bytes[i] = static_cast<long long>(input.size());
    write_whole(files[i], input);
  }
  auto short_reading = [&](int i, long long read) {
    if (given[i] > 0 && read >= given[i]) return false;
    dprintf(failures_fd, "reader_bench: %s_%s read %lld of %lld\n", s.name.c_str(), labels[i].c_str(), read, given[i]);
    return true;
  };
  // The readings in processes of their own come first: what a shape's
  // first reading leaves for the next (the tree of files cut from an
  // indexed input) is then no part of a time.
  bool whole = true;
  reading_peak peaks[2];
  for (int i = 0; i < 2 && whole; ++i) {
    if (!peak_of(s.name, files[i], peaks[i])) {
      dprintf(failures_fd, "reader_bench: %s_%s: the reading of its own gave no memory figure\n", s.name.c_str(),
              labels[i].c_str());
      whole = false;
    } else if (short_reading(i, peaks[i].read)) {
      whole = false;
    }
  }
  // The two sizes take turns, so that a busy spell of the machine falls on
  // both alike rather than on one size's runs. A run of the smaller size
  // reads it again and again (ten times at most) until it has taken as long
  // as the larger size's reading just before, and counts the time of one
  // reading: the least of a few short runs finds a quiet spell of a busy
  // machine more often than the least of as many long ones, which made a
  // linear reader's time seem to grow by more than ten times. Either size
  // is read again until its run has taken least_run_seconds, so that a
  // reading of a few milliseconds is not measured by one sample of them.
  // Other work on the machine only ever adds to a reading's time: a shape
  // that seems to grow past the bound is run again, up to most_runs runs in
  // all, and its least times decide. The first run may pay for the pages
  // of the process's largest reading so far: what its allocator kept from
  // earlier shapes serves the rest.
  double seconds[2] = {1e30, 1e30};
  double larger_reading = 0;
  const double least_run = least_run_seconds * static_cast<double>(small_kb) / 1024;
  const int last_run = growth_bound > 0 ? std::max(runs, most_runs) : runs;
  for (int run = 0; run < last_run && whole; ++run) {
    for (int i = 1; i >= 0 && whole; --i) {
      double spent = 0;
      int readings = 0;
      do {
        double start = cpu_seconds();
        if (short_reading(i, s.reader(files[i].c_str()))) whole = false;
        ++readings;
        spent += cpu_seconds() - start;
      } while (whole && readings < most_readings &&
               (spent < least_run || (i == 0 && readings < 10 && spent < larger_reading)));
      if (i == 1) larger_reading = spent;
      seconds[i] = std::min(seconds[i], spent / readings);
    }
    if (run + 1 >= runs && seconds[1] <= growth_bound * std::max(seconds[0], 1e-6)) break;
  }
  for (int i = 0; i < 2; ++i) {
    fs::remove(files[i]);
    fs::remove_all(files[i].string() + ".tree");
  }
  if (!whole) return false;
  bool bounded = true;
  for (int i = 0; i < 2; ++i) {
    double grown = static_cast<double>(peaks[i].grown_kb) * 1024;
    double per_byte = grown / static_cast<double>(bytes[i]);
    dprintf(figures_fd, "%s_%s: %.4f s\n", s.name.c_str(), labels[i].c_str(), seconds[i]);
    dprintf(figures_fd, "%s_%s_peak: %.1f MB\n", s.name.c_str(), labels[i].c_str(), grown / (1024 * 1024));
    dprintf(figures_fd, "%s_%s_memory: %.1f bytes per input byte\n", s.name.c_str(), labels[i].c_str(), per_byte);
    double bound = memory_bound_per_byte * static_cast<double>(bytes[i]) + memory_base_mb * 1024 * 1024;
    if (grown > bound) {
      dprintf(failures_fd,
              "reader_bench: %s_%s grew by %.1f MB, above its bound of %.1f MB (%.0f bytes per input byte and "
              "%.0f MB)\n",
              s.name.c_str(), labels[i].c_str(), grown / (1024 * 1024), bound / (1024 * 1024), memory_bound_per_byte,
              memory_base_mb);
      bounded = false;
    }
  }
  // The counts of work, each against the larger of its own at the smaller
  // size and one for each kilobyte of that input. A block that doubles as
  // it grows has asked for up to twice what it holds, and for as little as
  // what it holds at the other size: its bytes may grow twice as much.
  struct count {
    const char* name;
    const char* what;
    long long reading_peak::*of;
    double allowance;
  } counts[] = {{"characters", "characters measured", &reading_peak::characters, 1},
                {"allocations", "allocations", &reading_peak::allocations, 1},
                {"allocated_bytes", "bytes allocated", &reading_peak::allocated, 2},
                {"looks", "looks at list elements", &reading_peak::looks, 1}};
  for (const count& c : counts) {
    long long counted[2] = {peaks[0].*c.of, peaks[1].*c.of};
    double grown =
        static_cast<double>(counted[1]) / static_cast<double>(std::max(counted[0], static_cast<long long>(small_kb)));
    dprintf(figures_fd, "%s_%s_growth: %.1f times\n", s.name.c_str(), c.name, grown);
    if (work_bound > 0 && grown > c.allowance * work_bound) {
      dprintf(failures_fd, "reader_bench: %s's %s grew %.1f times from %s to %s (%lld to %lld), above its bound of %.0f times\n",
              s.name.c_str(), c.what, grown, labels[0].c_str(), labels[1].c_str(), counted[0], counted[1],
              c.allowance * work_bound);
      bounded = false;
    }
  }
  double growth = seconds[1] / std::max(seconds[0], 1e-6);
  dprintf(figures_fd, "%s_growth: %.1f times\n", s.name.c_str(), growth);
  if (growth_bound > 0 && growth > growth_bound) {
    dprintf(failures_fd, "reader_bench: %s grew %.1f times from %s to %s, above its bound of %.0f times\n",
            s.name.c_str(), growth, labels[0].c_str(), labels[1].c_str(), growth_bound);
    bounded = false;
  }
  return bounded;
}

// The reading of one file by the shape, in this process: how much it went
// through and how far the resident set grew meanwhile, on the figures.
int measure_peak(const shape& s, const char* file) {
  // The high-water mark from here on: what the start-up held does not count.
  int reset = open("/proc/self/clear_refs", O_WRONLY);
  if (reset < 0 || write(reset, "5", 1) != 1) {
    dprintf(failures_fd, "reader_bench: cannot reset the peak of the resident set\n");
    return 1;
  }
  close(reset);
  long before = status_kb("VmRSS");
  long long characters = characters_measured();
  allocation_counts made = allocations_made();
  long long looks = list_element_looks;
  long long read = s.reader(file);
  characters = characters_measured() - characters;
  allocation_counts after = allocations_made();
  looks = list_element_looks - looks;
  long peak = status_kb("VmHWM");
  if (before < 0 || peak < 0) return 1;
  dprintf(figures_fd, "%lld %ld %lld %lld %lld %lld\n", read, peak - before, characters, after.all - made.all,
          after.bytes - made.bytes, looks);
  return 0;
}

// Reports through the error hook return, as in the game server.
void returning_hook(int, const char*, ...) {}

// Settings whose messages, reported as the print tool reports them, go
// to /dev/null.
void quiet_messages(mech_design& design) {
  design.settings->reader_mode = 1;
  output_channel& messages = design.settings->channels[channel_messages];
  set_fixed_text(messages.pattern, "/dev/null");
  design.settings->activate(channel_messages);
  design.settings->open_channels();
}

// Reads a design file of the old format and completes it, as the print
// tool does. The lines read through: a line that stops the reading with a
// message does not count, and none counts unless every configuration of
// the design was completed. The reader's message goes to message_out,
// where one is asked for.
long long read_and_complete_telling(const char* file, std::string* message_out) {
  mech_design design;
  quiet_messages(design);
  void* handle = nullptr;
  int status = 0;
  string2 message;
  long long lines = 0;
  if (design.import_oldvok(&handle, file, &status, &message) == 1) {
    if (message_out != nullptr) *message_out = message.text;
    lines = design.common_part.source_line.number;
    if (message.text[0] != '\0') {
      --lines;
    } else if (design.complete() != 1 || design.configs.count == 0 || design.configs.count != design.parts.count) {
      // Every configuration (the one of a design without pods, each pod
      // of an omnimech) must have been completed into one of its own.
      dprintf(failures_fd, "reader_bench: %s was read but not completed\n", file);
      lines = 0;
    }
  }
  design_read_position = nullptr;
  return lines;
}

long long read_and_complete(const char* file) { return read_and_complete_telling(file, nullptr); }

// The line feeds the parse went past; one that stopped after too many
// errors stands before its input's end.
long long lines_parsed() { return parse_reading_stopped() ? 0 : parse_line - 1; }

long long load_block_file(const char* file) {
  resource_database database;
  database.load_file(file);
  return lines_parsed();
}

// Loads the file's landscape as the game server loads its battlefield: its
// maps are resolved and the landscape is checked. A landscape that is
// refused was not built: nothing of it counts.
long long load_landscape(const char* file) {
  resource_database database;
  database.load_file(file);
  long long lines = lines_parsed();
  resource* land = nullptr;
  return database.load("landscape placed", &land, nullptr).text[0] == '\0' ? lines : 0;
}

// As load_landscape, for a shape that passes a bound of the landscape at
// the larger sizes: the parse went to the end of its input and was refused
// with an error holding the text (the lines it went through), or it was
// within the bound and the landscape loads.
std::function<long long(const char*)> landscape_or_refused_with(const std::string& text) {
  return [text](const char* file) -> long long {
    resource_database database;
    database.load_file(file);
    if (strstr(parse_error_text.text, text.c_str()) != nullptr)
      return parse_reading_stopped() ? parse_line : parse_line - 1;
    long long lines = lines_parsed();
    resource* land = nullptr;
    return database.load("landscape placed", &land, nullptr).text[0] == '\0' ? lines : 0;
  };
}

// The parse went to the end of its input and was refused with an error
// holding the text: the lines it went through; otherwise none. For the
// shapes whose reading is to end in a refusal of what passes a limit.
std::function<long long(const char*)> refused_with(const std::string& text) {
  return [text](const char* file) -> long long {
    resource_database database;
    database.load_file(file);
    if (strstr(parse_error_text.text, text.c_str()) == nullptr) return 0;
    // Stopped after too many errors, the line it stood on was read whole.
    return parse_reading_stopped() ? parse_line : parse_line - 1;
  };
}

// The resource tree cut from the file at lines "@@@ <file>" (what comes
// before the first is the index), beside the file: made at the first
// reading of the file and kept for the next, so that the writing of its
// many files is no part of the time of the load.
fs::path indexed_tree(const char* file) {
  fs::path tree = fs::path(file).parent_path() / (fs::path(file).filename().string() + ".tree");
  fs::path made = tree / "made";
  if (fs::exists(made)) return tree;
  fs::remove_all(tree);
  fs::create_directories(tree / "resources");
  fs::create_directories(tree / "run");
  std::ifstream in(file);
  std::ofstream out(tree / "resources" / "content");
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, 4, "@@@ ") == 0) {
      out.close();
      out.open(tree / "resources" / line.substr(4));
    } else {
      out << line << '\n';
    }
  }
  out.close();
  write_whole(made, "");
  return tree;
}

// The tree of the file loaded from its "run/" as the game server loads its
// battlefield from "bin/": every map is found through the index. The
// load's error text, and through placed the maps placed.
string2 load_indexed_tree(const char* file, long long& placed) {
  fs::path tree = indexed_tree(file);
  fs::path saved = fs::current_path();
  fs::current_path(tree / "run");
  placed = 0;
  string2 error;
  {
    resource_database database;
    resource* land = nullptr;
    error = database.load("landscape placed", &land, nullptr);
    if (error.text[0] == '\0') {
      if (landscape* loaded = dynamic_cast<landscape*>(land)) placed = loaded->placements.count;
    }
  }
  fs::current_path(saved);
  return error;
}

long long load_indexed_landscape(const char* file) {
  long long placed = 0;
  load_indexed_tree(file, placed);
  return placed;
}

// The files of an index ("@@@ m..." lines) in the input.
long long indexed_files(const std::string& input) {
  long long files = 0;
  for (size_t at = input.find("\n@@@ m"); at != std::string::npos; at = input.find("\n@@@ m", at + 1)) ++files;
  return files;
}

// Every design of an importer's file, read to its end or its first message:
// the designs read.
template <int (mech_design::*importer)(void**, const char*, int*, string2*)>
long long import_all(const char* file) {
  mech_design design;
  quiet_messages(design);
  void* handle = nullptr;
  int status = 0;
  string2 message;
  long long designs = 0;
  while ((design.*importer)(&handle, file, &status, &message) == 1 && message.text[0] == '\0') ++designs;
  design_read_position = nullptr;
  return designs;
}

long long compile_texts(const char* file) {
  text_database database;
  int lines = 0;
  if (read_command_file(database, file, &lines)) database.pack();
  return lines;
}

// The setup script is read from the working directory and checked whole
// before any of its lines runs. Its last line holds a NUL byte, so none runs; the
// refusal that the team gets names that line.
long long read_setup_script(const char* file) {
  fs::path dir = fs::path(file).parent_path();
  fs::rename(file, dir / "setup");
  fs::path saved = fs::current_path();
  fs::current_path(dir);
  client_channel& answers = clients[0].channels[command_channel];
  answers.output_length = 0;
  // Each run is the first of a fresh player, whose allowance of scripts a
  // second is whole: the server refuses a player who runs it more often.
  clients[0].allowances = sender_allowances();
  run_setup_script(0);
  fs::current_path(saved);
  fs::rename(dir / "setup", file);
  std::string answer(answers.output, static_cast<size_t>(answers.output_length));
  long long line = 0;
  if (sscanf(answer.c_str(), "error in setup file: line %lld holds a NUL byte.", &line) == 1) return line;
  if (sscanf(answer.c_str(), "error in setup file: line %lld is longer than", &line) == 1) return line;
  return 0;
}

// What a reading that ended in the refusal it was to end in went through:
// the work this input asks for is done, and what the refusal leaves unread
// counts as gone through.
// Makes the file "unknown" of the directory from the mail, as voKprint's
// --editr does: the lines it wrote.
long long convert_mail(const char* file) {
  fs::path saved = fs::current_path();
  fs::current_path(fs::path(file).parent_path());
  convert_mail_to_design(file);
  long long lines = line_feeds(read_whole_if_there("unknown"));
  fs::remove("unknown");
  fs::current_path(saved);
  return lines;
}

// Reads the file as the resource index: the lines it kept, or the line of
// its refusal.
long long read_index(const char* file) {
  long long before = resource_index::lines_read;
  resource_index index(file);
  long long line = 0;
  if (index.refusal().text[0] != '\0') {
    std::string pattern = std::string(file) + ":%lld: line longer than";
    return sscanf(index.refusal().text, pattern.c_str(), &line) == 1 ? line : 0;
  }
  return resource_index::lines_read - before;
}

// Reads the file as the resource index and looks up each of its entries,
// "map m<number>", by its name, as a landscape's maps are found: the
// entries found, each at its own line.
long long look_up_index(const char* file) {
  long long before = resource_index::lines_read;
  resource_index index(file);
  if (index.refusal().text[0] != '\0') return 0;
  long long lines = resource_index::lines_read - before, found = 0;
  char name[32], path[32];
  for (long long i = 0; i < lines; ++i) {
    snprintf(name, sizeof name, "map m%lld", i);
    snprintf(path, sizeof path, "m%lld.map", i);
    const char* indexed = nullptr;
    if (index.path_of(name, &indexed) && strcmp(indexed, path) == 0) ++found;
  }
  return found;
}

// Lines of 64 bytes, for the readers that are quadratic on purpose.
std::string lines_of_text(size_t size) {
  return repeated(size, [](int i) {
    std::string line = "line " + std::to_string(i) + " ";
    return line + std::string(63 - line.size(), 'x') + "\n";
  });
}

// Each line of the file appended to a text, after a copy of all of it
// made first: the lines read.
long long copy_before_each_line(const char* file) {
  std::ifstream in(file);
  string2 gathered;
  long long lines = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    string2 copy(gathered.text);
    gathered = copy;
    gathered += line.c_str();
  }
  return lines;
}

// Each line of the file appended to a text, after a look through all of it
// for the line's last byte: the lines read.
long long scan_before_each_line(const char* file) {
  std::ifstream in(file);
  std::string gathered;
  long long lines = 0;
  volatile long long seen = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    long long found = 0;
    for (char c : gathered) found += c == line.back();
    seen = seen + found;
    gathered += line;
  }
  return lines;
}

// Each line of the file kept in a list; every lines_between_lookups-th
// line is first looked for among those kept before it, none of which it
// is: the lines read. Its list asks for no more memory than a linear
// reader's and measures nothing; only the looks at its elements grow with
// the square of the input, and a small enough share of its time for the
// time alone to pass it.
long long look_up_some_lines(const char* file) {
  constexpr long long lines_between_lookups = 4096;
  std::ifstream in(file);
  memarr<std::string> kept;
  long long lines = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    if (lines % lines_between_lookups == 0 && kept.index_of(line) >= 0) break;
    kept.insert(-1) = line;
  }
  return lines;
}

// As look_up_some_lines, but walking the kept lines' block itself, as code
// that reaches a list's elements through `items` does.
long long walk_to_some_lines(const char* file) {
  constexpr long long lines_between_lookups = 4096;
  std::ifstream in(file);
  memarr<std::string> kept;
  long long lines = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    if (lines % lines_between_lookups == 0) {
      bool found = false;
      for (int i = 0; i < kept.count && !found; ++i) found = *kept.items[i] == line;
      if (found) break;
    }
    kept.insert(-1) = line;
  }
  return lines;
}

constexpr long long refused_whole = std::numeric_limits<long long>::max();

// The sample's pieces, each with its number (from 1) for "%d" and the one
// before for "%p".
std::string sample_input(const statement_sample& sample, const std::string& before, size_t size) {
  return before + sample.head + repeated(size, [&](int i) {
           std::string piece = sample.piece;
           for (size_t at; (at = piece.find("%d")) != std::string::npos;) piece.replace(at, 2, std::to_string(i + 1));
           for (size_t at; (at = piece.find("%p")) != std::string::npos;) piece.replace(at, 2, std::to_string(i));
           return piece;
         }) + sample.tail;
}

bool ended_in(const statement_sample& sample, const char* text) {
  return sample.refusal[0] != '\0' && strstr(text, sample.refusal) != nullptr;
}

// A block-language sample: the lines parsed, with the landscape loaded
// when the sample asks for it.
long long read_block_sample(const statement_sample& sample, const char* file) {
  resource_database database;
  database.load_file(file);
  if (ended_in(sample, parse_error_text.text)) return refused_whole;
  long long lines = lines_parsed();
  if (sample.reading == sample_reading::landscape) {
    resource* land = nullptr;
    string2 error = database.load("landscape placed", &land, nullptr);
    if (ended_in(sample, error.text)) return refused_whole;
    if (error.text[0] != '\0') return 0;
  }
  return lines;
}

// An old-format sample: read and completed as the print tool does, or
// refused with the sample's refusal.
long long read_key_sample(const statement_sample& sample, const char* file) {
  std::string message;
  long long lines = read_and_complete_telling(file, &message);
  return ended_in(sample, message.c_str()) ? refused_whole : lines;
}

// A shape for each sample, and a line on the failures for every list of
// the grammar and every key of the old format without a sample, and for
// every sample of neither: false when there is one.
bool add_sample_shapes(const fs::path& source, const std::string& walker, std::vector<shape>& shapes, bool tell) {
  bool whole = true;
  const int told = failures_fd;
  if (!tell) failures_fd = open("/dev/null", O_WRONLY);
  std::vector<std::string> lists = grammar_list_alternatives(read_whole(source / "resource/grammar.y"));
  if (lists.empty()) {
    dprintf(failures_fd, "reader_bench: no lists found in resource/grammar.y\n");
    whole = false;
  }
  std::vector<std::string> keys;
  for (const oldvok_keys* table : {&oldvok_base_keys, &oldvok_part_keys}) {
    for (int i = 0; i < table->count; ++i) keys.push_back(table->keys[i].key);
  }
  struct format {
    const char* what;
    const std::vector<std::string>& statements;
    const std::vector<statement_sample>& samples;
  } formats[] = {{"list of the resource grammar", lists, block_statement_samples()},
                 {"key of the old design format", keys, oldvok_key_samples()}};
  for (const format& f : formats) {
    for (const std::string& statement : f.statements) {
      bool found = std::any_of(f.samples.begin(), f.samples.end(),
                               [&](const statement_sample& sample) { return statement == sample.statement; });
      if (!found) {
        dprintf(failures_fd, "reader_bench: no shape for the %s \"%s\"\n", f.what, statement.c_str());
        whole = false;
      }
    }
    for (const statement_sample& sample : f.samples) {
      if (std::find(f.statements.begin(), f.statements.end(), sample.statement) == f.statements.end()) {
        dprintf(failures_fd, "reader_bench: the shape %s names no %s: \"%s\"\n", sample.name, f.what,
                sample.statement);
        whole = false;
      }
    }
  }
  for (const statement_sample& sample : block_statement_samples()) {
    shapes.push_back({sample.name, ".res", [&sample](size_t size) { return sample_input(sample, "", size); },
                      [&sample](const char* file) { return read_block_sample(sample, file); }});
  }
  for (const statement_sample& sample : oldvok_key_samples()) {
    std::string before = sample.head[0] == '\0' ? walker : "";
    shapes.push_back({sample.name, ".mech", [&sample, before](size_t size) { return sample_input(sample, before, size); },
                      [&sample](const char* file) { return read_key_sample(sample, file); }});
  }
  if (!tell) {
    close(failures_fd);
    failures_fd = told;
  }
  return whole;
}

// Each shape measured by one of jobs processes of its own, each with a
// directory of its own (a shape may name its files there); the figures and
// the failures then come in the order of the shapes. False when a shape
// failed, or a process did not end well.
bool measure_all(const fs::path& dir, const std::vector<const shape*>& chosen) {
  const int figures_out = figures_fd;
  const int failures_out = failures_fd;
  auto result_file = [&](const char* what, size_t k) { return dir / (what + std::to_string(k)); };
  // The next shape to measure, shared by the processes: each takes the
  // next one as it is done with its last, so that a process given the
  // slowest shapes does not go on alone long after the others.
  void* shared = mmap(nullptr, sizeof(std::atomic<size_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    dprintf(failures_out, "reader_bench: cannot share the next shape: %s\n", strerror(errno));
    return false;
  }
  auto* next = new (shared) std::atomic<size_t>(0);
  std::vector<pid_t> workers;
  bool started = true;
  for (int w = 0; w < jobs && started; ++w) {
    pid_t child = fork();
    if (child < 0) {
      // The shapes of the processes not started get no figures.
      dprintf(failures_out, "reader_bench: cannot start a process: %s\n", strerror(errno));
      started = false;
      continue;
    }
    if (child > 0) {
      workers.push_back(child);
      continue;
    }
    fs::path own = dir / ("worker" + std::to_string(w));
    fs::create_directories(own);
    bool passed = true;
    for (size_t k; (k = next->fetch_add(1)) < chosen.size();) {
      figures_fd = open(result_file("figures", k).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      failures_fd = open(result_file("failures", k).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (figures_fd < 0 || failures_fd < 0 || !measure(own, *chosen[k])) passed = false;
      close(figures_fd);
      close(failures_fd);
    }
    _exit(passed ? 0 : 1);
  }
  bool passed = started;
  for (pid_t worker : workers) {
    int status = 0;
    if (waitpid(worker, &status, 0) != worker || !WIFEXITED(status) || WEXITSTATUS(status) != 0) passed = false;
  }
  munmap(shared, sizeof(std::atomic<size_t>));
  for (size_t k = 0; k < chosen.size(); ++k) {
    for (auto [what, out] : {std::pair{"figures", figures_out}, std::pair{"failures", failures_out}}) {
      std::string text = read_whole_if_there(result_file(what, k));
      if (!text.empty() && write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size())) passed = false;
    }
  }
  return passed;
}

// A number of at least 0 after the option's name of the given length, into
// value; false after saying what the option takes.
bool number_option(const std::string& option, size_t name_length, double& value, const char* takes) {
  const char* text = option.c_str() + name_length;
  char* end = nullptr;
  value = strtod(text, &end);
  if (end != text && *end == '\0' && value >= 0) return true;
  fprintf(stderr, "reader_bench: %s\n", takes);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: reader_bench SOURCE_DIR [--kb=N] [--runs=N] [--jobs=N] [--share=K/N] [--base-mb=N] [--work-bound=F] "
          "[--growth-bound=F] [PREFIX...]\n",
          stderr);
    return 2;
  }
  source_dir = argv[1];
  fs::path source = source_dir;
  std::vector<std::string> prefixes(argv + 2, argv + argc);
  // The reading of one file for its memory figure: --peak=<shape> FILE.
  std::string peak_shape, peak_file;
  if (prefixes.size() == 2 && prefixes[0].compare(0, 7, "--peak=") == 0) {
    peak_shape = prefixes[0].substr(7);
    peak_file = prefixes[1];
    prefixes.clear();
  }
  while (!prefixes.empty() && prefixes[0].compare(0, 2, "--") == 0) {
    const std::string option = prefixes[0];
    prefixes.erase(prefixes.begin());
    if (option.compare(0, 5, "--kb=") == 0) {
      small_kb = strtoul(option.c_str() + 5, nullptr, 10);
      if (small_kb == 0 || small_kb > 1024 * 1024) {
        fputs("reader_bench: --kb takes a number of kilobytes from 1 to 1048576\n", stderr);
        return 2;
      }
    } else if (option.compare(0, 7, "--runs=") == 0) {
      runs = atoi(option.c_str() + 7);
      if (runs < 1 || runs > 100) {
        fputs("reader_bench: --runs takes a number from 1 to 100\n", stderr);
        return 2;
      }
    } else if (option.compare(0, 8, "--share=") == 0) {
      int k = 0, n = 0;
      char end = 0;
      if (sscanf(option.c_str() + 8, "%d/%d%c", &k, &n, &end) != 2 || n < 1 || n > 64 || k < 1 || k > n) {
        fputs("reader_bench: --share takes K/N, K from 1 to N, N from 1 to 64\n", stderr);
        return 2;
      }
      share_index = k - 1;
      share_count = n;
    } else if (option.compare(0, 7, "--jobs=") == 0) {
      jobs = atoi(option.c_str() + 7);
      if (jobs < 1 || jobs > 64) {
        fputs("reader_bench: --jobs takes a number from 1 to 64\n", stderr);
        return 2;
      }
    } else if (option.compare(0, 10, "--base-mb=") == 0) {
      if (!number_option(option, 10, memory_base_mb, "--base-mb takes a number of megabytes")) return 2;
    } else if (option.compare(0, 13, "--work-bound=") == 0) {
      if (!number_option(option, 13, work_bound, "--work-bound takes a number of times (0: none)")) return 2;
    } else if (option.compare(0, 15, "--growth-bound=") == 0) {
      if (!number_option(option, 15, growth_bound, "--growth-bound takes a number of times (0: none)")) return 2;
    } else {
      fprintf(stderr, "reader_bench: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  if (jobs == 0) jobs = static_cast<int>(std::clamp(sysconf(_SC_NPROCESSORS_ONLN), 1L, 64L));
  {
    std::error_code error;
    self_path = fs::read_symlink("/proc/self/exe", error).string();
    if (error) {
      fputs("reader_bench: cannot find its own program\n", stderr);
      return 1;
    }
  }
  char pattern[] = "/tmp/reader-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    perror("mkdtemp");
    return 1;
  }
  fs::path dir = pattern;

  // The readers' reports (and the completion's summary lines) go nowhere;
  // the figures go to standard output as it was. Reports through the error
  // hook return, as the game server's do.
  figures_fd = dup(STDOUT_FILENO);
  failures_fd = dup(STDERR_FILENO);
  error_hook = returning_hook;
  // Memory a reader frees stays with the process: otherwise every run of
  // a large input pays for the system clearing fresh pages again, which a
  // small input, reused from the run before, does not. The reading for the
  // memory figure runs with the allocator as the programs have it.
  if (peak_shape.empty()) {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
  }

  std::string walker = read_whole(source / "mech/allmechs/AG-4-d.mech");
  std::string sheet = read_whole(source / "resources/fenmoor.map");
  std::string sheet_body = sheet.substr(sheet.find('{'));
  // The inputs of two shapes, built from seed files; a process that only
  // reads one input for its memory figure needs none of them.
  std::string mechlist_lines;
  long long mechlist_designs = 0;
  std::string database;
  if (peak_shape.empty()) {
    {
      std::istringstream lines(read_whole(source / "tests/fuzz/mechlist/failed/pods-and-their-pending-line"));
      // The complete design lines of the seed; its last line is cut on purpose.
      for (std::string line; std::getline(lines, line);) {
        if (line.find("Prim") != std::string::npos || line.find("VK-1") != std::string::npos) {
          mechlist_lines += line + "\n";
        }
      }
    }
    {
      fs::path piece = dir / "piece.list";
      write_whole(piece, mechlist_lines);
      mechlist_designs = import_all<&mech_design::import_mechlist>(piece.c_str());
      fs::remove(piece);
    }
    // The records of the seed database that import without a message (some
    // hold elements on purpose that this system's tables lack).
    {
      const size_t record_size = mdesign_record_size;
      std::string seed = read_whole(source / "tests/fuzz/mdesign/seeds/database-of-every-element-kind");
      for (size_t at = 0; at + record_size <= seed.size(); at += record_size) {
        fs::path one = dir / "one.dat";
        write_whole(one, seed.substr(at, record_size));
        mech_design design;
        quiet_messages(design);
        void* handle = nullptr;
        int status = 0;
        string2 message;
        if (design.import_mdesign(&handle, one.c_str(), &status, &message) == 1 && message.text[0] == '\0') {
          database += seed.substr(at, record_size);
        }
        design_read_position = nullptr;
        fs::remove(one);
      }
    }
  }

  teams.insert(-1).name = "alpha";
  // The team's answers stay in its output buffer, where the setup script's
  // shape finds them; nothing reads what the descriptor is sent.
  clients.insert(-1).channels[command_channel].fd = open("/dev/null", O_WRONLY);

  // An omnimech whose configurations each carry up to 20 small lasers,
  // which its pod space and free slots take, and may leave tonnage unused.
  // The lines are made long by their model texts, up to the length a line
  // may have: a configuration as full as it may be holds some 38 KB, so
  // even 10 MB stay within the configurations a design may have.
  const std::string pod_base =
      "type=benchmark\ncode=BM-1\nversion=a\nproducer=Bench Works\nomni\ndesign=mech\ntonnage=100\n"
      "engine=300\narmorpoints=[19]\nheatsinks=12\n";
  const char* const laser_locations[] = {"la", "ra", "lt", "rt"};
  const int most_lasers = 20;
  auto configuration = [laser_locations](int number, int lasers) {
    std::string text = "[P" + std::to_string(number) + "]\noverride_rule=weight_waste\n";
    for (int i = 0; i < lasers; ++i) {
      text += "weapon=sl(" + std::string(1900, 'm') + "):" + laser_locations[i % 4] + "\n";
    }
    return text;
  };
  const int most_configurations = design_limits::configurations().high;

  std::vector<shape> shapes = {
    // A design may have design_limits::configurations() configurations,
    // each completed on its own: the inputs stay within that, and every
    // configuration completes. Configurations as full as they may be, as
    // many as the size needs:
    {"oldvok_design_items", ".mech",
     [&](size_t size) {
       return pod_base + repeated(size, [&](int i) { return configuration(i, most_lasers); });
     },
     read_and_complete},
    // As many configurations as a design may have, each with as many items
    // as the size needs.
    {"oldvok_design_configurations", ".mech",
     [&](size_t size) {
       int lasers = std::min(most_lasers, static_cast<int>(size / (most_configurations * 1920)) + 1);
       std::string text = pod_base;
       for (int i = 0; i < most_configurations; ++i) text += configuration(i, lasers);
       return text;
     },
     read_and_complete},
    {"oldvok_design_comments", ".mech",
     [&](size_t size) {
       return repeated(size, [](int i) { return "# note " + std::to_string(i) + std::string(60, '.') + "\n"; }) +
              walker;
     },
     read_and_complete},
    {"block_file_maps", ".res",
     [&](size_t size) { return repeated(size, [&](int i) { return "map m" + std::to_string(i) + " " + sheet_body; }); },
     load_block_file},
    // One huge token, as the value of a statement, so that the parse goes
    // on past it to the end of the input.
    {"block_file_word", ".res", [](size_t size) { return in_a_statement(std::string(size, 'a')); }, load_block_file},
    {"block_file_number", ".res",
     [](size_t size) { return "mech \"t\" { tonnage " + std::string(size, '7') + "; }\n"; }, load_block_file},
    {"block_file_string", ".res", [](size_t size) { return in_a_statement(quoted(std::string(size, 'x'))); },
     load_block_file},
    {"block_file_escapes", ".res",
     [](size_t size) { return in_a_statement(quoted(repeated(size, [](int) { return std::string("\\\""); }))); },
     load_block_file},
    {"block_file_rules", ".res",
     [](size_t size) {
       return "mech \"t\" { violates " + repeated(size, [](int) { return std::string("artemis_split "); }) + "; }\n";
     },
     load_block_file},
    {"block_file_groups", ".res",
     [](size_t size) {
       return "mech \"t\" { available to " + repeated(size, [](int i) { return i % 2 ? "crl " : "rch "; }) + "; }\n";
     },
     load_block_file},
    // Design blocks of one statement each, far more than a file may hold:
    // those past the bound are read and dropped.
    {"block_file_tiny_designs", ".res",
     [](size_t size) {
       return repeated(size, [](int i) { return "mech \"t" + std::to_string(i) + "\" { tonnage 20; }\n"; });
     },
     load_block_file},
    {"block_file_blanks", ".res", [](size_t size) { return std::string(size, ' ') + "\n"; }, load_block_file},
    // Each NUL byte is an error, and the reading stops after
    // most_parse_errors of them: as many as are read, far apart.
    {"block_file_nul_bytes", ".res",
     [](size_t size) {
       return times(most_parse_errors - 1, std::string(size / (most_parse_errors - 1), ' ') + '\0') + "\n";
     },
     load_block_file},
    {"block_file_nul_comment", ".res",
     [](size_t size) { return "//" + std::string(size, '\0') + "\nmap m { defaultground normal; }\n"; },
     load_block_file},
    {"block_file_nul_block_comment", ".res",
     [](size_t size) { return "/*" + std::string(size, '\0') + "*/\nmap m { defaultground normal; }\n"; },
     load_block_file},
    {"block_file_nul_string", ".res",
     [](size_t size) { return "map m { defaultground normal; }\n" + in_a_statement(quoted(std::string(size, '\0'))); },
     load_block_file},
    // The maps of a board in rows of 200. Placements as short as they can
    // be written, as many as a landscape may place; an input larger than
    // they fill goes on with blank lines, so that 10 MB hold every
    // placement a landscape may have and 1 MB as many as fit.
    {"landscape_placed_maps", ".res",
     [](size_t size) {
       return "map m { defaultground normal; }\nlandscape placed {\n map 1 m;\n" + repeated(size, [](int i) {
                if (i + 2 > most_map_placements) return std::string(1023, ' ') + "\n";
                return board_placement(i + 2, "m");
              }) + "}\n";
     },
     load_landscape},
    // The maps of a board, every inner hex of each burning and holding smoke.
    {"landscape_fire_and_smoke", ".res",
     [](size_t size) {
       return "map m { defaultground normal; }\nlandscape placed {\n" + repeated(size, [](int i) {
                std::string number = std::to_string(i + 1);
                std::string hexes;
                for (int column = 1; column <= 15; ++column) {
                  for (int row = 1; row <= 16; ++row) {
                    // Appended piece by piece: g++ 12 misreads a sum that starts with a
                    // literal as an overlapping copy (-Wrestrict).
                    hexes += ' ';
                    for (int digit : {column / 10, column % 10, row / 10, row % 10}) hexes += char('0' + digit);
                    hexes += ',';
                    hexes += number;
                  }
                }
                std::string placing = i == 0 ? " map 1 m;\n" : board_placement(i + 1, "m");
                return placing + " fire" + hexes + ";\n smoke 1" + hexes + ";\n";
              }) + "}\n";
     },
     // Past the hexes fire and smoke may name (some 80 sheets), the rest
     // of the statements are read and dropped.
     landscape_or_refused_with("more than 40000 fire and smoke hexes in a landscape\n")},
    // Maps of their own, each placed once, on a board: the landscape
    // needs every map by its name. Each is made long by blanks, so that 10
    // MB stay within the maps a load may keep (some 22,000 of 25,000).
    {"landscape_distinct_maps", ".res",
     [](size_t size) {
       std::string maps, placing = " map 1 m0;\n";
       for (int i = 0; maps.size() + placing.size() < size; ++i) {
         maps += "map m" + std::to_string(i) +
                 " {\n defaultground normal;\n ground rough 0202-0206 1110-1114;\n level 2 0303 0305;\n"
                 " road 0801-0809-0816;\n" + std::string(350, ' ') + "\n}\n";
         if (i > 0) placing += board_placement(i + 1, "m" + std::to_string(i));
       }
       return maps + "landscape placed {\n" + placing + "}\n";
     },
     load_landscape},
    // The same, each map in a file of its own that the index names, as the
    // bundled battlefield is kept: each map is looked up in the index.
    {"landscape_indexed_maps", ".res",
     [](size_t size) {
       std::string index = "landscape placed placed.land\n", files, placing = " map 1 m0;\n";
       for (int i = 0; index.size() + files.size() + placing.size() < size; ++i) {
         std::string name = "m" + std::to_string(i);
         index += "map " + name + " " + name + ".map\n";
         files += "@@@ " + name + ".map\nmap " + name +
                  " {\n defaultground normal;\n ground rough 0202-0206 1110-1114;\n level 2 0303 0305;\n"
                  " road 0801-0809-0816;\n" + std::string(300, ' ') + "\n}\n";
         if (i > 0) placing += board_placement(i + 1, name);
       }
       return index + files + "@@@ placed.land\nlandscape placed {\n" + placing + "}\n";
     },
     load_indexed_landscape, indexed_files},
    // One design block with a weapon statement of ever more locations:
    // each is an item of about 1 KB. The block keeps as many as a
    // configuration may have and refuses the first past them; the rest of
    // the statement is read and dropped.
    {"block_file_one_design_locations", ".res",
     [](size_t size) {
       return "mech \"t\" {\n weapon ml" + repeated(size, [](int) { return std::string(" la\n"); }) + ";\n}\n";
     },
     refused_with("more than 312 items")},
    // Design blocks, each with as many weapons or pieces of equipment as a
    // configuration may have: past the items a load may keep, the blocks
    // are refused and dropped.
    {"block_file_design_locations", ".res",
     [](size_t size) {
       return repeated(size, [](int i) {
         return "mech \"t" + std::to_string(i) + "\" {\n weapon ml" + times(design_limits::items().high / 2, " la") +
                ";\n equipment jumpjets" + times(design_limits::items().high / 2, " la") + ";\n}\n";
       });
     },
     load_block_file},
    // Maps that no landscape places: past the maps a load may keep, they
    // are refused and dropped.
    {"block_file_unplaced_maps", ".res",
     [](size_t size) {
       return repeated(size, [](int i) { return "map u" + std::to_string(i) + " { defaultground normal; }\n"; });
     },
     load_block_file},
    {"block_file_unplaced_landscapes", ".res",
     [](size_t size) {
       return repeated(size, [](int i) { return "landscape l" + std::to_string(i) + " { map 1 m; }\n"; });
     },
     load_block_file},
    {"block_file_scenarios", ".res",
     [](size_t size) {
       return repeated(size, [](int i) {
         return "scenario s" + std::to_string(i) + " { team { forcestrength (mechs>=4); } }\n";
       });
     },
     load_block_file},
    {"block_file_teams", ".res",
     [](size_t size) {
       return "scenario s {\n" + repeated(size, [](int) { return std::string(" team { }\n"); }) + "}\n";
     },
     load_block_file},
    // One road of ever more points, each back on the hex before the last.
    {"landscape_road_points", ".res",
     [](size_t size) {
       return "map m {\n defaultground normal;\n road 0505\n" +
              repeated(size, [](int i) { return i % 2 ? std::string(" -0505\n") : std::string(" -0506\n"); }) +
              ";\n}\nlandscape placed { map 1 m; }\n";
     },
     load_landscape},
    // One fire statement naming one hex again and again.
    {"landscape_one_hex_fire", ".res",
     [](size_t size) {
       return "map m { defaultground normal; }\nlandscape placed {\n map 1 m;\n fire\n" +
              repeated(size, [](int) { return std::string(" 0505,1\n"); }) + ";\n}\n";
     },
     load_landscape},
    // Fire and smoke on map numbers that no map has, each number named once:
    // the landscape refuses them when it is finished.
    {"landscape_fire_on_missing_maps", ".res",
     [](size_t size) {
       return "map m { defaultground normal; }\nlandscape placed {\n map 1 m;\n" + repeated(size, [](int i) {
                std::string number = std::to_string(i + 2);
                return " fire 0505," + number + ";\n smoke 1 0606," + number + ";\n";
              }) + "}\n";
     },
     refused_with("reference to undefined map #2\n")},
    // The maps of a landscape each in a file of its own that the index
    // names, each file with as many tiny design blocks as a load may keep:
    // the load is refused at the block that passes that bound, in the
    // second file.
    {"landscape_design_files", ".res",
     [](size_t size) {
       std::string designs;
       for (int i = 0; i < 5000; ++i) designs += "mech \"d" + std::to_string(i) + "\" { tonnage 20; }\n";
       std::string index = "landscape placed placed.land\n", files, placing = " map 1 m0;\n";
       for (int i = 0; i < 2 || index.size() + files.size() + placing.size() < size; ++i) {
         // Made piece by piece: g++ 12 misreads a sum that starts with a
         // literal as an overlapping copy (-Wrestrict).
         std::string name(1, 'm');
         name += std::to_string(i);
         index += "map " + name + " " + name + ".map\n";
         files.append("@@@ ").append(name).append(".map\nmap ").append(name);
         files.append(" { defaultground normal; }\n").append(designs);
         if (i > 0) {
           placing += " map " + std::to_string(i + 1) + " " + name + " 0000 on 1600," + std::to_string(i) + ";\n";
         }
       }
       return index + files + "@@@ placed.land\nlandscape placed {\n" + placing + "}\n";
     },
     [](const char* file) -> long long {
       long long placed = 0;
       string2 error = load_indexed_tree(file, placed);
       if (strstr(error.text, ".map:2.1 more than 5000 designs in one load\n") == nullptr) return 0;
       // What the refusal leaves unread counts as gone through: it is the
       // work this input asks for.
       return indexed_files(read_whole(file));
     },
     indexed_files},
    {"mechlist", ".list", [&](size_t size) { return repeated(size, [&](int) { return mechlist_lines; }); },
     import_all<&mech_design::import_mechlist>,
     [&](const std::string& input) { return line_feeds(input) / line_feeds(mechlist_lines) * mechlist_designs; }},
    {"binary_import", ".dat", [&](size_t size) { return repeated(size, [&](int) { return database; }); },
     import_all<&mech_design::import_mdesign>,
     [&](const std::string& input) { return static_cast<long long>(input.size() / mdesign_record_size); }},
    {"textmill_input", ".texts",
     [](size_t size) {
       return "hide: e_\n" + repeated(size, [](int i) {
                return "add: e_text_" + std::to_string(i) + " text number " + std::to_string(i % 1000) + "\n";
              });
     },
     compile_texts},
    // Items past the limit of a configuration: the reading stops at the
    // first one, so this shape fails (the bench's test shows it).
    {"oldvok_design_past_the_item_limit", ".mech",
     [&](size_t size) { return walker + repeated(size, [](int) { return std::string("weapon=ml:la\n"); }); },
     read_and_complete, line_feeds, true},
    // Readers whose work grows with the square of their input, on purpose,
    // to show that the bench fails them; they run only when named whole.
    // One copies all it has gathered before each line it adds, which the
    // counts of work see; the next looks through all it has gathered for
    // each line, which only the time sees; the last two look for some lines
    // among all kept in a list, by its index_of and by a walk over its block,
    // which the looks at list elements see.
    {"quadratic_copying_lines", ".txt", lines_of_text, copy_before_each_line, line_feeds, true},
    {"quadratic_scanning_lines", ".txt", lines_of_text, scan_before_each_line, line_feeds, true},
    {"quadratic_looking_lines", ".txt", lines_of_text, look_up_some_lines, line_feeds, true},
    {"quadratic_walking_lines", ".txt", lines_of_text, walk_to_some_lines, line_feeds, true},
    // Every prefix another: each is looked for among the file's earlier ones.
    {"textmill_hidden_prefixes", ".texts",
     [](size_t size) {
       return repeated(size, [](int i) { return "hide: e_table_" + std::to_string(i) + "\n"; });
     },
     compile_texts},
    // Names whose hashes share their low 12 bits, added again and again:
    // each is found among the others in a few steps, not by walking past
    // them. Finding such names costs some 4,000 hashes each, so there are
    // at most 2,048 of them, enough to fill a set of their number.
    {"textmill_names_alike", ".texts",
     [](size_t size) {
       static std::vector<std::string> names;
       static long long n = 0;  // the next number tried
       size_t wanted = std::min<size_t>(2048, size / 16 + 1);
       for (; names.size() < wanted; ++n) {
         std::string name = "n" + std::to_string(n);
         if ((text_key_hash(name) & 0xfff) == 0) names.push_back(name);
       }
       return repeated(size, [&](int i) { return "add: " + names[i % wanted] + " text\n"; });
     },
     compile_texts},
    // One huge line in each reader of lines: read in time linear in its
    // length, and refused at its line where the reader takes no such line.
    {"setup_script_long_line", "", [](size_t size) { return std::string(size, '#') + "\n"; }, read_setup_script},
    {"mail_long_line", ".mail", [](size_t size) { return "From: " + std::string(size, 'm') + "\n"; }, convert_mail},
    {"index_long_line", ".index", [](size_t size) { return "map m " + std::string(size, 'p') + "\n"; }, read_index},
    // Entries of the resource index, each looked up by its name.
    {"index_entries", ".index",
     [](size_t size) {
       return repeated(size, [](int i) {
         std::string number = std::to_string(i);
         return "map m" + number + " m" + number + ".map\n";
       });
     },
     look_up_index},
    {"textmill_long_line", ".texts",
     [](size_t size) { return "add: a text\nadd: b " + std::string(size, 't') + "\n"; }, compile_texts,
     [](const std::string& input) { return line_feeds(input) - 1; }},
    {"oldvok_design_long_comment", ".mech", [&](size_t size) { return "#" + std::string(size, 'c') + "\n" + walker; },
     read_and_complete},
    {"mechlist_long_comment", ".list",
     [&](size_t size) { return "#" + std::string(size, 'c') + "\n" + mechlist_lines; },
     import_all<&mech_design::import_mechlist>, [&](const std::string&) { return mechlist_designs; }},
    {"setup_script", "",
     [](size_t size) {
       return repeated(size, [](int i) { return i % 4 == 0 ? std::string("# placing\n") : "alpha:move f\n"; }) +
              std::string("alpha:move f\0\n", 14);
     },
     read_setup_script},
  };
  // The shapes of every list of the block language and every key of the
  // old format, taken from the grammar and the key tables themselves.
  // A reading for a memory figure says nothing of them: its parent did.
  int status = add_sample_shapes(source, walker, shapes, peak_shape.empty()) ? 0 : 1;
  if (freopen("/dev/null", "w", stderr) == nullptr) return 1;
  if (freopen("/dev/null", "w", stdout) == nullptr) return 1;
  if (!peak_shape.empty()) {
    int result = 1;
    auto found = std::find_if(shapes.begin(), shapes.end(), [&](const shape& s) { return s.name == peak_shape; });
    if (found != shapes.end()) {
      result = measure_peak(*found, peak_file.c_str());
    } else {
      dprintf(failures_fd, "reader_bench: no shape %s\n", peak_shape.c_str());
    }
    fs::remove_all(dir);
    return result;
  }
  // A shape run only when named is chosen by its whole name, any other by
  // a prefix of it.
  auto chooses = [](const std::string& prefix, const shape& s) {
    return s.named_only ? s.name == prefix : s.name.compare(0, prefix.size(), prefix) == 0;
  };
  // A prefix that chooses no shape is a mistake, told before any shape
  // runs rather than a run that measures less than was asked for.
  for (const std::string& prefix : prefixes) {
    if (std::none_of(shapes.begin(), shapes.end(), [&](const shape& s) { return chooses(prefix, s); })) {
      bool part_of_named = std::any_of(shapes.begin(), shapes.end(), [&](const shape& s) {
        return s.named_only && s.name.compare(0, prefix.size(), prefix) == 0;
      });
      dprintf(failures_fd, "reader_bench: no shape is named by %s%s\n", prefix.c_str(),
              part_of_named ? " (a shape that runs only when named is named whole)" : "");
      status = 2;
    }
  }
  if (status == 2) {
    fs::remove_all(dir);
    return status;
  }
  std::vector<const shape*> chosen;
  for (const shape& s : shapes) {
    bool named = prefixes.empty() ? !s.named_only : std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) {
      return chooses(p, s);
    });
    if (named) chosen.push_back(&s);
  }
  std::vector<const shape*> shared;
  for (size_t k = static_cast<size_t>(share_index); k < chosen.size(); k += static_cast<size_t>(share_count)) {
    shared.push_back(chosen[k]);
  }
  chosen.swap(shared);
  if (!measure_all(dir, chosen)) status = 1;
  fs::remove_all(dir);
  return status;
}
