#include <algorithm>
#include <type_traits>

#include "base/check.h"
#include "complex_ops.h"
#include "fft.h"
#include "parallel_loop.h"
#include "passes.h"

namespace ssi::fft {
namespace {

using detail::Cx;
using detail::Real;
using detail::times_i;
using detail::Twiddle;

// The butterflies of the positive-sign transform, y_r = sum of x_q exp(+2 pi i q r / p),
// with the literal constants of the system.
inline void butterfly(std::array<Cx, 2> &x) {
  const Cx y0 = x[0] + x[1];
  const Cx y1 = x[0] - x[1];
  x = {y0, y1};
}

inline void butterfly(std::array<Cx, 3> &x) {
  constexpr double sin60 = 0.866025403784437;
  const Cx t = x[1] + x[2];
  const Cx y0 = x[0] + t;
  const Cx a = x[0] - Real(0.5) * t;
  const Cx ib = times_i(Real(sin60) * (x[1] - x[2]));
  x = {y0, a + ib, a - ib};
}

inline void butterfly(std::array<Cx, 4> &x) {
  const Cx t0 = x[0] + x[2];
  const Cx t1 = x[1] + x[3];
  const Cx t2 = x[0] - x[2];
  const Cx it3 = times_i(x[1] - x[3]);
  x = {t0 + t1, t2 + it3, t0 - t1, t2 - it3};
}

inline void butterfly(std::array<Cx, 5> &x) {
  constexpr double c72 = 0.309016994374947;
  constexpr double c36 = 0.809016994374947;
  constexpr double s72 = 0.951056516295154;
  constexpr double s36 = 0.587785252292473;
  const Cx p1 = x[1] + x[4];
  const Cx p2 = x[2] + x[3];
  const Cx m1 = x[1] - x[4];
  const Cx m2 = x[2] - x[3];
  const Cx y0 = (x[0] + p1) + p2;
  const Cx a1 = (x[0] + Real(c72) * p1) - Real(c36) * p2;
  const Cx ib1 = times_i(Real(s72) * m1 + Real(s36) * m2);
  const Cx a2 = (x[0] - Real(c36) * p1) + Real(c72) * p2;
  const Cx ib2 = times_i(Real(s36) * m1 - Real(s72) * m2);
  x = {y0, a1 + ib1, a2 + ib2, a2 - ib2, a1 - ib1};
}

// What a butterfly stores: y_r (block 0), w^r y_r (the other blocks), or
// (scale, 0) y_r (a last pass that also does the scaling).
enum class Output { plain, twiddled, scaled };

// The butterfly of radix P on x_r = in[r in_step], storing w^r y_r (or
// y_r) at out[r out_step]; in and out are different arrays.
template <int P, Output What>
inline void butterfly_between(const std::complex<double> *__restrict in, std::int64_t in_step,
                              std::complex<double> *__restrict out, std::int64_t out_step,
                              const std::array<Twiddle, P> &w) {
  std::array<Cx, P> x;
  for (int r = 0; r < P; ++r) {
    x[r] = detail::load(in + r * in_step);
  }
  butterfly(x);
  detail::store(out, x[0]);
  for (int r = 1; r < P; ++r) {
    if constexpr (What == Output::twiddled) {
      detail::store(out + r * out_step, w[r] * x[r]);
    } else {
      detail::store(out + r * out_step, x[r]);
    }
  }
}

// The same butterfly storing (scale, 0) y_r. All inputs are loaded before
// the first store, so out may be in: a butterfly then writes over its own
// inputs.
template <int P>
inline void butterfly_scaled(const std::complex<double> *in, std::int64_t in_step,
                             std::complex<double> *out, std::int64_t out_step,
                             const detail::Scale &scale) {
  std::array<Cx, P> x;
  for (int r = 0; r < P; ++r) {
    x[r] = detail::load(in + r * in_step);
  }
  butterfly(x);
  for (int r = 0; r < P; ++r) {
    detail::store(out + r * out_step, scale * x[r]);
  }
}

template <int P, Output What>
inline void butterfly_at(const std::complex<double> *in, std::int64_t in_step,
                         std::complex<double> *out, std::int64_t out_step,
                         const std::array<Twiddle, P> &w, const detail::Scale &scale) {
  if constexpr (What == Output::scaled) {
    butterfly_scaled<P>(in, in_step, out, out_step, scale);
  } else {
    butterfly_between<P, What>(in, in_step, out, out_step, w);
  }
}

// Everything a pass of one radix reads: its arrays, the layout of the
// sequences, the distance N / P between the inputs of a butterfly (m in the
// index formulas), the length of the transforms that the passes already done
// have made (la, the product of their factors), and the scale of a last pass
// that also scales.
struct PassInput {
  const std::complex<double> *source;
  std::complex<double> *destination;
  const std::array<double, 4> *twiddles;
  SequenceLayout layout;
  std::int64_t input_distance;
  std::int64_t sub_length;
  double scale;
  Threading threading;
};

// One pass of radix P. Butterfly (b, l, t) reads
//   x_r = source[(b la + l + r m) inc + t jump]
// and writes
//   destination[(b p la + r la + l) inc + t jump] = w^(r b la) y_r.
// Unit is the layout inc = 1 with a single sequence, the one the generator
// uses; it lets the compiler drop the stride arithmetic.
template <int P, bool Unit> struct Pass {
  PassInput input;

  // Iterations [begin, end) of a loop over blocks first_block.., whose
  // flattened index runs over t fastest, then l, then b.
  template <Output What>
  void run(std::int64_t first_block, std::int64_t begin, std::int64_t end) const {
    // Local copies: the stores of the butterflies cannot change them.
    const std::complex<double> *const source_ = input.source;
    std::complex<double> *const destination_ = input.destination;
    const std::array<double, 4> *const twiddles_ = input.twiddles;
    const std::int64_t inc = Unit ? 1 : input.layout.increment;
    const std::int64_t lot = Unit ? 1 : input.layout.lot;
    const std::int64_t jump = Unit ? 0 : input.layout.jump;
    const std::int64_t la = input.sub_length;
    const std::int64_t in_step = input.input_distance * inc;
    const std::int64_t out_step = la * inc;
    const detail::Scale scale(input.scale);

    const std::int64_t row = begin / lot;
    std::int64_t t = begin - row * lot;
    std::int64_t b = first_block + row / la;
    std::int64_t l = row - (row / la) * la;
    std::int64_t left = end - begin;
    std::array<Twiddle, P> w{};
    if (Unit && What == Output::twiddled && la == 1) {
      // The first pass: one butterfly per block, blocks side by side.
      for (std::int64_t e = b + left; b < e; ++b) {
        for (int r = 1; r < P; ++r) {
          w[r] = detail::load_twiddle(twiddles_ + r * b);
        }
        butterfly_at<P, What>(source_ + b, in_step, destination_ + b * P, 1, w, scale);
      }
      return;
    }
    while (left > 0) {
      if constexpr (What == Output::twiddled) {
        for (int r = 1; r < P; ++r) {
          w[r] = detail::load_twiddle(twiddles_ + r * b * la);
        }
      }
      const std::complex<double> *const in = source_ + b * la * inc;
      std::complex<double> *const out = destination_ + b * P * la * inc;
      if (Unit) {
        const std::int64_t l_end = std::min(la, l + left);
        left -= l_end - l;
        for (; l < l_end; ++l) {
          butterfly_at<P, What>(in + l, in_step, out + l, out_step, w, scale);
        }
      } else {
        for (; l < la && left > 0; ++l) {
          const std::int64_t t_end = std::min(lot, t + left);
          left -= t_end - t;
          for (; t < t_end; ++t) {
            butterfly_at<P, What>(in + l * inc + t * jump, in_step, out + l * inc + t * jump,
                                  out_step, w, scale);
          }
          t = 0;
        }
      }
      l = 0;
      ++b;
    }
  }

  void all() const {
    const Threading &threading = input.threading;
    const std::int64_t blocks = input.input_distance / input.sub_length;
    const std::int64_t per_block = input.sub_length * (Unit ? 1 : input.layout.lot);
    // Block 0 needs no twiddles.
    detail::parallel_loop(
        threading, per_block, per_block * P,
        [this](std::int64_t begin, std::int64_t end) { run<Output::plain>(0, begin, end); });
    if (blocks == 1) {
      return;
    }
    if constexpr (P == 5) {
      // Radix 5 runs its twiddled blocks as loops of their own, one after
      // another; blocks too small to fork run on the calling thread.
      if (per_block * P < threading.fork_threshold) {
        run<Output::twiddled>(1, 0, (blocks - 1) * per_block);
        return;
      }
      for (std::int64_t b = 1; b < blocks; ++b) {
        detail::parallel_loop(threading, per_block, per_block * P,
                              [this, b](std::int64_t begin, std::int64_t end) {
                                run<Output::twiddled>(b, begin, end);
                              });
      }
      return;
    }
    const std::int64_t count = (blocks - 1) * per_block;
    detail::parallel_loop(
        threading, count, count * P,
        [this](std::int64_t begin, std::int64_t end) { run<Output::twiddled>(1, begin, end); });
  }
};

// Runs the pass of radix P, with the instantiation for a single sequence of
// consecutive values where it applies.
template <int P> void run_pass_of_radix(const PassInput &input) {
  if (input.layout.increment == 1 && input.layout.lot == 1) {
    Pass<P, true>{input}.all();
    return;
  }
  Pass<P, false>{input}.all();
}

// A last pass (la = m, a single block) that scales as it stores.
template <int P> void run_last_pass_scaled_of_radix(const PassInput &input) {
  const std::int64_t butterflies = input.input_distance;
  if (input.layout.increment == 1 && input.layout.lot == 1) {
    Pass<P, true>{input}.template run<Output::scaled>(0, 0, butterflies);
    return;
  }
  Pass<P, false>{input}.template run<Output::scaled>(0, 0, butterflies * input.layout.lot);
}

// Calls run with std::integral_constant<int, P> for the radix P named by
// radix (2, 3, 4 or 5).
template <class F> void with_radix(std::int64_t radix, const F &run) {
  switch (radix) {
  case 2:
    run(std::integral_constant<int, 2>{});
    break;
  case 3:
    run(std::integral_constant<int, 3>{});
    break;
  case 4:
    run(std::integral_constant<int, 4>{});
    break;
  default:
    run(std::integral_constant<int, 5>{});
    break;
  }
}

} // namespace

namespace detail {

void run_pass(const TransformPlan &plan, const SequenceLayout &layout,
              std::span<const std::complex<double>> source,
              std::span<std::complex<double>> destination, std::int64_t radix,
              std::int64_t sub_length) {
  const std::int64_t length = plan.length();
  SSI_CHECK(radix >= 2 && radix <= 5 && length % radix == 0 && (length / radix) % sub_length == 0,
            "run_pass: bad radix or length");
  const PassInput input{.source = source.data(),
                        .destination = destination.data(),
                        .twiddles = plan.twiddle_pairs().data(),
                        .layout = layout,
                        .input_distance = length / radix,
                        .sub_length = sub_length,
                        .scale = 1.0,
                        .threading = plan.threading()};
  with_radix(radix, [&](auto p) { run_pass_of_radix<decltype(p)::value>(input); });
}

void run_last_pass_scaled(const TransformPlan &plan, const SequenceLayout &layout,
                          const std::complex<double> *source, std::complex<double> *destination,
                          double scale) {
  const std::int64_t radix = plan.factors().back();
  const std::int64_t input_distance = plan.length() / radix;
  const PassInput input{.source = source,
                        .destination = destination,
                        .twiddles = nullptr,
                        .layout = layout,
                        .input_distance = input_distance,
                        .sub_length = input_distance,
                        .scale = scale,
                        .threading = plan.threading()};
  with_radix(radix, [&](auto p) { run_last_pass_scaled_of_radix<decltype(p)::value>(input); });
}

} // namespace detail
} // namespace ssi::fft
