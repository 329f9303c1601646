// Every refusal of gtmurve, run as users run it (the built program with
// redirected standard input): the message on its own channel, exit status
// 1, and nothing of it on the other channel. The refusals that other whole
// runs already show (gtmurve_run_test, wrcmd_test) are not repeated here.
#include <filesystem>
#include <sstream>

#include "generator_test_support.h"

namespace ssi::generator {
namespace {

using testing::file_text;
using testing::framed;
using testing::plain_dialogue;
using testing::run_program;
using testing::ScratchFolder;
using testing::without_flag_note;
using testing::write_file;
namespace fs = std::filesystem;

bool ends_with(const std::string &text, const std::string &tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class FailureMessagesTest : public ScratchFolder {
protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    fs::create_directory("d");
  }
};

struct StopCase {
  const char *what;
  std::string exchange;
  std::string options;
  std::string out_tail; // the end of standard output; empty for a framed stop
  std::string message;  // the framed message on standard error; empty for a stdout stop
};

std::string loads(int count, const std::string &load) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    text += load;
  }
  return text;
}

TEST_F(FailureMessagesTest, RefusalsOfTheExchangeAndOptionsFiles) {
  const std::string load = "TEMP a 0. b 1. c 0.1\n";
  const std::string two_groups = "ELEM 2\n1 2 3\n1 2 3 0 0 0 0 0 GR 2\n";
  const StopCase cases[] = {
      {"nodes beyond nodmx", "NOEU 5001\n", "", " taille memoire insuffisante , nodmx\n", ""},
      {"elements of one block beyond nelmx", "ELEM 5001\n", "",
       " taille memoire insuffisante , nelmx\n", ""},
      {"letter among the first eight nodes", "ELEM 1\n1 2 A\n", "",
       "  ERREUR DE LECTURE DES ELEMENTS\n", ""},
      {"word after GRPA", two_groups + "GRPA 1 X\n", "", " erreur mot cle GRPA\n", ""},
      {"word after the GROU of DOMA", two_groups + "DOMA 2 GROU 1 X\n", "",
       " erreur mot cle GRPA\n", ""},
      {"unknown keyword of the exchange file", "noeu 3\n", "",
       " erreur dans les options de VELK, commande inconnue\n" + Line(" 3").str() + "\n", ""},
      {"unknown keyword of the options file", "", "FICD x\n",
       " erreur dans les options de VELK, commande inconnue\n" + Line(" x").str() + "\n", ""},
      {"modes beyond nchmx", "DYNA 2000\nSTAT 1001\n", "", " taille memoire insuffisante , nchmx\n",
       ""},
      {"a 21st load", loads(21, "FREQ a 0. b 1. c 0.1\n"), "",
       " taille memoire insuffisante , nbevmx\n", ""},
      {"structure items beyond nchrmx", load + "CHAR 30\n" + load + "CHAR 21\n", "",
       " taille memoire insuffisante , nchrmx\n", ""},
      {"type word", load + "TYPE CHAR 1 PRES\n", "", " erreur TYPE\n", ""},
      {"type family", load + "TYPE XXXX 1 DEPL\n", "", " erreur TYPE\n", ""},
      {"negative element count", "ELEM -1\n", "", "",
       "nombre d elements negatif dans un bloc ELEM ou POIN"},
      {"negative mode count", "DYNA -1\n", "", "", "nombre de modes negatif"},
      {"group number beyond an integer", "ELEM 1\n1 2 3 0 0 0 0 0 GR 9223372036854775807\n", "", "",
       "numero de groupe d element trop grand"},
  };
  for (const StopCase &c : cases) {
    SCOPED_TRACE(c.what);
    write_file("exchange.txt", c.exchange);
    write_file("options.txt", c.options);
    const auto result = run_program(plain_dialogue());
    EXPECT_EQ(result.status, 1);
    if (!c.out_tail.empty()) {
      EXPECT_TRUE(ends_with(result.out, c.out_tail)) << result.out;
      EXPECT_EQ(without_flag_note(result.err), "");
    } else {
      EXPECT_EQ(without_flag_note(result.err), framed(c.message));
      EXPECT_EQ(result.out.find(c.message), std::string::npos);
    }
    // Reading stops before the frequency file, the first file of the run.
    EXPECT_FALSE(fs::exists("g.freq"));
  }
}

// A malformed number where the text takes it as 0: the run goes on.
TEST_F(FailureMessagesTest, MalformedNumbersTakenAsZero) {
  const std::pair<std::string, std::string> cases[] = {
      {"NDOM x\n", ""},
      {"DOMA x LIBRE\n", ""},
      {"", "FREQ x 1. 1.\nZ0 x\nRFIC x\nALLU x\n"},
  };
  for (const auto &[exchange, options] : cases) {
    SCOPED_TRACE(exchange + options);
    write_file("exchange.txt", exchange);
    write_file("options.txt", options);
    const auto result = run_program(plain_dialogue());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(without_flag_note(result.err), "");
  }
}

// A sign with no digit, or two signs, is no number in any kind of field:
// where the reader tests the outcome the handler's own message stops the
// run, elsewhere the run-time diagnostic does.
TEST_F(FailureMessagesTest, ALoneSignOrTwoSignsAreNoNumber) {
  const std::string element = "ELEM 1\n1 2 3 4 5 6 7 8 GR 1\n";
  const std::string mode = "NOEU 1\n0 0 0\nDYNA 1\nMODE DYNA x 1\n";
  struct Case {
    const char *what;
    std::string exchange;
    std::string options;
    int status;
    std::string out_tail; // status 1: the end of standard output
    std::string file;     // status 2: the file the diagnostic names
  };
  const Case cases[] = {
      {"free-format coordinate", "NOEU 1\n0. + 0.\n", "", 2, "", "exchange.txt"},
      {"strict integer", "TEMP T0 0. TMAX 0.04 DT 0.01\nCHAR -\n", "", 2, "", "exchange.txt"},
      {"element node", "ELEM 1\n1 2 - 4 5 6 7 8 GR 1\n", "", 1,
       "  ERREUR DE LECTURE DES ELEMENTS\n", ""},
      {"group number", element + "GRPA -\n", "", 1, " erreur mot cle GRPA\n", ""},
      {"options frequency", "", "LFRE 2\n1. -\n", 2, "", "options.txt"},
      {"two signs in free format", "NOEU 1\n1. +-1 0.\n", "", 2, "", "exchange.txt"},
      {"two signs in a full column", mode + " +-1.0000E+00 0.00000E+00 0.00000E+00\n", "", 2, "",
       "exchange.txt"},
      {"a sign alone in a column", mode + "           - 0.00000E+00 0.00000E+00\n", "", 2, "",
       "exchange.txt"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    write_file("exchange.txt", c.exchange);
    write_file("options.txt", c.options);
    const auto result = run_program(plain_dialogue());
    EXPECT_EQ(result.status, c.status);
    const std::string err = without_flag_note(result.err);
    if (c.status == 1) {
      EXPECT_TRUE(ends_with(result.out, c.out_tail)) << result.out;
      EXPECT_EQ(err, "");
    } else {
      EXPECT_EQ(err.rfind(" erreur a l'execution (", 0), 0u) << err;
      EXPECT_TRUE(ends_with(err, ") : erreur de lecture, unite 10, fichier '" + c.file + "'\n"))
          << err;
    }
    EXPECT_FALSE(fs::exists("g.freq"));
  }
}

// Refusals met while the data files are written: the files of the run up to
// the refusal stay, the refused one is not written.
TEST_F(FailureMessagesTest, RefusalsOfTheWriters) {
  const std::string item_signal = "CHAR 1\nFONC CHAR 1 1\n  0.00000E+00  1.00000E+00\n";
  const StopCase cases[] = {
      {"more than 5000 time steps", "TEMP a 0. b 5001. c 1.\n" + item_signal, "", "",
       "taille memoire insuffisante , nbtimx : plus de 5000 pas de temps dans un chargement"},
      {"more than 5000 frequencies", "FREQ a 0. b 5000. c 1.\n" + item_signal, "", "",
       "taille memoire insuffisante , nbtimx : plus de 5000 frequences dans un chargement"},
      // 50 soil points and 50 structure items: 100 signal files. REPM keeps
      // the command file's own check of numbered names out of the way.
      {"a hundredth signal file",
       "FREQ a 0. b 1. c 0.5\nCHAR 50\nSOLS 50\nFONC CHAR 1 1\n  0.00000E+00  1.00000E+00\n",
       "REPM\n", "", "plus de 99 fichiers de signaux : le numero a deux chiffres deborde"},
      {"force frequency count beyond five columns", "", "FREQ 0. 100000. 1.\nREPM\n", "",
       "valeur hors du champ de 5 colonnes du fichier de passage : 100001"},
  };
  for (const StopCase &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("d");
    fs::create_directory("d");
    fs::remove("g.hovr");
    write_file("exchange.txt", c.exchange);
    write_file("options.txt", c.options);
    const auto result = run_program(plain_dialogue());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(without_flag_note(result.err), framed(c.message));
    EXPECT_TRUE(fs::exists("g.freq"));
    for (const auto &entry : fs::directory_iterator("d")) {
      EXPECT_EQ(entry.path().extension(), ".in") << entry.path(); // no signal file
    }
    EXPECT_EQ(file_text("g.hovr"), ""); // the hand-over file comes last
  }
}

// A time load of 7 steps cannot be transformed: the set-up writes its
// message on the report file fort.7 and stops without a framed message.
TEST_F(FailureMessagesTest, ALengthThatIsNoProductOfTwoThreeFourAndFive) {
  write_file("exchange.txt",
             "TEMP a 0. b 0.7 c 0.1\nCHAR 1\nFONC CHAR 1 1\n  0.00000E+00  1.00000E+00\n");
  write_file("options.txt", "");
  const auto result = run_program(plain_dialogue());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(without_flag_note(result.err), "");
  EXPECT_EQ(result.out.find("STOP"), std::string::npos);
  EXPECT_EQ(file_text("fort.7"), " *** STOP *** (SECOND)\n"
                                 "         7 N EST PAS DECOMPOSABLE EN PRODUIT DE 2 3 4 ET 5\n"
                                 "\n\n");
  EXPECT_FALSE(fs::exists("d/g.01.sign"));
  EXPECT_FALSE(fs::exists("g.hovr"));
}

// A layered-soil file that cannot be read as text (here a folder) is a read
// error of the soil file.
TEST_F(FailureMessagesTest, AnUnreadableSoilFile) {
  write_file("exchange.txt", "NOEU 1\n0 0 0\nELEM 1\n1 2 3\nTEMP a 0. b 1. c 0.1\nSOLS 1\n"
                             "DIRE ONDE 1\n0 0 1\n");
  write_file("options.txt", "");
  fs::create_directory("sol.txt");
  const auto result = run_program(plain_dialogue());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(without_flag_note(result.err), framed("erreur lecture fichier SOLG5"));
  EXPECT_EQ(file_text("d/g.in"), "");
  EXPECT_EQ(file_text("sol.txt_inc"), "");
}

} // namespace
} // namespace ssi::generator
