// The command file of the solver run, written in one pass.
#pragma once

#include <cstdint>

#include "generator/model/model.h"

namespace ssi::generator {

// Writes the whole command file on the unit; returns the count of modal
// unknowns that the induced-force results carry (0 when none are asked).
std::int64_t write_command_file(int unit, const Model &model);

} // namespace ssi::generator
