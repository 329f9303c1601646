// The reduced-model file and the generalised-load files on small fixtures.
#include <memory>
#include <string>
#include <vector>

#include "generator/dataset/dataset_writers.h"
#include "generator_test_support.h"

namespace ssi::generator {
namespace {

using testing::file_text;
using testing::fill_table;
using testing::ScratchFolder;
using testing::written;

// Compares the texts of two writers, character for character, with texts the tests put together
// themselves. A small Model is filled with values that show which table each number came from, a
// writer runs on the unit that written() hands it, and the text that comes back is checked whole.
// The reduced-model test builds its expected text from single fields, then columns, then matrices
// and modes, over several mode counts with and without damping. The load test spells its expected
// text out.
class ReducedModelTest : public ScratchFolder {};

// An E18.10 field of the integer value v (|v| from 1 to 9).
std::string e18(int v) {
  // One digit with E+01 gives v itself: 7 becomes two blanks and 0.7000000000E+01, 18 characters
  // in all. Neither 0 nor 10 would fit this pattern.
  return std::string(v < 0 ? " -" : "  ") + "0." + std::to_string(v < 0 ? -v : v) + "000000000E+01";
}

// Matrices whose every value tells where it comes from: mass 1, stiffness 2,
// damping 3 (static) and 4, 5, 6 (coupling); modal frequency 7, mass 8,
// damping 9.
struct ReducedModel {
  std::unique_ptr<Model> model = std::make_unique<Model>();
  ReducedModel(std::size_t ns, std::size_t nd) {
    model->static_mode_count = static_cast<Int>(ns);
    model->dynamic_mode_count = static_cast<Int>(nd);
    fill_table(model->static_mass, std::vector<double>(ns * ns, 1));
    fill_table(model->static_stiffness, std::vector<double>(ns * ns, 2));
    fill_table(model->static_damping, std::vector<double>(ns * ns, 3));
    fill_table(model->coupling_mass, std::vector<double>(ns * nd, 4));
    fill_table(model->coupling_stiffness, std::vector<double>(ns * nd, 5));
    fill_table(model->coupling_damping, std::vector<double>(ns * nd, 6));
    fill_table(model->modal_frequency, std::vector<double>(nd, 7));
    fill_table(model->modal_mass, std::vector<double>(nd, 8));
    fill_table(model->modal_damping, std::vector<double>(nd, 9));
    // No expected text contains -1, so the comparison fails if this table is ever written.
    fill_table(model->modal_stiffness, std::vector<double>(nd, -1));
  }
  std::string write(bool damping) const {
    model->damping_given = damping;
    return written([&](int unit) { write_reduced_model(unit, *model); });
  }
};

// A column of n copies of v, five to a line.
std::string column(int v, std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    text += e18(v);
    // A fifth value that is also the last ends its line once: 5 values give one line, 6 give a
    // line of five and a line of one.
    if (i % 5 == 4 || i + 1 == n) {
      text += "\n";
    }
  }
  // An empty column is still a record and leaves a blank line, as for the coupling columns when
  // there are no static modes.
  return n == 0 ? "\n" : text;
}

TEST_F(ReducedModelTest, ReducedModelFiles) {
  struct Case {
    std::size_t ns, nd;
    bool damping;
  };
  for (const Case c : {Case{1, 1, false}, Case{2, 1, true}, Case{0, 2, false}, Case{0, 1, true},
                       Case{2, 0, true}, Case{6, 1, false}}) {
    const ReducedModel model(c.ns, c.nd);
    std::string expected = "CRAIG  " + std::string(c.ns < 10 ? "    " : "   ") +
                           std::to_string(c.ns) + "    " + std::to_string(c.nd) +
                           (c.damping ? " AMORTISSEMENT \n" : "\n");
    if (c.ns > 0) {
      for (const int matrix : {1, 2, 3}) {
        if (matrix == 3 && !c.damping) {
          continue;
        }
        for (std::size_t j = 0; j < c.ns; ++j) {
          expected += column(matrix, c.ns);
        }
      }
    }
    for (std::size_t j = 0; j < c.nd; ++j) {
      expected += e18(7) + e18(8) + e18(9) + "\n" + column(4, c.ns) + column(5, c.ns);
      if (c.damping) {
        expected += column(6, c.ns);
      }
    }
    EXPECT_EQ(model.write(c.damping), expected) << "ns " << c.ns << " nd " << c.nd;
  }
}

TEST_F(ReducedModelTest, GeneralisedLoadFileOfTwoItemsFromItemFour) {
  // Item g's static force is 10 g, its dynamic forces -g and -2g.
  std::vector<double> static_loads(5), dynamic_loads(10);
  for (int g = 1; g <= 5; ++g) {
    static_loads[static_cast<std::size_t>(g - 1)] = 10.0 * g;
    dynamic_loads[static_cast<std::size_t>(2 * (g - 1))] = -g;
    dynamic_loads[static_cast<std::size_t>(2 * (g - 1) + 1)] = -2.0 * g;
  }
  auto model = std::make_unique<Model>();
  model->static_mode_count = 1;
  model->dynamic_mode_count = 2;
  fill_table(model->static_loads, static_loads);
  fill_table(model->dynamic_loads, dynamic_loads);
  Load load;
  // First item 4, two items, hence 4 and 5. Item 4 takes static_loads[3] = 40 and dynamic_loads[6]
  // and [7] = -4 and -8, numbered 1 to 3 with the static mode first.
  load.structure_items = {4, 2};
  EXPECT_EQ(written([&](int unit) { write_generalised_loads(unit, *model, load); }),
            "FORC      2\n"
            "    1   0.400000E+02\n    2  -0.400000E+01\n    3  -0.800000E+01\nFIN MODE     4\n"
            "    1   0.500000E+02\n    2  -0.500000E+01\n    3  -0.100000E+02\nFIN MODE     5\n");
}

} // namespace
} // namespace ssi::generator
