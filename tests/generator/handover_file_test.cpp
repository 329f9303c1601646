// The hand-over file: the worked example byte for byte, the soil points of
// later loads, and the values refused because their field cannot hold them.
#include <memory>
#include <string>

#include "generator/dataset/dataset_writers.h"
#include "generator_test_support.h"
#include "run/run_program.h"

namespace ssi::generator {
namespace {

using testing::file_text;
using testing::framed;
using testing::ScratchFolder;

class HandOverTest : public ScratchFolder {};

// The same unit number that the fault tests expect in the diagnostic for 'g.hovr'.
constexpr int handover_unit = 16;

// The run of the worked example: DEMO, 2 static and 5 dynamic modes, 7
// modal unknowns with forces, 51 force frequencies, one seismic frequency
// load of 40 frequencies with one soil point along z.
struct HandOver {
  std::unique_ptr<Model> model = std::make_unique<Model>();
  Int modal_dofs = 7, force_frequencies = 51;
  HandOver() {
    model->answers.generic_name = "DEMO";
    model->static_mode_count = 2;
    model->dynamic_mode_count = 5;
    model->load_count = 1;
    model->answers.force_result_file = "forces.r";
    model->load_postprocessing = true;
    // Loads and soil points are both filled from index 1, so load 1 owns soil point 1.
    Load &load = model->loads[1];
    load.soil_points.count = 1;
    load.is_freq = true;
    load.frequency.count = 40;
    model->soil_points.items[1].direction = {0.0, 0.0, 1.0};
  }
  Load &load(Int number) { return model->loads[number]; }
  // Writes the file in the working directory and returns its text. The unit is closed before the
  // file is read back. A Stop thrown by the writer skips close_unit, so a caller that catches it
  // has to reset the units.
  std::string write() const {
    open_unit(handover_unit, "g.hovr", OpenFor::writing);
    write_handover_file(handover_unit, *model, modal_dofs, force_frequencies);
    close_unit(handover_unit);
    return file_text("g.hovr");
  }
};

TEST_F(HandOverTest, WorkedExample) {
  // The name is padded to 70 columns (4 letters and 66 blanks), and each count takes five columns.
  // The reals take 15 columns with a mantissa below one, so the z component 1.0 appears as
  // 0.100000E+01.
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

// The loads share one table of soil points and take their points in load order. Load 1 has none,
// so load 2 starts at item 1 and writes items 1 and 2.
TEST_F(HandOverTest, ALoadWithoutSoilPointsLeavesAnEmptyLineAndTheNextTakesTheFollowingPoints) {
  HandOver run;
  run.model->load_count = 2;
  run.model->answers.force_result_file = "";
  run.model->inclined_waves = true;
  run.load(1).soil_points.count = 0;
  run.load(1).structure_items.count = 3;
  run.load(1).kind = LoadKind::structure_items_only;
  run.load(1).is_freq = false;
  run.load(1).time.step_count = 99999; // alone on its line, a count may use all five columns
  run.load(2).soil_points.count = 2;
  run.load(2).is_freq = true;
  run.load(2).frequency.count = 12;
  run.model->soil_points.items[1].direction = {0.6, 0.0, 0.8};
  run.model->soil_points.items[2].direction = {1.0, 0.0, 0.0};
  const std::string text = run.write();
  // The comparison starts after the name line, which WorkedExample already covers. The kind
  // structure_items_only appears as -1 in the last column of the load line.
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
    void (*change)(HandOver &);
    std::string value;
  };
  // Each value needs six characters; the minus sign counts, so -10000 is refused although it has
  // five digits.
  const Case cases[] = {
      {[](HandOver &r) { r.force_frequencies = 100000; }, "100000"},
      {[](HandOver &r) { r.model->dynamic_mode_count = 123456; }, "123456"},
      {[](HandOver &r) { r.load(1).kind = static_cast<LoadKind>(-10000); }, "-10000"},
      {[](HandOver &r) { r.load(1).frequency.count = 100000; }, "100000"},
      {[](HandOver &r) {
         // With is_freq off, the load is written as TEMP with its step count in place of the
         // frequency count.
         r.load(1).is_freq = false;
         r.load(1).time.step_count = 250000;
       },
       "250000"},
  };
  for (const Case &c : cases) {
    // A fresh model per case keeps one oversized value from causing the next refusal.
    HandOver run;
    c.change(run);
    ::testing::internal::CaptureStderr();
    // Stays -1 if nothing is thrown, so a value wrongly accepted fails the status check.
    int status = -1;
    try {
      run.write();
    } catch (const Stop &stop) {
      write_stop_messages(stop);
      status = stop.status;
    }
    // The stop left write() before close_unit; the next case opens the same unit again.
    reset_units();
    EXPECT_EQ(status, 1) << c.value;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              framed("valeur hors du champ de 5 colonnes du fichier de passage : " + c.value));
    // The file was opened before the refusal, so it exists but must hold nothing, not even the
    // name line.
    EXPECT_EQ(file_text("g.hovr"), "");
  }
  // The lowest value that fits: -9999 fills all five columns and so touches the 0 before it.
  HandOver edge;
  edge.load(1).kind = static_cast<LoadKind>(-9999);
  EXPECT_NE(edge.write().find("\n    0    1    0-9999\n"), std::string::npos);
}

} // namespace
} // namespace ssi::generator
