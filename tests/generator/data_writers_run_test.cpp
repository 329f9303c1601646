// A whole gtmurve run on a small model with a mesh, modes, a reduced model,
// a load given in time (a soil point and a structure item) and a load given
// in frequency (a fluid point): every data file is written, and a second run
// writes the same bytes.
#include <filesystem>
#include <map>
#include <string>

#include "generator_test_support.h"
#include "run/run_program.h"

namespace ssi::generator {
namespace {

using testing::file_text;
using testing::plain_dialogue;
using testing::run_program;
using testing::ScratchFolder;
using testing::write_file;
namespace fs = std::filesystem;

class DataWritersRunTest : public ScratchFolder {};

// The reduced-model values 2 to 7 all differ, so a block written in the wrong place shows up in
// d/g.ext. Items belong to the load opened last: SOLS and CHAR to the TEMP load, SOUF to the FREQ
// load. The soil function climbs from 0 to 1 at time 0.05; its samples 0, 0.2, 0.4, 0.6, 0.8, 1
// and then zeros sum to 3, which times the step 0.01 gives the 0.03 expected at frequency 0.
const char *const exchange = "NOEU 2\n"
                             "0 0 0 1 0 0\n"
                             "ELEM 1\n"
                             "1 2 0 0 0 0 0 0 GR 1\n"
                             "COUP 1 1\n"
                             "MODE STAT x 1\n"
                             "  1.00000E+00  0.00000E+00  0.00000E+00\n"
                             "  0.00000E+00  1.00000E+00  0.00000E+00\n"
                             "MODE DYNA x 1\n"
                             "  5.00000E-01  0.00000E+00  0.00000E+00\n"
                             "  0.00000E+00  5.00000E-01 -2.50000E+00\n"
                             "STAT MASS\n"
                             "  2.00000E+00\n"
                             "STAT RIGI\n"
                             "  3.00000E+00\n"
                             "COUP MASS\n"
                             "  4.00000E+00\n"
                             "COUP RIGI\n"
                             "  5.00000E+00\n"
                             "DYNA MASS\n"
                             "  6.00000E+00\n"
                             "DYNA FREQ\n"
                             "  7.00000E+00\n"
                             "DYNA AMOR\n"
                             "  5.00000E-02\n"
                             "TEMP a 0. b 0.1 c 0.01\n"
                             "SOLS 1\n"
                             "DIRE SOLS 1\n"
                             "  0.00000E+00  0.00000E+00  2.00000E+00\n"
                             "FONC SOLS 1 2\n"
                             "  0.00000E+00  0.00000E+00  5.00000E-02  1.00000E+00\n"
                             "CHAR 1\n"
                             "DYNA CHAR 1\n"
                             "  1.50000E+00\n"
                             "STAT CHAR 1\n"
                             " -2.00000E+00\n"
                             "FONC CHAR 1 2\n"
                             "  0.00000E+00  1.00000E+00  1.00000E+00  1.00000E+00\n"
                             "FREQ a 0. b 1. c 0.5\n"
                             "SOUF 1\n"
                             "FONC SOUF 1 2\n"
                             "  0.00000E+00  1.00000E+00  1.00000E+00  3.00000E+00\n";

// Maps the path of each file below the working directory, such as d/g.ext, to its whole text. The
// map sorts by name, so the unspecified order of the directory walk cannot affect a comparison.
std::map<std::string, std::string> files_written() {
  std::map<std::string, std::string> files;
  for (const auto &entry : fs::recursive_directory_iterator(".")) {
    const std::string name = entry.path().lexically_relative(".").string();
    // Folders have no text to compare, and standard output is compared through the run results
    // instead.
    if (entry.is_regular_file() && name != "stdout.txt" && name != "stderr.txt") {
      files[name] = file_text(entry.path());
    }
  }
  return files;
}

TEST_F(DataWritersRunTest, ASmallModelGivesEveryFileTwiceTheSame) {
  // The fixture adds no set-up of its own, so the folder of the d/ files is made here, before the
  // first run.
  fs::create_directory("d");
  write_file("exchange.txt", exchange);
  write_file("options.txt", "FREQ 0. 10. 1.\n");
  const auto first = run_program(plain_dialogue());
  ASSERT_EQ(first.status, 0) << first.err;
  const auto files = files_written();

  std::map<std::string, std::string> headings;
  for (const auto &[name, text] : files) {
    // Without a newline, find gives npos and the whole text is kept, so an empty file has an empty
    // heading.
    headings[name] = text.substr(0, text.find('\n'));
  }
  // Whole maps are compared, so an unexpected extra file fails as well as a wrong first line.
  // Signal numbers run on across the loads: 01 is the soil point, 02 the structure item, 03 the
  // fluid point of load 2.
  const std::map<std::string, std::string> expected_headings = {
      {"d/g.01.cext", "FORC      1"},
      {"d/g.01.sign", "TABU     6 ACCE MULT"},
      {"d/g.02.sign", "TABU     6 DEPL MULT"},
      {"d/g.03.sign", "TABU     3 DEPL MULT"},
      {"d/g.chp", "GROUPE    1   2"},
      {"d/g.ext", "CRAIG      1    1"},
      {"d/g.in", headings["d/g.in"]}, // the command file has its own tests
      {"d/g.mvol", "COUPLAGE VELK MURVE"},
      {"dialogue.txt", "exchange.txt"},
      {"exchange.txt", "NOEU 2"},
      {"fort.7", ""},
      {"g.freq", "FREQUENCE DE      0.00000 A     10.00000 PAS      1.00000"},
      {"g.hovr", "g" + std::string(69, ' ')},
      {"options.txt", "FREQ 0. 10. 1."},
  };
  EXPECT_EQ(headings, expected_headings);

  // Static mass and stiffness come first, then frequency, mass and damping of the dynamic mode on
  // one line, then coupling mass and stiffness.
  EXPECT_EQ(files.at("d/g.ext"), "CRAIG      1    1\n  0.2000000000E+01\n  0.3000000000E+01\n"
                                 "  0.7000000000E+01  0.6000000000E+01  0.5000000000E-01\n"
                                 "  0.4000000000E+01\n  0.5000000000E+01\n");
  // Static modes are numbered before dynamic ones, although the exchange text gives DYNA CHAR
  // first: -2 is mode 1 and 1.5 is mode 2.
  EXPECT_EQ(files.at("d/g.01.cext"),
            "FORC      1\n    1  -0.200000E+01\n    2   0.150000E+01\nFIN MODE     1\n");
  // Load 1 in time: N = 10, so 6 frequencies of step 10; load 2: 3 of step 0.5.
  EXPECT_EQ(files.at("d/g.01.sign").substr(21, 46),
            "   0.000000E+00   0.300000E-01   0.000000E+00\n");
  // The function is interpolated linearly between its points (0, 1) and (1, 3), so 0.5 gives 2.
  EXPECT_EQ(files.at("d/g.03.sign"), "TABU     3 DEPL MULT\n"
                                     "   0.000000E+00   0.100000E+01   0.000000E+00\n"
                                     "   0.500000E+00   0.200000E+01   0.000000E+00\n"
                                     "   0.100000E+01   0.300000E+01   0.000000E+00\n");
  // Offset 71 skips the 70-character name line and its newline. The 11 counts the option
  // frequencies 0 to 10 in steps of 1; the direction 0 0 2 comes out with unit length.
  EXPECT_EQ(files.at("g.hovr").substr(71), "    1    1    0    0   11\n"
                                           "    2\n"
                                           " F F T\n"
                                           "    1    1    0   -1\n"
                                           "TEMP\n"
                                           "   10\n"
                                           "   0.000000E+00   0.000000E+00   0.100000E+01\n"
                                           "    0    0    1    2\n"
                                           "FREQ\n"
                                           "    3\n"
                                           "\n");

  // The second run starts with the first run's files still in place, so output appended to an old
  // file would also break the equality.
  const auto second = run_program(plain_dialogue());
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(files_written(), files);
}

} // namespace
} // namespace ssi::generator
