// The spectrum files of the load signals. A time signal is resampled on the
// load's N time steps and transformed; a frequency signal is resampled on
// the load's NF frequencies. Every item gets its own numbered file, in call
// order, with the file counter that runs on over loads and families.
#include <algorithm>
#include <complex>
#include <string>
#include <vector>

#include "check.h"
#include "cnstop.h"
#include "fft.h"
#include "record_io.h"
#include "units.h"
#include "writers.h"

namespace ssi::generator {

namespace {

// The transform's factor report goes to unit 7, which nothing opens by
// name: fort.7 in the working directory.
constexpr int fft_report_unit = 7;
// The built-in transform.
constexpr std::int64_t builtin_backend = 6;
// Spectrum files carry a two-digit number.
constexpr std::int64_t last_file_number = 99;

// The type word of a type code: DEPL, VITE or ACCE.
std::string_view type_word(std::int64_t code) {
  static constexpr std::string_view words = "DEPLVITEACCE";
  if (code < 1 || code > 3) {
    // An item without a TYPE line has no word; its heading shows blanks.
    return "    ";
  }
  return words.substr(static_cast<std::size_t>(4 * (code - 1)), 4);
}

} // namespace

void rsampl(std::span<const double> pairs, std::int64_t sample_count,
            std::span<std::complex<double>> output, std::int64_t point_count, double step) {
  const auto n = static_cast<std::size_t>(std::max<std::int64_t>(sample_count, 0));
  const auto points = static_cast<std::size_t>(std::max<std::int64_t>(point_count, 0));
  SSI_CHECK(pairs.size() >= 2 * n && output.size() >= points, "resampling tables too short");
  const auto x_of = [&](std::size_t i) { return pairs[2 * (i - 1)]; }; // 1-based pairs
  const auto y_of = [&](std::size_t i) { return pairs[2 * (i - 1) + 1]; };

  // j is the smallest index from 2 on with x_j >= x. While x does not
  // decrease, the search goes on from the last j: every index before it
  // has an abscissa below the previous x.
  std::size_t j = 2;
  double previous_x = 0.0;
  for (std::size_t k = 0; k < points; ++k) {
    const double x = static_cast<double>(k) * step;
    output[k] = {0.0, 0.0};
    if (n == 0 || x < x_of(1) || x > x_of(n)) {
      continue;
    }
    if (n == 1) {
      // A single pair: the grid point on it takes its value.
      output[k] = {y_of(1), 0.0};
      continue;
    }
    if (k == 0 || x < previous_x) {
      j = 2;
    }
    previous_x = x;
    while (x_of(j) < x) {
      ++j; // stops at n at the latest, since x <= x_n
    }
    const double span = x_of(j) - x_of(j - 1);
    if (span == 0.0) {
      // Two pairs on one abscissa (then x lies on it): the later value,
      // rather than the 0 / 0 of the interpolation.
      output[k] = {y_of(j), 0.0};
      continue;
    }
    output[k] = {y_of(j) + (x - x_of(j)) * (y_of(j) - y_of(j - 1)) / span, 0.0};
  }
}

void check_signal_limits(std::int64_t step_count, bool is_time, std::int64_t freq_count,
                         std::int64_t file_counter, std::int64_t file_count) {
  if (is_time && step_count > nbtimx) {
    cnstop("taille memoire insuffisante , nbtimx : plus de 5000 pas de temps dans un chargement");
  }
  if (!is_time && freq_count > nbtimx) {
    cnstop("taille memoire insuffisante , nbtimx : plus de 5000 frequences dans un chargement");
  }
  if (file_counter + std::max<std::int64_t>(file_count, 0) > last_file_number) {
    cnstop("plus de 99 fichiers de signaux : le numero a deux chiffres deborde");
  }
}

void wrtabu(int unit, double /*start_time*/, double duration, std::int64_t step_count,
            double time_step, bool is_time, double /*freq_min*/, double /*freq_max*/,
            std::int64_t &freq_count, double &freq_step, bool is_freq, std::int64_t first,
            std::int64_t count, std::span<const std::int64_t> type_codes,
            std::string_view signal_template, std::span<const double> signals,
            std::span<const std::int64_t> sample_counts, std::int64_t signal_length,
            std::int64_t &file_counter) {
  static const Layout file_number{"(I2.2)"};
  static const Layout spectrum{"('TABU ',I5,1x,a4,1x,'MULT',/,(3E15.6))"};

  check_signal_limits(step_count, is_time, freq_count, file_counter, count);
  fft::select_transform_backend(builtin_backend);
  Name name = signal_template;
  const std::size_t blank = name.view().find(' ');
  SSI_CHECK(blank != std::string_view::npos && blank >= 7, "signal template without its digits");

  fft::TransformPlan plan;
  if (is_time) {
    freq_count = step_count / 2 + 1;
    freq_step = 1.0 / duration;
    // Also for a family without items: the report is written for each call.
    plan = fft::TransformPlan(step_count, fft_report_unit);
  }

  // Sized for the load; a load with neither definition samples nothing and
  // writes zeros.
  const auto nf = static_cast<std::size_t>(std::max<std::int64_t>(freq_count, 0));
  const auto steps = is_time ? static_cast<std::size_t>(step_count) : std::size_t{0};
  std::vector<std::complex<double>> signal(steps);
  std::vector<std::complex<double>> values(std::max(steps, nf));
  std::vector<double> lines(3 * nf);
  const auto pair_stride = 2 * static_cast<std::size_t>(signal_length);

  for (std::int64_t g = first; g < first + count; ++g) {
    SSI_CHECK(g >= 1 && static_cast<std::size_t>(g) < type_codes.size() &&
                  static_cast<std::size_t>(g) < sample_counts.size() &&
                  signals.size() >= pair_stride * static_cast<std::size_t>(g),
              "load item outside its family's tables");
    const auto item = static_cast<std::size_t>(g);
    const std::span<const double> pairs = signals.subspan(pair_stride * (item - 1), pair_stride);
    const std::int64_t samples = std::min(sample_counts[item], signal_length);
    std::fill(values.begin(), values.end(), std::complex<double>{});
    if (is_time) {
      rsampl(pairs, samples, signal, step_count, time_step);
      plan.transform(signal, values, fft::single_sequence, time_step);
      std::copy_n(signal.begin(), nf, values.begin());
    } else if (is_freq) {
      rsampl(pairs, samples, values, freq_count, freq_step);
    }

    ++file_counter;
    write_to(name.span().subspan(blank - 7, 2), file_number, file_counter);
    for (std::size_t k = 0; k < nf; ++k) {
      lines[3 * k] = static_cast<double>(k) * freq_step;
      lines[3 * k + 1] = values[k].real();
      lines[3 * k + 2] = values[k].imag();
    }
    open_unit(unit, name.view(), OpenFor::writing);
    write(unit, spectrum, freq_count, type_word(type_codes[item]), std::span<const double>(lines));
    close_unit(unit);
  }
}

} // namespace ssi::generator
