// Real fields converted three ways, in nanoseconds a field: the conversion
// through the standard form (std::from_chars on the field, then on
// [-]digits e<exponent> when that does not do), the one-pass conversion of
// the programs (ssi::detail::parse_real), and fast_float's from_chars alone
// on the same text, which knows neither blanks, implied decimals nor D
// exponents. The fields are shaped like the runs' own:
//   - "1pe12.5":   " 1.23456E+05" as the exchange and spectrum files hold them;
//   - "list":      list-directed reals with 17 significant digits;
//   - "f10.3":     "   -12.345" fixed fields;
//   - "f10.2 no point": "    -12345" read with two implied decimals;
//   - "e15.6":     "  -0.352334E+03" as the solver's result files hold them;
//   - the first and the last again, a million fields each ("unrepeated").
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#if SSI_BENCH_FAST_FLOAT_ALONE
#include <fast_float/fast_float.h>
#endif

#include "records/edit_input.h"
#include "tests/common/standard_form_real_parser.h"

namespace {

struct FieldSet {
  std::vector<std::string> fields;
  int digits = 0;
  int scale = 0;
};

constexpr int fields_per_set = 4096;

std::string right_aligned(std::string text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string to_text(double value, std::chars_format format, int precision) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  return std::string(buffer, result.ptr);
}

// Converted again and again, 4096 fields teach the processor's branch
// predictor their signs, which the fields of a run's files never repeat: the
// "unrepeated" sets hold a million fields, each converted once a pass.
constexpr int unrepeated_fields_per_set = 1 << 20;

// Values of the runs' spread: signs, magnitudes from 1e-12 to 1e12.
std::vector<double> sample_values(int count) {
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> power(-12, 12);
  std::vector<double> values(static_cast<std::size_t>(count));
  for (double &value : values) {
    value = mantissa(random) * std::pow(10.0, power(random)) * (random() % 3 == 0 ? -1.0 : 1.0);
  }
  return values;
}

std::vector<FieldSet> make_sets(int count) {
  const std::vector<double> values = sample_values(count);
  std::vector<FieldSet> made(5);
  for (const double value : values) {
    // 1pe12.5: one digit before the point, five after, E and a signed
    // two-digit exponent.
    std::string e = to_text(value, std::chars_format::scientific, 5);
    e[e.find('e')] = 'E';
    made[0].fields.push_back(right_aligned(e, 12));
    made[1].fields.push_back(to_text(value, std::chars_format::general, 17));
    const double fixed_value = std::fmod(value, 1e5);
    made[2].fields.push_back(right_aligned(to_text(fixed_value, std::chars_format::fixed, 3), 10));
    made[3].fields.push_back(
        right_aligned(std::to_string(static_cast<long long>(std::round(fixed_value * 100))), 10));
    // e15.6: "0." and six digits, the exponent one more than the 1p form's.
    const std::size_t letter = e.find('E');
    const bool negative = e[0] == '-';
    const std::size_t first_digit = negative ? 1 : 0;
    const int exponent = std::stoi(e.substr(letter + 1)) + 1;
    const int magnitude = std::abs(exponent);
    const char exponent_text[] = {'E', exponent < 0 ? '-' : '+',
                                  static_cast<char>('0' + magnitude / 10),
                                  static_cast<char>('0' + magnitude % 10), '\0'};
    made[4].fields.push_back(
        right_aligned(std::string(negative ? "-" : "") + "0." + e.substr(first_digit, 1) +
                          e.substr(first_digit + 2, letter - first_digit - 2) + exponent_text,
                      15));
  }
  made[0].digits = 5;
  made[0].scale = 1;
  made[3].digits = 2;
  made[4].digits = 6;
  return made;
}

// Shapes 0 to 4 as named below; 5 and 6 are 1pe12.5 and e15.6 unrepeated.
const FieldSet &field_set(int shape) {
  static const std::vector<FieldSet> sets = make_sets(fields_per_set);
  if (shape < 5) {
    return sets[static_cast<std::size_t>(shape)];
  }
  static const std::vector<FieldSet> unrepeated = [] {
    std::vector<FieldSet> made = make_sets(unrepeated_fields_per_set);
    return std::vector<FieldSet>{std::move(made[0]), std::move(made[4])};
  }();
  return unrepeated[static_cast<std::size_t>(shape - 5)];
}

const char *const shape_names[] = {"1pe12.5",         "list",  "f10.3",
                                   "f10.2 no point",  "e15.6", "1pe12.5 unrepeated",
                                   "e15.6 unrepeated"};

template <class Convert> void run(benchmark::State &state, Convert convert) {
  const FieldSet &set = field_set(static_cast<int>(state.range(0)));
  state.SetLabel(shape_names[state.range(0)]);
  double sum = 0.0;
  for (auto _ : state) {
    for (const std::string &field : set.fields) {
      double value = 0.0;
      convert(set, field, value);
      sum += value;
    }
  }
  benchmark::DoNotOptimize(sum);
  // Seconds a field, shown with its SI prefix ("16.8n" is 16.8 ns).
  state.counters["per_field"] = benchmark::Counter(static_cast<double>(set.fields.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void through_standard_form(benchmark::State &state) {
  run(state, [](const FieldSet &set, const std::string &field, double &value) {
    ssi::reference::parse_real_through_standard_form(field, set.digits, set.scale, value);
  });
}

void in_one_pass(benchmark::State &state) {
  run(state, [](const FieldSet &set, const std::string &field, double &value) {
    ssi::detail::parse_real(field, set.digits, set.scale, value);
  });
}

#if SSI_BENCH_FAST_FLOAT_ALONE
// The text from its first non-blank, as fast_float takes it; the implied
// decimals of the last set are left out, so its figure is a floor only.
void fast_float_alone(benchmark::State &state) {
  run(state, [](const FieldSet &, const std::string &field, double &value) {
    const char *p = field.data();
    const char *const end = p + field.size();
    while (p < end && *p == ' ') {
      ++p;
    }
    fast_float::from_chars(p, end, value);
  });
}
#endif

BENCHMARK(through_standard_form)->DenseRange(0, 6);
BENCHMARK(in_one_pass)->DenseRange(0, 6);
#if SSI_BENCH_FAST_FLOAT_ALONE
BENCHMARK(fast_float_alone)->DenseRange(0, 6);
#endif

} // namespace

BENCHMARK_MAIN();
