// The command file of the solver run, written in one pass.
#pragma once

#include <cstdint>

#include "generator_state.h"

namespace ssi::generator {

// Writes the whole command file on the unit and sets modal_dof_count.
void wrcmd(int unit, const SolverCommandInput &input, std::int64_t &modal_dof_count);

} // namespace ssi::generator
