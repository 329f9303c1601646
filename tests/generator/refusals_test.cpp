// Every refusal of gtmurve, run as users run it (the built program with
// redirected standard input), in one table: the inputs, the message and its
// channel, the exit status, and what the folder holds afterwards. A few
// near runs that must go on stand beside the refusals they border.
//
// Channels: a refusal met while a keyword is read ends standard output with
// its message; a fatal stop frames its message alone on standard error; a
// failed read, write or open is the run-time diagnostic on standard error
// (exit status 2). A refusal caused by a line of an input file then names
// that line on standard error, after those messages ("gtmurve: FILE:LINE:
// what was expected, and the word found"); the diagnostic names the line
// too. Whatever the channel, a run that stops leaves the folder as it found
// it (a previous run's dataset intact, no temporary left), but for the
// transform's report fort.7, and no "STOP" reaches standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "generator_test_support.h"
#include "refusal_rows.h"
#include "run/run_program.h"
#include "support/diagnostic_expectations.h"
#include "support/row_names.h"
namespace ssi::generator {
namespace {

namespace fs = std::filesystem;
using ssi::testing::expect_diagnostic;
using ssi::testing::files_cut_in_a_line;
using ssi::testing::files_in;
using ssi::testing::folder_contents;
using testing::file_text;
using testing::first_prompts;
using testing::framed;
using testing::plain_dialogue;
using testing::run_program;
using testing::without_flag_note;
using testing::write_file;

// The files of an earlier run with the plain dialogue, each saying so;
// those whose names the row has taken for something else are left out.
void put_previous_dataset() {
  // These names follow from the generic name g, the storage folder d and the soil file sol.txt, so
  // a row that asks for a previous run has to keep to those names. The folder d must exist
  // already, because six of the files go into it.
  for (const char *name : {"g.freq", "g.hovr", "sol.txt_inc", "d/g.in", "d/g.mvol", "d/g.chp",
                           "d/g.ext", "d/g.01.cext", "d/g.01.sign"}) {
    // symlink_status looks at the link itself, so a link counts as present whatever it points to.
    // In the row whose d/g.mvol is a link to /dev/full, writing here would go through the link to
    // the device; in the row where d/g.ext is a folder, there is no file to write.
    if (!fs::exists(fs::symlink_status(name))) {
      write_file(name, std::string("previous run: ") + name + "\n");
    }
  }
}

// The dialogue, the options file and the data files; the exchange file's
// rows are in exchange_refusals_test.cpp.
const Refusal refusals[] = {
    // The dialogue.
    {.what = "standard input empty",
     .exchange = mesh,
     .dialogue = "",
     .status = 2,
     .out = first_prompts(1),
     .diagnostic = standard_input_ends,
     .storage = std::set<std::string>{}},
    {.what = "standard input ending after the exchange file",
     .exchange = mesh,
     .dialogue = "exchange.txt\n",
     .status = 2,
     .out = first_prompts(2),
     .diagnostic = standard_input_ends,
     .storage = std::set<std::string>{}},
    {.what = "standard input ending after the generic name",
     .dialogue = "exchange.txt\ng\n",
     .status = 2,
     .out = first_prompts(3),
     .diagnostic = standard_input_ends},
    {.what = "standard input ending before the impedance question",
     .exchange = mesh,
     .dialogue = "exchange.txt\ng\nd\noptions.txt\n",
     .status = 2,
     .out = first_prompts(5),
     .diagnostic = standard_input_ends,
     .storage = std::set<std::string>{}},
    {.what = "standard input ending after the two unprompted lines of an impedance run",
     .exchange = mesh,
     .dialogue = "exchange.txt\ng\nd\noptions.txt\noui\nimp.res\n",
     .status = 2,
     .out = first_prompts(5),
     .diagnostic = standard_input_ends,
     .storage = std::set<std::string>{}},
    {.what = "standard input ending before the soil file",
     .exchange = mesh,
     .dialogue = "exchange.txt\ng\nd\noptions.txt\nnon\n",
     .status = 2,
     .out = first_prompts(6),
     .diagnostic = standard_input_ends,
     .storage = std::set<std::string>{}},
    {.what = "missing exchange file",
     .exchange = std::nullopt,
     .status = 1,
     .message = "fichier entree murve introuvable : exchange.txt",
     .no_flag_note = true,
     .unwritten = {"g.freq", "g.hovr"}},
    {.what = "derived names of 69 characters fit",
     .dialogue =
         "exchange.txt\n" + generic_of_30 + "\n" + storage_of_30 + "\noptions.txt\nnon\ns\n",
     .folders = {storage_of_30},
     .status = 0,
     .unwritten = {}},
    {.what = "derived name of 70 characters",
     .dialogue =
         "exchange.txt\n" + generic_of_31 + "\n" + storage_of_30 + "\noptions.txt\nnon\ns\n",
     .folders = {storage_of_30},
     .status = 1,
     .message = "nom de fichier derive trop long (plus de 70 caracteres) : " + storage_of_30 + "/" +
                generic_of_31 + ".00.cext",
     .no_flag_note = true},

    // The options file.
    {.what = "unknown keyword of the options file",
     .options = "FICD x\n",
     .status = 1,
     .out_tail = " erreur dans les options de VELK, commande inconnue\n" + Line(" x").str() + "\n",
     .located = located("options.txt:1: mot cle attendu, trouve 'FICD'")},
    {.what = "malformed numbers of the options taken as 0",
     .options = "FREQ x 1. 1.\nZ0 x\nRFIC x\nALLU x\n",
     .status = 0,
     .unwritten = {}},
    {.what = "frequency list beyond 5000",
     .options = "LFRE 5001\n",
     .status = 1,
     .message = "taille memoire insuffisante : plus de 5000 frequences dans la liste LFRE",
     .located = located("options.txt:1: au plus 5000 frequences attendues, trouve '5001'")},
    {.what = "malformed frequency of the list",
     .options = "LFRE 3\n1. 2.5 x\n",
     .status = 2,
     .diagnostic = "erreur de lecture" + in_options + ", ligne 2",
     .located = located("options.txt:2: reel attendu, trouve 'x'")},
    {.what = "sign alone as a frequency of the list",
     .options = "LFRE 2\n1. -\n",
     .status = 2,
     .diagnostic = "erreur de lecture" + in_options + ", ligne 2",
     .located = located("options.txt:2: reel attendu, trouve '-'")},
    {.what = "control points beyond 5000",
     .options = "CONT 5001\n",
     .status = 1,
     .message = "taille memoire insuffisante : plus de 5000 points de controle dans CONT",
     .located = located("options.txt:1: au plus 5000 points de controle attendus, trouve '5001'")},
    {.what = "control points cut short",
     .options = "CONT 2\n0. 0. 1.\n",
     .status = 2,
     .diagnostic = "fin de fichier" + in_options + ", ligne 2",
     .located = located("options.txt:2: reel attendu, le fichier se termine ici")},
    // A count of no nodes still reads its coordinate record: the options
    // file that ends at its line is cut short there.
    {.what = "no nodes ending the options file",
     .options = "FREQ 0.5 25. 0.5\nNOEU 0\n",
     .status = 2,
     .diagnostic = "fin de fichier" + in_options + ", ligne 2",
     .located = located("options.txt:2: ligne attendue, le fichier se termine ici")},
    {.what = "negative node count ending the options file",
     .options = "NOEU -1\n",
     .status = 2,
     .diagnostic = "fin de fichier" + in_options + ", ligne 1",
     .located = located("options.txt:1: ligne attendue, le fichier se termine ici")},
    {.what = "no frequencies in a list ending the options file",
     .options = "LFRE 0\n",
     .status = 2,
     .diagnostic = "fin de fichier" + in_options + ", ligne 1",
     .located = located("options.txt:1: ligne attendue, le fichier se termine ici")},
    {.what = "negative control point count ending the options file",
     .options = "Z0 0.\nCONT -1\n",
     .status = 2,
     .diagnostic = "fin de fichier" + in_options + ", ligne 2",
     .located = located("options.txt:2: ligne attendue, le fichier se termine ici")},
    {.what = "negative element count in the options file",
     .options = "Z0 0.\nELEM -1\n",
     .status = 1,
     .message = "nombre d elements negatif dans un bloc ELEM ou POIN",
     .located = located("options.txt:2: nombre d elements positif ou nul attendu, trouve '-1'")},
    {.what = "impedance file without a name",
     .options = "IMPE   \n",
     .status = 1,
     .message = "nom de fichier impédance absent",
     .located = located("options.txt:1: nom de fichier attendu, rien trouve sur la ligne")},
    {.what = "force file without a name",
     .options = "FORC\n",
     .status = 1,
     .message = "nom de fichier force absent",
     .located = located("options.txt:1: nom de fichier attendu, rien trouve sur la ligne")},

    // The data files: nothing of the run remains, neither the files written
    // before the refusal nor the refused one.
    {.what = "frequency file name taken by a folder",
     .exchange = mesh,
     .folders = {"d", "g.freq"},
     .status = 2,
     .diagnostic = cannot + "20, fichier 'g.freq'",
     .located = located("g.freq: c'est un dossier"),
     .unwritten = {"d/g.in", "g.hovr"}},
    {.what = "missing storage folder",
     .exchange = mesh,
     .folders = {},
     .status = 2,
     .diagnostic = cannot + "18, fichier 'd/g.in'",
     .located = located("d/g.in: fichier ou dossier introuvable"),
     .unwritten = {"g.freq", "g.hovr"}},
    {.what = "missing storage folder, no command file",
     .exchange = mesh,
     .options = "REPM\n",
     .folders = {},
     .status = 2,
     .diagnostic = cannot + "11, fichier 'd/g.mvol'",
     .located = located("d/g.mvol: fichier ou dossier introuvable"),
     .unwritten = {"g.freq", "g.hovr"}},
    {.what = "mesh file that cannot be written",
     .exchange = mesh,
     .full_device = "d/g.mvol",
     .previous_run = true,
     .status = 2,
     .diagnostic = "erreur d'ecriture, unite 11, fichier 'd/g.mvol'",
     .located = located("d/g.mvol: plus de place sur le peripherique"),
     .unwritten = {}},
    {.what = "mode-field file name taken by a folder",
     .exchange = full_model,
     .folders = {"d/g.chp"},
     .status = 2,
     .diagnostic = cannot + "12, fichier 'd/g.chp'",
     .located = located("d/g.chp: c'est un dossier"),
     .unwritten = {"g.freq", "d/g.in", "d/g.mvol", "d/g.ext", "g.hovr"}},
    {.what = "reduced-model file name taken by a folder",
     .exchange = full_model,
     .folders = {"d/g.ext"},
     .previous_run = true,
     .status = 2,
     .diagnostic = cannot + "13, fichier 'd/g.ext'",
     .located = located("d/g.ext: c'est un dossier"),
     .unwritten = {}},
    {.what = "generalised-load file name taken by a folder",
     .exchange = full_model,
     .folders = {"d/g.01.cext"},
     .status = 2,
     .diagnostic = cannot + "17, fichier 'd/g.01.cext'",
     .located = located("d/g.01.cext: c'est un dossier"),
     .unwritten = {"d/g.ext", "d/g.01.sign", "g.hovr"}},
    {.what = "signal file name taken by a folder",
     .exchange = full_model,
     .folders = {"d/g.01.sign"},
     .status = 2,
     .diagnostic = cannot + "15, fichier 'd/g.01.sign'",
     .located = located("d/g.01.sign: c'est un dossier"),
     .unwritten = {"d/g.01.cext", "g.hovr"}},
    {.what = "hand-over file name taken by a folder",
     .exchange = full_model,
     .folders = {"d", "g.hovr/x"},
     .status = 2,
     .diagnostic = cannot + "16, fichier 'g.hovr'",
     .located = located("g.hovr: c'est un dossier"),
     .unwritten = {"g.freq", "d/g.01.sign"}},
    {.what = "more than 5000 time steps",
     .exchange = "TEMP a 0. b 5001. c 1.\n" + item_signal,
     .previous_run = true,
     .status = 1,
     .message =
         "taille memoire insuffisante , nbtimx : plus de 5000 pas de temps dans un chargement",
     .located = located("exchange.txt:1: au plus 5000 pas de temps attendus, trouve '5001 pas'"),
     .unwritten = {}},
    {.what = "more than 5000 frequencies",
     .exchange = "FREQ a 0. b 5000. c 1.\n" + item_signal,
     .status = 1,
     .message = "taille memoire insuffisante , nbtimx : plus de 5000 frequences dans un chargement",
     .located =
         located("exchange.txt:1: au plus 5000 frequences attendues, trouve '5001 frequences'"),
     .unwritten = {"g.freq", "g.hovr"},
     .storage = std::set<std::string>{}},
    // 50 soil points and 50 structure items: 100 signal files. REPM keeps
    // the command file's own check of numbered names out of the way.
    {.what = "a hundredth signal file",
     .exchange =
         "FREQ a 0. b 1. c 0.5\nCHAR 50\nSOLS 50\nFONC CHAR 1 1\n  0.00000E+00  1.00000E+00\n",
     .options = "REPM\n",
     .status = 1,
     .message = "plus de 99 fichiers de signaux : le numero a deux chiffres deborde",
     .unwritten = {"g.freq", "g.hovr"},
     .storage = std::set<std::string>{}},
    {.what = "force frequency count beyond five columns",
     .options = "FREQ 0. 100000. 1.\nREPM\n",
     .status = 1,
     .message = "valeur hors du champ de 5 colonnes du fichier de passage : 100001",
     .located = located("options.txt:1: plage donnant au plus 99999 frequences d efforts attendue, "
                        "trouve '100001 frequences'"),
     .unwritten = {"g.freq", "g.hovr"},
     .storage = std::set<std::string>{}},
    // Counts that only the hand-over file's five columns bound: the refusal
    // names the line that gave the count, in whichever file.
    {.what = "structure item count below five columns",
     .exchange = load + "CHAR -100000\n",
     .status = 1,
     .message = "valeur hors du champ de 5 colonnes du fichier de passage : -100000",
     .located =
         located("exchange.txt:2: nombre d items de -9999 a 99999 attendu, trouve '-100000'"),
     .unwritten = {"g.freq", "g.hovr"},
     .storage = std::set<std::string>{}},
    {.what = "soil point count below five columns, in the options file",
     .options = "Z0 0.\n" + load + "SOLS -100000\nZ0 0.\n",
     .status = 1,
     .message = "valeur hors du champ de 5 colonnes du fichier de passage : -100000",
     .located = located(
         "options.txt:3: nombre de points de sol de -9999 a 99999 attendu, trouve '-100000'"),
     .unwritten = {"g.freq", "g.hovr"},
     .storage = std::set<std::string>{}},
    {.what = "fluid point count below five columns",
     .exchange = load + "SOUF -100000\n",
     .status = 1,
     .message = "valeur hors du champ de 5 colonnes du fichier de passage : -100000",
     .located = located(
         "exchange.txt:2: nombre de points fluides de -9999 a 99999 attendu, trouve '-100000'"),
     .unwritten = {"g.freq", "g.hovr"},
     .storage = std::set<std::string>{}},
    // Without a signal, the steps are not bounded by the signal files.
    {.what = "time steps beyond five columns",
     .exchange = "TEMP a 0. b 100000. c 0.1\n",
     .status = 1,
     .message = "valeur hors du champ de 5 colonnes du fichier de passage : 1000000",
     .located = located(
         "exchange.txt:1: nombre de pas de temps de -9999 a 99999 attendu, trouve '1000000 pas'"),
     .unwritten = {"g.freq", "g.hovr"},
     .storage = std::set<std::string>{}},
    {.what = "load frequencies beyond five columns",
     .exchange = "Z0 0.\nFREQ a 0. b 100000. c 0.1\n",
     .status = 1,
     .message = "valeur hors du champ de 5 colonnes du fichier de passage : 1000001",
     .located = located("exchange.txt:2: nombre de frequences de -9999 a 99999 attendu, trouve "
                        "'1000001 frequences'"),
     .unwritten = {"g.freq", "g.hovr"},
     .storage = std::set<std::string>{}},
    // A time load of 7 steps cannot be transformed: the set-up writes its
    // message on the report file fort.7, which is a log and is kept, and
    // stops without a framed message.
    {.what = "a length that is no product of 2, 3, 4 and 5",
     .exchange = "TEMP a 0. b 0.7 c 0.1\n" + item_signal,
     .previous_run = true,
     .status = 1,
     .located =
         located("exchange.txt:1: nombre de pas produit de 2, 3, 4 et 5 attendu, trouve '7 pas'"),
     .unwritten = {},
     .texts = {{"fort.7", " *** STOP *** (SECOND)\n"
                          "         7 N EST PAS DECOMPOSABLE EN PRODUIT DE 2 3 4 ET 5\n"
                          "\n\n"}}},

    // The command file and the copy of the layered-soil file.
    {.what = "frequency range of forces and inclined waves",
     .exchange = inclined,
     .options = "FREQ 0. 20. 0.5\nFORC f.res\n",
     .soil = whole_soil_file,
     .previous_run = true,
     .status = 1,
     .message = "plage de frequence non valide pour force et ondes inclinees",
     .located = located("options.txt:1: pas positif et premiere frequence egale au pas attendus, "
                        "trouve '0 20 0.5'"),
     .unwritten = {}},
    {.what = "soil file that is a folder",
     .exchange = inclined,
     .folders = {"d", "sol.txt"},
     .status = 1,
     .message = "erreur lecture fichier SOLG5",
     .located = located("sol.txt:1: le fichier ne peut pas etre lu"),
     .unwritten = {"g.freq", "d/g.in", "sol.txt_inc"}},
    {.what = "malformed layer count of the soil file",
     .exchange = inclined,
     .soil = "MATE 1\nCOUC x\nSOUR\nALGO\n",
     .previous_run = true,
     .status = 1,
     .message = "erreur lecture fichier SOLG5",
     .located = located("sol.txt:2: nombre de couches positif attendu, trouve 'x'"),
     .unwritten = {}},
    {.what = "copy of the soil file name taken by a folder",
     .exchange = inclined,
     .soil = whole_soil_file,
     .folders = {"d", "sol.txt_inc"},
     .status = 2,
     .diagnostic = cannot + "39, fichier 'sol.txt_inc'",
     .located = located("sol.txt_inc: c'est un dossier"),
     .unwritten = {"g.freq", "d/g.in", "g.hovr"}},
};

// Each row goes through the same steps: lay out the folder, record it, run the program once, then
// check the exit status, the channels, the files the row names and lastly the folder as a whole.
// The set-up order matters, since each step relies on the ones before it. The checks are EXPECTs,
// so one failing row reports everything that differs and not just the first difference.
TEST_P(GtmurveRefusals, EndsWithItsMessageStatusAndFiles) {
  const Refusal &c = GetParam();
  // The names used from here on are relative, both in the set-up and in the dialogue given to the
  // program, so the scratch folder has to come before them and last until the final check.
  const ssi::testing::ScratchFolder folder("refusal");
  // create_directories also makes the parents, so "d/g.chp" alone gives both the storage folder
  // and a folder in the place of the mode-field file. In the same way "g.hovr/x" makes g.hovr a
  // folder that is not empty. A row with no folders runs without its storage folder.
  for (const std::string &name : c.folders) {
    fs::create_directories(name);
  }
  // An absent value and an empty one differ here: std::nullopt leaves exchange.txt out, which is
  // the missing-file refusal, while the default "" creates an empty file that the program can
  // open.
  if (c.exchange) {
    write_file("exchange.txt", *c.exchange);
  }
  // The options file is written for every row, empty by default, so a row cannot test its absence.
  // The soil file is written only when it has text, which leaves the name sol.txt free for the row
  // that makes it a folder.
  write_file("options.txt", c.options);
  if (!c.soil.empty()) {
    write_file("sol.txt", c.soil);
  }
  // On Linux /dev/full can be opened, but writing to it fails for lack of space. The row therefore
  // meets a failed write ("erreur d'ecriture") and not a failed open ("impossible de creer le
  // fichier"). The link comes after the folders because its own folder must exist.
  if (!c.full_device.empty()) {
    fs::create_symlink("/dev/full", c.full_device);
  }
  // This comes after the folders and the link, so that the names they have taken are skipped, and
  // before the folder is recorded, so that the earlier files belong to what a refusal must leave
  // in place.
  if (c.previous_run) {
    put_previous_dataset();
  }
  // Recorded once the set-up is complete and before the run. A file added to the set-up below this
  // line would look like something the program had left behind.
  const auto before = folder_contents(folder.path());
  const auto result = run_program(c.dialogue);

  // A row that forgets its status keeps -1, which no normal exit can give, as exit statuses run
  // from 0 to 255.
  EXPECT_EQ(result.status, c.status);
  // The comparisons of whole texts use err, without the flag note, so they hold whether or not the
  // note was printed. result.err keeps the raw text for the two checks that depend on the note or
  // on its place.
  const std::string err = without_flag_note(result.err);
  // A row is checked on one channel only: a message comes first, then a diagnostic, and a row that
  // gave both would have its diagnostic ignored. The located line is part of the check in each of
  // the three cases.
  if (!c.message.empty()) {
    // This is an equality, so nothing may stand between the framed message and the located line,
    // nor after it. A row that leaves located empty thereby states that the message stands alone,
    // as for the hundredth signal file.
    EXPECT_EQ(err, framed(c.message) + c.located);
    // The raw text is used here so that the flag note cannot come before the message: err would
    // hide that, since the note has been taken out of it.
    EXPECT_TRUE(result.err.starts_with(framed(c.message))) << result.err;
    // The message belongs to standard error alone; a copy of it on standard output fails the row
    // even when standard error is right.
    EXPECT_EQ(result.out.find(c.message), std::string::npos) << result.out;
  } else if (!c.diagnostic.empty()) {
    expect_diagnostic(err, c.diagnostic, c.located);
  } else {
    // Neither message nor diagnostic: standard error must be the located line and nothing else.
    // This serves the unknown keyword, whose message ends standard output, and the length of 7
    // steps, whose message goes to fort.7. For a row that succeeds, located is empty and so
    // standard error must be empty too.
    EXPECT_EQ(err, c.located);
  }
  // The two texts are equal only if there was no note to take out. Rows that leave the flag unset
  // do not require the note to be there.
  if (c.no_flag_note) {
    EXPECT_EQ(result.err, err);
  }
  // An empty out means that the row makes no demand, so a row cannot use it to require an empty
  // standard output. The rows whose dialogue stops early give the prompts reached: the one with an
  // empty standard input expects first_prompts(1).
  if (!c.out.empty()) {
    EXPECT_EQ(result.out, c.out);
  }
  // No condition is needed, because every string ends with the empty string that out_tail holds by
  // default.
  EXPECT_TRUE(result.out.ends_with(c.out_tail)) << result.out;
  // Checked for each row, successful ones included. The "*** STOP ***" of the transform's set-up
  // does not break the rule, as it is expected in fort.7.
  EXPECT_EQ(result.out.find("STOP"), std::string::npos) << result.out;

  // is_regular_file follows links and refuses folders, so a folder of the expected name does not
  // count as a written file.
  for (const std::string &name : c.written) {
    EXPECT_TRUE(fs::is_regular_file(name)) << name;
  }
  // The default entry g.freq holds only if nothing made that name beforehand. Rows with a previous
  // run must therefore clear the list, since g.freq is among the earlier files, and so must rows
  // that succeed and write it.
  for (const std::string &name : c.unwritten) {
    EXPECT_FALSE(fs::exists(name)) << name;
  }
  // The whole text is compared, and a missing file reads as "". An expected "" therefore does not
  // tell an empty file from an absent one; the unwritten list does.
  for (const auto &[name, text] : c.texts) {
    EXPECT_EQ(file_text(name), text) << name;
  }
  for (const auto &[name, beginning] : c.beginnings) {
    EXPECT_TRUE(file_text(name).starts_with(beginning)) << name << ":\n" << file_text(name);
  }
  // An empty set is a demand and no value is none: std::set<std::string>{} requires that no file
  // be found in d, whereas a row that leaves storage out does not have it listed here. The listing
  // is compared whole, so an unexpected extra file fails the row as well.
  if (c.storage) {
    EXPECT_EQ(files_in("d"), *c.storage);
  }
  // Rows that exit with 0 write their dataset, so their folder is bound to change and they skip
  // this comparison. For the others it also covers files that no list of the row mentions.
  if (c.status != 0) {
    auto after = folder_contents(folder.path());
    // The first three names hold the dialogue and the two outputs of the run itself, and fort.7 is
    // the report that a refusal may leave. None of them is part of the set-up, so they are absent
    // from before. Erasing a name that is not there does nothing, which suits the many rows
    // without a fort.7.
    for (const char *name : {"dialogue.txt", "stdout.txt", "stderr.txt", "fort.7"}) {
      after.erase(name);
    }
    // Equality works both ways: a leftover file and a file that has disappeared both fail the row.
    EXPECT_EQ(after, before);
  }
  // This applies to successful rows too, which the comparison above leaves out. Comparing with an
  // empty list, and not just testing for emptiness, makes a failure print the names of the files
  // concerned.
  EXPECT_EQ(files_cut_in_a_line(folder.path()), std::vector<std::string>{});
}

// The table becomes one test per row, each with its own scratch folder and its own run of the
// program, so a row depends on no other and can be run alone.
INSTANTIATE_TEST_SUITE_P(EachRow, GtmurveRefusals, ::testing::ValuesIn(refusals),
                         [](const ::testing::TestParamInfo<Refusal> &row) {
                           // The test's name comes from the row's description. GoogleTest accepts
                           // only letters, digits and underscores in such names and refuses
                           // duplicates, so two rows need descriptions that still differ once
                           // row_name has converted them.
                           return ssi::testing::row_name(row.param.what);
                         });

} // namespace
} // namespace ssi::generator
