// The spectrum files of the load signals. A time signal is resampled on the
// load's N time steps and transformed; a frequency signal is resampled on
// the load's NF frequencies. Every item gets its own numbered file, in call
// order, with the file counter that runs on over loads and families.
#include <algorithm>
#include <complex>
#include <string>
#include <vector>

#include "base/check.h"
#include "base/cnstop.h"
#include "base/located_error.h"
#include "base/stop.h"
#include "dataset_writers.h"
#include "fft/fft.h"
#include "files/units.h"
#include "generator/model/numbered_names.h"
#include "generator/unit_numbers.h"
#include "records/record_io.h"

namespace ssi::generator {

namespace {

// The built-in transform.
constexpr std::int64_t builtin_backend = 6;
// Spectrum files carry a two-digit number.
constexpr std::int64_t last_file_number = 99;

} // namespace

void resample_signal(std::span<const double> pairs, std::int64_t sample_count,
                     std::span<std::complex<double>> output, std::int64_t point_count,
                     double step) {
  const std::size_t n = count_of(sample_count);
  const std::size_t points = count_of(point_count);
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

// An axis too long is refused at the load's TEMP or FREQ line, which gives
// it; the file numbers run over the whole run, no line of their own.
void check_signal_limits(const Load &load, std::int64_t file_counter, std::int64_t file_count) {
  if (load.is_time && load.time.step_count > sample_capacity) {
    stop_at_line(
        load.opened_at,
        expected_found("au plus 5000 pas de temps attendus",
                       std::to_string(load.time.step_count) + " pas"),
        framed_stop("taille memoire insuffisante , nbtimx : plus de 5000 pas de temps dans "
                    "un chargement"));
  }
  if (!load.is_time && load.frequency.count > sample_capacity) {
    stop_at_line(load.opened_at,
                 expected_found("au plus 5000 frequences attendues",
                                std::to_string(load.frequency.count) + " frequences"),
                 framed_stop("taille memoire insuffisante , nbtimx : plus de 5000 frequences dans "
                             "un chargement"));
  }
  if (file_counter + std::max<std::int64_t>(file_count, 0) > last_file_number) {
    cnstop("plus de 99 fichiers de signaux : le numero a deux chiffres deborde");
  }
}

Int write_signal_spectra(const SpectrumFiles &files, const Load &load, const ItemRange &range,
                         const ItemFamily &family, Int file_counter) {
  static const Layout spectrum{"('TABU ',I5,1x,a4,1x,'MULT',/,(3E15.6))"_layout};

  check_signal_limits(load, file_counter, range.count);
  fft::select_transform_backend(builtin_backend);
  Name name = files.name_template;

  // A load given in time has the spectrum of its steps; a load given in
  // frequency keeps its own axis; a load with neither definition samples
  // nothing and writes zeros.
  const bool is_time = load.is_time;
  const std::int64_t step_count = load.time.step_count;
  const double time_step = load.time.step;
  const std::int64_t freq_count = is_time ? load.time.spectrum_count : load.frequency.count;
  const double freq_step = is_time ? load.time.spectrum_step : load.frequency.step;
  fft::TransformPlan plan;
  if (is_time) {
    // Also for a family without items: the report is written for each call.
    // A step count the transform refuses is the load's TEMP line's doing.
    plan = fft::TransformPlan(
        step_count, fft_report_unit,
        Stop{}.at(load.opened_at, expected_found("nombre de pas produit de 2, 3, 4 et 5 attendu",
                                                 std::to_string(step_count) + " pas")));
  }

  // Sized for the load, once for all its items.
  const std::size_t nf = count_of(freq_count);
  const std::size_t steps = is_time ? count_of(step_count) : std::size_t{0};
  std::vector<std::complex<double>> signal(steps);
  std::vector<std::complex<double>> values(std::max(steps, nf));
  std::vector<double> lines(3 * nf);

  for (std::int64_t g = range.first; g < range.first + range.count; ++g) {
    const Item &item = family.items[g];
    const std::span<const double> pairs = family.signal(g);
    const std::int64_t samples = std::min(item.sample_count, sample_capacity);
    std::fill(values.begin(), values.end(), std::complex<double>{});
    if (is_time) {
      resample_signal(pairs, samples, signal, step_count, time_step);
      plan.transform(signal, values, fft::single_sequence, time_step);
      std::copy_n(signal.begin(), nf, values.begin());
    } else if (load.is_freq) {
      resample_signal(pairs, samples, values, freq_count, freq_step);
    }

    ++file_counter;
    put_template_number(name, file_counter);
    for (std::size_t k = 0; k < nf; ++k) {
      lines[3 * k] = static_cast<double>(k) * freq_step;
      lines[3 * k + 1] = values[k].real();
      lines[3 * k + 2] = values[k].imag();
    }
    open_unit(files.unit, name.view(), OpenFor::staged_writing);
    write(files.unit, spectrum, freq_count, signal_type_word(item.type),
          std::span<const double>(lines));
    close_unit(files.unit);
    if (files.observer != nullptr) {
      files.observer->observe_spectrum(load, family, g, file_counter,
                                       std::span<const std::complex<double>>(values).first(nf),
                                       freq_step);
    }
  }
  return file_counter;
}

} // namespace ssi::generator
