// The reduced-model file and the generalised-load files on small fixtures.
#include <string>
#include <vector>

#include "generator_test_support.h"
#include "writers.h"

namespace ssi::generator {
namespace {

using testing::file_text;
using testing::ScratchFolder;

class ReducedModelTest : public ScratchFolder {};

constexpr int out_unit = 30;

template <class Body> std::string written(Body body) {
  open_unit(out_unit, "out.txt", OpenFor::writing);
  body(out_unit);
  close_unit(out_unit);
  return file_text("out.txt");
}

// An E18.10 field of the integer value v (|v| from 1 to 9).
std::string e18(int v) {
  return std::string(v < 0 ? " -" : "  ") + "0." + std::to_string(v < 0 ? -v : v) + "000000000E+01";
}

// Matrices whose every value tells where it comes from: mass 1, stiffness 2,
// damping 3 (static) and 4, 5, 6 (coupling); modal frequency 7, mass 8,
// damping 9.
struct Model {
  std::size_t ns, nd;
  std::vector<double> sm, sk, sc, cm, ck, cc, mf, mm, mc, mk;
  Model(std::size_t ns, std::size_t nd)
      : ns(ns), nd(nd), sm(ns * ns, 1), sk(ns * ns, 2), sc(ns * ns, 3), cm(ns * nd, 4),
        ck(ns * nd, 5), cc(ns * nd, 6), mf(nd, 7), mm(nd, 8), mc(nd, 9), mk(nd, -1) {}
  std::string write(bool damping) const {
    return written([&](int unit) {
      wrcraig(sm, sk, cm, ck, mm, mk, mf, mc, sc, cc, static_cast<Int>(ns), static_cast<Int>(nd),
              damping, unit);
    });
  }
};

// A column of n copies of v, five to a line.
std::string column(int v, std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    text += e18(v);
    if (i % 5 == 4 || i + 1 == n) {
      text += "\n";
    }
  }
  return n == 0 ? "\n" : text;
}

TEST_F(ReducedModelTest, ReducedModelFiles) {
  struct Case {
    std::size_t ns, nd;
    bool damping;
  };
  for (const Case c : {Case{1, 1, false}, Case{2, 1, true}, Case{0, 2, false}, Case{0, 1, true},
                       Case{2, 0, true}, Case{6, 1, false}}) {
    const Model model(c.ns, c.nd);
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
  EXPECT_EQ(written([&](int unit) { wrforc(dynamic_loads, static_loads, 1, 2, 4, 2, unit); }),
            "FORC      2\n"
            "    1   0.400000E+02\n    2  -0.400000E+01\n    3  -0.800000E+01\nFIN MODE     4\n"
            "    1   0.500000E+02\n    2  -0.500000E+01\n    3  -0.100000E+02\nFIN MODE     5\n");
}

} // namespace
} // namespace ssi::generator
