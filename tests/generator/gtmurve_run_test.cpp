// Whole runs of gtmurve with redirected standard input, as users run it:
// the dialogue, the derived names, the frequency file, the files written,
// and the refused limits with their messages and exit status.
#include <filesystem>

#include "generator_test_support.h"

namespace ssi::generator {
namespace {

using testing::file_text;
using testing::framed;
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

TEST_F(GtmurveRunTest, AMissingExchangeFileStopsBeforeAnyFileIsWritten) {
  const auto result = run_program(plain_dialogue());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, framed("fichier entree murve introuvable : exchange.txt"));
  EXPECT_FALSE(fs::exists("g.freq"));
  EXPECT_FALSE(fs::exists("g.hovr"));
}

TEST_F(GtmurveRunTest, FatalStopsOfTheText) {
  struct Case {
    std::string exchange;
    std::string options;
    std::string message;
  };
  const Case cases[] = {
      {"TEMP a 0. b 1. c 0.1\nSOUS 1\nTEMP a 0. b 1. c 0.1\nSOLS 1\n", "",
       "chargement sol incompatible avec précédents"},
      {"TEMP a 0. b 1. c 0.1\nDIRE XXXX 1\n", "", "erreur DIRECTION"},
      {"TEMP a 0. b 1. c 0.1\nCHAR 1\nFONC CHAR 1 5001\n", "",
       "taille memoire insuffisante , nbtimx"},
      {"", "IMPE   \n", "nom de fichier impédance absent"},
      {"", "FORC\n", "nom de fichier force absent"},
  };
  for (const Case &c : cases) {
    write_file("exchange.txt", c.exchange);
    write_file("options.txt", c.options);
    const auto result = run_program(plain_dialogue());
    EXPECT_EQ(result.status, 1) << c.exchange << c.options;
    EXPECT_EQ(result.err.substr(0, framed(c.message).size()), framed(c.message))
        << c.exchange << c.options;
    EXPECT_FALSE(fs::exists("g.freq"));
  }
}

// Each limit that the text leaves open is refused with a fatal stop before
// anything is stored outside a table (the sanitizer build runs these too).
TEST_F(GtmurveRunTest, RefusedLimits) {
  std::string six_thousand_elements = "ELEM 3000\n";
  for (int e = 0; e < 3000; ++e) {
    six_thousand_elements += "1 2 3\n";
  }
  six_thousand_elements += "ELEM 3000\n";
  std::string many_groups = "ELEM 21\n";
  for (int g = 1; g <= 21; ++g) {
    many_groups += "1 2 3 0 0 0 0 0 GR " + std::to_string(g) + "\n";
  }
  std::string twenty_groups = "ELEM 20\n";
  for (int g = 1; g <= 20; ++g) {
    twenty_groups += "1 2 3 0 0 0 0 0 GR " + std::to_string(g) + "\n";
  }
  const std::string load = "TEMP a 0. b 1. c 0.1\n";
  struct Case {
    std::string exchange;
    std::string options;
    std::string message;
  };
  const Case cases[] = {
      {six_thousand_elements, "",
       "taille memoire insuffisante , nelmx : plus de 5000 elements dans l ensemble des blocs"},
      {many_groups, "", "taille memoire insuffisante : plus de 20 groupes d elements"},
      {"NDOM 11\n", "", "numero de sous-domaine hors de 0 a 10"},
      {"DOMA -1 X\n", "", "numero de sous-domaine hors de 0 a 10"},
      {twenty_groups + "DOMA 1 GROU 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\nGRPA 1\n",
       "", "liste de groupes d un sous-domaine de plus de 20 numeros"},
      {"GROU 21 X\n", "", "numero de groupe hors de 1 a 20 apres GROU"},
      {"GROU 0 X\n", "", "numero de groupe hors de 1 a 20 apres GROU"},
      {"CHAR 1\n", "", "mot cle CHAR avant tout chargement TEMP ou FREQ"},
      {"FONC SOLS 1 2\n", "", "mot cle FONC avant tout chargement TEMP ou FREQ"},
      {"DYNA CHAR 1\n", "", "mot cle DYNA CHAR avant tout chargement TEMP ou FREQ"},
      {"STAT CHAR 1\n", "", "mot cle STAT CHAR avant tout chargement TEMP ou FREQ"},
      {load + "TYPE SOLS 51 DEPL\n", "", "numero d item de chargement hors de 1 a 50 , nchrmx"},
      {load + "FONC SOUF 0 1\n", "", "numero d item de chargement hors de 1 a 50 , nchrmx"},
      {load + "CHAR -10\n" + load + "CHAR 5\n", "",
       "numero d item de chargement hors de 1 a 50 , nchrmx"},
      {"NOEU 1\n0 0 0\nMODE DYNA x 3001\n", "", "numero de mode hors de 1 a 3000 , nchmx"},
      {"MODE STAT x 0\n", "", "numero de mode hors de 1 a 3000 , nchmx"},
      {load + "SOLS 1\nDIRE SOLS 1\n  0.00000E+00  0.00000E+00  0.00000E+00\n", "",
       "direction de longueur nulle"},
      {load + "DIRE ONDE 1\n0 0 0\n", "", "direction de longueur nulle"},
      {"", "LFRE 5001\n",
       "taille memoire insuffisante : plus de 5000 frequences dans la liste LFRE"},
      {"", "CONT 5001\n",
       "taille memoire insuffisante : plus de 5000 points de controle dans CONT"},
  };
  for (const Case &c : cases) {
    write_file("exchange.txt", c.exchange);
    write_file("options.txt", c.options);
    const auto result = run_program(plain_dialogue());
    EXPECT_EQ(result.status, 1) << c.message;
    EXPECT_EQ(result.err.substr(0, framed(c.message).size()), framed(c.message))
        << c.message << "\n"
        << result.err;
  }
}

TEST_F(GtmurveRunTest, AcceptsUnusualOrdersThatStayInsideTheTables) {
  write_file("exchange.txt", "NOEU 1\n0 0 0\nMODE DYNA x 3000\n  1.00000E+00  2.00000E+00"
                             "  3.00000E+00\nTEMP a 0. b 1. c 0.1\nFONC CHAR 50 1\n"
                             "  0.00000E+00  1.00000E+00\nCHAR 1\nDYNA 3000\n");
  const auto result = run_program(plain_dialogue());
  EXPECT_EQ(result.status, 0) << result.err;
}

TEST_F(GtmurveRunTest, DerivedNamesThatDoNotFitAreRefused) {
  write_file("exchange.txt", "");
  const std::string storage(30, 'd');
  const std::string fits(30, 'g');   // 30 + 1 + 30 + 8 = 69 for the templates
  const std::string longer(31, 'g'); // 70: no room for the blank
  fs::create_directory(storage);
  EXPECT_EQ(
      run_program("exchange.txt\n" + fits + "\n" + storage + "\noptions.txt\nnon\ns\n").status, 0);
  const auto result =
      run_program("exchange.txt\n" + longer + "\n" + storage + "\noptions.txt\nnon\ns\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, framed("nom de fichier derive trop long (plus de 70 caracteres) : " +
                               storage + "/" + longer + ".00.cext"));
}

TEST_F(GtmurveRunTest, TheEndOfStandardInputBeforeAnAnswerEndsWithTheDiagnostic) {
  EXPECT_EQ(run_program("exchange.txt\ng\n").status, 2);
}

} // namespace
} // namespace ssi::generator
