// The passes of the transform, shared by the plan's entry points and the
// tests.
#pragma once

#include <complex>
#include <cstdint>
#include <span>

#include "fft.h"

namespace ssi::fft::detail {

// One pass of radix `radix` (2, 3, 4 or 5) from source to destination, which
// must not overlap. sub_length is the length of the transforms that the
// passes already done have made: the product of their factors.
void run_pass(const TransformPlan &plan, const SequenceLayout &layout,
              std::span<const std::complex<double>> source,
              std::span<std::complex<double>> destination, std::int64_t radix,
              std::int64_t sub_length);

// Runs the first pass_count passes of the plan, the first from data to work
// and each next one back the other way, and returns the array that holds
// their result: work after an odd number of passes, data otherwise.
std::span<std::complex<double>> run_first_passes(const TransformPlan &plan,
                                                 const SequenceLayout &layout,
                                                 std::span<std::complex<double>> data,
                                                 std::span<std::complex<double>> work,
                                                 std::size_t pass_count);

// The last pass (a single block, no twiddles) run on the calling thread with
// the scaling of the transform: destination = (scale, 0) times the pass's
// output, the same bits as the pass followed by the scaling. Each butterfly
// reads and writes one set of elements, so source may be destination.
void run_last_pass_scaled(const TransformPlan &plan, const SequenceLayout &layout,
                          const std::complex<double> *source, std::complex<double> *destination,
                          double scale);

// The lot sequences fill the first lot * length elements one after another.
bool is_contiguous(const SequenceLayout &layout, std::int64_t length);

} // namespace ssi::fft::detail
