// The set-up: factor order, twiddles, the report on the caller's unit, its
// stops and the back-end selector.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "fft/fft.h"
#include "fft/set_up.h"
#include "files/units.h"
#include "run/run_program.h"

namespace ssi::fft {
namespace {

// Builds transform plans for chosen lengths and compares what they leave behind with exact
// expected values. Most tests go through build_plan, which sends the report to unit 7, turns a
// Stop into an exit status and reads fort.7 back with file_text; factors_of calls factorise
// directly, with no unit involved. The unit table, fort.7 and the back-end selector are shared by
// the whole process, so units are reset around their use and the last test ends on a selector that
// builds plans.
std::string file_text(const char *name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What building a plan left behind: the report on unit 7 (fort.7), the exit
// status of its stop (-1 when the plan was built) and the factor count.
struct PlanOutcome {
  std::string report;
  int status = -1;
  std::int64_t factor_count = 0;
};

// A report left by an earlier plan would be taken for this one's, so fort.7 is removed first,
// after the reset has closed any unit still holding it.
PlanOutcome build_plan(std::int64_t n) {
  reset_units();
  std::remove("fort.7");
  PlanOutcome result;
  // The plan lives only inside this block, so its factor count is copied out here; after a Stop
  // the count stays 0.
  try {
    const TransformPlan plan(n, 7);
    result.factor_count = static_cast<std::int64_t>(plan.factors().size());
  } catch (const Stop &stop) {
    write_stop_messages(stop);
    result.status = stop.status;
  }
  // Unit 7 must be closed before the file is read, or text still buffered could be absent from the
  // report.
  reset_units();
  result.report = file_text("fort.7");
  return result;
}

// A count of zero or less comes back as a one-element vector, so failures fit the same comparison
// as factor lists. No real factor is below 2, so the two cannot be confused.
std::vector<std::int64_t> factors_of(std::int64_t n, std::int64_t capacity = factor_capacity) {
  std::vector<std::int64_t> factors(static_cast<std::size_t>(capacity));
  const std::int64_t count = factorise(n, factors);
  if (count <= 0) {
    return {count};
  }
  factors.resize(static_cast<std::size_t>(count));
  return factors;
}

TEST(Factorise, FactorOrderFivesFoursThreesThenOneTwo) {
  struct Case {
    std::int64_t n;
    std::vector<std::int64_t> factors; // {0} or {-1} for a failure
  };
  // 1000 gives up 5 three times and leaves 8, which is 4 * 2. 4500 leaves 36 after three fives,
  // then 4 and 3 * 3. 1024 is five fours, so it has no 2.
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
  // A capacity equal to the factor count is enough; one less gives -1, not a shortened list.
  EXPECT_EQ(factors_of(1000, 5), (std::vector<std::int64_t>{5, 5, 5, 4, 2}));
  EXPECT_EQ(factors_of(1000, 4), (std::vector<std::int64_t>{-1}));
}

TEST(Factorise, TwiddlesFromTheShortTwoPi) {
  // This constant is a different double from the full 2 pi, and the comparison below is exact, so
  // the more precise value would fail the test.
  constexpr double two_pi_short = 6.28318530717958;
  for (const std::int64_t n : {2, 12, 1000}) {
    const TransformPlan plan(n, 7);
    reset_units();
    const std::span<const std::complex<double>> twiddles = plan.twiddles();
    ASSERT_EQ(twiddles.size(), static_cast<std::size_t>(n));
    // The step is rounded before it is multiplied by k; dividing k * two_pi_short by n instead
    // could change the last bit.
    const double d = two_pi_short / static_cast<double>(n);
    for (std::int64_t k = 0; k < n; ++k) {
      const double angle = static_cast<double>(k) * d;
      ASSERT_EQ(twiddles[static_cast<std::size_t>(k)],
                std::complex<double>(std::cos(angle), std::sin(angle)))
          << "N = " << n << ", k = " << k;
    }
  }
}

TEST(TransformPlan, ReportOnTheCallersUnit) {
  const PlanOutcome result = build_plan(1000);
  EXPECT_EQ(result.report, "\n"
                           "\n"
                           " MULTIPLICATEURS DE NT\n"
                           " =====================\n"
                           "         NT = 1000 =    5 * 5 * 5 * 4 * 2\n"
                           "\n"
                           "\n"
                           "\n");
  EXPECT_EQ(result.status, -1);
  EXPECT_EQ(result.factor_count, 5);
}

TEST(TransformPlan, LengthsThatCannotBeTransformedStopWithTheirMessage) {
  for (const std::int64_t n : {7, 14, 1}) {
    const std::string digits = std::to_string(n);
    // The length is right-aligned in ten columns: 7 gets nine blanks before it, 14 gets eight.
    const std::string expected = " *** STOP *** (SECOND)\n" + std::string(10 - digits.size(), ' ') +
                                 digits + " N EST PAS DECOMPOSABLE EN PRODUIT DE 2 3 4 ET 5\n\n\n";
    const PlanOutcome result = build_plan(n);
    EXPECT_EQ(result.report, expected) << "N = " << n;
    EXPECT_EQ(result.status, exit_refused) << "N = " << n;
    EXPECT_EQ(factors_of(n), std::vector<std::int64_t>{0}) << "N = " << n;
  }
}

TEST(TransformPlan, TooManyFactorsStopsWithItsMessage) {
  // Unreachable with 8-byte lengths (at most 39 factors), so the message is
  // checked on its own.
  reset_units();
  std::remove("fort.7");
  int status = -1;
  try {
    // The count -1 is what factorise returns when the capacity is too small. The call must throw:
    // a plain return would leave status at -1.
    detail::report_factors(7, 3, -1, {}, Stop{});
  } catch (const Stop &stop) {
    write_stop_messages(stop);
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

TEST(TransformPlan, ExternalBackEndsAreUnavailable) {
  const std::string stars(80, '*');
  const std::string framed = stars + "\nnon disponible sur cette version\n" + stars + "\n";
  for (const std::int64_t selector : {2, 5, 7, 10, 11, 12}) {
    // The selector is global and must be set before the plan is built.
    select_transform_backend(selector);
    ::testing::internal::CaptureStderr();
    const PlanOutcome result = build_plan(1000);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), framed) << "selector " << selector;
    EXPECT_NE(result.status, -1) << "selector " << selector;
    // file_text gives an empty string for a missing file as well as for an empty one, so either
    // passes.
    EXPECT_EQ(result.report, "") << "selector " << selector;
  }
  for (const std::int64_t selector : {6, 0, 1, 3}) {
    select_transform_backend(selector);
    const PlanOutcome result = build_plan(12);
    EXPECT_EQ(result.status, -1) << "selector " << selector;
    EXPECT_EQ(result.factor_count, 2) << "selector " << selector;
  }
  // The selector reads back as the last one set, 3 from the loop above.
  EXPECT_EQ(selected_transform_backend(), 3);
  select_transform_backend(6);
}

} // namespace
} // namespace ssi::fft
