// Hand-over files that the fuzzer found to break the post-processor: they
// must end with a refusal before any table is read or written.
#include <gtest/gtest.h>

#include <string>

#include "postproc_support.h"
#include "ptmurve_run.h"

namespace {

using ssi::postproc::run_ptmurve;

// A negative mode or control-point count put response rows before the first
// one of the tables, which the response writer met as a broken invariant.
TEST(PtmurveFuzzFindings, NegativeSizesOfTheHandOverFileAreRefused) {
  const char *size_lines[] = {
      "   -3    5    0    0    1", // static modes
      "    2   -5    0    0    1", // dynamic modes
      "    2    5   -1    0    1", // control points
      "    2    5    0   -7    1", // modal unknowns with forces
      "    2    5    0    7   -1", // force frequencies
  };
  for (const char *sizes : size_lines) {
    ssi::testing::ScratchFolder folder("negative_sizes");
    ssi::testing::write_file("answers.txt", "OUT\nG\n");
    ssi::testing::write_file("G.hovr", std::string("G\n") + sizes +
                                            "\n    1\n T T T\n    0    0    0    0\nFREQ\n    1\n\n");
    const ssi::testing::RunOutcome outcome = ssi::testing::run_with_answers(run_ptmurve);
    EXPECT_EQ(outcome.status, ssi::exit_refused) << sizes << "\n" << outcome.err;
    EXPECT_NE(outcome.out.find(" dimension negative dans le fichier de passage\n"),
              std::string::npos)
        << sizes << "\n" << outcome.out;
    EXPECT_EQ(ssi::testing::files_in(folder.path()),
              (std::set<std::string>{"answers.txt", "G.hovr"}))
        << sizes;
  }
}

} // namespace
