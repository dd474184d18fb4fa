// How long each reader of outside input takes for an input of about 1 MB
// and of about 10 MB, and how many times longer the larger one takes: a
// reader that does linear work per byte takes about ten times as long.
//
//   reader_bench SOURCE_DIR [PREFIX...]
//
// With prefixes, only the shapes whose names start with one of them run.
// SOURCE_DIR is the top of the source tree; the inputs are built from its
// bundled files and written into a temporary directory. Each reader gets
// inputs of the shapes that once cost it time in the square of their size
// (one huge token, one byte reported again and again, many items or
// configurations) besides one of real content. Every figure is the least
// CPU time of the process (user and system) in five runs, which other work
// on the machine disturbs less than the time on the clock does:
// "<reader>_<shape>_1mb: S s", "..._10mb: S s" and "..._growth: F times".

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "design/fixed_text.h"
#include "design/mech_design.h"
#include "game/game_records.h"
#include "lib/error_core.h"
#include "resource/resources.h"
#include "server/team_commands.h"
#include "textmill/command_file.h"
#include "textmill/text_database.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t megabyte = 1 << 20;
constexpr int runs = 5;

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

void write_whole(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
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

struct shape {
  std::string name;
  std::string extension;  // the readers that care tell the kind of file by it
  std::function<std::string(size_t)> input;  // an input of about the size
  std::function<void(const char*)> reader;
};

// The least CPU time of a few runs of the reader on an input of each size.
void measure(const fs::path& dir, const shape& s, int figures) {
  const size_t sizes[2] = {megabyte, 10 * megabyte};
  const char* labels[2] = {"1mb", "10mb"};
  fs::path files[2];
  for (int i = 0; i < 2; ++i) {
    files[i] = dir / (s.name + "_" + labels[i] + s.extension);
    write_whole(files[i], s.input(sizes[i]));
  }
  // The two sizes take turns, so that a busy spell of the machine falls on
  // both alike rather than on one size's runs.
  double seconds[2] = {1e30, 1e30};
  for (int run = 0; run < runs; ++run) {
    for (int i = 0; i < 2; ++i) {
      double start = cpu_seconds();
      s.reader(files[i].c_str());
      seconds[i] = std::min(seconds[i], cpu_seconds() - start);
    }
  }
  for (int i = 0; i < 2; ++i) {
    fs::remove(files[i]);
    dprintf(figures, "%s_%s: %.4f s\n", s.name.c_str(), labels[i], seconds[i]);
  }
  dprintf(figures, "%s_growth: %.1f times\n", s.name.c_str(), seconds[1] / std::max(seconds[0], 1e-6));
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
// tool does.
void read_and_complete(const char* file) {
  mech_design design;
  quiet_messages(design);
  void* handle = nullptr;
  int status = 0;
  string2 message;
  if (design.import_oldvok(&handle, file, &status, &message) == 1 && message.text[0] == '\0') design.complete();
  design_read_position = nullptr;
}

void load_block_file(const char* file) {
  resource_database database;
  database.load_file(file);
}

// Loads the file's landscape as the game server loads its battlefield: its
// maps are resolved and the landscape is checked.
void load_landscape(const char* file) {
  resource_database database;
  database.load_file(file);
  resource* land = nullptr;
  database.load("landscape placed", &land, nullptr);
}

// Every design of an importer's file, read to its end or its first message.
template <int (mech_design::*importer)(void**, const char*, int*, string2*)>
void import_all(const char* file) {
  mech_design design;
  quiet_messages(design);
  void* handle = nullptr;
  int status = 0;
  string2 message;
  while ((design.*importer)(&handle, file, &status, &message) == 1 && message.text[0] == '\0') {
  }
  design_read_position = nullptr;
}

void compile_texts(const char* file) {
  text_database database;
  if (read_command_file(database, file)) database.pack();
}

// The setup script is read from the working directory, whole, before any
// of its lines runs; its last line names no team, so none runs.
void read_setup_script(const char* file) {
  fs::path dir = fs::path(file).parent_path();
  fs::rename(file, dir / "setup");
  fs::path saved = fs::current_path();
  fs::current_path(dir);
  run_setup_script(0);
  fs::current_path(saved);
  fs::rename(dir / "setup", file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: reader_bench SOURCE_DIR [PREFIX...]\n", stderr);
    return 2;
  }
  fs::path source = argv[1];
  char pattern[] = "/tmp/reader-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    perror("mkdtemp");
    return 1;
  }
  fs::path dir = pattern;

  // The readers' reports (and the completion's summary lines) go nowhere;
  // the figures go to standard output as it was. Reports through the error
  // hook return, as the game server's do.
  int figures = dup(STDOUT_FILENO);
  error_hook = returning_hook;
  // Memory a reader frees stays with the process: otherwise every run of
  // a large input pays for the system clearing fresh pages again, which a
  // small input, reused from the run before, does not.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);

  std::string walker = read_whole(source / "mech/allmechs/AG-4-d.mech");
  std::string sheet = read_whole(source / "resources/fenmoor.map");
  std::string sheet_body = sheet.substr(sheet.find('{'));
  std::string mechlist_lines;
  {
    std::istringstream lines(read_whole(source / "tests/fuzz/mechlist/failed/pods-and-their-pending-line"));
    // The complete design lines of the seed; its last line is cut on purpose.
    for (std::string line; std::getline(lines, line);) {
      if (line.find("Prim") != std::string::npos || line.find("VK-1") != std::string::npos) {
        mechlist_lines += line + "\n";
      }
    }
  }
  // The records of the seed database that import without a message (some
  // hold elements on purpose that this system's tables lack).
  std::string database;
  {
    const size_t record_size = 240;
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

  teams.insert(-1).name = "alpha";
  clients.insert(-1);

  const std::vector<shape> shapes = {
    {"oldvok_design_items", ".mech",
     [&](size_t size) { return walker + repeated(size, [](int) { return std::string("weapon=ml:la\n"); }); },
     read_and_complete},
    {"oldvok_design_configurations", ".mech",
     [&](size_t size) {
       return walker + repeated(size, [](int i) { return "[P" + std::to_string(i) + "]\nweapon=ml:la\n"; });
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
    {"block_file_word", ".res", [](size_t size) { return std::string(size, 'a') + "\n"; }, load_block_file},
    {"block_file_number", ".res", [](size_t size) { return std::string(size, '7') + "\n"; }, load_block_file},
    {"block_file_string", ".res", [](size_t size) { return quoted(std::string(size, 'x')); }, load_block_file},
    {"block_file_escapes", ".res",
     [](size_t size) { return quoted(repeated(size, [](int) { return std::string("\\\""); })); },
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
    {"block_file_nul_bytes", ".res", [](size_t size) { return std::string(size, '\0'); }, load_block_file},
    {"block_file_nul_comment", ".res",
     [](size_t size) { return "//" + std::string(size, '\0') + "\nmap m { defaultground normal; }\n"; },
     load_block_file},
    {"block_file_nul_block_comment", ".res",
     [](size_t size) { return "/*" + std::string(size, '\0') + "*/\nmap m { defaultground normal; }\n"; },
     load_block_file},
    {"block_file_nul_string", ".res",
     [](size_t size) { return "map m { defaultground normal; }\n" + quoted(std::string(size, '\0')); },
     load_block_file},
    // Each map with its 0000 on the 1617 of the one before: corner to corner,
    // in a box of the square of their number.
    {"landscape_placed_maps", ".res",
     [](size_t size) {
       return "map m { defaultground normal; }\nlandscape placed {\n map 1 m;\n" + repeated(size, [](int i) {
                return " map " + std::to_string(i + 2) + " m 0000 on 1617," + std::to_string(i + 1) + ";\n";
              }) + "}\n";
     },
     load_landscape},
    // Maps side by side, every inner hex of each burning and holding smoke.
    {"landscape_fire_and_smoke", ".res",
     [](size_t size) {
       return "map m { defaultground normal; }\nlandscape placed {\n" + repeated(size, [](int i) {
                std::string number = std::to_string(i + 1);
                std::string hexes;
                for (int column = 1; column <= 15; ++column) {
                  for (int row = 1; row <= 16; ++row) {
                    hexes += " " + std::to_string(column / 10) + std::to_string(column % 10) +
                             std::to_string(row / 10) + std::to_string(row % 10) + "," + number;
                  }
                }
                std::string placing = " map " + number + " m";
                placing += i == 0 ? ";\n" : " 0000 on 1600," + std::to_string(i) + ";\n";
                return placing + " fire" + hexes + ";\n smoke 1" + hexes + ";\n";
              }) + "}\n";
     },
     load_landscape},
    // Maps of their own, each placed once, side by side: the landscape
    // needs every map by its name.
    {"landscape_distinct_maps", ".res",
     [](size_t size) {
       std::string maps, placing = " map 1 m0;\n";
       for (int i = 0; maps.size() + placing.size() < size; ++i) {
         maps += "map m" + std::to_string(i) +
                 " {\n defaultground normal;\n ground rough 0202-0206 1110-1114;\n level 2 0303 0305;\n"
                 " road 0801-0809-0816;\n}\n";
         if (i > 0) {
           placing += " map " + std::to_string(i + 1) + " m" + std::to_string(i) + " 0000 on 1600," +
                      std::to_string(i) + ";\n";
         }
       }
       return maps + "landscape placed {\n" + placing + "}\n";
     },
     load_landscape},
    {"mechlist", ".list", [&](size_t size) { return repeated(size, [&](int) { return mechlist_lines; }); },
     import_all<&mech_design::import_mechlist>},
    {"binary_import", ".dat", [&](size_t size) { return repeated(size, [&](int) { return database; }); },
     import_all<&mech_design::import_mdesign>},
    {"textmill_input", ".texts",
     [](size_t size) {
       return "hide: e_\n" + repeated(size, [](int i) {
                return "add: e_text_" + std::to_string(i) + " text number " + std::to_string(i % 1000) + "\n";
              });
     },
     compile_texts},
    {"setup_script", "",
     [](size_t size) {
       return repeated(size, [](int i) { return i % 4 == 0 ? std::string("# placing\n") : "alpha:move f\n"; }) +
              "nobody:move f\n";
     },
     read_setup_script},
  };
  if (freopen("/dev/null", "w", stderr) == nullptr) return 1;
  if (freopen("/dev/null", "w", stdout) == nullptr) return 1;
  const std::vector<std::string> prefixes(argv + 2, argv + argc);
  for (const shape& s : shapes) {
    bool chosen = prefixes.empty() || std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) {
                    return s.name.compare(0, p.size(), p) == 0;
                  });
    if (chosen) measure(dir, s, figures);
  }
  fs::remove_all(dir);
  return 0;
}
