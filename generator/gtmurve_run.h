// The generator's run: dialogue, names, reading, adjustments, and the
// writers in their order.
#pragma once

#include "generator_state.h"

namespace ssi::generator {

// The whole run, from the dialogue on standard input to the hand-over file.
void run_gtmurve();

// The steps of the run, apart for tests.
void run_dialogue(GeneratorState &state);
void derive_names(GeneratorState &state);
void read_input(GeneratorState &state);
void adjust_after_reading(GeneratorState &state);
void write_frequency_file(const GeneratorState &state);
void write_solver_files(GeneratorState &state);

} // namespace ssi::generator
