// The limits of the post-processor's tables and file numbers, and the
// refusal of a load that would not fit them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "load_shape.h"

namespace ssi::postproc {

// Values an axis table holds: the longest frequency, time or force-frequency
// axis a load may have.
constexpr std::int64_t axis_capacity = 5001;

// Refuses, before any file of the load is read or written, a load that
// would not fit its tables or its two-digit file numbers.
// sections_before is the number of sections of the loads before it.
void check_capacities(const LoadShape &shape, std::int64_t load_number,
                      std::int64_t sections_before, std::size_t output_base_length);

} // namespace ssi::postproc
