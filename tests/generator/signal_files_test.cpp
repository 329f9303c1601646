// Resampling and the load spectrum files: the time road through the
// transform (checked against a direct sum), the frequency road, numbering
// across calls, and the refused limits.
#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "fft/fft.h"
#include "generator/dataset/dataset_writers.h"
#include "generator_test_support.h"
#include "run/run_program.h"

namespace ssi::generator {
namespace {

using testing::file_text;
using testing::framed;
using testing::ScratchFolder;
namespace fs = std::filesystem;

class SpectrumTest : public ScratchFolder {};

constexpr int signal_unit = 15;
const std::string template_name = "s.00.sign";

// One family with item signals given as pairs.
struct Family {
  ItemFamily items;
  Family() { items.signals.ensure(ItemFamily::signal_stride * item_capacity); }
  void set(Int item, SignalType type, const std::vector<double> &pairs) {
    items.items[item].type = type;
    items.items[item].sample_count = static_cast<Int>(pairs.size() / 2);
    std::copy(pairs.begin(), pairs.end(), items.signal_to_fill(item, pairs.size()).begin());
  }
};

// A load's axes: given in time (steps of dt), in frequency (nf
// frequencies of df), or neither.
struct Axes {
  bool is_time = false;
  bool is_freq = false;
  Int steps = 0;
  double dt = 0.0;
  Int nf = 0;
  double df = 0.0;
};

// Writes the spectra of items first to first + count - 1 and puts the files
// in place, as the end of a run does (a stop discards them); the counter
// takes the value the writer returns. A time load's spectrum axis is the one
// the TEMP reader works out.
void call(const Axes &axes, Int first, Int count, const Family &family, Int &counter) {
  Load load;
  load.is_time = axes.is_time;
  const double duration = static_cast<double>(axes.steps) * axes.dt;
  load.time = {0.0, duration, axes.dt, axes.steps};
  if (axes.is_time) {
    load.time.spectrum_count = axes.steps / 2 + 1;
    load.time.spectrum_step = 1.0 / duration;
  }
  load.is_freq = axes.is_freq;
  load.frequency.count = axes.nf;
  load.frequency.step = axes.df;
  try {
    counter = write_signal_spectra(SpectrumFiles{signal_unit, template_name}, load,
                                   ItemRange{first, count}, family.items, counter);
  } catch (const Stop &) {
    discard_pending_files();
    throw;
  }
  commit_pending_files();
}

// The three numbers of each data line of a spectrum file.
std::vector<std::array<double, 3>> data_lines(const std::string &text) {
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  std::vector<std::array<double, 3>> rows;
  while (std::getline(in, line)) {
    std::array<double, 3> row{};
    for (std::size_t c = 0; c < 3; ++c) {
      row[c] = std::stod(line.substr(15 * c, 15));
    }
    rows.push_back(row);
  }
  return rows;
}

TEST_F(SpectrumTest, ResamplingInterpolatesAndGivesZerosOutside) {
  struct Case {
    std::vector<double> pairs;
    Int points;
    double step;
    std::vector<double> expected;
  };
  const Case cases[] = {
      // Linear between pairs, the value of the pair on a grid point.
      {{0.0, 0.0, 1.0, 2.0, 2.0, -2.0}, 5, 0.5, {0.0, 1.0, 2.0, 0.0, -2.0}},
      // A table starting after 0 and ending before the last grid point.
      {{0.75, 1.0, 1.25, 3.0}, 4, 0.5, {0.0, 0.0, 2.0, 0.0}},
      // A single pair: its value on the grid point that falls on it only.
      {{1.0, 5.0}, 3, 0.5, {0.0, 0.0, 5.0}},
      {{0.7, 5.0}, 3, 0.5, {0.0, 0.0, 0.0}},
      // No samples.
      {{}, 3, 0.5, {0.0, 0.0, 0.0}},
      // Two pairs on one abscissa: the later value, no 0 / 0.
      {{0.0, 1.0, 0.0, 4.0, 1.0, 6.0}, 2, 0.5, {4.0, 5.0}},
  };
  for (const Case &c : cases) {
    std::vector<std::complex<double>> out(static_cast<std::size_t>(c.points), {9.0, 9.0});
    resample_signal(c.pairs, static_cast<Int>(c.pairs.size() / 2), out, c.points, c.step);
    for (std::size_t k = 0; k < out.size(); ++k) {
      EXPECT_EQ(out[k], std::complex<double>(c.expected[k], 0.0)) << "point " << k;
    }
  }
}

TEST_F(SpectrumTest, TimeLoadOfAThousandStepsIsTheTransformOfTheResampledSignal) {
  Family family;
  // A ramp up to 2 s, then nothing: the table ends before the grid does.
  family.set(1, SignalType::acceleration, {0.0, 0.0, 1.0, 1.0, 2.0, -0.5});
  Axes load{true, false, 1000, 0.01, 0, 0.0};
  Int counter = 0;
  call(load, 1, 1, family, counter);
  EXPECT_EQ(counter, 1);

  const std::string text = file_text("s.01.sign");
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "TABU   501 ACCE MULT\n");
  const auto rows = data_lines(text);
  ASSERT_EQ(rows.size(), 501u); // 502 lines with the heading
  EXPECT_EQ(rows.back()[0], 50.0);

  // Spectrum value k = dt * sum of x(j dt) exp(+2 pi i j k / N).
  std::vector<double> x(1000);
  for (std::size_t j = 0; j < x.size(); ++j) {
    const double t = static_cast<double>(j) * 0.01;
    x[j] = t <= 1.0 ? t : (t <= 2.0 ? 1.0 - 1.5 * (t - 1.0) : 0.0);
  }
  for (std::size_t k = 0; k < rows.size(); k += 50) {
    std::complex<long double> sum = 0.0L;
    for (std::size_t j = 0; j < x.size(); ++j) {
      const long double angle =
          2.0L * std::numbers::pi_v<long double> * static_cast<long double>(j * k % 1000) / 1000.0L;
      sum += static_cast<long double>(x[j]) * std::polar(1.0L, angle);
    }
    EXPECT_NEAR(rows[k][0], 0.1 * static_cast<double>(k), 1e-9);
    EXPECT_NEAR(rows[k][1], 0.01 * static_cast<double>(sum.real()), 2e-6) << "k " << k;
    EXPECT_NEAR(rows[k][2], 0.01 * static_cast<double>(sum.imag()), 2e-6) << "k " << k;
  }

  flush_units(); // the report unit stays open
  EXPECT_EQ(file_text("fort.7"), "\n\n MULTIPLICATEURS DE NT\n =====================\n"
                                 "         NT = 1000 =    5 * 5 * 5 * 4 * 2\n\n\n\n");
}

TEST_F(SpectrumTest, FrequencyLoadWritesRealValuesAndNoFactorReport) {
  Family family;
  family.set(2, SignalType::velocity, {0.0, 1.0, 1.0, 3.0});
  family.set(3, SignalType::none, {0.0, 1.0}); // no TYPE: no word
  Axes load{false, true, 0, 0.0, 3, 0.5};
  Int counter = 7;
  call(load, 2, 2, family, counter);
  EXPECT_EQ(counter, 9);
  EXPECT_EQ(file_text("s.08.sign"), "TABU     3 VITE MULT\n"
                                    "   0.000000E+00   0.100000E+01   0.000000E+00\n"
                                    "   0.500000E+00   0.200000E+01   0.000000E+00\n"
                                    "   0.100000E+01   0.300000E+01   0.000000E+00\n");
  EXPECT_EQ(file_text("s.09.sign").substr(0, 21), "TABU     3      MULT\n");
  EXPECT_FALSE(fs::exists("fort.7"));

  // A load with neither definition writes zeros, whatever its signal.
  Axes undefined{false, false, 0, 0.0, 2, 1.0};
  call(undefined, 2, 1, family, counter);
  EXPECT_EQ(file_text("s.10.sign"), "TABU     2 VITE MULT\n"
                                    "   0.000000E+00   0.000000E+00   0.000000E+00\n"
                                    "   0.100000E+01   0.000000E+00   0.000000E+00\n");
}

TEST_F(SpectrumTest, FilesAreNumberedInCallOrderAcrossLoadsAndFamilies) {
  // Two loads with 1, 2, 0 and 0, 1, 1 items in the three families.
  Family soil, structure, fluid;
  Axes first{false, true, 0, 0.0, 1, 1.0};
  Axes second{true, false, 4, 0.25, 0, 0.0};
  Int counter = 0;
  call(first, 1, 1, soil, counter);
  call(first, 1, 2, structure, counter);
  call(first, 1, 0, fluid, counter);
  call(second, 2, 0, soil, counter);
  call(second, 3, 1, structure, counter);
  call(second, 1, 1, fluid, counter);
  EXPECT_EQ(counter, 5);
  for (const char *name : {"s.01.sign", "s.02.sign", "s.03.sign", "s.04.sign", "s.05.sign"}) {
    EXPECT_TRUE(fs::exists(name)) << name;
  }
  EXPECT_FALSE(fs::exists("s.06.sign"));
  EXPECT_FALSE(fs::exists("s.00.sign"));
}

TEST_F(SpectrumTest, LoadsThatDoNotFitAreRefusedBeforeTheirFiles) {
  struct Case {
    Axes load;
    Int counter;
    Int count;
    std::string message; // empty: the transform's own stop
  };
  const Case cases[] = {
      {{true, false, 5001, 0.01, 0, 0.0},
       0,
       1,
       "taille memoire insuffisante , nbtimx : plus de 5000 pas de temps dans un chargement"},
      {{false, true, 0, 0.0, 5001, 0.1},
       0,
       1,
       "taille memoire insuffisante , nbtimx : plus de 5000 frequences dans un chargement"},
      {{false, true, 0, 0.0, 3, 0.1},
       98,
       2,
       "plus de 99 fichiers de signaux : le numero a deux chiffres deborde"},
      {{true, false, 7, 0.1, 0, 0.0}, 0, 1, ""},
  };
  Family family;
  for (const Case &c : cases) {
    const Axes &load = c.load;
    Int counter = c.counter;
    ::testing::internal::CaptureStderr();
    int status = -1;
    try {
      call(load, 1, c.count, family, counter);
    } catch (const Stop &stop) {
      write_stop_messages(stop);
      status = stop.status;
    }
    flush_units();
    const std::string err = ::testing::internal::GetCapturedStderr();
    reset_units();
    EXPECT_EQ(status, 1) << c.message;
    if (!c.message.empty()) {
      EXPECT_EQ(err, framed(c.message));
    }
    EXPECT_EQ(counter, c.counter);
    EXPECT_FALSE(fs::exists("s.01.sign"));
    EXPECT_FALSE(fs::exists("s.99.sign"));
  }
  // The highest number still fits.
  Axes load{false, true, 0, 0.0, 1, 0.1};
  Int counter = 98;
  call(load, 1, 1, family, counter);
  EXPECT_TRUE(fs::exists("s.99.sign"));
}

} // namespace
} // namespace ssi::generator
