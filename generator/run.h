// The generator's run: the dialogue and the names derived from it, the
// keyword files read into the model, then the files written from it: the
// frequency file, the command file, the data files and the hand-over file.
#pragma once

#include "model/model.h"

namespace ssi::generator {

// The whole run, from the dialogue on standard input to the hand-over file.
void run_gtmurve();

// The steps of the run, in their order.
void run_dialogue(Model &model);
void derive_names(Model &model);
void read_input(Model &model);
void adjust_after_reading(Model &model);
void write_frequency_file(const Model &model);
void write_solver_files(const Model &model);

} // namespace ssi::generator
