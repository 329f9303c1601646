// Whole runs of gtmurve with redirected standard input, as users run it:
// the dialogue, the derived names, the frequency file and the files
// written. The refusals are in refusals_test.cpp.
#include <filesystem>

#include "generator_test_support.h"
#include "run/run_program.h"

namespace ssi::generator {
namespace {

using testing::file_text;
using testing::motcle;
using testing::plain_dialogue;
using testing::prompts;
using testing::run_program;
using testing::ScratchFolder;
using testing::write_file;
namespace fs = std::filesystem;

class GtmurveRunTest : public ScratchFolder {
protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    fs::create_directory("d"); // the storage folder of plain_dialogue()
  }
};

TEST_F(GtmurveRunTest, AnEmptyModelWritesTheFrequencyCommandAndHandOverFiles) {
  write_file("exchange.txt", "");
  const auto result = run_program(plain_dialogue());
  EXPECT_EQ(result.status, 0) << result.err;
  // The command-file writer traces the modal unknowns it asks forces for: none.
  EXPECT_EQ(result.out, prompts() + motcle("EOF ") + motcle("EOF ") + std::string(20, ' ') + "0\n");
  EXPECT_EQ(file_text("g.freq"), "FREQUENCE DE      0.00000 A      0.00000 PAS      0.00000\n");
  EXPECT_TRUE(fs::exists("d/g.in"));
  EXPECT_TRUE(fs::exists("g.hovr"));
  EXPECT_FALSE(fs::exists("d/g.mvol"));
  EXPECT_FALSE(fs::exists("options.txt")); // a missing options file is not created
}

TEST_F(GtmurveRunTest, FrequencyFileFromAListAndNamesFromTheDialogue) {
  fs::create_directory("work");
  write_file("exchange.txt", "NOEU 1\n0 0 0\nELEM 1\n1 2 3\nDYNA 1\nDYNA MASS\n  1.00000E+00\n"
                             "TEMP a 0. b 1. c 0.1\nCHAR 1\nDYNA CHAR 1\n  1.00000E+00\n"
                             "TEMP a 0. b 1. c 0.1\nTEMP a 0. b 1. c 0.1\nCHAR 1\n"
                             "DYNA CHAR 1\n  1.00000E+00\n");
  write_file("opts", "LFRE 7\n1. 2. 3. 4. 5. 6. 7.\nREPM\n");
  const auto result = run_program("exchange.txt\ncalc b\nwork\nopts\noui\nimp.r\nfor.r\nsol\n");
  EXPECT_EQ(result.status, 0) << result.err;
  // A yes reads two lines without prompts, then asks the sixth question.
  EXPECT_EQ(result.out.substr(0, prompts().size()), prompts());
  EXPECT_EQ(file_text("calc.freq"), "FREQUENCE        7\n     1.00000     2.00000     3.00000"
                                    "     4.00000     5.00000     6.00000\n     7.00000\n");
  EXPECT_FALSE(fs::exists("work/calc.in")); // REPM
  EXPECT_TRUE(fs::exists("work/calc.mvol"));
  EXPECT_TRUE(fs::exists("work/calc.chp"));
  EXPECT_TRUE(fs::exists("calc.hovr"));
  // Impedance mode keeps neither the reduced model nor the generalised loads.
  EXPECT_FALSE(fs::exists("work/calc.ext"));
  EXPECT_FALSE(fs::exists("work/calc.01.cext"));
  // Step 7's trace: the structure sub-domain 0 and its groups.
  EXPECT_NE(result.out.find(motcle("EOF ") + "                    0                    1\n"),
            std::string::npos)
      << result.out;
}

TEST_F(GtmurveRunTest, GeneralisedLoadFilesAreNumberedByLoad) {
  write_file("exchange.txt", "DYNA 1\nDYNA MASS\n  1.00000E+00\n"
                             "TEMP a 0. b 1. c 0.1\nCHAR 1\nDYNA CHAR 1\n  1.00000E+00\n"
                             "TEMP a 0. b 1. c 0.1\n"
                             "TEMP a 0. b 1. c 0.1\nCHAR 1\nDYNA CHAR 1\n  1.00000E+00\n");
  // The storage directory "." keeps the numbered files in the test's folder.
  const auto result = run_program("exchange.txt\ng\n.\noptions.txt\nnon\nsol\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(fs::exists("g.01.cext"));
  EXPECT_FALSE(fs::exists("g.02.cext"));
  EXPECT_TRUE(fs::exists("g.03.cext"));
  EXPECT_TRUE(fs::exists("g.ext"));
}

TEST_F(GtmurveRunTest, AcceptsUnusualOrdersThatStayInsideTheTables) {
  write_file("exchange.txt", "NOEU 1\n0 0 0\nMODE DYNA x 3000\n  1.00000E+00  2.00000E+00"
                             "  3.00000E+00\nTEMP a 0. b 1. c 0.1\nFONC CHAR 50 1\n"
                             "  0.00000E+00  1.00000E+00\nCHAR 1\nDYNA 3000\n");
  const auto result = run_program(plain_dialogue());
  EXPECT_EQ(result.status, 0) << result.err;
}

} // namespace
} // namespace ssi::generator
