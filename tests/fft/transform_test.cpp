// The transform against known sequences and a long-double direct sum, its
// layouts, and its independence from the number of threads.
#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "fft/fft.h"
#include "fft/parallel_loop.h"
#include "files/units.h"

namespace ssi::fft {
namespace {

using Values = std::vector<std::complex<double>>;

// The plan for n (its report goes to fort.7).
TransformPlan plan_for(std::int64_t n) {
  TransformPlan plan(n, 7);
  reset_units();
  return plan;
}

// One sequence transformed with plan.
Values transformed(const TransformPlan &plan, Values data, double scale = 1.0) {
  Values work(data.size());
  plan.transform(data, work, single_sequence, scale);
  return data;
}

Values random_values(std::int64_t n, unsigned seed) {
  std::mt19937_64 generator(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  Values values(static_cast<std::size_t>(n));
  for (auto &value : values) {
    value = {uniform(generator), uniform(generator)};
  }
  return values;
}

bool same_bits(const Values &a, const Values &b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
}

std::vector<std::int64_t> lengths_of_2_3_5(std::int64_t last) {
  std::vector<std::int64_t> lengths;
  for (std::int64_t n = 2; n <= last; ++n) {
    std::int64_t r = n;
    for (const std::int64_t p : {2, 3, 5}) {
      while (r % p == 0) {
        r /= p;
      }
    }
    if (r == 1) {
      lengths.push_back(n);
    }
  }
  return lengths;
}

TEST(Transform, KnownSequences) {
  for (const std::int64_t n : {2, 3, 4, 5, 8, 12, 1000}) {
    const TransformPlan plan = plan_for(n);
    const auto size = static_cast<std::size_t>(n);
    const double tolerance = 1e-12 * static_cast<double>(n);

    // The unit impulse gives 1 everywhere, exactly.
    Values impulse(size);
    impulse[0] = 1.0;
    for (const auto &value : transformed(plan, impulse)) {
      ASSERT_EQ(value, std::complex<double>(1.0)) << "N = " << n;
    }

    // The constant 1 gives N at k = 0, zeros elsewhere.
    const Values constant = transformed(plan, Values(size, 1.0));
    EXPECT_EQ(constant[0], std::complex<double>(static_cast<double>(n))) << "N = " << n;
    for (std::size_t k = 1; k < size; ++k) {
      ASSERT_LT(std::abs(constant[k]), tolerance) << "N = " << n << ", k = " << k;
    }

    // exp(-2 pi i j / N) gives N at k = 1: the exponent's sign is positive.
    Values wave(size);
    for (std::size_t j = 0; j < size; ++j) {
      wave[j] = std::polar(1.0, -2.0 * M_PI * static_cast<double>(j) / static_cast<double>(n));
    }
    const Values spectrum = transformed(plan, wave);
    for (std::size_t k = 0; k < size; ++k) {
      const double expected = k == 1 ? static_cast<double>(n) : 0.0;
      ASSERT_LT(std::abs(spectrum[k] - expected), tolerance) << "N = " << n << ", k = " << k;
    }
  }
}

TEST(Transform, ScaleMultipliesEveryValue) {
  const TransformPlan plan = plan_for(1000);
  const Values input = random_values(1000, 3);
  const Values once = transformed(plan, input);
  const Values halved = transformed(plan, input, 0.5);
  for (std::size_t k = 0; k < once.size(); ++k) {
    ASSERT_EQ(halved[k], 0.5 * once[k]) << "k = " << k;
  }
  // The product with (scale, 0) keeps its zero terms: scale * re - im * 0
  // of re = -0 and im = -1 is +0, not -0.
  const TransformPlan two = plan_for(2);
  const Values signed_zero = transformed(two, {{-0.0, -1.0}, {0.0, 0.0}}, 1.0);
  EXPECT_FALSE(std::signbit(signed_zero[1].real()));
  EXPECT_EQ(signed_zero[1].imag(), -1.0);
}

// The largest relative root-mean-square difference from the direct sum in
// long double, over all k for short lengths and a sample of k for long ones.
TEST(Transform, AgreesWithTheDirectSumForEveryLength) {
  double worst = 0.0;
  std::int64_t worst_n = 0;
  for (const std::int64_t n : lengths_of_2_3_5(5000)) {
    const TransformPlan plan = plan_for(n);
    const Values input = random_values(n, static_cast<unsigned>(n));
    const Values output = transformed(plan, input);

    std::vector<std::complex<long double>> roots(static_cast<std::size_t>(n));
    const long double two_pi = 6.283185307179586476925286766559L;
    for (std::int64_t q = 0; q < n; ++q) {
      const long double angle = two_pi * static_cast<long double>(q) / static_cast<long double>(n);
      roots[static_cast<std::size_t>(q)] = {std::cos(angle), std::sin(angle)};
    }
    std::vector<std::int64_t> ks;
    const std::int64_t step = n <= 300 ? 1 : n / 97;
    for (std::int64_t k = 0; k < n; k += step) {
      ks.push_back(k);
    }
    ks.push_back(n - 1);
    long double error = 0.0L;
    long double norm = 0.0L;
    for (const std::int64_t k : ks) {
      std::complex<long double> sum = 0.0L;
      for (std::int64_t j = 0; j < n; ++j) {
        const auto &x = input[static_cast<std::size_t>(j)];
        sum += std::complex<long double>(x.real(), x.imag()) *
               roots[static_cast<std::size_t>((j * k) % n)];
      }
      const auto &y = output[static_cast<std::size_t>(k)];
      error += std::norm(std::complex<long double>(y.real(), y.imag()) - sum);
      norm += std::norm(sum);
    }
    const double relative = static_cast<double>(std::sqrt(error / norm));
    EXPECT_LT(relative, 1e-12) << "N = " << n;
    if (relative > worst) {
      worst = relative;
      worst_n = n;
    }
  }
  RecordProperty("worst_relative_error",
                 std::to_string(worst) + " at N = " + std::to_string(worst_n));
}

// Passes alternate between data and work: with an odd factor count the
// result is copied back from work (4: one pass; 1000: five), with an even
// one it is already in data (8: two passes). Strided layouts copy back only
// their own elements.
TEST(Transform, LayoutsAndCopyBack) {
  struct Case {
    std::int64_t lot, n, inc, jump;
  };
  const Case cases[] = {
      {1, 4, 1, 4},  {1, 8, 1, 8},    {1, 1000, 1, 1000}, {3, 12, 1, 12}, {2, 4, 3, 1},
      {3, 8, 1, 11}, {2, 60, 2, 150}, {2, 1000, 1, 1003}, {1, 4, 2, 0},   {4, 20, 5, 1},
  };
  const std::complex<double> untouched(-7.0, 7.0);
  for (const Case &c : cases) {
    const TransformPlan plan = plan_for(c.n);
    const SequenceLayout layout{.lot = c.lot, .increment = c.inc, .jump = c.jump};
    const std::int64_t extent = (c.n - 1) * c.inc + (c.lot - 1) * c.jump + 1;
    Values data(static_cast<std::size_t>(extent), untouched);
    std::vector<Values> sequences;
    for (std::int64_t t = 0; t < c.lot; ++t) {
      sequences.push_back(random_values(c.n, static_cast<unsigned>(10 * t + 1)));
      for (std::int64_t j = 0; j < c.n; ++j) {
        data[static_cast<std::size_t>(j * c.inc + t * c.jump)] =
            sequences.back()[static_cast<std::size_t>(j)];
      }
    }
    // The transform with its scaling, and the passes alone.
    Values scaled_lot = data;
    Values work(data.size());
    plan.transform(scaled_lot, work, layout, 2.0);
    Values passed = data;
    plan.run_passes(passed, work, layout);

    std::vector<bool> in_a_sequence(data.size());
    for (std::int64_t t = 0; t < c.lot; ++t) {
      const Values &sequence = sequences[static_cast<std::size_t>(t)];
      const Values scaled = transformed(plan, sequence, 2.0);
      const Values unscaled = transformed(plan, sequence, 1.0);
      for (std::int64_t j = 0; j < c.n; ++j) {
        const auto at = static_cast<std::size_t>(j * c.inc + t * c.jump);
        in_a_sequence[at] = true;
        ASSERT_EQ(scaled_lot[at], scaled[static_cast<std::size_t>(j)])
            << "transform, N = " << c.n << ", lot " << c.lot << ", inc " << c.inc << ", jump "
            << c.jump << ": t = " << t << ", j = " << j;
        ASSERT_EQ(passed[at], unscaled[static_cast<std::size_t>(j)])
            << "passes, N = " << c.n << ", lot " << c.lot << ", inc " << c.inc << ", jump "
            << c.jump << ": t = " << t << ", j = " << j;
      }
    }
    for (std::size_t i = 0; i < data.size(); ++i) {
      if (!in_a_sequence[i]) {
        ASSERT_EQ(scaled_lot[i], untouched) << "transform, N = " << c.n << ": gap element " << i;
        ASSERT_EQ(passed[i], untouched) << "passes, N = " << c.n << ": gap element " << i;
      }
    }
  }
}

// Every loop forked (threshold 0) on the default count and on 1 to 4
// threads, and every loop on the calling thread: the same bits, for single
// sequences and lots.
TEST(Transform, SameBitsWhateverTheThreadCount) {
  struct Case {
    std::int64_t lot, n, inc, jump;
  };
  // Every radix with and without twiddles (90: 5, 3, 3, 2), radix-5 blocks
  // forked one by one (1000), lots and strides. Longer lengths only add forks.
  const Case cases[] = {{1, 2, 1, 2},       {1, 4, 1, 4},       {1, 12, 1, 12}, {1, 90, 1, 90},
                        {1, 1000, 1, 1000}, {1, 1024, 1, 1024}, {7, 60, 1, 60}, {5, 125, 5, 1}};
  for (const Case &c : cases) {
    TransformPlan plan = plan_for(c.n);
    const SequenceLayout layout{.lot = c.lot, .increment = c.inc, .jump = c.jump};
    const Values input = random_values((c.n - 1) * c.inc + (c.lot - 1) * c.jump + 1, 5);
    auto run = [&] {
      Values data = input;
      Values work(data.size());
      plan.transform(data, work, layout, 0.01);
      return data;
    };
    plan.set_threading({.fork_threshold = std::numeric_limits<std::int64_t>::max()});
    const Values serial = run();
    // 0 stands for the OpenMP default count.
    for (const int threads : {0, 1, 2, 3, 4}) {
      plan.set_threading({.fork_threshold = 0, .threads = threads});
      EXPECT_TRUE(same_bits(run(), serial))
          << "N = " << c.n << ", lot " << c.lot << ", " << threads << " threads";
    }
  }
}

TEST(ParallelLoop, ContiguousPieces) {
  // 10 iterations in 4 pieces: 3, 3, 2, 2.
  const detail::Range expected[] = {{0, 3}, {3, 6}, {6, 8}, {8, 10}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(detail::piece_of(10, 4, k).begin, expected[k].begin) << "piece " << k;
    EXPECT_EQ(detail::piece_of(10, 4, k).end, expected[k].end) << "piece " << k;
  }
}

// The flags of a piece that a worker takes reach the calling thread: the
// calling thread holds its first piece until a worker has done the last,
// the only one that overflows.
TEST(ParallelLoop, WorkerFlagsReachTheCallingThread) {
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile double huge = 1e308;
  std::atomic<bool> last_done{false};
  std::atomic<bool> last_on_a_worker{false};
  detail::run_parallel(2, 2, detail::LoopBody([&](std::int64_t begin, std::int64_t end) {
                         if (begin == 0 && omp_get_thread_num() == 0) {
                           for (int k = 0; k < 5000 && !last_done; ++k) {
                             std::this_thread::sleep_for(std::chrono::milliseconds(1));
                           }
                         }
                         if (end == 2) {
                           last_on_a_worker = omp_get_thread_num() != 0;
                           huge = huge * 10.0;
                           last_done = true;
                         }
                       }));
  EXPECT_TRUE(last_on_a_worker);
  EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
  std::feclearexcept(FE_ALL_EXCEPT);
  // The worker cleared its own flags: a second loop raises nothing.
  detail::run_parallel(2, 2, detail::LoopBody([](std::int64_t, std::int64_t) {}));
  EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW));
}

} // namespace
} // namespace ssi::fft
