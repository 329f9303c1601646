// Real output fields, ns per value: "1PE12.5", "E15.6" and "F12.5" as the
// programs write them (edit_exponent, edit_fixed) against the same fields
// with every digit from std::to_chars (the way they were written before),
// and the digit step alone by std::to_chars and, when its headers are
// installed (Debian libfmt-dev, used header-only), by {fmt}. Values shaped
// like the runs': magnitudes spread evenly in log from 1e-30 to 1e30, mixed
// signs.
//
// For instruction counts, which stay the same whatever the load of the
// machine, the fields also run as a plain loop with no timing:
//
//   valgrind --tool=callgrind number_format_bench --count FIELD PASSES
//
// FIELD is 1pe12_5, e15_6, e18_10, f12_5 or empty (the loop alone, to
// subtract); each pass edits the 4096 values once.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "records/edit_output.h"

#if SSI_HAVE_FMT
#define FMT_HEADER_ONLY
#include <fmt/compile.h>
#include <fmt/format.h>
#endif

namespace {

std::vector<double> spread_values(std::size_t count) {
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> exponent(-30.0, 30.0);
  std::vector<double> v(count);
  for (double &x : v) {
    x = std::pow(10.0, exponent(random)) * (random() % 2 == 0 ? 1.0 : -1.0);
  }
  return v;
}

const std::vector<double> &values() {
  static const std::vector<double> list = spread_values(4096);
  return list;
}

// Edited again and again, 4096 values teach the processor's branch
// predictor their signs and roundings, which the values of a run's tables
// never repeat: the *_unrepeated fields take a million values once a pass,
// as a run does.
const std::vector<double> &unrepeated_values() {
  static const std::vector<double> list = spread_values(std::size_t{1} << 20);
  return list;
}

template <class Edit>
void run(benchmark::State &state, Edit &&edit, const std::vector<double> &v = values()) {
  char out[64];
  for (auto _ : state) {
    for (const double x : v) {
      edit(out, x);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(v.size()));
}

// Whole fields.
void field_1pe12_5(benchmark::State &state) {
  run(state, [](char *out, double x) { ssi::detail::edit_exponent(out, 12, 5, 1, x); });
}
void field_1pe12_5_to_chars(benchmark::State &state) {
  run(state, [](char *out, double x) { ssi::detail::edit_exponent_by_to_chars(out, 12, 5, 1, x); });
}
void field_e15_6(benchmark::State &state) {
  run(state, [](char *out, double x) { ssi::detail::edit_exponent(out, 15, 6, 0, x); });
}
void field_e15_6_to_chars(benchmark::State &state) {
  run(state, [](char *out, double x) { ssi::detail::edit_exponent_by_to_chars(out, 15, 6, 0, x); });
}
void field_1pe12_5_unrepeated(benchmark::State &state) {
  run(
      state, [](char *out, double x) { ssi::detail::edit_exponent(out, 12, 5, 1, x); },
      unrepeated_values());
}
void field_e15_6_unrepeated(benchmark::State &state) {
  run(
      state, [](char *out, double x) { ssi::detail::edit_exponent(out, 15, 6, 0, x); },
      unrepeated_values());
}
void field_e15_6_to_chars_unrepeated(benchmark::State &state) {
  run(
      state, [](char *out, double x) { ssi::detail::edit_exponent_by_to_chars(out, 15, 6, 0, x); },
      unrepeated_values());
}
void field_e18_10(benchmark::State &state) {
  run(state, [](char *out, double x) { ssi::detail::edit_exponent(out, 18, 10, 0, x); });
}
void field_e18_10_to_chars(benchmark::State &state) {
  run(state,
      [](char *out, double x) { ssi::detail::edit_exponent_by_to_chars(out, 18, 10, 0, x); });
}
// F12.5 on the same magnitudes: above 1e6 they do not fit (asterisks), as
// in the runs, where F fields carry frequencies and coordinates.
void field_f12_5(benchmark::State &state) {
  run(state, [](char *out, double x) { ssi::detail::edit_fixed(out, 12, 5, x); });
}
void field_f12_5_to_chars(benchmark::State &state) {
  run(state, [](char *out, double x) { ssi::detail::edit_fixed_by_to_chars(out, 12, 5, x); });
}

// The digit step alone: six significant digits, d.ddddde+XX, and F with five
// decimals.
void digits_scientific_to_chars(benchmark::State &state) {
  run(state, [](char *out, double x) {
    std::to_chars(out, out + 64, std::fabs(x), std::chars_format::scientific, 5);
  });
}
// Only magnitudes below 1e20, as edit_fixed asks for no more.
void digits_fixed_to_chars(benchmark::State &state) {
  run(state, [](char *out, double x) {
    const double m = std::fabs(x);
    if (m < 1e20) {
      std::to_chars(out, out + 64, m, std::chars_format::fixed, 5);
    }
  });
}

BENCHMARK(field_1pe12_5);
BENCHMARK(field_1pe12_5_to_chars);
BENCHMARK(field_e15_6);
BENCHMARK(field_e15_6_to_chars);
BENCHMARK(field_1pe12_5_unrepeated);
BENCHMARK(field_e15_6_unrepeated);
BENCHMARK(field_e15_6_to_chars_unrepeated);
BENCHMARK(field_e18_10);
BENCHMARK(field_e18_10_to_chars);
BENCHMARK(field_f12_5);
BENCHMARK(field_f12_5_to_chars);
BENCHMARK(digits_scientific_to_chars);
BENCHMARK(digits_fixed_to_chars);

#if SSI_HAVE_FMT
// {fmt}'s fixed-precision path, with the format string compiled ahead.
void digits_scientific_fmt(benchmark::State &state) {
  run(state, [](char *out, double x) { fmt::format_to(out, FMT_COMPILE("{:.5e}"), std::fabs(x)); });
}
void digits_fixed_fmt(benchmark::State &state) {
  run(state, [](char *out, double x) {
    const double m = std::fabs(x);
    if (m < 1e20) {
      fmt::format_to(out, FMT_COMPILE("{:.5f}"), m);
    }
  });
}
BENCHMARK(digits_scientific_fmt);
BENCHMARK(digits_fixed_fmt);
#endif

// The plain loop of --count: the values through one field, PASSES times.
int count_passes(const char *field, int passes) {
  using Edit = void (*)(char *, double);
  struct Named {
    const char *name;
    Edit edit;
  };
  static const Named fields[] = {
      {"1pe12_5", [](char *out, double x) { ssi::detail::edit_exponent(out, 12, 5, 1, x); }},
      {"e15_6", [](char *out, double x) { ssi::detail::edit_exponent(out, 15, 6, 0, x); }},
      {"e18_10", [](char *out, double x) { ssi::detail::edit_exponent(out, 18, 10, 0, x); }},
      {"f12_5", [](char *out, double x) { ssi::detail::edit_fixed(out, 12, 5, x); }},
      {"empty", [](char *out, double x) { benchmark::DoNotOptimize(x), out[0] = ' '; }},
  };
  for (const Named &named : fields) {
    if (std::strcmp(named.name, field) != 0) {
      continue;
    }
    const std::vector<double> &v = values();
    char out[64];
    for (int pass = 0; pass < passes; ++pass) {
      for (const double x : v) {
        named.edit(out, x);
        benchmark::DoNotOptimize(out);
      }
    }
    std::printf("%s: %d passes of %zu values\n", field, passes, v.size());
    return 0;
  }
  std::fprintf(stderr, "unknown field %s\n", field);
  return 1;
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 4 && std::strcmp(argv[1], "--count") == 0) {
    return count_passes(argv[2], std::atoi(argv[3]));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
