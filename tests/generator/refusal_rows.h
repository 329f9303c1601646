// The rows of gtmurve's refusals: what a row holds, and the pieces of input
// and message the rows share. The tables are in refusals_test.cpp (the
// dialogue, the options file and the data files) and
// exchange_refusals_test.cpp (the exchange file's mesh, modes and loads).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "generator_test_support.h"

namespace ssi::generator {

struct FileText {
  std::string name;
  std::string text;
};

// Fields left out check nothing, except `unwritten`: most refusals come
// while the keyword files are read, before the frequency file, the first
// file of a run, is written.
struct Refusal {
  const char *what;
  std::optional<std::string> exchange = ""; // none: no exchange file
  std::string options{};
  std::string soil{}; // sol.txt, when not empty
  std::string dialogue = testing::plain_dialogue();
  std::vector<std::string> folders = {"d"}; // made before the run
  std::string full_device{};                // a file made a link to /dev/full
  bool previous_run = false;                // a previous run's dataset in the folder first
  int status = -1;                          // every row gives it
  std::string out{};                        // standard output as a whole
  std::string out_tail{};                   // the end of standard output
  std::string message{};                    // the framed message, on standard error
  std::string diagnostic{};                 // the run-time diagnostic: what failed, unit and file
  std::string
      located{}; // the line that ends standard error: a bad input line, or a failed file's reason
  bool no_flag_note = false;
  std::vector<std::string> written{}; // files present afterwards
  std::vector<std::string> unwritten = {"g.freq"};
  std::vector<FileText> texts{};      // whole texts afterwards ("" for a missing file too)
  std::vector<FileText> beginnings{}; // first bytes afterwards
  std::optional<std::set<std::string>> storage{}; // what the storage folder holds afterwards
};

// The located line of a refusal: "gtmurve: FILE:LINE: what".
inline std::string located(const std::string &where_and_what) {
  return "gtmurve: " + where_and_what + "\n";
}

inline std::string repeated(int count, const std::string &text) {
  std::string all;
  for (int k = 0; k < count; ++k) {
    all += text;
  }
  return all;
}

// An element block whose elements are each in a group of their own.
inline std::string elements_in_groups(int count) {
  std::string text = "ELEM " + std::to_string(count) + "\n";
  for (int group = 1; group <= count; ++group) {
    text += "1 2 3 0 0 0 0 0 GR " + std::to_string(group) + "\n";
  }
  return text;
}

inline const std::string load = "TEMP a 0. b 1. c 0.1\n";
inline const std::string two_groups = "ELEM 2\n1 2 3\n1 2 3 0 0 0 0 0 GR 2\n";
inline const std::string one_element = "ELEM 1\n1 2 3 4 5 6 7 8 GR 1\n";
inline const std::string one_mode = "NOEU 1\n0 0 0\nDYNA 1\nMODE DYNA x 1\n";
inline const std::string item_signal = "CHAR 1\nFONC CHAR 1 1\n  0.00000E+00  1.00000E+00\n";
inline const std::string mesh = "NOEU 1\n0 0 0\nELEM 1\n1 2 3\n";
// A model that writes every file of the storage folder: mesh, modes, reduced
// model, one generalised load and its signal file.
inline const std::string full_model = mesh +
                                      "DYNA 1\nDYNA MASS\n  1.00000E+00\n"
                                      "FREQ a 0. b 1. c 0.5\nCHAR 1\nDYNA CHAR 1\n  1.00000E+00\n"
                                      "FONC CHAR 1 1\n  0.00000E+00  1.00000E+00\n";
inline const std::string inclined = mesh + load + "SOLS 1\nDIRE ONDE 1\n0 0 1\n";
inline const std::string whole_soil_file = "MATE 1\nCOUC 1\nSOUR\nALGO\n";
inline const std::string in_exchange = ", unite 10, fichier 'exchange.txt'";
inline const std::string in_options = ", unite 10, fichier 'options.txt'";
inline const std::string cannot = "impossible de creer le fichier, unite ";
inline const std::string standard_input_ends = "fin de fichier, unite 5, fichier 'standard input'";
inline const std::string too_big = "9223372036854775807";
// 30 + 1 + 30 + 8 = 69 characters for the templates of the derived names.
inline const std::string storage_of_30(30, 'd');
inline const std::string generic_of_30(30, 'g');
inline const std::string generic_of_31(31, 'g'); // 70: no room for the blank

// A failing row is shown by what it says it is.
inline void PrintTo(const Refusal &row, std::ostream *out) { *out << row.what; }

class GtmurveRefusals : public ::testing::TestWithParam<Refusal> {};

} // namespace ssi::generator
