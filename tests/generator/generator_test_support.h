// Helpers of the generator tests: files in a scratch folder, the keyword
// files read in-process with standard output captured, and whole runs of
// gtmurve with redirected standard input.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/units.h"
#include "generator/input/keyword_files.h"
#include "generator/model/model.h"
#include "run/run_program.h"
#include "support/files.h"
#include "support/scratch_folder.h"
#include "support/unit_output.h"

namespace ssi::generator::testing {

using ssi::testing::file_text;
using ssi::testing::without_flag_note;
using ssi::testing::write_file;
using ssi::testing::written;
// A fresh scratch folder per test, made the working directory.
using ScratchFolder = ssi::testing::ScratchFolderTest;

// Fills the first values of a model's growing table.
template <class T> void fill_table(GrowingTable<T> &table, const std::vector<T> &values) {
  std::copy(values.begin(), values.end(), table.slice(0, values.size()).begin());
}

struct ReadResult {
  std::unique_ptr<Model> model = std::make_unique<Model>();
  int status = -1; // -1: no stop
  std::string out;
};

// Reads an exchange text and an options text with the keyword loop, in the
// working directory; impedance mode as the dialogue would set it.
inline ReadResult read_texts(const std::string &exchange, const std::string &options = "",
                             bool impedance = false) {
  write_file("exchange.txt", exchange);
  write_file("options.txt", options);
  ReadResult result;
  Model &model = *result.model;
  model.answers.options_file = "options.txt";
  model.answers.impedance_mode = impedance;
  model.structure_subdomain = impedance ? 0 : 1;
  model.subdomain_count = impedance ? 1 : 2;
  ::testing::internal::CaptureStdout();
  try {
    open_unit(input_unit, "exchange.txt", OpenFor::reading);
    read_keyword_files(model);
  } catch (const Stop &stop) {
    write_stop_messages(stop);
    result.status = stop.status;
  }
  flush_units();
  result.out = ::testing::internal::GetCapturedStdout();
  reset_units();
  return result;
}

using RunResult = ssi::testing::RunOutcome;

// Runs gtmurve in the working directory with the given standard input.
inline RunResult run_program(const std::string &input) {
  write_file("dialogue.txt", input);
  return ssi::testing::run_executable(GTMURVE_PATH, "dialogue.txt");
}

// The dialogue of an ordinary run: exchange.txt, generic name g, storage
// folder d, options.txt, not an impedance run, soil file sol.txt.
inline std::string plain_dialogue() { return "exchange.txt\ng\nd\noptions.txt\nnon\nsol.txt\n"; }

// The framed message of the fatal stop.
inline std::string framed(const std::string &message) {
  const std::string stars(80, '*');
  return stars + "\n" + message + "\n" + stars + "\n";
}

// "motcle" trace line of a keyword.
inline std::string motcle(const std::string &keyword) { return " motcle " + keyword + "\n"; }

// The first `count` prompts of the dialogue, as they precede the traces.
inline std::string first_prompts(int count) {
  const std::string prompt[] = {" fichier entree murve\n",
                                " nom generique des fichiers VELK\n",
                                "  base de stockage \n",
                                " nom du fichier options de VELK\n",
                                " est-ce un calcul des impedances ? (o/n)\n",
                                " nom du fichier de donnees du sol\n"};
  std::string shown;
  for (int p = 0; p < count; ++p) {
    shown += prompt[p];
  }
  return shown;
}

// Every prompt of the dialogue.
inline std::string prompts() { return first_prompts(6); }

} // namespace ssi::generator::testing
