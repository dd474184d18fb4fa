// Writes the planet rows of the star map as a C++ source.
//
//   planet_generator <output file>
//
// The setting's planets are invented here, from a fixed seed and a small
// random generator of our own, so the same rows come out on every machine.
// The shape of the table (row count, history counts, unplaced planets,
// coordinate extremes, dates, shared owners, unsorted histories, duplicate
// and alternative names) is fixed by the constants below; the planet table
// test checks all of it on the compiled rows.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- shape --

constexpr std::uint64_t seed = 0x766f4b2d73746172ULL;

constexpr int row_count = 2085;
// Rows with 0, 1, 2, 3 and 4 owner entries.
constexpr int rows_with_history[5] = {3, 1693, 258, 128, 3};
constexpr int unplaced_rows = 30;
constexpr int shared_entries = 11;     // entries that name more than one owner
constexpr int unsorted_histories = 5;  // rows whose entries are not in date order
constexpr int duplicate_names = 11;    // names that occur twice when case is ignored
constexpr int case_variant_duplicates = 4;  // of those, pairs that differ in case only
constexpr int alternative_names = 16;
constexpr int displaced_rows = 12;  // rows moved out of alphabetical order
constexpr std::size_t longest_name = 20;

constexpr double smallest_x = -539.10, largest_x = 657.47;
constexpr double smallest_y = -473.09, largest_y = 504.91;
constexpr int first_year = 3025, last_year = 3055;

// The groups that own planets, each around a home point of its territory: a
// planet first belongs to the group whose home point is nearest among those
// that exist at the date. Groups founded after the first year (and the one
// that ends) own planets only from and until those dates; a group that passes
// into a later incarnation holds its planets under that code from then on.
// The dates are the group table's.
struct territory {
  const char* code;
  double x, y;
  int from = 0;   // date key of the founding, 0 when before every entry
  int until = 0;  // date key of the end, 0 when it lasts
  const char* later_code = nullptr;  // the incarnation from later_from on
  int later_from = 0;
};

// The centre world belongs to a group of its own that holds nothing else.
const char* const centre_group = "com";

const territory territories[] = {
    {.code = "sol", .x = -180.0, .y =  250.0, .later_code = "smu", .later_from = 30390820},
    {.code = "mer", .x =  200.0, .y =  240.0, .later_code = "smu", .later_from = 30390820},
    {.code = "tar", .x = -260.0, .y = -180.0},
    {.code = "hal", .x =  280.0, .y = -200.0},
    {.code = "ost", .x =  -20.0, .y = -300.0},
    {.code = "kal", .x = -380.0, .y =   60.0},
    {.code = "ter", .x =  420.0, .y =   40.0},
    {.code = "ash", .x =   20.0, .y =  400.0},
    {.code = "aur", .x = -440.0, .y =  260.0},
    {.code = "cal", .x =  470.0, .y =  300.0},
    {.code = "mrx", .x = -430.0, .y = -300.0},
    {.code = "obe", .x =  450.0, .y = -330.0},
    {.code = "vsp", .x = -120.0, .y =  100.0, .from = 30310000, .later_code = "vsr", .later_from = 30471100},
    {.code = "frr", .x =  110.0, .y =  110.0, .from = 30340000},
    {.code = "bel", .x = -120.0, .y = -110.0, .from = 30300200, .until = 30340600},
    {.code = "ard", .x =  120.0, .y = -120.0, .from = 30290000},
    {.code = "brm", .x = -280.0, .y =  400.0},
    {.code = "cin", .x =  300.0, .y =  420.0},
    {.code = "tes", .x = -200.0, .y = -400.0},
    {.code = "ily", .x =  200.0, .y = -420.0},
    {.code = "gwh", .x =  560.0, .y = -120.0},
    {.code = "lan", .x =  580.0, .y =  150.0},
    {.code = "cor", .x = -500.0, .y = -100.0},
    {.code = "ind", .x = -250.0, .y =    0.0},
    {.code = "van", .x =    0.0, .y = -180.0},
    {.code = "sab", .x = -330.0, .y =  180.0},
    {.code = "nyx", .x =  360.0, .y =  190.0},
    {.code = "brw", .x =  350.0, .y = -380.0},
    {.code = "hol", .x = -350.0, .y = -420.0},
    {.code = "dun", .x =  150.0, .y =  330.0},
    {.code = "ebr", .x = -130.0, .y =  340.0},
    {.code = "kes", .x =  620.0, .y =  -20.0, .from = 30330000},
};

constexpr int territory_count = sizeof territories / sizeof territories[0];

// ------------------------------------------------------------- the rows --

struct entry {
  std::string owners;
  int year = 0;
  int month = 0;
  int key() const { return year * 10000 + month * 100; }
};

struct row {
  std::string name;
  std::string alternative_name;
  std::vector<entry> history;
  bool placed = true;
  double x = 0, y = 0;
  bool fixed = false;  // hand-placed below; the generator leaves it alone
};

// Hand-placed rows: the centre world, the four planets that bound the map,
// and a few neighbours near the centre with known histories, on which the
// poster's tests rely.
struct fixed_entry {
  const char* owners;  // null: the nearest group
  int year, month;
};
struct fixed_row {
  const char* name;
  double x, y;
  std::vector<fixed_entry> history;
};

const std::vector<fixed_row> fixed_rows = {
    {.name = "Auremont",        .x =    0.00, .y =    0.00, .history = {{centre_group, 3025, 0}}},
    {.name = "Vessarine Reach", .x = -539.10, .y =  112.40, .history = {{nullptr, 3025, 0}}},
    {.name = "Toln Harrow",     .x =  657.47, .y =  -58.20, .history = {{nullptr, 3025, 0}}},
    {.name = "Ombrecy",         .x =   41.30, .y = -473.09, .history = {{nullptr, 3025, 0}}},
    {.name = "Caldastra",       .x =  -86.75, .y =  504.91, .history = {{nullptr, 3025, 0}}},
    // hal keeps Brannoch and Ostrevin, loses Ilvarre and wins Quesse.
    {.name = "Brannoch",        .x =   10.00, .y =   20.00, .history = {{"hal", 3025, 0}}},
    {.name = "Ostrevin",        .x =   10.00, .y =  -60.00, .history = {{"hal", 3025, 0}}},
    {.name = "Ilvarre",         .x =   30.00, .y =  -40.00, .history = {{"hal", 3025, 0}, {"tar", 3040, 6}}},
    {.name = "Quesse",          .x =  -50.00, .y =   35.00, .history = {{"tar", 3025, 0}, {"hal", 3031, 3}}},
    // Worlds that joined the Vespin state at its founding and stayed with it
    // into its later incarnation.
    {.name = "Corvenne",        .x = -110.40, .y =   95.20,
     .history = {{nullptr, 3025, 0}, {"vsp", 3031, 0}, {"vsr", 3047, 11}}},
    {.name = "Lirrowen",        .x = -134.85, .y =  112.60,
     .history = {{nullptr, 3025, 0}, {"vsp", 3033, 4}, {"vsr", 3047, 11}}},
};

// ------------------------------------------------------------ randomness --

// splitmix64: tiny and fully defined, so every machine draws the same numbers.
class random_source {
 public:
  explicit random_source(std::uint64_t s) : state(s) {}
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
  double between(double a, double b) { return a + (b - a) * unit(); }
  template <class T>
  void shuffle(std::vector<T>& v) {
    for (int i = static_cast<int>(v.size()) - 1; i > 0; --i) std::swap(v[i], v[below(i + 1)]);
  }

 private:
  std::uint64_t state;
};

// ----------------------------------------------------------------- names --

const char* const onsets[] = {"",   "b",  "br", "c",  "ch", "d",  "dr", "f",  "g",  "gr",
                              "h",  "k",  "kr", "l",  "m",  "n",  "p",  "pr", "qu", "r",
                              "s",  "sh", "st", "t",  "tr", "th", "v",  "vr", "z",  "y"};
const char* const vowels[] = {"a", "a", "e", "e", "i", "o", "o", "u", "ae", "ai", "ea", "io", "ou"};
const char* const codas[] = {"", "", "", "n", "r", "l", "s", "th", "nd", "rn", "x", "m", "st", "k"};
const char* const numerals[] = {"II", "III", "IV", "V", "VI", "VII"};

template <class T, std::size_t N>
const char* pick(random_source& r, T (&list)[N]) {
  return list[r.below(static_cast<int>(N))];
}

std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string invented_word(random_source& r) {
  std::string w;
  int syllables = 2 + (r.below(3) == 0);
  for (int i = 0; i < syllables; ++i) {
    w += pick(r, onsets);
    w += pick(r, vowels);
    if (i + 1 == syllables || r.below(4) == 0) w += pick(r, codas);
  }
  w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
  return w;
}

std::string invented_name(random_source& r) {
  int form = r.below(100);
  if (form < 78) return invented_word(r);
  if (form < 88) return invented_word(r) + " " + invented_word(r);
  if (form < 92) return "New " + invented_word(r);
  if (form < 95) return invented_word(r) + " " + pick(r, numerals);
  if (form < 98) return invented_word(r) + "'s Rest";
  return "Port " + invented_word(r);
}

// A fresh name that no row (nor alternative name) has yet.
std::string unique_name(random_source& r, std::set<std::string>& taken) {
  for (;;) {
    std::string name = invented_name(r);
    if (name.size() > longest_name || name.size() < 4) continue;
    if (taken.insert(lowered(name)).second) return name;
  }
}

// The same name in other letters: all in capitals, as some charts print
// them, so that only a case-blind comparison finds the pair.
std::string case_variant(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// Another form of a name, as older charts spell it: one vowel after the first
// letter changed.
std::string other_spelling(random_source& r, std::string name) {
  static const char vowel_letters[] = "aeiou";
  std::vector<std::size_t> places;
  for (std::size_t i = 1; i < name.size(); ++i) {
    if (std::strchr(vowel_letters, name[i])) places.push_back(i);
  }
  if (places.empty()) return name + "a";
  const std::size_t at = places[r.below(static_cast<int>(places.size()))];
  char replacement;
  do {
    replacement = vowel_letters[r.below(5)];
  } while (replacement == name[at]);
  name[at] = replacement;
  return name;
}

// -------------------------------------------------------------- geometry --

double rounded(double v) { return std::round(v * 100.0) / 100.0; }

// A point of the inhabited region, strictly inside the bounding extremes.
void random_position(random_source& r, std::set<std::pair<long, long>>& used, double& x, double& y) {
  for (;;) {
    x = rounded(r.between(smallest_x, largest_x));
    y = rounded(r.between(smallest_y, largest_y));
    double ex = (x - 59.0) / 600.0, ey = (y - 16.0) / 490.0;
    if (ex * ex + ey * ey > 1.0) continue;
    if (x <= smallest_x || x >= largest_x || y <= smallest_y || y >= largest_y) continue;
    if (x == 0.0 && y == 0.0) continue;
    if (used.insert({std::lround(x * 100), std::lround(y * 100)}).second) return;
  }
}

// The groups that exist at the date key, nearest home point to (x, y) first.
std::vector<int> nearest_territories(double x, double y, int date) {
  std::vector<int> order;
  for (int i = 0; i < territory_count; ++i) {
    const territory& t = territories[i];
    if (t.from <= date && (t.until == 0 || date < t.until)) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    double da = std::hypot(territories[a].x - x, territories[a].y - y);
    double db = std::hypot(territories[b].x - x, territories[b].y - y);
    return da < db;
  });
  return order;
}

// ------------------------------------------------------------ histories --

// The code under which territory t holds planets at the date key.
const char* code_at(int t, int date) {
  const territory& home = territories[t];
  return home.later_code && date >= home.later_from ? home.later_code : home.code;
}

// Whether every group of the owner text exists at the date key under that code.
bool owners_exist_at(const std::string& owners, int date) {
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = owners.find(',', start);
    const std::string code = owners.substr(start, comma - start);
    for (const territory& t : territories) {
      if (code != t.code) continue;
      if (date < t.from || (t.until != 0 && date >= t.until)) return false;
      if (t.later_code && date >= t.later_from) return false;
    }
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// An owner history of `count` entries in date order: the nearest group from
// 3025 (a planet with a single entry is sometimes settled later), then
// changes of hand among the groups nearby, where the group of the nearest
// home point takes the planet back (or over, once it is founded) more often
// than not.
std::vector<entry> random_history(random_source& r, int count, double x, double y) {
  std::vector<entry> h;
  if (count == 0) return h;
  entry first{.owners = "", .year = first_year, .month = 0};
  if (count == 1 && r.below(14) == 0) {
    first.year = first_year + r.below(21);
    first.month = 1 + r.below(12);
  }
  first.owners = code_at(nearest_territories(x, y, first.key())[0], first.key());
  h.push_back(first);
  for (int k = 1; k < count; ++k) {
    // Each step lies one to ten years on, so even three steps stay within
    // the last year; the month is any of 0 to 12.
    entry e;
    e.year = h.back().year + 1 + r.below(10);
    e.month = r.below(13);
    std::vector<int> near = nearest_territories(x, y, e.key());
    std::vector<int> others;
    for (std::size_t n = 0; n < near.size() && others.size() < 2; ++n) {
      if (h.back().owners != code_at(near[n], e.key())) others.push_back(near[n]);
    }
    const bool home_returns = others[0] == near[0] && r.below(5) < 3;
    e.owners = code_at(home_returns ? others[0] : others[r.below(2)], e.key());
    h.push_back(e);
  }
  return h;
}

std::string c_text(const std::string& s) {
  if (s.empty()) return "nullptr";
  return "\"" + s + "\"";
}

int write_rows(const char* path, const std::vector<row>& rows) {
  std::string temporary = std::string(path) + ".tmp";
  FILE* out = std::fopen(temporary.c_str(), "w");
  if (!out) {
    std::perror(temporary.c_str());
    return 1;
  }
  std::fprintf(out,
               "// Generated by planet_generator from its fixed seed; do not edit.\n"
               "#include \"starmap/planet_table.h\"\n\n"
               "const int planet_count = %d;\n\n"
               "const planet planet_table[%d] = {\n",
               static_cast<int>(rows.size()), static_cast<int>(rows.size()));
  for (const row& p : rows) {
    std::fprintf(out, "    {\n        .name             = %s,\n", c_text(p.name).c_str());
    std::fprintf(out, "        .alternative_name = %s,\n", c_text(p.alternative_name).c_str());
    std::fprintf(out, "        .history          = {");
    for (std::size_t k = 0; k < p.history.size(); ++k) {
      const entry& e = p.history[k];
      std::fprintf(out, "%s{.owners = \"%s\", .year = %d, .month = %d, .day = 0}",
                   k ? ",\n                             " : "", e.owners.c_str(), e.year, e.month);
    }
    std::fprintf(out, "},\n");
    std::fprintf(out, "        .history_count    = %d,\n", static_cast<int>(p.history.size()));
    std::fprintf(out, "        .no_position      = %d,\n", p.placed ? 0 : 1);
    std::fprintf(out, "        .x                = %.2f,\n", p.placed ? p.x : 0.0);
    std::fprintf(out, "        .y                = %.2f,\n", p.placed ? p.y : 0.0);
    std::fprintf(out, "        .capacity         = planet::history_capacity,\n    },\n");
  }
  std::fprintf(out, "};\n");
  if (std::fclose(out) != 0 || std::rename(temporary.c_str(), path) != 0) {
    std::perror(path);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: planet_generator <output file>\n");
    return 2;
  }
  random_source r(seed);
  std::set<std::string> taken;
  std::set<std::pair<long, long>> used;
  std::vector<row> rows;

  // History counts still to hand out, as a bag.
  std::vector<int> counts;
  for (int n = 0; n < 5; ++n) counts.insert(counts.end(), rows_with_history[n], n);

  for (const fixed_row& f : fixed_rows) {
    row p;
    p.name = f.name;
    p.fixed = true;
    p.x = f.x;
    p.y = f.y;
    taken.insert(lowered(p.name));
    used.insert({std::lround(f.x * 100), std::lround(f.y * 100)});
    for (const fixed_entry& e : f.history) {
      entry added{.owners = "", .year = e.year, .month = e.month};
      added.owners = e.owners ? e.owners : code_at(nearest_territories(f.x, f.y, added.key())[0], added.key());
      p.history.push_back(added);
    }
    counts.erase(std::find(counts.begin(), counts.end(), static_cast<int>(p.history.size())));
    rows.push_back(p);
  }

  r.shuffle(counts);
  const int generated = row_count - static_cast<int>(fixed_rows.size());
  for (int i = 0; i < generated; ++i) {
    row p;
    p.name = i < generated - duplicate_names ? unique_name(r, taken) : "";
    random_position(r, used, p.x, p.y);
    p.history = random_history(r, counts[i], p.x, p.y);
    rows.push_back(p);
  }

  // The last rows take the names of earlier ones: eleven names occur twice.
  {
    const int first_generated = static_cast<int>(fixed_rows.size());
    std::vector<int> donors;
    for (int i = first_generated; i < row_count - duplicate_names; ++i) donors.push_back(i);
    r.shuffle(donors);
    for (int d = 0; d < duplicate_names; ++d) {
      const std::string& original = rows[donors[d]].name;
      rows[row_count - duplicate_names + d].name = d < case_variant_duplicates ? case_variant(original) : original;
    }
  }

  std::vector<int> candidates;  // generated rows, in a random order
  for (int i = static_cast<int>(fixed_rows.size()); i < row_count; ++i) candidates.push_back(i);
  r.shuffle(candidates);
  auto take_candidates = [&](int n, auto wanted) {
    std::vector<int> chosen;
    for (int i : candidates) {
      if (static_cast<int>(chosen.size()) == n) break;
      if (wanted(rows[i])) chosen.push_back(i);
    }
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&](int i) { return std::count(chosen.begin(), chosen.end(), i) > 0; }),
                     candidates.end());
    return chosen;
  };

  for (int i : take_candidates(unplaced_rows, [](const row&) { return true; })) rows[i].placed = false;

  // One four-entry history reaches the last year.
  for (int i : take_candidates(1, [](const row& p) {
         return p.history.size() == 4 && owners_exist_at(p.history.back().owners, last_year * 10000);
       })) {
    rows[i].history.back().year = last_year;
  }

  // Shared planets: a later entry names the former and the new owner.
  for (int i : take_candidates(shared_entries, [](const row& p) {
         return p.history.size() >= 2 && p.history[0].owners != p.history[1].owners &&
                owners_exist_at(p.history[0].owners, p.history[1].key());
       })) {
    rows[i].history[1].owners = rows[i].history[0].owners + "," + rows[i].history[1].owners;
  }

  // Histories written down out of date order.
  for (int i : take_candidates(unsorted_histories, [](const row& p) { return p.history.size() >= 2; })) {
    std::swap(rows[i].history[0], rows[i].history[1]);
  }

  for (int i : take_candidates(alternative_names, [](const row& p) { return !p.name.empty(); })) {
    rows[i].alternative_name = other_spelling(r, rows[i].name);
  }

  // Alphabetical order, case ignored, then a few rows moved a little out of it.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const row& a, const row& b) { return lowered(a.name) < lowered(b.name); });
  for (int d = 0; d < displaced_rows; ++d) {
    int from = 5 + r.below(row_count - 10);
    int to = from + (r.below(2) ? 1 : -1) * (2 + r.below(3));
    row moved = rows[from];
    rows.erase(rows.begin() + from);
    rows.insert(rows.begin() + to, moved);
  }

  return write_rows(argv[1], rows);
}
