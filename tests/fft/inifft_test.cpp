// The set-up: factor order, twiddles, the report on the caller's unit, its
// stops and the back-end selector.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fft.h"
#include "fft_internal.h"
#include "stop.h"
#include "units.h"

namespace ssi::fft {
namespace {

// Checks the set-up at two levels: fftfac directly, for its factors and twiddles, and inifft by
// the text it leaves in fort.7 and the status of its stop. Each report check resets the units,
// removes the old file, runs the set-up, resets the units again and only then reads the file. The
// selected back end persists between calls, so the last test sets it back to 6 when it is done. A
// file that does not exist reads as an empty string.
std::string file_text(const char *name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the set-up with its report on unit 7 and returns fort.7. status is
// the exit status of a stop, or -1 when the set-up returned.
std::string report_of(std::int64_t n, int &status, std::int64_t &nfac) {
  reset_units();
  std::remove("fort.7");
  FftTable table;
  nfac = 0;
  status = -1;
  try {
    inifft(n, table, nfac, 7);
  } catch (const Stop &stop) {
    status = stop.status;
  }
  // This reset runs on both paths, return or stop, and comes before the read so that the text
  // written on unit 7 is in the file by then.
  reset_units();
  return file_text("fort.7");
}

// The parameter maxfac hides the constant of the same name and is only the limit given to fftfac;
// the storage keeps the full fft::maxfac entries.
std::vector<std::int64_t> factors_of(std::int64_t n, std::int64_t maxfac = fft::maxfac) {
  std::int64_t nfac = 0;
  std::vector<std::int64_t> factors(static_cast<std::size_t>(fft::maxfac));
  // Lengths below 2 get no twiddles. Without this test, -4 cast to std::size_t would ask for an
  // enormous vector.
  std::vector<std::complex<double>> twiddles(static_cast<std::size_t>(n < 2 ? 0 : n));
  fftfac(n, nfac, factors, maxfac, twiddles);
  if (nfac <= 0) {
    // A failure code comes back as a one-element list, which cannot be mistaken for factors
    // because those are at least 2.
    return {nfac};
  }
  factors.resize(static_cast<std::size_t>(nfac));
  return factors;
}

TEST(Fftfac, FactorOrderFivesFoursThreesThenOneTwo) {
  struct Case {
    std::int64_t n;
    std::vector<std::int64_t> factors; // {0} or {-1} for a failure
  };
  // Fours go before twos, so at most one 2 is left over: 8 gives 4, 2 and not 2, 2, 2. For 4500,
  // three fives leave 36, one four leaves 9, and two threes finish it.
  const Case cases[] = {
      {1000, {5, 5, 5, 4, 2}},
      {5000, {5, 5, 5, 5, 4, 2}},
      {12, {4, 3}},
      {6, {3, 2}},
      {8, {4, 2}},
      {1024, {4, 4, 4, 4, 4}},
      {2, {2}},
      {4, {4}},
      {4500, {5, 5, 5, 4, 3, 3}},
      {2048, {4, 4, 4, 4, 4, 2}},
      {7, {0}},
      {14, {0}},
      {1, {0}},
      {0, {0}},
      {-4, {0}},
      {5 * 7, {0}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(factors_of(c.n), c.factors) << "N = " << c.n;
  }
  // 1000 has exactly five factors, so a limit of 5 just suffices and a limit of 4 gives -1.
  EXPECT_EQ(factors_of(1000, 5), (std::vector<std::int64_t>{5, 5, 5, 4, 2}));
  EXPECT_EQ(factors_of(1000, 4), (std::vector<std::int64_t>{-1}));
}

TEST(Fftfac, TwiddlesFromTheShortTwoPi) {
  constexpr double two_pi_short = 6.28318530717958;
  for (const std::int64_t n : {2, 12, 1000}) {
    std::int64_t nfac = 0;
    std::vector<std::int64_t> factors(static_cast<std::size_t>(maxfac));
    std::vector<std::complex<double>> twiddles(static_cast<std::size_t>(n));
    fftfac(n, nfac, factors, maxfac, twiddles);
    // The step is rounded once and then multiplied by k. Computing k * two_pi_short / n instead
    // could round differently and fail the exact comparison below.
    const double d = two_pi_short / static_cast<double>(n);
    for (std::int64_t k = 0; k < n; ++k) {
      const double angle = static_cast<double>(k) * d;
      ASSERT_EQ(twiddles[static_cast<std::size_t>(k)],
                std::complex<double>(std::cos(angle), std::sin(angle)))
          << "N = " << n << ", k = " << k;
    }
  }
}

TEST(Inifft, ReportOnTheCallersUnit) {
  int status = 0;
  std::int64_t nfac = 0;
  EXPECT_EQ(report_of(1000, status, nfac), "\n"
                                           "\n"
                                           " MULTIPLICATEURS DE NT\n"
                                           " =====================\n"
                                           "         NT = 1000 =    5 * 5 * 5 * 4 * 2\n"
                                           "\n"
                                           "\n"
                                           "\n");
  EXPECT_EQ(status, -1);
  EXPECT_EQ(nfac, 5);
}

TEST(Inifft, LengthsThatCannotBeTransformedStopWithTheirMessage) {
  for (const std::int64_t n : {7, 14, 1}) {
    int status = 0;
    std::int64_t nfac = -5;
    const std::string digits = std::to_string(n);
    // The length is right-aligned in 10 columns: nine blanks before 7, eight before 14.
    const std::string expected = " *** STOP *** (SECOND)\n" + std::string(10 - digits.size(), ' ') +
                                 digits + " N EST PAS DECOMPOSABLE EN PRODUIT DE 2 3 4 ET 5\n\n\n";
    EXPECT_EQ(report_of(n, status, nfac), expected) << "N = " << n;
    EXPECT_EQ(status, exit_refused) << "N = " << n;
    EXPECT_EQ(nfac, 0) << "N = " << n;
  }
}

TEST(Inifft, TooManyFactorsStopsWithItsMessage) {
  // Unreachable with 8-byte lengths (at most 39 factors), so the message is
  // checked on its own.
  reset_units();
  std::remove("fort.7");
  int status = -1;
  try {
    // -1 is the count fftfac gives when the factors exceed its limit, so no factors are passed
    // along.
    detail::report_factors(7, 3, -1, {});
  } catch (const Stop &stop) {
    status = stop.status;
  }
  reset_units();
  EXPECT_EQ(status, exit_refused);
  EXPECT_EQ(file_text("fort.7"), " *** STOP *** (SECOND)\n"
                                 " PLUS DE        99  FACTEURS\n"
                                 " IL FAUT AUGMENTER MAXFAC\n"
                                 "\n"
                                 "\n");
}

TEST(Inifft, ExternalBackEndsAreUnavailable) {
  const std::string stars(80, '*');
  const std::string framed = stars + "\nnon disponible sur cette version\n" + stars + "\n";
  for (const std::int64_t selector : {2, 5, 7, 10, 11, 12}) {
    select_backend(selector);
    reset_units();
    std::remove("fort.7");
    FftTable table;
    std::int64_t nfac = 0;
    int status = -1;
    ::testing::internal::CaptureStderr();
    try {
      inifft(1000, table, nfac, 7);
    } catch (const Stop &stop) {
      status = stop.status;
    }
    reset_units();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), framed) << "selector " << selector;
    // Any stop will do here; the exact status is left open.
    EXPECT_NE(status, -1) << "selector " << selector;
    EXPECT_EQ(file_text("fort.7"), "") << "selector " << selector;
  }
  // These selectors let the set-up run to its end, and 12 = 4 * 3 gives two factors.
  for (const std::int64_t selector : {6, 0, 1, 3}) {
    select_backend(selector);
    int status = 0;
    std::int64_t nfac = 0;
    report_of(12, status, nfac);
    EXPECT_EQ(status, -1) << "selector " << selector;
    EXPECT_EQ(nfac, 2) << "selector " << selector;
  }
  EXPECT_EQ(selected_backend(), 3);
  // The selector outlives this test, so a later set-up in the same process would otherwise run
  // with 3.
  select_backend(6);
}

} // namespace
} // namespace ssi::fft
