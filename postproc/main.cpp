/*
 * Describes the program's options and help text, then hands control to program_main with two ways
 * of starting the run. When the options carry the answers, they are packed into an Answers value
 * and no question is asked; otherwise the dialogue reads the same two answers from standard input.
 * The report page name travels beside the answers in both cases, because --report can accompany
 * either form.
 */
#include <string>
#include <string_view>
#include <vector>

#include "ptmurve_run.h"
#include "run/command_line.h"
#include "run/program_main.h"

namespace {

// One option per answer of the dialogue; both names are taken up to their
// first blank in 80-character fields.
constexpr ssi::OptionDescription ptmurve_options[] = {
    {.long_name = "output", .short_name = 'o', .longest_value = 80, .may_be_empty = false},
    {.long_name = "name", .short_name = 'n', .longest_value = 80, .may_be_empty = false},
    ssi::report_page_option,
};

// The help is plain text beside ptmurve_options, so a changed option name or limit has to be
// changed in both: longest_value = 80 there is the "80 caracteres" here. The quiet, help and
// version options are described here without an entry in that table.
constexpr ssi::ProgramDescription ptmurve{
    .name = "ptmurve",
    .help = "ptmurve : post-traitement des resultats VELK pour MURVE\n"
            "\n"
            "Lit le fichier de passage g.hovr ecrit par gtmurve et les fichiers resultats\n"
            "que VELK a ecrits a sa demande (reponses modales et aux points de controle,\n"
            "forces induites), additionne les contributions de chaque section de chaque\n"
            "chargement et ecrit, par chargement, les fichiers que MURVE relit.\n"
            "\n"
            "Usage : ptmurve < reponses   (aucun argument ; les reponses sont lues sur\n"
            "l'entree standard, une par ligne)\n"
            "   ou : ptmurve --output OUT --name g [--report PAGE]\n"
            "        (les options donnent les reponses ; aucune question n'est posee)\n"
            "   ou : ptmurve --report PAGE < reponses   (le dialogue, et la page en plus)\n"
            "\n"
            "Options :\n"
            "  -o, --output OUT        fichier de sortie murve (reponse 1)\n"
            "  -n, --name g            nom generique des fichiers VELK (reponse 2)\n"
            "  -r, --report PAGE       ecrit aussi PAGE, une page HTML autonome : resume du\n"
            "                          fichier de passage, reponses, forces et plus grands\n"
            "                          pics de chaque chargement\n"
            "  -q, --quiet             n'ecrit ni les traces ni la note sur les exceptions\n"
            "                          flottantes (les questions seulement sur un terminal)\n"
            "  -h, --help              affiche cette aide\n"
            "  -V, --version           affiche la version\n"
            "  Forme --option=valeur acceptee. Chaque valeur est prise entiere : une\n"
            "  valeur de plus de 80 caracteres, ou avec un blanc, est refusee.\n"
            "\n"
            "Questions, dans l'ordre :\n"
            "  1. fichier de sortie murve               (nom de base OUT)\n"
            "  2. nom generique des fichiers VELK       (g, le meme que pour gtmurve)\n"
            "\n"
            "Fichiers lus :\n"
            "  g.hovr, g.NN.mvfd.*, g.NN.csol.*, g.NN.frc*\n"
            "Fichiers ecrits :\n"
            "  OUT.NN.h        reponses d'un chargement en frequence\n"
            "  OUT.NN.t        reponses d'un chargement en temps\n"
            "  OUT.NN.f        forces induites\n"
            "  PAGE            page du calcul (avec --report seulement, a la fin normale)\n"
            "\n"
            "Codes de retour :\n"
            "  0    fin normale\n"
            "  1    donnee refusee ou arret (le message dit pourquoi)\n"
            "  2    fichier illisible, absent, trop court ou compresse\n"
            "  129  arrete par le signal SIGHUP\n"
            "  130  arrete par le signal SIGINT (Ctrl-C)\n"
            "  143  arrete par le signal SIGTERM\n"
            "  131, 138, 140, 142, 154, 155  arrete par SIGQUIT, SIGUSR1, SIGUSR2,\n"
            "       SIGALRM, SIGVTALRM ou SIGPROF\n"
            "  (apres un signal, les fichiers d'avant restent tels quels)\n",
    .options = ptmurve_options,
};

// Needs a value for both options, since front() on an empty list is undefined. The two strings
// repeat the long names in ptmurve_options and must change with them.
ssi::postproc::Answers answers_from(const ssi::CommandLine &command_line) {
  ssi::postproc::Answers answers;
  // A base of 78 to 80 characters fits the option's limit but can still be refused by
  // check_capacities, which keeps room for the dot and two digits: 77 + 3 = 80.
  answers.output_base = command_line.values_of("output", ptmurve).front();
  // Must agree, up to the first blank, with the name recorded at the head of the hand-over file,
  // or check_generic_name stops the run.
  answers.generic_name = command_line.values_of("name", ptmurve).front();
  return answers;
}

} // namespace

// The value program_main returns becomes the exit status, whose meanings the help lists. Neither
// lambda captures anything; what they need arrives as arguments.
int main(int argc, char **argv) {
  // The post-processor's normal end is an exit, not a stop: no floating-point note.
  return ssi::program_main(
      argc, argv,
      {.description = ptmurve,
       .normal_end = ssi::NormalEnd::exit,
       .run_with_answers =
           [](const ssi::CommandLine &command_line, std::string_view page_file) {
             // The answers are complete before the run begins, so nothing is left to ask on
             // standard input.
             ssi::postproc::run_ptmurve_with_answers(answers_from(command_line), page_file);
           },
       .run_dialogue =
           [](std::string_view page_file) { ssi::postproc::run_ptmurve_with_page(page_file); }});
}
