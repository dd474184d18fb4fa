// Jump way searches as the game makes them: on the landscape the game server
// plays on, with the limits the jump step passes (the usable jump jets as
// the most steps, the jets plus the level of the landing hex as the highest
// level), over a fixed, seeded set of jumps of the jump jets the bundled
// walkers carry (3 to 6) to landing hexes within their reach, so that each
// one is searched. The last line gives the searches per second.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "battlefield/landscape.h"
#include "battlefield/map.h"
#include "resource/resources.h"

namespace {

struct jump {
  hex_position from;
  hex_position to;
  int max_steps;
  int max_level;
};

// The landscape the game server plays on, loaded through the resource
// database as the server loads it: started in bin/, the index is
// ../resources/content.
landscape& loaded_landscape() {
  static landscape* loaded = [] {
    resource* found = nullptr;
    string2 error = load_resource("landscape standart", &found, nullptr);
    landscape* land = dynamic_cast<landscape*>(found);
    if (error.text[0] != '\0' || land == nullptr) {
      fputs(error.text, stderr);
      fputs("way_search_bench: start it in bin/, beside ../resources/\n", stderr);
      exit(1);
    }
    return land;
  }();
  return *loaded;
}

constexpr int fewest_jets = 3, most_jets = 6;

const std::vector<jump>& jumps() {
  static std::vector<jump> all = [] {
    std::vector<jump> list;
    const landscape& land = loaded_landscape();
    srandom(20261214);
    while (list.size() < 4096) {
      hex_position from(static_cast<int>(random() % map_columns), 1 + static_cast<int>(random() % (map_rows - 1)),
                        1 + static_cast<int>(random() % 4));
      if (!land.contains_hex(from)) continue;
      int jets = fewest_jets + static_cast<int>(random() % (most_jets - fewest_jets + 1));
      int length = 1 + static_cast<int>(random() % jets);
      hex_position to = from;
      bool on_land = true;
      for (int i = 0; i < length && on_land; ++i) on_land = to.step(static_cast<int>(random() % 6), &land);
      if (!on_land || land.hex_distance(from, to) > jets) continue;
      // The limits of the jump step.
      ground_row landing;
      int landing_level = 0;
      land.hex_content(to, landing, landing_level);
      list.push_back({from, to, jets, jets + landing_level});
    }
    return list;
  }();
  return all;
}

double searches_per_second = 0;

void way_search(benchmark::State& state) {
  const landscape& land = loaded_landscape();
  const std::vector<jump>& all = jumps();
  std::size_t next = 0;
  long found = 0;
  for (auto _ : state) {
    const jump& j = all[next];
    next = (next + 1) % all.size();
    memarr<hex_position> way = land.find_way(j.from, j.to, j.max_steps, j.max_level);
    found += way.count > 0;
    benchmark::DoNotOptimize(way.items);
  }
  state.counters["searches"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(way_search);

// Keeps the rate of the last run for the summary line.
class summary_reporter : public benchmark::ConsoleReporter {
 public:
  // Without colours, so that the summary line stands alone.
  summary_reporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      auto rate = run.counters.find("searches");
      if (rate != run.counters.end()) searches_per_second = rate->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  loaded_landscape();  // the placement trace goes out before the table
  jumps();
  benchmark::Initialize(&argc, argv);
  summary_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  fflush(stdout);
  printf("way search: %.0f searches/s\n", searches_per_second);
  return 0;
}
