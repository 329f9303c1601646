// The copy of the layered-soil file: replaced and dropped lines, 80-column
// records, and the refusal of an incomplete file.
#include "generator/commands/command_blocks.h"
#include "generator_test_support.h"
#include "run/run_program.h"

namespace ssi::generator {
namespace {

using testing::file_text;
using testing::framed;
using testing::ScratchFolder;
using testing::write_file;

using SoilCopyTest = ScratchFolder;

std::string record(const std::string &text) {
  return text + std::string(80 - text.size(), ' ') + "\n";
}

struct CopyResult {
  int status = -1; // -1: no stop
  std::string copy;
  std::string err;
};

CopyResult copy_soil(const std::string &soil) {
  write_file("sol", soil);
  CopyResult result;
  ::testing::internal::CaptureStderr();
  try {
    open_unit(19, "sol", OpenFor::reading);
    open_unit(39, "sol_inc", OpenFor::writing);
    copy_soil_with_plane_force(19, 39);
  } catch (const Stop &stop) {
    write_stop_messages(stop);
    result.status = stop.status;
  }
  close_unit(19);
  close_unit(39);
  result.err = ::testing::internal::GetCapturedStderr();
  result.copy = file_text("sol_inc");
  return result;
}

TEST_F(SoilCopyTest, CopiesWithTheSourceAsAPlaneForce) {
  struct Case {
    std::string what;
    std::string soil;
    std::string copy;
  };
  const std::string plane_force_under_3 = "SOURCE 1\nFORCe PLANE POSItion   4\n";
  const Case cases[] = {
      {"layers, source, algorithm and dropped lines",
       "MATE 2\n1 2000. 400.\nCOUC 3 couches\nDREF 0. 0.\nSOUR PONC 1.\nx FORCE y\nFORC\n"
       "ALGO 10 20\n",
       record("MATE 2") + record("1 2000. 400.") + record("COUC 3 couches") + plane_force_under_3 +
           "ALGO\n"},
      // The position uses the layer count known when SOUR is met.
      {"source before the layers", "MATE 1\nSOUR\nCOUC 2\nALGO\n",
       record("MATE 1") + "SOURCE 1\nFORCe PLANE POSItion   1\n" + record("COUC 2") + "ALGO\n"},
      // Keywords count only from the first column; a later COUC replaces the count.
      {"indented keywords are copied", "MATE 1\n ALGO\n SOUR\nCOUC 1\nCOUC 3\nSOUR\nALGO\n",
       record("MATE 1") + record(" ALGO") + record(" SOUR") + record("COUC 1") + record("COUC 3") +
           plane_force_under_3 + "ALGO\n"},
      {"long lines are cut at 80 columns",
       "MATE " + std::string(90, 'x') + "\nCOUC 1\nSOUR\nALGO\n",
       record("MATE " + std::string(75, 'x')) + record("COUC 1") +
           "SOURCE 1\nFORCe PLANE POSItion   2\nALGO\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const CopyResult result = copy_soil(c.soil);
    EXPECT_EQ(result.status, -1) << result.err;
    EXPECT_EQ(result.copy, c.copy);
  }
}

// What was copied before the refusal stays in the copy.
TEST_F(SoilCopyTest, IncompleteFilesAreRefusedAfterTheCopy) {
  // The soil file, its copy as far as it goes, and the located line that
  // follows the framed message: the end of the file for a missing keyword
  // line, the COUC line for its layer count.
  struct Incomplete {
    std::string soil;
    std::string copy;
    std::string located;
  };
  const std::string complete_but = "COUC 1\nSOUR\nALGO\n";
  const Incomplete cases[] = {
      {"", "", "sol:1: ligne MATE attendue, le fichier se termine ici\n"},
      {" MATE 1\n" + complete_but,
       record(" MATE 1") + record("COUC 1") + "SOURCE 1\nFORCe PLANE POSItion   2\nALGO\n",
       "sol:4: ligne MATE attendue, le fichier se termine ici\n"},
      {"MATE 1\nCOUC 1\nALGO\n", record("MATE 1") + record("COUC 1") + "ALGO\n",
       "sol:3: ligne SOUR attendue, le fichier se termine ici\n"},
      {"MATE 1\nCOUC 1\nSOUR\n",
       record("MATE 1") + record("COUC 1") + "SOURCE 1\nFORCe PLANE POSItion   2\n",
       "sol:3: ligne ALGO attendue, le fichier se termine ici\n"},
      {"MATE 1\nCOUC 0\nSOUR\nALGO\n",
       record("MATE 1") + record("COUC 0") + "SOURCE 1\nFORCe PLANE POSItion   1\nALGO\n",
       "sol:2: nombre de couches positif attendu, trouve '0'\n"},
      {"MATE 1\nCOUC x\nSOUR\nALGO\n",
       record("MATE 1") + record("COUC x") + "SOURCE 1\nFORCe PLANE POSItion   1\nALGO\n",
       "sol:2: nombre de couches positif attendu, trouve 'x'\n"},
  };
  for (const Incomplete &c : cases) {
    SCOPED_TRACE(c.soil);
    const CopyResult result = copy_soil(c.soil);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, framed("erreur lecture fichier SOLG5") + c.located);
    EXPECT_EQ(result.copy, c.copy);
  }
}

} // namespace
} // namespace ssi::generator
