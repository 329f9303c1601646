// The mode-field writer wrchp at full node count: 5000 nodes and
// SSI_BENCH_MODES modes (default 400; the full-capacity model has 3000),
// static and dynamic halves, written to a file in SSI_BENCH_DIR (default
// /tmp). Bytes per second count the file written.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "units.h"
#include "writers.h"

namespace {

using ssi::generator::Int;

Int mode_count() {
  const char *text = std::getenv("SSI_BENCH_MODES");
  return text != nullptr ? std::atoll(text) : 400;
}

std::string scratch(const char *name) {
  const char *dir = std::getenv("SSI_BENCH_DIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/" + name;
}

void wrchp_full_nodes(benchmark::State &state) {
  constexpr Int nodes = 5000;
  const Int modes = mode_count();
  const Int ns = modes / 2;
  const Int nd = modes - ns;
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::vector<double> static_modes(static_cast<std::size_t>(3 * nodes * ns));
  std::vector<double> dynamic_modes(static_cast<std::size_t>(3 * nodes * nd));
  for (double &v : static_modes) {
    v = value(random);
  }
  for (double &v : dynamic_modes) {
    v = value(random);
  }
  const std::vector<Int> groups = {1, 3};
  std::array<ssi::generator::Line, ssi::generator::group_capacity + 1> labels{};
  labels[2] = "LIBRE";
  const std::string name = scratch("bench_wrchp.chp");
  for (auto _ : state) {
    ssi::open_unit(12, name, ssi::OpenFor::writing);
    ssi::generator::wrchp(static_modes, dynamic_modes, ns, nd, nodes, true, true, 12, 0, 2, groups,
                          3, labels, false);
    ssi::close_unit(12);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(name)));
}

} // namespace

BENCHMARK(wrchp_full_nodes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

BENCHMARK_MAIN();
