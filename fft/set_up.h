// The parts of a plan's set-up that the tests reach on their own.
#pragma once

#include <cstdint>
#include <span>

#include "base/stop.h"

namespace ssi::fft::detail {

bool is_external_backend(std::int64_t selector);

// The set-up of an external transform package: not in this version.
[[noreturn]] void external_backend_setup();

// Writes the factor report of a successful factorisation (count > 0), or the
// message for a length that cannot be transformed and ends the run with
// `refusal`.
void report_factors(int unit, std::int64_t length, std::int64_t count,
                    std::span<const std::int64_t> factors, const Stop &refusal);

} // namespace ssi::fft::detail
