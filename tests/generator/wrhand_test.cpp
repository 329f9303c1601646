// The hand-over file: the worked example byte for byte, the soil points of
// later loads, and the values refused because their field cannot hold them.
#include <string>

#include "generator_test_support.h"
#include "writers.h"

namespace ssi::generator {
namespace {

using testing::file_text;
using testing::framed;
using testing::ScratchFolder;

// A complete, valid run is built with default values, and each test changes just the members it is
// about before writing the file and reading it back. HandOver holds those values and its write
// method passes them to wrhand between opening and closing the unit. Two tests compare the text
// line by line, which fixes the order of the general counts, the flags and the block of each load.
// The last one pushes single values past their column width and expects a stop that leaves the
// file empty.
class HandOverTest : public ScratchFolder {};

constexpr int handover_unit = 16;

// The run of the worked example: DEMO, 2 static and 5 dynamic modes, 7
// modal unknowns with forces, 51 force frequencies, one seismic frequency
// load of 40 frequencies with one soil point along z.
struct HandOver {
  Name generic_name{"DEMO"};
  Int ns = 2, nd = 5, control = 0, modal_dofs = 7, force_frequencies = 51, load_count = 1;
  // These are indexed by load number from 1, which is why the constructor and the tests fill [1]
  // and [2].
  PerLoad<Int> structure{}, soil{}, fluid{}, steps{}, freq_count{}, kind{};
  PerLoad<bool> is_freq{};
  // Directions are indexed by soil point, not by load, and the numbering runs on from one load to
  // the next.
  PerItem<Vector3> direction{};
  Line force_file{"forces.r"};
  bool inclined = false, postprocessing = true;
  HandOver() {
    soil[1] = 1;
    is_freq[1] = true;
    freq_count[1] = 40;
    direction[1] = {0.0, 0.0, 1.0};
  }
  std::string write() const {
    open_unit(handover_unit, "g.hovr", OpenFor::writing);
    wrhand(handover_unit, generic_name.view(), ns, nd, structure, soil, fluid, steps, direction,
           is_freq, freq_count, load_count, control, inclined, kind, modal_dofs, force_file.view(),
           force_frequencies, postprocessing);
    close_unit(handover_unit);
    return file_text("g.hovr");
  }
};

TEST_F(HandOverTest, WorkedExample) {
  // The name is padded to 70 columns, 4 letters and 66 blanks. The flags are inclined, whether a
  // force file is named, and postprocessing. A load's first line gives its structure, soil and
  // fluid counts, then its kind.
  EXPECT_EQ(HandOver().write(), "DEMO" + std::string(66, ' ') +
                                    "\n"
                                    "    2    5    0    7   51\n"
                                    "    1\n"
                                    " F T T\n"
                                    "    0    1    0    0\n"
                                    "FREQ\n"
                                    "   40\n"
                                    "   0.000000E+00   0.000000E+00   0.100000E+01\n");
}

TEST_F(HandOverTest, ALoadWithoutSoilPointsLeavesAnEmptyLineAndTheNextTakesTheFollowingPoints) {
  HandOver run;
  run.load_count = 2;
  // An empty name turns the second flag to F.
  run.force_file = "";
  run.inclined = true;
  run.soil[1] = 0;
  run.structure[1] = 3;
  run.kind[1] = -1;
  run.is_freq[1] = false;
  run.steps[1] = 99999; // alone on its line, a count may use all five columns
  run.soil[2] = 2;
  run.is_freq[2] = true;
  run.freq_count[2] = 12;
  // Load 1 has no soil points, so load 2 with its two takes directions 1 and 2, starting from the
  // first entry.
  run.direction[1] = {0.6, 0.0, 0.8};
  run.direction[2] = {1.0, 0.0, 0.0};
  const std::string text = run.write();
  // The comparison starts after the first line, the padded name already covered by the worked
  // example.
  EXPECT_EQ(text.substr(text.find('\n') + 1), "    2    5    0    7   51\n"
                                              "    2\n"
                                              " T F T\n"
                                              "    3    0    0   -1\n"
                                              "TEMP\n"
                                              "99999\n"
                                              "\n"
                                              "    0    2    0    0\n"
                                              "FREQ\n"
                                              "   12\n"
                                              "   0.600000E+00   0.000000E+00   0.800000E+00\n"
                                              "   0.100000E+01   0.000000E+00   0.000000E+00\n");
}

TEST_F(HandOverTest, ValuesBeyondTheirFiveColumnsAreRefusedBeforeAnyLine) {
  struct Case {
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(HandOver &);
    std::string value;
  };
  const Case cases[] = {
      {[](HandOver &r) { r.force_frequencies = 100000; }, "100000"},
      {[](HandOver &r) { r.nd = 123456; }, "123456"},
      {[](HandOver &r) { r.kind[1] = -10000; }, "-10000"},
      {[](HandOver &r) { r.freq_count[1] = 100000; }, "100000"},
      {[](HandOver &r) {
         // The default load is given in frequency and writes its frequency count, so it has to
         // become a time load for the step count to reach the file.
         r.is_freq[1] = false;
         r.steps[1] = 250000;
       },
       "250000"},
  };
  for (const Case &c : cases) {
    // A fresh run for each case keeps the changed value the only one that does not fit.
    HandOver run;
    c.change(run);
    ::testing::internal::CaptureStderr();
    // The value -1 means that no stop was thrown, so a writer that accepts the value fails the
    // status check.
    int status = -1;
    try {
      run.write();
    } catch (const Stop &stop) {
      status = stop.status;
    }
    // A stop leaves write before its close_unit, so the units are reset here, before the file is
    // read and the next case opens the same unit.
    reset_units();
    EXPECT_EQ(status, 1) << c.value;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              framed("valeur hors du champ de 5 colonnes du fichier de passage : " + c.value));
    // The width check has to cover the load values too before the first line goes out, or the name
    // would already be in the file.
    EXPECT_EQ(file_text("g.hovr"), "");
  }
  HandOver edge;
  // The sign takes one of the five columns, so -9999 is the lowest value that fits and -10000 is
  // refused. It fills its field and touches the 0 before it.
  edge.kind[1] = -9999;
  EXPECT_NE(edge.write().find("\n    0    1    0-9999\n"), std::string::npos);
}

} // namespace
} // namespace ssi::generator
