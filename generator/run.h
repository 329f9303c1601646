// The generator's run: dialogue, names, reading, adjustments, and the
// writers in their order.
#pragma once

#include "model/model.h"

namespace ssi::generator {

// The whole run, from the dialogue on standard input to the hand-over file.
void run_gtmurve();

// The steps of the run, apart for tests.
void run_dialogue(Model &model);
void derive_names(Model &model);
void read_input(Model &model);
void adjust_after_reading(Model &model);
void write_frequency_file(const Model &model);
void write_solver_files(Model &model);

} // namespace ssi::generator
