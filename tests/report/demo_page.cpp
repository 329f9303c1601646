// Writes a page with one of everything the report library draws, for the
// browser check: a spectrum on a logarithmic axis, a long signal with a
// one-sample spike, more series than one plot holds, a flat line, a single
// point, an all-zero response, tables and escaped text.
//
// usage: demo_page FILE

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "report/column_decimator.h"
#include "report/page.h"

using namespace ssi::report;

namespace {

// Builds one Page in main by successive calls, each section being opened before the content that
// belongs to it, then writes the page's HTML to the file named on the command line. Long curves go
// through a ColumnDecimator, and only its reduced points become a series; short curves are stored
// point by point. The exit code is 1 for a wrong argument count or a failed write, and 0
// otherwise.
constexpr double pi = 3.14159265358979;

Series spectrum(const std::string &name, double resonance, double damping) {
  ColumnDecimator decimator(0, 50);
  for (int index = 0; index <= 5000; ++index) {
    const double frequency = index * 0.01;
    const double ratio = frequency / resonance;
    // The amplification of a damped oscillator: 1 at frequency zero and 1 / (2 * damping) at
    // resonance, so 25 for a damping of 0.02. A damping of zero would divide by zero when a sample
    // falls on the resonance.
    const double amplitude =
        1 / std::sqrt(std::pow(1 - ratio * ratio, 2) + std::pow(2 * damping * ratio, 2));
    decimator.add(frequency, amplitude * std::exp(-frequency / 10));
  }
  return {name, decimator.points()};
}

// A series that a logarithmic axis cannot draw: its legend says why.
Series silent(const std::string &name) {
  Series series{name, {}};
  for (int index = 0; index <= 100; ++index) {
    series.points.push_back({index * 0.5, 0.0});
  }
  return series;
}

} // namespace

int main(int argument_count, char **arguments) {
  if (argument_count != 2) {
    std::fputs("usage: demo_page FILE\n", stderr);
    return 1;
  }
  Page page("Demonstration <report> & its plots");
  page.section("What was read");
  page.paragraph("Every kind of content the pages are made of, with text that needs escaping: "
                 "<b>not bold</b> & \"quoted\".");
  page.key_values({{{"Exchange file", "case/model.exch"},
                    {"Loads", "3"},
                    {"Highest frequency", short_number(49.999999) + " Hz"}}});
  page.table({"Largest peaks",
              {"Point", "Component", "Peak", "Time (s)"},
              {{"P1", "x", short_number(0.0123456), short_number(1.5)},
               {"P2 <top>", "z", short_number(-2.5e-7), short_number(10.24)}}});

  page.section("Spectra");
  // The curve of load 1 runs from about 19 near 2.5 Hz down to about 1.7e-5 at 50 Hz, six decades
  // for the automatic axis to deal with, while load 4 has no positive value at all.
  page.plot(
      {"Load spectra",
       {"Frequency", "Hz", Scale::linear},
       {"Spectral amplitude", "", Scale::automatic},
       {spectrum("load 1", 2.5, 0.02), spectrum("load 2", 7.0, 0.05),
        spectrum("load 3, a name far too long for a legend entry of four in a row", 15.0, 0.1),
        silent("load 4, zero throughout")},
       Band{0.5, 20},
       "Analysis band from 0.5 to 20 Hz."});

  page.section("Signals");
  ColumnDecimator signal(0, 100);
  for (int index = 0; index < 1'000'000; ++index) {
    const double time = index * 1e-4;
    // Sample 612345 falls at 61.2345 s, where the decaying sine stays below about 0.22, so the
    // spike of 5 stands well clear of it.
    signal.add(time, index == 612'345 ? 5.0 : std::sin(2 * pi * 1.3 * time) * std::exp(-time / 40));
  }
  page.plot({"Signal with a one-sample spike at 61.2345 s",
             {"Time", "s", Scale::linear},
             {"Acceleration", "m/s2", Scale::linear},
             {{"signal", signal.points()}}});
  // The series list starts empty and is filled by the loop before the plot is handed to the page.
  Plot modes{"Modes", {"Time", "s", Scale::linear}, {"Displacement", "m", Scale::linear}, {}};
  for (int mode = 1; mode <= 11; ++mode) {
    Series series{"mode " + std::to_string(mode), {}};
    for (int index = 0; index <= 400; ++index) {
      const double time = index * 0.025;
      series.points.push_back({time, std::sin(mode * time) / mode});
    }
    modes.series.push_back(std::move(series));
  }
  page.plot(modes);

  page.section("Awkward data");
  page.subsection("Flat, single point and zero");
  // All the values equal 3, so the data give the vertical axis no height of their own, and the
  // second series has no segment to draw.
  page.plot({"A flat line and a single point",
             {"Time", "s", Scale::linear},
             {"Force", "N", Scale::linear},
             {{"flat", {{0, 3}, {5, 3}, {10, 3}}}, {"single", {{4, 3}}}}});
  // The first x is 0, which has no place on the logarithmic frequency axis, in addition to the
  // amplitudes being zero throughout.
  page.plot({"An all-zero response on an automatic axis",
             {"Frequency", "Hz", Scale::logarithmic},
             {"Response amplitude", "", Scale::automatic},
             {{"zero", {{0, 0}, {0.5, 0}, {5, 0}, {50, 0}}}}});

  std::ofstream file(arguments[1], std::ios::binary);
  file << page.html();
  // Closing flushes what is still buffered, so the check below also catches a write that fails
  // only at this point, as well as a file that could not be opened.
  file.close();
  if (!file) {
    std::fprintf(stderr, "demo_page: cannot write %s\n", arguments[1]);
    return 1;
  }
  return 0;
}
