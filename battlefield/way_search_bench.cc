// Jump way searches on the bundled landscape of two by two maps (woods,
// water, hills of several levels), over a fixed, seeded set of jumps of 1 to
// 8 hexes: ways around hills, over them, and targets out of reach. The last
// line gives the searches per second.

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

// The bundled landscape of two by two maps, loaded through the resource
// database as the game server loads its battlefield: started in bin/, the
// index is ../resources/content.
landscape& loaded_landscape() {
  static landscape* loaded = [] {
    resource* found = nullptr;
    string2 error = load_resource("landscape fourfold", &found, nullptr);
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

const std::vector<jump>& jumps() {
  static std::vector<jump> all = [] {
    std::vector<jump> list;
    const landscape& land = loaded_landscape();
    srandom(20261214);
    while (list.size() < 4096) {
      hex_position from(static_cast<int>(random() % map_columns), 1 + static_cast<int>(random() % (map_rows - 1)),
                        1 + static_cast<int>(random() % 4));
      if (!land.contains_hex(from)) continue;
      int length = 1 + static_cast<int>(random() % 8);
      hex_position to = from;
      bool on_land = true;
      for (int i = 0; i < length && on_land; ++i) on_land = to.step(static_cast<int>(random() % 6), &land);
      if (!on_land) continue;
      // Mostly enough jets for the straight way and some to spare; every
      // eighth jump too short.
      int distance = land.hex_distance(from, to);
      int max_steps = random() % 8 == 0 ? distance - 1 : distance + static_cast<int>(random() % 3);
      list.push_back({from, to, max_steps < 0 ? 0 : max_steps, static_cast<int>(random() % 3)});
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
