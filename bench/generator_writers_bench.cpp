// The mode-field writer at full node count: 5000 nodes and
// SSI_BENCH_MODES modes (default 400; the full-capacity model has 3000),
// static and dynamic halves, written to a file in SSI_BENCH_DIR (default
// /tmp). Bytes per second count the file written.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "files/units.h"
#include "generator/dataset/dataset_writers.h"

namespace {

using ssi::generator::Int;

// Read again at each call. Text that does not start with a number comes out of atoll as 0, which
// leaves both halves of the model empty.
Int mode_count() {
  const char *text = std::getenv("SSI_BENCH_MODES");
  return text != nullptr ? std::atoll(text) : 400;
}

std::string scratch(const char *name) {
  const char *dir = std::getenv("SSI_BENCH_DIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/" + name;
}

void mode_fields_full_nodes(benchmark::State &state) {
  constexpr Int nodes = 5000;
  const Int modes = mode_count();
  // An odd count gives its extra mode to the dynamic half: 401 modes split into 200 and 201.
  const Int ns = modes / 2;
  const Int nd = modes - ns;
  auto model = std::make_unique<ssi::generator::Model>();
  model->node_count = nodes;
  model->static_mode_count = ns;
  model->dynamic_mode_count = nd;
  model->static_modes_given = true;
  model->dynamic_modes_given = true;
  // The fixed seed gives every repetition the same values, so their times compare like with like.
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  // Three values per node and mode: at the default 400 modes, 3 * 5000 * 200 = 3,000,000 for each
  // half.
  for (double &v : model->static_modes.slice(0, static_cast<std::size_t>(3 * nodes * ns))) {
    v = value(random);
  }
  for (double &v : model->dynamic_modes.slice(0, static_cast<std::size_t>(3 * nodes * nd))) {
    v = value(random);
  }
  ssi::generator::GroupList &groups = model->subdomains[model->structure_subdomain].groups;
  groups.entries[0] = 1;
  groups.entries[1] = 3;
  groups.count = 2;
  model->element_group_count = 3;
  model->group_labels[2] = "LIBRE";
  const std::string name = scratch("bench_mode_fields.chp");
  // Opening and closing the unit count in the measured time; filling the model does not.
  for (auto _ : state) {
    ssi::open_unit(12, name, ssi::OpenFor::writing);
    ssi::generator::write_mode_fields(12, *model);
    ssi::close_unit(12);
  }
  // The size is taken after the last close_unit, once the file is finished.
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(name)));
}

} // namespace

// One pass per repetition; each of the three builds the model afresh.
BENCHMARK(mode_fields_full_nodes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

BENCHMARK_MAIN();
