// Every refusal of ptmurve, and the runs that end before writing anything,
// in one table: the inputs, the message and its channel, the exit status,
// and the files the run adds to its folder. The runs are in-process, with
// standard input read from answers.txt (which the diagnostics then name),
// but for the one whose file cannot be written: that one runs the built
// program, since a unit whose records cannot leave keeps them until the
// process ends.
//
// Channels: a refusal writes its message on standard output after the
// prompts, with exit status 1; a failed read, write or open is the run-time
// diagnostic on standard error, with exit status 2. A refusal caused by a
// line of the hand-over file or of a result file then names that line, the
// one other line of standard error ("ptmurve: FILE:LINE: what was expected,
// and the word found"), and the diagnostic names the line too. Files of the
// loads before a fault are as a sound run writes them, nothing of the load in
// progress is written (an earlier run's file of that name stays as it was,
// and no temporary is left), and no file ends inside a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "postproc/ptmurve_run.h"
#include "postproc_support.h"
#include "run/messages.h"
#include "support/diagnostic_expectations.h"
#include "support/row_names.h"

namespace ssi::postproc {
namespace {

namespace fs = std::filesystem;
using ssi::testing::expect_diagnostic;
using ssi::testing::file_text;
using ssi::testing::files_cut_in_a_line;
using ssi::testing::files_in;
using ssi::testing::folder_contents;
using ssi::testing::prompts;
using ssi::testing::RunOutcome;
using ssi::testing::ScratchFolder;
using ssi::testing::without_flag_note;
using ssi::testing::write_file;

struct Refusal {
  const char *what;
  const char *case_folder = nullptr;    // tests/cases/ptmurve_NAME: its inputs first
  std::optional<std::string> answers{}; // answers.txt; a case brings its own
  std::string handover{};               // the hand-over file, named after the generic name answered
  std::function<void()> setup{};        // what the row changes in the folder before the run
  bool whole_process = false;           // run the built program rather than in-process
  bool previous_run = false;            // an earlier run's output files in the folder first
  int status = -1;                      // every row gives it
  std::string out = prompts;            // standard output as a whole
  std::string diagnostic{};             // the run-time diagnostic: what failed, unit and file
  std::string
      located{}; // the line that ends standard error: a bad input line, or a failed file's reason
  // The files the run adds to the folder, and no other; from a case folder,
  // as the sound run writes them.
  std::vector<std::string> written{};
};

// The file cut after its first `kept` lines.
void cut_after(const std::string &file, int kept) {
  std::istringstream lines(file_text(file));
  std::string text;
  std::string line;
  for (int n = 0; n < kept && std::getline(lines, line); ++n) {
    text += line + '\n';
  }
  write_file(file, text);
}

// Line `number` (from 1) of the file replaced.
void replace_line(const std::string &file, int number, const std::string &replacement) {
  std::istringstream lines(file_text(file));
  std::string text;
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n) {
    text += (n == number ? replacement : line) + '\n';
  }
  write_file(file, text);
}

// The located line of a refusal: "ptmurve: FILE:LINE: what".
std::string located(const std::string &where_and_what) {
  return "ptmurve: " + where_and_what + "\n";
}

std::string name_record(const std::string &name) {
  return name + std::string(70 - std::min<std::size_t>(name.size(), 70), ' ') + "\n";
}

// A hand-over file: the name, the header records, then per load its counts
// (structure, soil, fluid, kind), FREQ or TEMP, the axis length and the
// direction lines.
struct LoadText {
  std::string counts;
  std::string axis;
  std::vector<std::string> directions;
};

std::string handover(const std::string &name, const std::string &sizes, int load_count,
                     const std::string &flags, const std::vector<LoadText> &loads) {
  std::string text = name_record(name);
  text += sizes + "\n";
  text += std::string(4 - std::to_string(load_count).size(), ' ') + " " +
          std::to_string(load_count) + "\n";
  text += flags + "\n";
  for (const LoadText &load : loads) {
    text += load.counts + "\n" + load.axis + "\n";
    if (load.directions.empty()) {
      text += "\n";
    }
    for (const std::string &direction : load.directions) {
      text += direction + "\n";
    }
  }
  return text;
}

// One hundred loads without sections: the first 99 each write a response
// file, the hundredth has no two-digit number for its name.
std::string hundred_loads() {
  std::string text = name_record("G") + "    1    1    0    0    1\n  100\n F F T\n";
  for (int load = 1; load <= 100; ++load) {
    text += "    0    0    0    0\nFREQ\n    1\n\n";
  }
  return text;
}

std::vector<std::string> first_99_response_files() {
  std::vector<std::string> names;
  for (int load = 1; load <= 99; ++load) {
    names.push_back((load < 10 ? "OUT.0" : "OUT.") + std::to_string(load) + ".h");
  }
  return names;
}

// A hand-over file of one load with the given sizes record, as the fuzzer
// found them.
std::string fuzzed_sizes(const std::string &sizes) {
  return "G\n" + sizes + "\n    1\n T T T\n    0    0    0    0\nFREQ\n    1\n\n";
}

const std::string along_z = "   0.000000E+00   0.000000E+00   0.100000E+01";
const std::string seismic = " F F T"; // the flags of one seismic load
const std::string name_refused = prompts + "  erreur sur le nom generique\n";
const std::string negative_size = prompts + "  dimension negative dans le fichier de passage\n";
const std::string unknown_load_kind =
    prompts + "  type de chargement inconnu dans le fichier de passage\n";
const std::string cannot = "impossible de creer le fichier, unite 10, fichier ";
const std::string in_handover = ", unite 14, fichier 'G.hovr'";

// The output files of an earlier run, each saying so; those whose names
// the row has taken for something else are left out.
void put_previous_outputs() {
  for (const char *name : {"OUT.01.h", "OUT.01.t", "OUT.01.f", "OUT.02.h", "OUT.02.f"}) {
    if (!fs::exists(fs::symlink_status(name))) {
      write_file(name, std::string("previous run: ") + name + "\n");
    }
  }
}

const Refusal refusals[] = {
    // The dialogue.
    {.what = "standard input empty",
     .answers = "",
     .status = 2,
     .out = " fichier de sortie murve\n",
     .diagnostic = "fin de fichier, unite 5, fichier 'answers.txt'"},
    {.what = "standard input ending after the output name",
     .answers = "OUT\n",
     .status = 2,
     .diagnostic = "fin de fichier, unite 5, fichier 'answers.txt'"},
    {.what = "output base name of 78 characters",
     .answers = std::string(78, 'O') + "\nDEMO\n",
     .handover = handover("DEMO", "    0    1    0    0    1", 1, seismic,
                          {{"    0    1    0    0", "FREQ\n    2", {along_z}}}),
     .status = 1,
     .out = prompts + "  nom de sortie murve trop long (77 caracteres au plus)\n"},
    {.what = "missing hand-over file",
     .answers = "OUT\nDEMO\n",
     .status = 2,
     .diagnostic = "fin de fichier, unite 14, fichier 'DEMO.hovr', ligne 0",
     .located = located("DEMO.hovr:1: ligne attendue, le fichier se termine ici")},

    // The generic name against the name the hand-over file records.
    {.what = "load count 0",
     .answers = "OUT\nDEMO\n",
     .handover = handover("DEMO", "    1    1    0    0    1", 0, seismic, {}),
     .status = 0},
    {.what = "answer with text after the name",
     .answers = "OUT\nDEMO x\n",
     .handover = handover("DEMO", "    1    1    0    0    1", 0, seismic, {}),
     .status = 0},
    {.what = "25-character name",
     .answers = "OUT\nABCDEFGHIJKLMNOPQRSTUVWXY\n",
     .handover = handover("ABCDEFGHIJKLMNOPQRSTUVWXY", "    1    1    0    0    1", 0, seismic, {}),
     .status = 0},
    {.what = "longer answer",
     .answers = "OUT\nDEMO2\n",
     .handover = handover("DEMO", "    1    1    0    0    1", 0, seismic, {}),
     .status = 1,
     .out = name_refused,
     .located = located("DEMO2.hovr:1: nom generique 'DEMO2' attendu, trouve 'DEMO'")},
    {.what = "shorter answer",
     .answers = "OUT\nDEM\n",
     .handover = handover("DEMO", "    1    1    0    0    1", 0, seismic, {}),
     .status = 1,
     .out = name_refused,
     .located = located("DEM.hovr:1: nom generique 'DEM' attendu, trouve 'DEMO'")},

    // The sizes and capacities of the hand-over file.
    {.what = "negative static mode count",
     .answers = "OUT\nG\n",
     .handover = fuzzed_sizes("   -3    5    0    0    1"),
     .status = 1,
     .out = negative_size,
     .located = located("G.hovr:2: dimension positive ou nulle attendue, trouve '-3'")},
    {.what = "negative dynamic mode count",
     .answers = "OUT\nG\n",
     .handover = fuzzed_sizes("    2   -5    0    0    1"),
     .status = 1,
     .out = negative_size,
     .located = located("G.hovr:2: dimension positive ou nulle attendue, trouve '-5'")},
    {.what = "negative control point count",
     .answers = "OUT\nG\n",
     .handover = fuzzed_sizes("    2    5   -1    0    1"),
     .status = 1,
     .out = negative_size,
     .located = located("G.hovr:2: dimension positive ou nulle attendue, trouve '-1'")},
    {.what = "negative count of modal unknowns with forces",
     .answers = "OUT\nG\n",
     .handover = fuzzed_sizes("    2    5    0   -7    1"),
     .status = 1,
     .out = negative_size,
     .located = located("G.hovr:2: dimension positive ou nulle attendue, trouve '-7'")},
    {.what = "negative force frequency count",
     .answers = "OUT\nG\n",
     .handover = fuzzed_sizes("    2    5    0    7   -1"),
     .status = 1,
     .out = negative_size,
     .located = located("G.hovr:2: dimension positive ou nulle attendue, trouve '-1'")},
    {.what = "negative load count",
     .answers = "OUT\nG\n",
     .handover = "G\n    1    1    0    0    1\n   -1\n T T T\n",
     .status = 1,
     .out = negative_size,
     .located = located("G.hovr:3: dimension positive ou nulle attendue, trouve '-1'")},
    // As the fuzzer found it: a structure item and -1 soil points made a
    // load of no sections whose item was read into a work table of none.
    {.what = "negative soil point count",
     .answers = "OUT\nDEMO\n",
     .handover = handover("DEMO", "    0    1    0    0    1", 1, seismic,
                          {{"    1   -1    0    0", "FREQ\n    2", {along_z}}}),
     .status = 1,
     .out = negative_size,
     .located = located("DEMO.hovr:5: dimension positive ou nulle attendue, trouve '-1'")},
    {.what = "negative structure item count",
     .answers = "OUT\nDEMO\n",
     .handover = handover("DEMO", "    0    1    0    0    1", 1, seismic,
                          {{"   -1    1    0    0", "FREQ\n    2", {along_z}}}),
     .status = 1,
     .out = negative_size,
     .located = located("DEMO.hovr:5: dimension positive ou nulle attendue, trouve '-1'")},
    {.what = "negative fluid point count",
     .answers = "OUT\nDEMO\n",
     .handover = handover("DEMO", "    0    1    0    0    1", 1, seismic,
                          {{"    0    0   -3    0", "FREQ\n    2", {}}}),
     .status = 1,
     .out = negative_size,
     .located = located("DEMO.hovr:5: dimension positive ou nulle attendue, trouve '-3'")},
    {.what = "negative axis length",
     .answers = "OUT\nDEMO\n",
     .handover = handover("DEMO", "    0    1    0    0    1", 1, seismic,
                          {{"    0    1    0    0", "FREQ\n   -2", {along_z}}}),
     .status = 1,
     .out = negative_size,
     .located = located("DEMO.hovr:7: dimension positive ou nulle attendue, trouve '-2'")},
    {.what = "mtench, frequency load",
     .answers = "OUT\nDEMO\n",
     .handover = handover("DEMO", "    1 2000    0    0    1", 1, seismic,
                          {{"    0    1    0    0", "FREQ\n 1000", {along_z}}}),
     .status = 1,
     .out = prompts + "  taille memoire insuffisante mtench\n",
     .located = located("DEMO.hovr:7: au plus 999 valeurs d axe attendues, trouve '1000'")},
    {.what = "mtench, time load",
     .answers = "OUT\nDEMO\n",
     .handover = handover("DEMO", "    1 2000    0    0    1", 1, seismic,
                          {{"    0    1    0    0", "TEMP\n 2000", {along_z}}}),
     .status = 1,
     .out = prompts + "  taille memoire insuffisante mtench\n",
     .located = located("DEMO.hovr:7: au plus 1999 valeurs d axe attendues, trouve '2000'")},
    {.what = "response tables beyond capacity",
     .answers = "OUT\nDEMO\n",
     .handover = handover("DEMO", "    1 1999  700    0    1", 1, seismic,
                          {{"    0    1    0    0", "FREQ\n 1000", {along_z}}}),
     .status = 1,
     .out = prompts + "  taille memoire insuffisante pour les tableaux de reponse\n",
     .located = located("DEMO.hovr:7: au plus 975 valeurs d axe attendues, trouve '1000'")},
    // Five-digit counts beside another field read back as written: NV = 1
    // and NP = 10000 need 30001 response rows, and nothing stands in the way
    // but the result files, which are missing.
    {.what = "five-digit counts read by columns",
     .answers = "OUT\nDEMO\n",
     .handover = handover("DEMO", "    0    110000    0    1", 1, seismic,
                          {{"    0    1    0    0", "FREQ\n    1", {along_z}}}),
     .status = 2,
     .diagnostic = "fin de fichier, unite 11, fichier 'DEMO.01.mvfd.d', ligne 0",
     .located = located("DEMO.01.mvfd.d:1: reel attendu, le fichier se termine ici")},
    {.what = "axis beyond capacity",
     .answers = "OUT\nDEMO\n",
     .handover = handover("DEMO", "    0    1    0    0    1", 1, seismic,
                          {{"    0    1    0    0", "TEMP\n 5002", {along_z}}}),
     .status = 1,
     .out = prompts + "  axe des frequences ou des temps trop long (5001 valeurs au plus)\n",
     .located = located("DEMO.hovr:7: au plus 5001 valeurs d axe attendues, trouve '5002'")},
    {.what = "force axis beyond capacity",
     .answers = "OUT\nG\n",
     .handover = name_record("G") + "    0    1    0    1 5002\n    1\n T T F\n"
                                    "    1    0    0   -1\nFREQ\n    2\n\n",
     .status = 1,
     .out = prompts + "  axe des frequences des efforts trop long (5001 valeurs au plus)\n",
     .located = located("G.hovr:2: au plus 5001 frequences d efforts attendues, trouve '5002'")},
    {.what = "force table beyond capacity",
     .answers = "OUT\nDEMO\n",
     .handover = handover("DEMO", "    0    1    0 1000 5000", 1, " T T F",
                          {{"    1    0    0   -1", "FREQ\n    2", {}}}),
     .status = 1,
     .out = prompts + "  taille memoire insuffisante pour le tableau des efforts\n",
     .located = located("DEMO.hovr:2: au plus 4000 frequences d efforts attendues, trouve '5000'")},
    {.what = "more than 20 soil points",
     .answers = "OUT\nDEMO\n",
     .handover = handover("DEMO", "    0    1    0    0    1", 1, seismic,
                          {{"    0   21    0    0", "FREQ\n    2", {along_z}}}),
     .status = 1,
     .out = prompts + "  trop de points de sol pour un chargement (20 au plus)\n",
     .located = located("DEMO.hovr:5: au plus 20 points de sol attendus, trouve '21'")},
    {.what = "load kind above the known ones",
     .answers = "OUT\nDEMO\n",
     .handover = handover("DEMO", "    0    1    0    0    1", 1, seismic,
                          {{"    0    1    0    3", "FREQ\n    2", {along_z}}}),
     .status = 1,
     .out = unknown_load_kind,
     .located = located("DEMO.hovr:5: type de chargement -1, 0, 1 ou 2 attendu, trouve '3'")},
    {.what = "load kind below the known ones",
     .answers = "OUT\nDEMO\n",
     .handover = handover("DEMO", "    0    1    0    0    1", 1, seismic,
                          {{"    0    1    0   -2", "FREQ\n    2", {along_z}}}),
     .status = 1,
     .out = unknown_load_kind,
     .located = located("DEMO.hovr:5: type de chargement -1, 0, 1 ou 2 attendu, trouve '-2'")},
    {.what = "section number above 99",
     .answers = "OUT\nDEMO\n",
     .handover = handover("DEMO", "    0    1    0    0    1", 1, seismic,
                          {{"   90    1   10    0", "FREQ\n    2", {along_z}}}),
     .status = 1,
     .out = prompts + "  numero de section superieur a 99\n",
     .located = located("DEMO.hovr:5: au plus 99 sections attendues, trouve '101'")},
    {.what = "zero direction",
     .answers = "OUT\nDEMO\n",
     .handover = handover("DEMO", "    0    1    0    0    1", 1, seismic,
                          {{"    0    1    0    0",
                            "FREQ\n    2",
                            {"   0.000000E+00   0.000000E+00   0.000000E+00"}}}),
     .status = 1,
     .out = prompts + "  direction de longueur nulle pour un point de sol\n",
     .located = located("DEMO.hovr:8: direction de longueur non nulle attendue, trouve '0 0 0'")},
    {.what = "a hundredth load",
     .answers = "OUT\nG\n",
     .handover = hundred_loads(),
     .status = 1,
     .out = prompts + "  numero de chargement superieur a 99\n",
     .located = located("G.hovr:401: au plus 99 chargements attendus, trouve '100'"),
     .written = first_99_response_files()},

    // Malformed numbers of the hand-over file.
    {.what = "integer record of the hand-over file",
     .case_folder = "two_frequency_loads",
     .setup = [] { replace_line("G.hovr", 9, "    0    x    0    0"); },
     .status = 2,
     .diagnostic = "erreur de lecture" + in_handover + ", ligne 9",
     .located = located("G.hovr:9: entier attendu, trouve 'x'"),
     .written = {"OUT.01.h"}},
    {.what = "axis length of the hand-over file",
     .case_folder = "two_frequency_loads",
     .setup = [] { replace_line("G.hovr", 11, "   3."); },
     .status = 2,
     .diagnostic = "erreur de lecture" + in_handover + ", ligne 11",
     .located = located("G.hovr:11: entier attendu, trouve '3.'"),
     .written = {"OUT.01.h"}},
    {.what = "logical record of the hand-over file",
     .case_folder = "two_frequency_loads",
     .setup = [] { replace_line("G.hovr", 4, " F X T"); },
     .status = 2,
     .diagnostic = "erreur de lecture" + in_handover + ", ligne 4",
     .located = located("G.hovr:4: logique (T ou F) attendu, trouve 'X'")},
    {.what = "direction line of the hand-over file",
     .case_folder = "two_frequency_loads",
     .setup = [] { replace_line("G.hovr", 12, "   0.1000x0E+01   0.000000E+00   0.000000E+00"); },
     .status = 2,
     .diagnostic = "erreur de lecture" + in_handover + ", ligne 12",
     .located = located("G.hovr:12: reel attendu, trouve '0.1000x0E+01'"),
     .written = {"OUT.01.h"}},
    {.what = "hand-over file cut before its flags",
     .case_folder = "two_frequency_loads",
     .setup = [] { cut_after("G.hovr", 3); },
     .status = 2,
     .diagnostic = "fin de fichier" + in_handover + ", ligne 3",
     .located = located("G.hovr:3: logique (T ou F) attendu, le fichier se termine ici")},

    // The solver's result files: missing, cut short in a block, malformed.
    {.what = "missing result file",
     .answers = "OUT\nDEMO\n",
     .handover = handover("DEMO", "    0    1    0    0    1", 1, seismic,
                          {{"    0    1    0    0", "FREQ\n    1", {along_z}}}),
     .status = 2,
     .diagnostic = "fin de fichier, unite 11, fichier 'DEMO.01.mvfd.d', ligne 0",
     .located = located("DEMO.01.mvfd.d:1: reel attendu, le fichier se termine ici")},
    // Second component block of section 2: two of its three frequencies.
    {.what = "modal frequency results cut short",
     .case_folder = "two_frequency_loads",
     .setup = [] { cut_after("G.02.mvfd.d", 9); },
     .previous_run = true,
     .status = 2,
     .diagnostic = "fin de fichier, unite 11, fichier 'G.02.mvfd.d', ligne 9",
     .located = located("G.02.mvfd.d:9: reel attendu, le fichier se termine ici"),
     .written = {"OUT.01.h"}},
    {.what = "control-point time results cut short",
     .case_folder = "seismic_time",
     .setup = [] { cut_after("G.01.csol.v", 12); },
     .status = 2,
     .diagnostic = "fin de fichier, unite 22, fichier 'G.01.csol.v', ligne 12",
     .located = located("G.01.csol.v:12: reel attendu, le fichier se termine ici")},
    {.what = "forces of a soil source cut short",
     .case_folder = "soil_source_forces",
     .setup = [] { cut_after("G.03.frc", 3); },
     .previous_run = true,
     .status = 2,
     .diagnostic = "fin de fichier, unite 24, fichier 'G.03.frc', ligne 3",
     .located = located("G.03.frc:3: reel attendu, le fichier se termine ici"),
     .written = {"OUT.01.h", "OUT.01.f"}},
    {.what = "one of the nine force files cut short",
     .case_folder = "inclined_nine_files",
     .setup = [] { cut_after("G.01.frc_2y", 3); },
     .status = 2,
     .diagnostic = "fin de fichier, unite 24, fichier 'G.01.frc_2y', ligne 3",
     .located = located("G.01.frc_2y:3: reel attendu, le fichier se termine ici")},
    {.what = "malformed frequency result",
     .case_folder = "two_frequency_loads",
     .setup =
         [] {
           replace_line("G.02.mvfd.d", 9,
                        "   0.100000E+01   0.2121x0E+04  -0.100000E+01   0.212100E+04");
         },
     .status = 2,
     .diagnostic = "erreur de lecture, unite 11, fichier 'G.02.mvfd.d', ligne 9",
     .located = located("G.02.mvfd.d:9: reel attendu, trouve '0.2121x0E+04'"),
     .written = {"OUT.01.h"}},
    {.what = "malformed time result",
     .case_folder = "seismic_time",
     .setup = [] { replace_line("G.01.mvfd.a", 3, "   0.100000E-01   0.31100E+0x  extra text"); },
     .previous_run = true,
     .status = 2,
     .diagnostic = "erreur de lecture, unite 13, fichier 'G.01.mvfd.a', ligne 3",
     .located = located("G.01.mvfd.a:3: reel attendu, trouve '0.31100E+0x'")},

    // Output files that cannot be created or written.
    {.what = "missing output folder",
     .case_folder = "two_frequency_loads",
     .answers = "nowhere/OUT\nG\n",
     .status = 2,
     .diagnostic = cannot + "'nowhere/OUT.01.h'",
     .located = located("nowhere/OUT.01.h: fichier ou dossier introuvable")},
    {.what = "response file name taken by a folder",
     .case_folder = "two_frequency_loads",
     .setup = [] { fs::create_directory("OUT.02.h"); },
     .status = 2,
     .diagnostic = cannot + "'OUT.02.h'",
     .located = located("OUT.02.h: c'est un dossier"),
     .written = {"OUT.01.h"}},
    // The load's response file, written before, goes with it.
    {.what = "force file name taken by a folder",
     .case_folder = "soil_source_forces",
     .setup = [] { fs::create_directory("OUT.01.f"); },
     .status = 2,
     .diagnostic = cannot + "'OUT.01.f'",
     .located = located("OUT.01.f: c'est un dossier")},
    // A file that opens but refuses every byte: the device that is always full.
    {.what = "response file that cannot be written",
     .case_folder = "two_frequency_loads",
     .setup = [] { fs::create_symlink("/dev/full", "OUT.02.h"); },
     .whole_process = true,
     .previous_run = true,
     .status = 2,
     .diagnostic = "erreur d'ecriture, unite 10, fichier 'OUT.02.h'",
     .located = located("OUT.02.h: plus de place sur le peripherique"),
     .written = {"OUT.01.h", "stdout.txt", "stderr.txt"}},
};

// The hand-over file is named after the answer, whatever name it records.
std::string handover_name(const std::string &answers) {
  const std::string answer = answers.substr(answers.find('\n') + 1);
  return answer.substr(0, answer.find_first_of(" \n")) + ".hovr";
}

// A failing row is shown by what it says it is.
void PrintTo(const Refusal &row, std::ostream *out) { *out << row.what; }

class PtmurveRefusals : public ::testing::TestWithParam<Refusal> {
protected:
  // The in-process runs name the program as its main does.
  static void SetUpTestSuite() { set_program_name("ptmurve"); }
};

TEST_P(PtmurveRefusals, EndsWithItsMessageStatusAndFiles) {
  const Refusal &c = GetParam();
  const ScratchFolder folder("refusal");
  fs::path source;
  if (c.case_folder != nullptr) {
    source = fs::path(PTMURVE_CASES_DIR) / (std::string("ptmurve_") + c.case_folder);
    for (const auto &entry : fs::directory_iterator(source / "input")) {
      if (entry.is_regular_file()) {
        fs::copy_file(entry.path(), folder.path() / entry.path().filename());
      }
    }
    fs::copy_file(source / "ptmurve.answers", folder.path() / "answers.txt");
  }
  if (c.answers) {
    write_file("answers.txt", *c.answers);
  }
  if (!c.handover.empty()) {
    write_file(handover_name(*c.answers), c.handover);
  }
  if (c.setup) {
    c.setup();
  }
  if (c.previous_run) {
    put_previous_outputs();
  }
  const std::set<std::string> before = files_in(folder.path());
  auto kept = folder_contents(folder.path());
  const RunOutcome outcome = c.whole_process
                                 ? ssi::testing::run_executable(PTMURVE_PATH, "answers.txt")
                                 : ssi::testing::run_with_answers(run_ptmurve);

  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.out, c.out);
  const std::string err = without_flag_note(outcome.err);
  if (c.diagnostic.empty()) {
    EXPECT_EQ(err, c.located);
  } else {
    expect_diagnostic(err, c.diagnostic, c.located);
  }
  std::set<std::string> after = before;
  after.insert(c.written.begin(), c.written.end());
  EXPECT_EQ(files_in(folder.path()), after);
  // Everything but the files of the completed loads is as it was.
  auto left = folder_contents(folder.path());
  for (const std::string &name : c.written) {
    kept.erase(name);
    left.erase(name);
  }
  EXPECT_EQ(left, kept);
  for (const std::string &name : c.written) {
    const fs::path expected = source / "expected" / name;
    if (c.case_folder != nullptr && fs::exists(expected)) {
      EXPECT_EQ(file_text(name), file_text(expected)) << name;
    } else {
      EXPECT_TRUE(file_text(name).ends_with('\n')) << name;
    }
  }
  EXPECT_EQ(files_cut_in_a_line(folder.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EachRow, PtmurveRefusals, ::testing::ValuesIn(refusals),
                         [](const ::testing::TestParamInfo<Refusal> &row) {
                           return ssi::testing::row_name(row.param.what);
                         });

} // namespace
} // namespace ssi::postproc
