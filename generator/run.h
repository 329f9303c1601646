// The generator's run: the dialogue and the names derived from it, the
// keyword files read into the model, then the files written from it: the
// frequency file, the command file, the data files and the hand-over file.
#pragma once

#include <string_view>

#include "generator/dataset/dataset_writers.h"
#include "generator/model/model.h"

namespace ssi::generator {

// The whole run, from the dialogue on standard input to the hand-over file.
void run_gtmurve();

// The same, with the run's page written to page_file as well (see
// report/report_page.h).
void run_gtmurve_with_page(std::string_view page_file);

// The whole run from answers given beforehand: no question is asked.
void run_gtmurve_with_answers(const Answers &answers, std::string_view page_file = {});

// The steps of the run, in their order.
Answers ask_questions();
void take_answers(const Answers &answers, Model &model);
void derive_names(Model &model);
void read_input(Model &model);
void adjust_after_reading(Model &model);
void write_frequency_file(const Model &model);
// Gives the mode tables back to the system as the mode-field file takes
// their values: the model holds no modes after it.
void write_solver_files(Model &model, SpectrumObserver *observer = nullptr);

} // namespace ssi::generator
