// Jump way searches on a landscape of two by two maps with hills, ridges
// and a lake bed, over a fixed, seeded set of jumps of 1 to 8 hexes: ways
// around hills, over them, and targets out of reach. The last line gives
// the searches per second.
//
// The landscape is built here the way the resource parser builds one from
// its files.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "battlefield/landscape.h"
#include "battlefield/map.h"

namespace {

struct jump {
  hex_position from;
  hex_position to;
  int max_steps;
  int max_level;
};

map_command level_statement(int level, int from_column, int from_row, int to_column, int to_row) {
  map_command command;
  command.kind = map_level;
  command.value = level;
  command.from_column = from_column;
  command.from_row = from_row;
  command.to_column = to_column;
  command.to_row = to_row;
  command.where.file_name = "bench.map";
  return command;
}

struct bench_landscape {
  map sheets[4];
  landscape land;

  bench_landscape() {
    const char* names[] = {"map southwest", "map southeast", "map northwest", "map northeast"};
    for (int i = 0; i < 4; ++i) {
      map& sheet = sheets[i];
      sheet.name = names[i];
      map_command ground;
      ground.kind = map_default_ground;
      ground.where.file_name = "bench.map";
      sheet.apply_command(ground);
      // Ridges across the middle columns, a plateau and a hill on each map,
      // shifted so that no two maps look alike.
      sheet.apply_command(level_statement(2, 8, 3 + i, 8, 12 + i));
      sheet.apply_command(level_statement(1, 3, 2, 5, 5));
      sheet.apply_command(level_statement(3, 11 + (i & 1), 9, 12 + (i & 1), 11));
      sheet.apply_command(level_statement(2, 2, 12, 6, 12));
      sheet.finish();
    }
    struct {
      int number;
      hex_position own, other;
    } placements[] = {{1, {0, 0, 1}, {0, 0, -1}}, {2, {0, 0, 2}, {16, 0, 1}}, {3, {0, 17, 3}, {0, 0, 1}},
                      {4, {0, 17, 4}, {0, 0, 2}}};
    for (int i = 0; i < 4; ++i) {
      map_placement placement;
      placement.map_name = sheets[i].block_name();
      placement.number = placements[i].number;
      placement.map = &sheets[i];
      placement.own_hex = placements[i].own;
      placement.other_hex = placements[i].other;
      land.add_map(placement);
    }
  }
};

bench_landscape& field() {
  static bench_landscape built;
  return built;
}

const std::vector<jump>& jumps() {
  static std::vector<jump> all = [] {
    std::vector<jump> list;
    const landscape& land = field().land;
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
  const landscape& land = field().land;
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
  field();  // the placement trace goes out before the table
  jumps();
  benchmark::Initialize(&argc, argv);
  summary_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  fflush(stdout);
  printf("way search: %.0f searches/s\n", searches_per_second);
  return 0;
}
