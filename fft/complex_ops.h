// Complex arithmetic of the passes, each operation exactly as the transform
// defines it: the same products and sums in the same order, so the SSE2 form
// and the plain form give the same bits. Multiplying by i or -i only swaps
// parts and flips a sign, and x - y is x + (-y), so no rounding changes.
#pragma once

#include <array>
#include <complex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ssi::fft::detail {

#if defined(__SSE2__)

struct Cx {
  __m128d v; // real part in the low lane
};

inline Cx load(const std::complex<double> *p) {
  return {_mm_loadu_pd(reinterpret_cast<const double *>(p))};
}
inline void store(std::complex<double> *p, Cx a) {
  _mm_storeu_pd(reinterpret_cast<double *>(p), a.v);
}
inline Cx operator+(Cx a, Cx b) { return {_mm_add_pd(a.v, b.v)}; }
inline Cx operator-(Cx a, Cx b) { return {_mm_sub_pd(a.v, b.v)}; }

// A real constant times a complex value: (c re, c im).
struct Real {
  __m128d v;
  explicit Real(double c) : v(_mm_set1_pd(c)) {}
};
inline Cx operator*(Real c, Cx a) { return {_mm_mul_pd(c.v, a.v)}; }

inline __m128d negate_real_lane() { return _mm_set_pd(0.0, -0.0); }

// i (re + i im) = -im + i re.
inline Cx times_i(Cx a) { return {_mm_xor_pd(_mm_shuffle_pd(a.v, a.v, 1), negate_real_lane())}; }

// A twiddle (c, s) held as (c, c) and (-s, s): (c, s)(a + ib) is c a - s b
// for the real part and s a + c b for the imaginary part.
struct Twiddle {
  __m128d cos_pair;
  __m128d sin_pair;
};
inline Twiddle load_twiddle(const std::array<double, 4> *p) {
  return {_mm_loadu_pd(p->data()), _mm_loadu_pd(p->data() + 2)};
}
inline Cx operator*(const Twiddle &w, Cx a) {
  return {
      _mm_add_pd(_mm_mul_pd(w.cos_pair, a.v), _mm_mul_pd(w.sin_pair, _mm_shuffle_pd(a.v, a.v, 1)))};
}

// (scale, 0) times a value: scale re - im 0 and re 0 + im scale, the zero
// terms kept as products so that signed zeros, infinities and NaNs come out
// as defined. (-0) im is -(0 im), so one add does both parts.
struct Scale {
  __m128d scale_pair;
  __m128d zero_pair = _mm_set_pd(0.0, -0.0);
  explicit Scale(double scale) : scale_pair(_mm_set1_pd(scale)) {}
};
inline Cx operator*(const Scale &s, Cx a) {
  return {_mm_add_pd(_mm_mul_pd(s.scale_pair, a.v),
                     _mm_mul_pd(s.zero_pair, _mm_shuffle_pd(a.v, a.v, 1)))};
}

#else

struct Cx {
  double re;
  double im;
};

inline Cx load(const std::complex<double> *p) { return {p->real(), p->imag()}; }
inline void store(std::complex<double> *p, Cx a) { *p = {a.re, a.im}; }
inline Cx operator+(Cx a, Cx b) { return {a.re + b.re, a.im + b.im}; }
inline Cx operator-(Cx a, Cx b) { return {a.re - b.re, a.im - b.im}; }

struct Real {
  double c;
  explicit Real(double c) : c(c) {}
};
inline Cx operator*(Real c, Cx a) { return {c.c * a.re, c.c * a.im}; }

inline Cx times_i(Cx a) { return {-a.im, a.re}; }

struct Twiddle {
  double c;
  double s;
};
inline Twiddle load_twiddle(const std::array<double, 4> *p) { return {(*p)[0], (*p)[3]}; }
inline Cx operator*(const Twiddle &w, Cx a) {
  return {w.c * a.re - w.s * a.im, w.s * a.re + w.c * a.im};
}

struct Scale {
  double scale;
  explicit Scale(double scale) : scale(scale) {}
};
inline Cx operator*(const Scale &s, Cx a) {
  return {s.scale * a.re - a.im * 0.0, a.re * 0.0 + a.im * s.scale};
}

#endif

} // namespace ssi::fft::detail
